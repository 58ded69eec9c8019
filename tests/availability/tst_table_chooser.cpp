/*
 * Exercises the available-tables chooser and the alternative-times dialog through their widgets.
 * The tests cover how rows, selection and covers totals are shown, which clicks are refused, what
 * sorting and the percentage cut do, and what OK stores. Each test builds a Restaurant whose table
 * C is listed under two blocks, then reads rows through rows() and the database through
 * storedTables(). Prompts go to a ScriptedPrompter that records their text and returns queued
 * answers; dialogs that open modally are driven by whenModal, which must be armed before the code
 * that opens them. The last three tests follow the chain from an empty list to a chosen
 * alternative time, including one past midnight.
 */
#include "availability/frmAlternativeTimes.h"
#include "availability/frmAvailableTables.h"
#include "support/Scripted.h"
#include "support/TestBook.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <functional>

using namespace mesalto;

namespace {

// Every reservation and request falls on this date; the past-midnight test moves to the day after.
const QDate Day(2026, 12, 12);

QTableWidget* grid(QWidget* window) {
    return window->findChild<QTableWidget*>(QStringLiteral("g"));
}

QString labelText(QWidget* window, const char* name) {
    // Unchecked: a wrong object name dereferences a null pointer.
    return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

void clickRow(QWidget* window, int row) {
    QTableWidget* g = grid(window);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(g->model()->index(row, 0)).center());
}

void clickHeader(QWidget* window, int column) {
    QHeaderView* header = grid(window)->horizontalHeader();
    // Clicks 5 pixels into the section at half the header's height, which sorts by that column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

void click(QWidget* window, const char* button) {
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

// The text of each row: the table name, marked * when shown selected.
QStringList rows(QWidget* window) {
    QTableWidget* g = grid(window);
    QStringList list;
    for (int row = 0; row < g->rowCount(); ++row) {
        const QTableWidgetItem* name = g->item(row, 0);
        // A row with no name item, such as the message row of an empty list, reads as an empty
        // string.
        if (!name) {
            list << QString();
            continue;
        }
        // Unlike the combination tests, selection is read from the white text colour of the name
        // cell.
        const bool selected = name->foreground().color() == QColor(Qt::white);
        list << name->text() + (selected ? QStringLiteral("*") : QString());
    }
    return list;
}

QList<qint64> storedTables(test::TestBook& book, qint64 reservation) {
    QSqlQuery query = book.db.exec(
        QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ? ORDER BY ID"),
        {reservation});
    QList<qint64> ids;
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}

// Runs action on the next modal dialog of type T once it is open.
template <typename T> void whenModal(std::function<void(T*)> action) {
    // Parentless timer; it deletes itself once it has found the dialog.
    auto* timer = new QTimer;
    // A zero interval fires on each pass of the event loop, including the local loop a modal
    // dialog runs, so the check keeps running while that dialog is open.
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            // The timer is stopped before action runs, so the same dialog is not handled twice.
            action(dialog);
        }
    });
    timer->start();
}

// A venue with four tables: A (2 seats), B (4), C (4, also in block "Terrace"), D (6).
struct Restaurant {
    test::TestBook book;
    qint64 a, b, c, d, self;
    Restaurant() {
        const qint64 terrace = book.addTableBlock(QStringLiteral("Terrace"));
        a = book.addTable(QStringLiteral("A"), 2, 1);
        b = book.addTable(QStringLiteral("B"), 4, 1);
        c = book.addTable(QStringLiteral("C"), 4, 1);
        // Linked to Terrace while keeping its own block, so C is listed twice.
        book.linkTableToBlock(c, terrace);
        // D is created in Terrace only and is listed once.
        d = book.addTable(QStringLiteral("D"), 6, 1, terrace);
        // Party of five from 7:00 PM for 120 minutes, status 4.
        self = book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 5, 1, 4);
    }
    AvailabilityRequest request(const QTime& time = QTime(19, 0)) const {
        return {self, Day, time, QStringLiteral("5"), 120, 1, true, QStringLiteral("Guest")};
    }
    void takeElsewhere(qint64 table, const QTime& start, int minutes) {
        // Party of two in the same venue with the status argument left out; the tests rely on it
        // keeping the table booked.
        const qint64 other = book.addReservation(QDateTime(Day, start), minutes, 2, 1);
        book.assignTable(other, table);
    }
};

} // namespace

