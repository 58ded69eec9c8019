#include "configuration/OptionalFields.h"
#include "data/AppState.h"
#include "data/BookChanges.h"
#include "reservations/DaySheetModel.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntry.h"
#include "reservations/ReservationEntryScreen.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/StoreChoice.h"
#include "support/TestBook.h"
#include "support/TestServer.h"
#include "timekeeping/Clock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

const QDate Day(2024, 3, 7);

// One copy of the program on the book: its own connection, state and main window.
struct Terminal {
    Database ownDb;
    Database& db;
    AppState app;
    std::unique_ptr<frmMain> window;

    // The first terminal uses the test book's connection, the others open their own.
    explicit Terminal(TestBook& book, bool first)
        : db(first ? book.db : ownDb) {
        const FixedClock clock(QDateTime(Day, QTime(19, 30)));
        db.close();
        window = std::make_unique<frmMain>(db, book.settings, app);
        if (!window->load())
            qFatal("the main window did not load");
        window->resize(900, 600);
        window->show();
    }
    DaySheetScreen* sheet() const { return window->daySheet(); }
    QTableView* grid() const { return sheet()->grid(); }
    QString status(qint64 id) const {
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(DaySheetModel::ReservationIdRole).toLongLong() == id)
                return model->index(row, DaySheetModel::Status).data().toString();
        }
        return {};
    }
    void select(qint64 id) const {
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(DaySheetModel::ReservationIdRole).toLongLong() == id)
                grid()->setCurrentIndex(model->index(row, 0));
        }
    }
    template <typename T> T* find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
};

// A book shared by two terminals, with an evening long enough to scroll; on a file, or on
// the test cluster when the store chosen says so.
struct SharedBook {
    TestBook book;
    QList<qint64> evening;
    SharedBook() {
        if (book.location().isServer())
            book.settings.setStoreLocation(book.location());
        else
            book.settings.setDbPath(book.folder() + u'/');
        Transaction transaction(book.db);
        for (int i = 0; i < 40; ++i)
            evening << book.addReservation(QDateTime(Day, QTime(17, 0).addSecs(i * 300)), 120, 2,
                                           1, 2);
        transaction.commit();
    }
};

} // namespace

class tst_terminal_windows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void statusSetInOneShowsInTheOtherWithinASecond_data() { test::StoreChoice::addRows(); }
    void statusSetInOneShowsInTheOtherWithinASecond();
    void otherDatesLeaveTheDaySheetAlone();
    void entryScreenReloadsUntouchedFieldsAndSaysSo();
    void alternativeTimeGivesUpATableHeldThere();
};

void tst_terminal_windows::statusSetInOneShowsInTheOtherWithinASecond() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    SharedBook shared;
    Terminal front(shared.book, true);
    Terminal host(shared.book, false);

    // The host stand looks at a reservation further down the list.
    const qint64 watched = shared.evening.at(30);
    host.select(watched);
    host.grid()->verticalScrollBar()->setValue(12);
    const int scrolled = host.grid()->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);

    const qint64 seated = shared.evening.at(28);
    front.select(seated);
    front.find<QPushButton>("cmdViewResSeated")->click();
    QCOMPARE(front.status(seated), QStringLiteral("Seated"));

    QTRY_COMPARE_WITH_TIMEOUT(host.status(seated), QStringLiteral("Seated"), 1000);
    QCOMPARE(host.sheet()->selectedReservationId(), watched);
    QCOMPARE(host.grid()->verticalScrollBar()->value(), scrolled);
}

void tst_terminal_windows::otherDatesLeaveTheDaySheetAlone() {
    SharedBook shared;
    Terminal host(shared.book, true);
    Database other;
    QVERIFY(other.open(shared.book.bookPath()));
    // What another terminal adds for today shows; the sheet is read again for any change of
    // the file, since a file cannot tell which date changed.
    other.change(QStringLiteral("UPDATE Reservation SET NoGuests = 9 WHERE ID = ?"),
                 {shared.evening.first()});
    host.window->bookChanges()->checkNow();
    const QAbstractItemModel* model = host.grid()->model();
    QCOMPARE(model->index(0, DaySheetModel::Covers).data().toString(), QStringLiteral("9"));

    // A change naming only another date (as the server sends it) reads nothing.
    other.change(QStringLiteral("UPDATE Reservation SET NoGuests = 5 WHERE ID = ?"),
                 {shared.evening.first()});
    host.sheet()->followBookChanges({Day.addDays(1)});
    QCOMPARE(model->index(0, DaySheetModel::Covers).data().toString(), QStringLiteral("9"));
    host.sheet()->followBookChanges({Day});
    QCOMPARE(model->index(0, DaySheetModel::Covers).data().toString(), QStringLiteral("5"));
}

