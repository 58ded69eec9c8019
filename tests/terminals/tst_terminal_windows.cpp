#include "availability/TableAssignment.h"
#include "configuration/OptionalFields.h"
#include "data/AppState.h"
#include "data/BookChanges.h"
#include "reservations/AbandonedReservations.h"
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

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimeEdit>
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
    void statusButtonGivesUpATableTakenMeanwhile_data() { test::StoreChoice::addRows(); }
    void statusButtonGivesUpATableTakenMeanwhile();
    void leavingTheTimeOrDateGivesUpATableHeldThere_data();
    void leavingTheTimeOrDateGivesUpATableHeldThere();
    void selectedReservationGoneElsewhereLeavesNothingSelected();
    void startRemovesWhatThisTerminalLeftBeingMade();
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

// A cancelled reservation kept table T9, which another terminal gave to a party at 6:00 PM
// meanwhile: "Confirmed" restores the status and gives T9 up with the chooser's message.
void tst_terminal_windows::statusButtonGivesUpATableTakenMeanwhile() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    SharedBook shared;
    const qint64 table = shared.book.addTable(QStringLiteral("T9"), 4, 1);
    const qint64 cancelled = shared.evening.at(5); // 5:25 PM
    shared.book.db.change(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 5 WHERE "
                                         "ID = ?"),
                          {cancelled});
    shared.book.assignTable(cancelled, table);
    const qint64 later = shared.evening.at(12); // 6:00 PM
    Terminal host(shared.book, true);
    Database other;
    QVERIFY(other.open(shared.book.location()));
    ScriptedPrompter prompter;

    host.find<QCheckBox>("chkShowCancelled")->click();
    host.select(cancelled);
    QCOMPARE(host.sheet()->selectedReservationId(), cancelled);
    QCOMPARE(TableAssignment::replace(other, later, {Day, QTime(18, 0), 120, 1},
                                      {{table, QStringLiteral("T9")}})
                 .stored.size(),
             1);

    host.find<QPushButton>("cmdViewResConfirmed")->click();
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Table T9 is no longer available, it has not been "
                                        "reserved for this reservation.")});
    QCOMPARE(host.status(cancelled), QStringLiteral("Confirmed"));
    QCOMPARE(host.sheet()->selectedReservationId(), cancelled);
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT ReservationID FROM ReservationTable WHERE "
                                        "TableID = ?"),
                         {table})
                 .toLongLong(),
             later);
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE TableID = ?"),
                         {table})
                 .toInt(),
             1);

    // Pressed again, with nothing left to give up, nothing is said.
    prompter.clear();
    host.find<QPushButton>("cmdViewResSeated")->click();
    QCOMPARE(prompter.texts(), QStringList{});
    QCOMPARE(host.status(cancelled), QStringLiteral("Seated"));
}

void tst_terminal_windows::leavingTheTimeOrDateGivesUpATableHeldThere_data() {
    QTest::addColumn<bool>("changeDate");
    QTest::newRow("time") << false;
    QTest::newRow("date") << true;
}

// The edit screen is open on a reservation holding T9 at 5:00 PM; another terminal gives T9
// to a party at 7:30 PM, here and on the next day. Staff move the reservation onto it and
// leave the field: the new time is stored, and T9 is given up with the chooser's message.
void tst_terminal_windows::leavingTheTimeOrDateGivesUpATableHeldThere() {
    QFETCH(bool, changeDate);
    SharedBook shared;
    const qint64 table = shared.book.addTable(QStringLiteral("T9"), 4, 1);
    const qint64 kept = shared.book.addTable(QStringLiteral("T10"), 4, 1);
    const qint64 moved = shared.evening.first(); // 5:00 PM
    shared.book.assignTable(moved, table);
    shared.book.assignTable(moved, kept);
    const qint64 today = shared.book.addReservation(QDateTime(Day, QTime(19, 30)), 120, 2, 1, 2);
    const qint64 tomorrow =
        shared.book.addReservation(QDateTime(Day.addDays(1), QTime(17, 30)), 120, 2, 1, 2);
    Terminal host(shared.book, true);
    Database other;
    QVERIFY(other.open(shared.book.location()));
    ScriptedPrompter prompter;
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));

    host.select(moved);
    host.find<QPushButton>("cmdViewResEdit")->click();
    QCOMPARE(host.find<QLabel>("lblResTables")->text(), QStringLiteral("Tables: T9, T10"));
    for (const auto& [id, start] : {std::pair{today, QTime(19, 30)},
                                    std::pair{tomorrow, QTime(17, 30)}})
        QCOMPARE(TableAssignment::replace(other, id,
                                          {id == today ? Day : Day.addDays(1), start, 120, 1},
                                          {{table, QStringLiteral("T9")}})
                     .stored.size(),
                 1);

    auto* time = host.find<QTimeEdit>("dtResTime");
    auto* date = host.find<QDateEdit>("dtResDate");
    QWidget* field = changeDate ? static_cast<QWidget*>(date) : time;
    field->setFocus();
    if (changeDate)
        date->setDate(Day.addDays(1));
    else
        time->setTime(QTime(18, 30));
    host.find<QLineEdit>("txtResCovers")->setFocus(); // leaving the field stores it

    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Table T9 is no longer available, it has not been "
                                        "reserved for this reservation.")});
    const QDateTime start = changeDate ? QDateTime(Day.addDays(1), QTime(17, 0))
                                       : QDateTime(Day, QTime(18, 30));
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT ReservationDate FROM Reservation WHERE ID = ?"),
                         {moved})
                 .toString(),
             start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE "
                                        "ReservationID = ? AND TableID = ?"),
                         {moved, table})
                 .toInt(),
             0);
    QCOMPARE(shared.book.db
                 .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE TableID = ?"),
                         {table})
                 .toInt(),
             2);
    QCOMPARE(host.find<QLabel>("lblResTables")->text(), QStringLiteral("Tables: T10"));
}