class tst_table_chooser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void togglingKeepsTheTotals();
    void sameTableTwiceIsRefused();
    void sortingKeepsOnlyStoredSelections();
    void okStoresAndReportsTablesTakenMeanwhile();
    void percentageListCutsTheList();
    void emptyListLeadsToAlternativeTimesAndBack();
    void alternativeTimesList();
    void alternativeTimePastMidnightIsOnTheNextDay();
};

void tst_table_chooser::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_table_chooser::togglingKeepsTheTotals() {
    Restaurant r;
    // The reservation starts out holding D, with six seats.
    r.book.assignTable(r.self, r.d);
    test::ScriptedPrompter prompter;
    frmAvailableTables chooser(r.book.db, r.book.settings, r.request());
    chooser.show();

    QCOMPARE(rows(&chooser), (QStringList{"A", "B", "C", "C", "D*"}));
    QCOMPARE(grid(&chooser)->horizontalHeaderItem(1)->text(), QStringLiteral("Total Guests"));
    QCOMPARE(labelText(&chooser, "lblCoversRequiredCaption"), QStringLiteral("Guests required:"));
    QCOMPARE(labelText(&chooser, "lblSelectedCoversCaption"), QStringLiteral("Selected Guests:"));
    QCOMPARE(labelText(&chooser, "lblCoversRequired"), QStringLiteral("5"));
    // Selected covers count the held D's six seats, against five required.
    QCOMPARE(labelText(&chooser, "lblSelectedCovers"), QStringLiteral("6"));

    clickRow(&chooser, 0);
    clickRow(&chooser, 1);
    QCOMPARE(rows(&chooser), (QStringList{"A*", "B*", "C", "C", "D*"}));
    // A's 2 plus B's 4 plus D's 6.
    QCOMPARE(labelText(&chooser, "lblSelectedCovers"), QStringLiteral("12"));
    clickRow(&chooser, 4);
    QCOMPARE(rows(&chooser), (QStringList{"A*", "B*", "C", "C", "D"}));
    // Unselecting D drops the total to A and B's six.
    QCOMPARE(labelText(&chooser, "lblSelectedCovers"), QStringLiteral("6"));
    // Unselected rows take their colours back: first, third, ... tinted.
    QCOMPARE(grid(&chooser)->item(4, 2)->background().color(), QColor(207, 218, 229));
    QCOMPARE(grid(&chooser)->item(3, 2)->background().color(), QColor(Qt::white));

    click(&chooser, "cmdCancel");
    // Cancel stores nothing, and D is still the only stored table.
    QVERIFY(!chooser.tablesStored());
    QCOMPARE(storedTables(r.book, r.self), QList<qint64>{r.d});
    QVERIFY(prompter.shown().isEmpty());
}

void tst_table_chooser::sameTableTwiceIsRefused() {
    Restaurant r;
    r.book.assignTable(r.self, r.c);
    test::ScriptedPrompter prompter;
    frmAvailableTables chooser(r.book.db, r.book.settings, r.request());
    chooser.show();
    // The reservation's table listed under two blocks shows selected once.
    QCOMPARE(rows(&chooser), (QStringList{"A", "B", "C*", "C", "D"}));
    QCOMPARE(labelText(&chooser, "lblSelectedCovers"), QStringLiteral("4"));

    // Clicking the second listing of the held table C is refused with one prompt.
    clickRow(&chooser, 3);
    QCOMPARE(prompter.texts(), QStringList{"This table has already been selected in this "
                                           "reservation and can not be selected again."});
    QCOMPARE(rows(&chooser), (QStringList{"A", "B", "C*", "C", "D"}));
    clickRow(&chooser, 2);
    // Once the first C is unselected, the second may be picked.
    clickRow(&chooser, 3);
    QCOMPARE(rows(&chooser), (QStringList{"A", "B", "C", "C*", "D"}));
    // Only the refused click prompted.
    QCOMPARE(prompter.shown().size(), 1);
}

