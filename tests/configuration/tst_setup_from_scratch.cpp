/*
 * Walks a new book from an empty setup to a working booking, using only the configuration dialogs.
 * It adds the venue Terrace, the tables T1 and T2, and a block limited to summer evenings at
 * dinner. It then moves T1 into that block alone and checks which tables GetAvailableTables offers
 * by date, period and time. ModalDriver runs each queued handler on the modal dialog that the next
 * click opens, and `pending()` returning 0 shows that the handler ran. The test then books T1 and
 * switches the block off, and both steps must take T1 out of later offers.
 */
#include "availability/CandidateSearch.h"
#include "availability/TableAssignment.h"
#include "configuration/ModalDriver.h"
#include "configuration/frmAddTableBlock.h"
#include "configuration/frmAddVenue.h"
#include "configuration/frmAssignTableBlocks.h"
#include "configuration/frmConfigTables.h"
#include "configuration/frmConfigVenues.h"
#include "configuration/frmTableBlock.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::ModalDriver;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// A fixed date keeps the date ranges predictable: the block runs from Today to Today+60, so
// Today+61 falls just outside it.
const QDate Today(2024, 7, 12);

// Only the first exact match is ticked. When no item matches, QVERIFY2 fails the test with the
// missing text as its message and returns before any item is touched.
void setTick(QListWidget* list, const QString& text, Qt::CheckState state) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    found.first()->setCheckState(state);
}

// Asks for a party of 4 for 120 minutes and returns "table/block" labels, sorted so that
// comparisons do not depend on the order of results. A reservationId of 0 is the default.
QStringList offered(TestBook& book, qint64 venueId, const QDate& date, const QTime& time,
                    ServicePeriods::Period period, qint64 reservationId = 0) {
    TableSearch search;
    search.reservationId = reservationId;
    search.date = date;
    search.time = time;
    search.covers = QStringLiteral("4");
    search.diningMinutes = 120;
    search.venueId = venueId;
    search.period = period;
    QStringList names;
    for (const AvailableTable& table : GetAvailableTables(book.db, book.settings, search))
        names << table.Name + u'/' + table.TableBlockName;
    names.sort();
    return names;
}

} // namespace

class tst_setup_from_scratch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void newRestaurantSetsUpAndBooks();
};