void tst_terminal_windows::entryScreenReloadsUntouchedFieldsAndSaysSo() {
    SharedBook shared;
    OptionalFields::setShown(shared.book.settings, OptionalFields::TakenBy, true);
    OptionalFields::setShown(shared.book.settings, OptionalFields::ResNotes, true);
    Terminal host(shared.book, true);
    Database other;
    QVERIFY(other.open(shared.book.bookPath()));
    const qint64 id = shared.evening.first();
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));

    host.select(id);
    host.find<QPushButton>("cmdViewResEdit")->click();
    auto* notice = host.find<QLabel>("lblResChangedElsewhere");
    auto* covers = host.find<QLineEdit>("txtResCovers");
    auto* notes = host.find<QPlainTextEdit>("txtResNotes");
    auto* takenBy = host.find<QLineEdit>("txtResTakenBy");
    QVERIFY(notice->isHidden());

    // Staff store the taken-by name here and start typing a new party size.
    takenBy->setFocus();
    takenBy->setText(QStringLiteral("Ann"));
    covers->setFocus(); // leaving the field stores it
    covers->setText(QStringLiteral("6"));

    // A change elsewhere to a reservation that is not this one says nothing.
    other.change(QStringLiteral("UPDATE Reservation SET Notes = 'x' WHERE ID = ?"),
                 {shared.evening.last()});
    host.window->bookChanges()->checkNow();
    QVERIFY(notice->isHidden());
    QCOMPARE(takenBy->text(), QStringLiteral("Ann"));

    // Another terminal changes the notes and the party size of this one.
    ReservationEntry::storeNotes(other, id, QStringLiteral("Window table please"));
    ReservationEntry::storeCovers(other, id, QStringLiteral("4"));
    host.window->bookChanges()->checkNow();
    QVERIFY(!notice->isHidden());
    QCOMPARE(notice->text(), QStringLiteral("Changed on another terminal"));
    QCOMPARE(notes->toPlainText(), QStringLiteral("Window table please")); // untouched: reloaded
    QCOMPARE(covers->text(), QStringLiteral("6"));                          // typed: kept
    QCOMPARE(takenBy->text(), QStringLiteral("Ann"));                       // stored here: kept

    // Leaving the party size stores it: the field store still wins.
    notes->setFocus();
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT NoGuests FROM Reservation WHERE ID = ?"), {id})
                 .toInt(),
             6);
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT TakenBy FROM Reservation WHERE ID = ?"), {id})
                 .toString(),
             QStringLiteral("Ann"));

    // Opening another reservation starts without the notice.
    host.window->ShowScreen(frmMain::ViewReservations);
    host.select(shared.evening.at(1));
    host.find<QPushButton>("cmdViewResEdit")->click();
    QVERIFY(notice->isHidden());
}

// A time taken from the alternative times moves the reservation with its tables, each tested
// again there: one held by then by another reservation is given up with the chooser's
// message.
void tst_terminal_windows::alternativeTimeGivesUpATableHeldThere() {
    SharedBook shared;
    const qint64 table = shared.book.addTable(QStringLiteral("T9"), 4, 1);
    const qint64 moved = shared.evening.first(); // 5:00 PM
    shared.book.assignTable(moved, table);
    const qint64 later = shared.book.addReservation(QDateTime(Day, QTime(21, 0)), 120, 2, 1, 2);
    shared.book.assignTable(later, table);
    Terminal host(shared.book, true);
    ScriptedPrompter prompter;

    host.select(moved);
    host.find<QPushButton>("cmdViewResEdit")->click();
    auto* entry = qobject_cast<ReservationEntryScreen*>(
        host.window->screenPanel(frmMain::EditReservation));
    QVERIFY(entry);
    entry->setTableChooser([](ReservationEntryScreen&) {
        ReservationEntryScreen::ChooserResult result;
        result.alternativeTime = QDateTime(Day, QTime(20, 0));
        return result;
    });
    entry->checkAvailability();

    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Table T9 is no longer available, it has not been "
                                        "reserved for this reservation.")});
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE TableID = ?"),
                         {table})
                 .toInt(),
             1);
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT ReservationID FROM ReservationTable WHERE "
                                        "TableID = ?"),
                         {table})
                 .toLongLong(),
             later);
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT ReservationDate FROM Reservation WHERE ID = ?"),
                         {moved})
                 .toString(),
             QStringLiteral("2024-03-07 20:00:00"));
    QCOMPARE(host.find<QLabel>("lblResTables")->text(), QStringLiteral("Tables: "));
}

QTEST_MAIN(tst_terminal_windows)
#include "tst_terminal_windows.moc"