void tst_table_chooser::sortingKeepsOnlyStoredSelections() {
    Restaurant r;
    r.book.assignTable(r.self, r.b);
    test::ScriptedPrompter prompter;
    frmAvailableTables chooser(r.book.db, r.book.settings, r.request());
    chooser.show();
    clickRow(&chooser, 0); // A, not stored

    clickHeader(&chooser, 3); // Table Block: Default first, then Terrace
    // Sorting dropped A's unsaved selection; B, already stored, stays selected and the covers fall
    // to its four.
    QCOMPARE(rows(&chooser), (QStringList{"A", "B*", "C", "C", "D"}));
    QCOMPARE(grid(&chooser)->item(3, 3)->text(), QStringLiteral("Terrace"));
    QCOMPARE(labelText(&chooser, "lblSelectedCovers"), QStringLiteral("4"));
    // After sorting by block, row 4 is D.
    clickRow(&chooser, 4);
    clickHeader(&chooser, 0);
    // Two more sorts drop D again, leaving only B selected.
    clickHeader(&chooser, 2);
    QCOMPARE(rows(&chooser), (QStringList{"A", "B*", "C", "C", "D"}));
    clickRow(&chooser, 4);

    click(&chooser, "cmdOK");
    QVERIFY(chooser.tablesStored());
    // B comes first because it was stored before D.
    QCOMPARE(storedTables(r.book, r.self), (QList<qint64>{r.b, r.d}));
}

void tst_table_chooser::okStoresAndReportsTablesTakenMeanwhile() {
    Restaurant r;
    r.book.assignTable(r.self, r.a);
    // A saved width of 1500 for column 0, which the grid shows at 100.
    r.book.settings.setGridColumnWidth(QStringLiteral("g"), 0, 1500);
    test::ScriptedPrompter prompter;
    frmAvailableTables chooser(r.book.db, r.book.settings, r.request());
    chooser.show();
    QCOMPARE(grid(&chooser)->horizontalHeader()->sectionSize(0), 100);
    clickRow(&chooser, 1); // B
    clickRow(&chooser, 4); // D
    // B is taken from 8:00 PM to 8:59 PM, inside the picked 7:00 PM to 9:00 PM, after it was
    // selected.
    r.takeElsewhere(r.b, QTime(20, 0), 60);

    // OK stores the free picks and names the taken one; unlike a combination, the remaining picks
    // are still stored.
    click(&chooser, "cmdOK");
    QCOMPARE(prompter.texts(), QStringList{"Table B is no longer available, it has not been "
                                           "reserved for this reservation."});
    QVERIFY(chooser.tablesStored());
    // A stays from before and D is added.
    QCOMPARE(storedTables(r.book, r.self), (QList<qint64>{r.a, r.d}));
    QStringList names;
    for (const TableAssignment::PickedTable& table : chooser.storedTables())
        names << table.name;
    QCOMPARE(names, (QStringList{"A", "D"}));
    // A new reservation asks for the customer search afterwards, and no alternative time was
    // chosen.
    QVERIFY(chooser.showCustomerSearch());
    QVERIFY(!chooser.alternativeTime());
    // The saved width of column 0 is not overwritten by the 100 shown, while column 3's width has
    // been saved.
    QCOMPARE(r.book.settings.gridColumnWidth(QStringLiteral("g"), 0), 1500);
    QVERIFY(r.book.settings.gridColumnWidth(QStringLiteral("g"), 3) > 0);

    // On the edit screen of an existing reservation the customer search stays hidden.
    AvailabilityRequest editing = r.request();
    editing.newReservation = false;
    frmAvailableTables again(r.book.db, r.book.settings, editing);
    again.show();
    // B is now booked elsewhere and no longer listed; the held A and D show selected.
    QCOMPARE(rows(&again), (QStringList{"A*", "C", "C", "D*"}));
    click(&again, "cmdOK");
    QVERIFY(again.tablesStored());
    QVERIFY(!again.showCustomerSearch());
}