void tst_setup_from_scratch::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_setup_from_scratch::newRestaurantSetsUpAndBooks() {
    TestBook book; // a new book: no tables, only the default venue and block
    FixedClock clock(QDateTime(Today, QTime(10, 0)));
    ScriptedPrompter prompter;
    ModalDriver driver;

    // A venue.
    {
        frmConfigVenues venues(book.db);
        venues.show();
        // The handler is queued before the click that opens the details dialog, and `pending()`
        // afterwards confirms that it was used.
        driver.then<frmAddVenue>([](frmAddVenue* details) {
            QTest::keyClicks(details->findChild<QLineEdit*>("txtName"), "Terrace");
            // Return in the name field, not the OK button, has to accept the dialog for Terrace to
            // reach the list.
            QTest::keyClick(details->findChild<QLineEdit*>("txtName"), Qt::Key_Return);
        });
        click(&venues, "cmdAdd");
        QCOMPARE(driver.pending(), 0);
        QVERIFY(!venues.findChild<QListWidget*>("lstVenues")
                     ->findItems("Terrace", Qt::MatchExactly)
                     .isEmpty());
    }
    // The venue ID is read back by name because the later searches and the booking need it.
    const qint64 terrace =
        book.db.scalar("SELECT ID FROM Venue WHERE Name = 'Terrace'").toLongLong();
    QVERIFY(terrace > 0);

    // Two tables in it.
    {
        frmConfigTables tables(book.db);
        tables.show();
        // T1 seats 4 and T2 seats 6, and both are placed in Terrace.
        for (const auto& [name, covers] : {std::pair{"T1", "4"}, std::pair{"T2", "6"}}) {
            auto* venue = tables.findChild<QComboBox*>("cboVenue");
            venue->setCurrentIndex(venue->findText("Terrace"));
            QTest::keyClicks(tables.findChild<QLineEdit*>("txtName"), name);
            tables.findChild<QLineEdit*>("txtCovers")->setText(covers);
            click(&tables, "cmdAdd");
        }
        QCOMPARE(tables.findChild<QListWidget*>("lstTables")->count(), 2);
    }

    // A block for summer evenings.
    {
        frmTableBlock blocks(book.db);
        blocks.show();
        driver.then<frmAddTableBlock>([](frmAddTableBlock* details) {
            QTest::keyClicks(details->findChild<QLineEdit*>("txtName"), "Summer evenings");
            details->findChild<QCheckBox*>("chkAllDates")->setChecked(false);
            details->findChild<QDateEdit*>("dtFromDate")->setDate(Today);
            details->findChild<QDateEdit*>("dtToDate")->setDate(Today.addDays(60));
            auto* periods = details->findChild<QListWidget*>("lstTimeOfDay");
            // Unticking the first two periods leaves only Dinner, so the block is offered only for
            // dinner searches.
            periods->item(0)->setCheckState(Qt::Unchecked);
            periods->item(1)->setCheckState(Qt::Unchecked);
            click(details, "cmdOK");
        });
        click(&blocks, "cmdAdd");
        QCOMPARE(driver.pending(), 0);
        auto* list = blocks.findChild<QListWidget*>("lstTables");
        QCOMPARE(list->count(), 1);
        // The default block is not listed, so the new block is the only row, and it appears
        // ticked, which means enabled.
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    }

    // T1 only through the summer block.
    {
        // Each tick is written at once, with no OK. T1 joins the summer block and then leaves the
        // default block, while T2 stays only in the default block.
        frmAssignTableBlocks assign(book.db);
        auto* block = assign.findChild<QComboBox*>("cboTableBlock");
        auto* list = assign.findChild<QListWidget*>("lstTables");
        block->setCurrentIndex(block->findText("Summer evenings"));
        setTick(list, "T1 (Terrace)", Qt::Checked);
        block->setCurrentIndex(block->findText("Default Table Block"));
        setTick(list, "T1 (Terrace)", Qt::Unchecked);
    }
    QVERIFY(prompter.shown().isEmpty());

    const QDate tomorrow = Today.addDays(1);
    // At dinner tomorrow, both blocks apply. At lunch the summer block has no period, so T1 drops
    // out. On Today+61 the summer range has ended, so T1 is gone again.
    QCOMPARE(offered(book, terrace, tomorrow, QTime(19, 0), ServicePeriods::Dinner),
             (QStringList{"T1/Summer evenings", "T2/Default"}));
    QCOMPARE(offered(book, terrace, tomorrow, QTime(12, 0), ServicePeriods::Lunch),
             QStringList{"T2/Default"});
    QCOMPARE(offered(book, terrace, Today.addDays(61), QTime(19, 0), ServicePeriods::Dinner),
             QStringList{"T2/Default"});

    // Book T1 for tomorrow evening: it is then taken for another party at that time.
    const qint64 table1 = book.db.scalar("SELECT ID FROM \"Table\" WHERE Name = 'T1'").toLongLong();
    const qint64 reservation =
        book.addReservation(QDateTime(tomorrow, QTime(19, 0)), 120, 4, terrace, 4);
    // T1 is stored for the 19:00 to 21:00 booking, and nothing is refused.
    const TableAssignment::Result booked = TableAssignment::replace(
        book.db, reservation, {tomorrow, QTime(19, 0), 120, terrace}, {{table1, "T1"}});
    QCOMPARE(booked.stored.size(), 1);
    QVERIFY(booked.refused.isEmpty());
    // A search at 19:30 for 120 minutes overlaps the 19:00 to 21:00 booking, so T1 is not offered.
    QCOMPARE(offered(book, terrace, tomorrow, QTime(19, 30), ServicePeriods::Dinner),
             QStringList{"T2/Default"});

    // Switching the block off takes its tables out of the offer.
    {
        // The summer block is the only listed row, and unticking it disables it in the database
        // straight away.
        frmTableBlock blocks(book.db);
        blocks.findChild<QListWidget*>("lstTables")->item(0)->setCheckState(Qt::Unchecked);
    }
    // A search at 22:00 starts after the booking ends at 21:00, so the booking cannot explain T1's
    // absence here. Only the disabled block removes it.
    QCOMPARE(offered(book, terrace, tomorrow, QTime(22, 0), ServicePeriods::Dinner),
             QStringList{"T2/Default"});
}

QTEST_MAIN(tst_setup_from_scratch)
#include "tst_setup_from_scratch.moc"