// Another terminal deletes the selected reservation, or moves it off the day: nothing is
// selected (not its neighbour), the status line says why, and the status buttons act on
// nothing until staff choose a row.
void tst_terminal_windows::selectedReservationGoneElsewhereLeavesNothingSelected() {
    SharedBook shared;
    Terminal host(shared.book, true);
    Database other;
    QVERIFY(other.open(shared.book.location()));
    auto* notice = host.find<QLabel>("lblViewResSelectionNotice");
    const auto seatedCount = [&] {
        return other
            .scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE ReservationStatusID = 7"))
            .toInt();
    };

    const qint64 deleted = shared.evening.at(10);
    host.select(deleted);
    QVERIFY(notice->text().isEmpty());
    other.change(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {deleted});
    host.window->bookChanges()->checkNow();
    QCOMPARE(host.sheet()->selectedReservationId(), 0);
    QCOMPARE(host.sheet()->currentRow(), 0);
    QVERIFY(!host.grid()->selectionModel()->hasSelection());
    QCOMPARE(notice->text(),
             QStringLiteral("The selected reservation was changed or removed on another "
                            "terminal."));
    host.find<QPushButton>("cmdViewResSeated")->click();
    QCOMPARE(seatedCount(), 0);

    // Further changes elsewhere select nothing either; choosing a row ends the notice.
    other.change(QStringLiteral("UPDATE Reservation SET NoGuests = 3 WHERE ID = ?"),
                 {shared.evening.first()});
    host.window->bookChanges()->checkNow();
    QCOMPARE(host.sheet()->selectedReservationId(), 0);
    QVERIFY(!notice->text().isEmpty());
    const qint64 movedAway = shared.evening.at(11);
    host.select(movedAway);
    QVERIFY(notice->text().isEmpty());

    // A change that keeps the selected reservation on the list keeps it selected.
    other.change(QStringLiteral("UPDATE Reservation SET NoGuests = 4 WHERE ID = ?"), {movedAway});
    host.window->bookChanges()->checkNow();
    QCOMPARE(host.sheet()->selectedReservationId(), movedAway);
    QVERIFY(notice->text().isEmpty());

    other.change(QStringLiteral("UPDATE Reservation SET ReservationDate = '2024-03-08 18:00:00', "
                                "ReservationToDate = '2024-03-08 19:59:00' WHERE ID = ?"),
                 {movedAway});
    host.window->bookChanges()->checkNow();
    QCOMPARE(host.sheet()->selectedReservationId(), 0);
    QVERIFY(!notice->text().isEmpty());
    host.find<QPushButton>("cmdViewResSeated")->click();
    QCOMPARE(seatedCount(), 0);
}

// A reservation this terminal was making when it stopped is gone once the program has
// started again, and its table with it; one another terminal is making stays.
void tst_terminal_windows::startRemovesWhatThisTerminalLeftBeingMade() {
    SharedBook shared;
    const qint64 table = shared.book.addTable(QStringLiteral("T9"), 4, 1);
    const auto beingMade = [&](const QString& terminal) {
        const qint64 id = shared.book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 2, 1,
                                                     ReservationEntry::StatusBeingMade);
        // No process has this number: the one that was making it has ended.
        shared.book.db.change(QStringLiteral("UPDATE Reservation SET MakingTerminal = ?, "
                                             "MakingProcess = 2147483000 WHERE ID = ?"),
                              {terminal, id});
        return id;
    };
    const qint64 left = beingMade(AbandonedReservations::Maker::current().terminal);
    shared.book.assignTable(left, table);
    const qint64 elsewhere = beingMade(QStringLiteral("ann@front-desk"));

    Terminal host(shared.book, true);
    const auto count = [&](const QString& sql, qint64 id) {
        return shared.book.db.scalar(sql, {id}).toInt();
    };
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = ?"), left), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE TableID = ?"),
                   table),
             0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = ?"), elsewhere), 1);
}

QTEST_MAIN(tst_terminal_windows)
#include "tst_terminal_windows.moc"