void tst_table_chooser::percentageListCutsTheList() {
    Restaurant r;
    // Show half the rows and hide the choice.
    r.book.settings.setPercentageTablesToShow(50);
    r.book.settings.setHidePercentageTables(true);
    test::ScriptedPrompter prompter;
    frmAvailableTables chooser(r.book.db, r.book.settings, r.request());
    chooser.show();
    auto* percentage = chooser.findChild<QComboBox*>(QStringLiteral("cboPercentage"));
    QVERIFY(!percentage->isVisible());
    // Twenty percentages, the last of them 5%.
    QCOMPARE(percentage->count(), 20);
    QCOMPARE(percentage->itemText(19), QStringLiteral("5%"));
    QCOMPARE(rows(&chooser), (QStringList{"A", "B"})); // 5 rows at 50%: 2.5 rounds to 2

    r.book.settings.setHidePercentageTables(false);
    frmAvailableTables shown(r.book.db, r.book.settings, r.request());
    shown.show();
    percentage = shown.findChild<QComboBox*>(QStringLiteral("cboPercentage"));
    QVERIFY(percentage->isVisible());
    QCOMPARE(percentage->currentText(), QStringLiteral("50%"));
    // setCurrentIndex does not emit activated, so the test emits it to act like a user choice;
    // index 0 lists all five rows.
    percentage->setCurrentIndex(0);
    Q_EMIT percentage->activated(0);
    QCOMPARE(rows(&shown), (QStringList{"A", "B", "C", "C", "D"}));
    // Choosing in the combo does not change the saved percentage.
    QCOMPARE(r.book.settings.percentageTablesToShow(), 50);
}

void tst_table_chooser::emptyListLeadsToAlternativeTimesAndBack() {
    Restaurant r;
    for (qint64 table : {r.a, r.b, r.c, r.d})
        r.takeElsewhere(table, QTime(18, 15), 90); // 6:15 PM to 7:44 PM
    AvailabilityRequest request = r.request();
    // An hour from 7:00 PM meets every table, and each is free only from 7:45 PM.
    request.diningMinutes = 60;

    test::ScriptedPrompter prompter;
    prompter.answer(Prompter::Yes); // search for alternative times
    prompter.answer(Prompter::Yes); // change the time
    QStringList offered;
    // Armed before the chooser is built; once the modal dialog opens, it records each time and its
    // covers, then picks row 1, 8:00 PM.
    whenModal<frmAlternativeTimes>([&offered](frmAlternativeTimes* dialog) {
        for (int row = 0; row < grid(dialog)->rowCount(); ++row)
            offered << grid(dialog)->item(row, 0)->text() + u'=' +
                           grid(dialog)->item(row, 1)->text();
        clickRow(dialog, 1);
        click(dialog, "cmdOK");
    });

    frmAvailableTables chooser(r.book.db, r.book.settings, request);
    // The list is filled at construction with one message row that has no name item and carries
    // the message in column 2.
    QCOMPARE(rows(&chooser), QStringList{QString()});
    QCOMPARE(grid(&chooser)->item(0, 2)->text(),
             QStringLiteral("No tables are available for this time."));
    chooser.show();
    QVERIFY(
        chooser.findChild<QPushButton*>(QStringLiteral("cmdFindAlternativeTimes"))->isVisible());
    // Letting events run opens the prompt, the dialog and the second prompt in turn, each answered
    // by the script.
    QCoreApplication::processEvents();

    // Offered times are 15 minutes apart, and 7:30 PM for an hour still meets bookings that run to
    // 7:44 PM; 20 equals the seats of the five listed rows with C counted under both blocks,
    // 2+4+4+4+6.
    QCOMPARE(offered, (QStringList{"7:45:00 PM=20", "8:00:00 PM=20"}));
    QCOMPARE(prompter.texts(),
             (QStringList{"No tables are available for this time. Would you like to search for "
                          "alternative times?",
                          "Change reservation time to 8:00:00 PM?"}));
    // The chosen time comes back in UTC, and the list is reloaded for it with the button hidden.
    QCOMPARE(chooser.alternativeTime(),
             std::optional<QDateTime>(QDateTime(Day, QTime(20, 0), Qt::UTC)));
    QCOMPARE(rows(&chooser), (QStringList{"A", "B", "C", "C", "D"}));
    QVERIFY(
        !chooser.findChild<QPushButton*>(QStringLiteral("cmdFindAlternativeTimes"))->isVisible());
    clickRow(&chooser, 4);
    click(&chooser, "cmdOK");
    // OK stores D for the new time.
    QCOMPARE(storedTables(r.book, r.self), QList<qint64>{r.d});
}

void tst_table_chooser::alternativeTimesList() {
    Restaurant r;
    for (qint64 table : {r.a, r.b, r.c, r.d})
        r.takeElsewhere(table, QTime(18, 45), 30); // 6:45 PM to 7:14 PM
    TableSearch request;
    request.reservationId = r.self;
    request.date = Day;
    request.time = QTime(19, 10);
    request.covers = QStringLiteral("4");
    request.diningMinutes = 30;
    request.venueId = 1;
    request.percentage = 20; // 5 rows: one table offered, the smallest free one

    test::ScriptedPrompter prompter;
    // The last argument names the unit shown in the covers header.
    frmAlternativeTimes dialog(r.book.db, r.book.settings, request, QStringLiteral("Cover"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Alternative Times"));
    QCOMPARE(grid(&dialog)->horizontalHeaderItem(1)->text(), QStringLiteral("Available Covers"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    auto* range = dialog.findChild<QComboBox*>(QStringLiteral("cboRange"));
    // The range defaults to 60 minutes; its 16 choices run in 15-minute steps from 15 up to 240.
    QCOMPARE(range->currentText(), QStringLiteral("60 mins"));
    QCOMPARE(range->count(), 16);
    QCOMPARE(range->itemText(15), QStringLiteral("240 mins"));

    // Reads each offered row as time=covers; 7:25 PM for 30 minutes runs to 7:55 PM, past the
    // bookings that end at 7:14 PM, while 7:10 PM meets them.
    const auto listed = [&dialog] {
        QStringList texts;
        for (int row = 0; row < grid(&dialog)->rowCount(); ++row)
            texts << grid(&dialog)->item(row, 0)->text() + u'=' +
                         grid(&dialog)->item(row, 1)->text();
        return texts;
    };
    // From 6:10 PM to 8:10 PM; 6:25 PM to 7:10 PM meet the other reservations.
    QCOMPARE(listed(), (QStringList{"6:10:00 PM=2", "7:25:00 PM=2", "7:40:00 PM=2", "7:55:00 PM=2",
                                    "8:10:00 PM=2"}));
    // With rows listed, the first is current and selected and OK is enabled.
    QVERIFY(ok->isEnabled());
    QCOMPARE(grid(&dialog)->currentRow(), 0);
    QVERIFY(grid(&dialog)->selectionModel()->isRowSelected(0, {}));

    range->setCurrentIndex(0);
    Q_EMIT range->activated(0); // 15 mins: 6:55 PM, 7:10 PM, 7:25 PM
    QCOMPARE(listed(), QStringList{"7:25:00 PM=2"});
    clickRow(&dialog, 0);
    click(&dialog, "cmdOK");
    // selectedTime returns the chosen time on Day, in UTC.
    QCOMPARE(dialog.selectedTime(),
             std::optional<QDateTime>(QDateTime(Day, QTime(19, 25), Qt::UTC)));

    // Nothing free within the range: no row, OK stays disabled.
    r.takeElsewhere(r.a, QTime(19, 15), 60);
    // With all four tables taken from 7:15 PM for an hour, 6:55, 7:10 and 7:25 PM all clash.
    r.takeElsewhere(r.b, QTime(19, 15), 60);
    r.takeElsewhere(r.c, QTime(19, 15), 60);
    r.takeElsewhere(r.d, QTime(19, 15), 60);
    frmAlternativeTimes none(r.book.db, r.book.settings, request, QStringLiteral("Cover"));
    range = none.findChild<QComboBox*>(QStringLiteral("cboRange"));
    range->setCurrentIndex(0);
    Q_EMIT range->activated(0);
    QCOMPARE(grid(&none)->rowCount(), 0);
    // With no row, OK stays disabled.
    QVERIFY(!none.findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled());
    QVERIFY(prompter.shown().isEmpty());
}

// Asked at 11:50 PM with every table taken until midnight: the times offered after midnight
// are the next day's, shown with their date, asked about and stored so.
void tst_table_chooser::alternativeTimePastMidnightIsOnTheNextDay() {
    Restaurant r;
    for (qint64 table : {r.a, r.b, r.c, r.d})
        r.takeElsewhere(table, QTime(22, 0), 120); // to 11:59 PM
    // 30 minutes from 11:50 PM runs to 12:20 AM and meets the bookings, so free times start after
    // midnight.
    AvailabilityRequest request = r.request(QTime(23, 50));
    request.diningMinutes = 30;

    test::ScriptedPrompter prompter;
    prompter.answer(Prompter::Yes); // search for alternative times
    prompter.answer(Prompter::Yes); // change the time
    QStringList offered;
    // Records the offered times and takes the first.
    whenModal<frmAlternativeTimes>([&offered](frmAlternativeTimes* dialog) {
        for (int row = 0; row < grid(dialog)->rowCount(); ++row)
            offered << grid(dialog)->item(row, 0)->text();
        clickRow(dialog, 0);
        click(dialog, "cmdOK");
    });
    frmAvailableTables chooser(r.book.db, r.book.settings, request);
    chooser.show();
    QCoreApplication::processEvents();

    // Times on the next day carry their date in brackets; every step before 12:05 AM overlaps the
    // bookings held to 11:59 PM, and 12:50 AM is an hour after the request.
    QCOMPARE(offered.first(), QStringLiteral("12:05:00 AM (13-Dec-2026)"));
    QCOMPARE(offered.last(), QStringLiteral("12:50:00 AM (13-Dec-2026)"));
    QCOMPARE(prompter.texts().last(),
             QStringLiteral("Change reservation time to 12:05:00 AM (13-Dec-2026)?"));
    QCOMPARE(chooser.alternativeTime(),
             std::optional<QDateTime>(QDateTime(Day.addDays(1), QTime(0, 5), Qt::UTC)));
    // The list now shows the tables free then, and OK holds them for the next day.
    clickRow(&chooser, 0);
    click(&chooser, "cmdOK");
    // One table is stored, for the moved reservation.
    QCOMPARE(storedTables(r.book, r.self).size(), 1);
    QCOMPARE(r.book.db.scalar("SELECT ReservationDate FROM Reservation WHERE ID = ?", {r.self})
                 .toString(),
             QStringLiteral("2026-12-13 00:05:00")); // moved with its tables, in one go
}

QTEST_MAIN(tst_table_chooser)
#include "tst_table_chooser.moc"
