/*
 * Drives the available-tables chooser for a party that only a saved table combination can seat. It
 * checks how a combination row is listed, picked by keys or mouse, stored as its member tables,
 * and refused when it overlaps a table already picked. Each test builds a fresh Room, which saves
 * the combination to the database before the chooser is constructed. The test then reads the grid
 * through rows() and the stored ReservationTable rows through Room::stored(). A ScriptedPrompter
 * records any message the chooser shows, so tests can assert its text or that none appeared.
 */
#include "availability/frmAvailableTables.h"
#include "configuration/TableCombinations.h"
#include "support/Scripted.h"
#include "support/TestBook.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace mesalto;

namespace {

// Every reservation and request in these tests falls on this one date.
const QDate Day(2026, 12, 12);

// Looks the chooser's grid up by its object name; findChild returns null if the name differs, and
// callers dereference the result unchecked.
QTableWidget* grid(QWidget* window) {
    return window->findChild<QTableWidget*>(QStringLiteral("g"));
}

// The text of each row: the name column, marked * when shown selected.
QStringList rows(QWidget* window) {
    QTableWidget* g = grid(window);
    QStringList list;
    for (int row = 0; row < g->rowCount(); ++row) {
        const QTableWidgetItem* name = g->item(row, 0);
        // A row with no item in column 0, such as the single message row of an empty list, yields
        // an empty string and counts as unselected.
        const bool selected = name && name->checkState() == Qt::Checked;
        list << (name ? name->text() : QString()) + (selected ? QStringLiteral("*") : QString());
    }
    return list;
}

void clickRow(QWidget* window, int row) {
    QTableWidget* g = grid(window);
    // visualRect is in viewport coordinates, so the click goes to the viewport, landing on the
    // centre of the row's name cell.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->visualRect(g->model()->index(row, 0)).center());
}

// Tables "4" and "5" of four seats and "6" of six; "Window" joins 4 and 5 for ten, offered to
// parties of 7 to 10. The reservation is a party of ten at seven.
struct Room {
    test::TestBook book;
    qint64 four = book.addTable(QStringLiteral("4"), 4, 1);
    qint64 five = book.addTable(QStringLiteral("5"), 4, 1);
    qint64 six = book.addTable(QStringLiteral("6"), 6, 1);
    // Party of ten from 7:00 PM for 120 minutes in venue 1; the last argument is the status, the
    // same 4 that the occupancy tests show keeping a table booked.
    qint64 self = book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 10, 1, 4);
    Room() {
        // With seat matching on, the first test's list holds only the combination; tests that turn
        // it off also see tables 4, 5 and 6 listed alone before it.
        book.settings.setSeatMatch(true);
        TableCombination window;
        window.name = QStringLiteral("Window");
        window.venueId = 1;
        window.members = {four, five};
        window.seats = 10;
        window.minParty = 7;
        window.maxParty = 10;
        // The chooser reads its list when constructed, so the combination must be saved before any
        // frmAvailableTables is built.
        TableCombinations::save(book.db, window);
    }
    AvailabilityRequest request() const {
        // Fields in order: this reservation, date, time, covers as text, dining minutes, venue,
        // the newReservation flag, and a name.
        return {self, Day, QTime(19, 0), QStringLiteral("10"),
                120,  1,   true,         QStringLiteral("Guest")};
    }
    QList<qint64> stored() {
        QList<qint64> ids;
        // Ordered by TableID, so comparisons do not depend on the order the rows were written.
        QSqlQuery query = book.db.exec(QStringLiteral("SELECT TableID FROM ReservationTable "
                                                      "WHERE ReservationID = ? ORDER BY TableID"),
                                       {self});
        while (query.next())
            ids << query.value(0).toLongLong();
        return ids;
    }
};

} // namespace

class tst_combination_chooser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void partyOfTenBooksTheCombinationByKeys();
    void aTableIsPickedOnceAloneOrCombined();
    void combinationTakenMeanwhileStoresNothing();
    void heldCombinationShowsSelectedOnce();
};

void tst_combination_chooser::initTestCase() {
    // A fixed locale makes locale-dependent text in the chooser compare the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_combination_chooser::partyOfTenBooksTheCombinationByKeys() {
    Room room;
    test::ScriptedPrompter prompter;
    frmAvailableTables chooser(room.book.db, room.book.settings, room.request());
    chooser.show();
    // Key clicks reach the grid only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    QCOMPARE(rows(&chooser), QStringList{"4 + 5"});
    QTableWidget* g = grid(&chooser);
    QCOMPARE(g->item(0, 0)->data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("4 + 5, seats 10"));
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("10"));
    QCOMPARE(g->item(0, 2)->text(), QStringLiteral("Window"));
    QCOMPARE(g->item(0, 3)->text(), QStringLiteral("Combination"));

    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    // Down on the only row leaves it current rather than moving off the list.
    QCOMPARE(g->currentRow(), 0);
    // Space toggles the current row, which checks it and raises the selected covers to the
    // combination's ten seats.
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(rows(&chooser), QStringList{"4 + 5*"});
    QCOMPARE(chooser.findChild<QLabel*>(QStringLiteral("lblSelectedCovers"))->text(),
             QStringLiteral("10"));
    // Return acts as OK: the combination is stored as one ReservationTable row per member table.
    QTest::keyClick(g, Qt::Key_Return);

    QVERIFY(chooser.tablesStored());
    QCOMPARE(room.stored(), (QList<qint64>{room.four, room.five}));
    QStringList names;
    for (const TableAssignment::PickedTable& table : chooser.storedTables())
        names << table.name;
    QCOMPARE(names, (QStringList{"4", "5"}));
    QVERIFY(prompter.shown().isEmpty());
}

void tst_combination_chooser::aTableIsPickedOnceAloneOrCombined() {
    Room room;
    room.book.settings.setSeatMatch(false);
    test::ScriptedPrompter prompter;
    frmAvailableTables chooser(room.book.db, room.book.settings, room.request());
    chooser.show();
    QCOMPARE(rows(&chooser), (QStringList{"4", "5", "6", "4 + 5"}));
    // Row 1 is table 5 alone and row 3 the combination holding it; the second click is refused
    // with the message below and leaves the combination unselected.
    clickRow(&chooser, 1);
    clickRow(&chooser, 3);
    QCOMPARE(prompter.texts(),
             QStringList{"A table of this combination has already been selected in this "
                         "reservation and can not be selected again."});
    QCOMPARE(rows(&chooser), (QStringList{"4", "5*", "6", "4 + 5"}));

    // Table 6 and the combination together seat sixteen.
    clickRow(&chooser, 1);
    // After table 5 is unselected, table 6 and then the combination can both be picked.
    clickRow(&chooser, 2);
    clickRow(&chooser, 3);
    QCOMPARE(rows(&chooser), (QStringList{"4", "5", "6*", "4 + 5*"}));
    QCOMPARE(chooser.findChild<QLabel*>(QStringLiteral("lblSelectedCovers"))->text(),
             QStringLiteral("16"));
    QTest::mouseClick(chooser.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QVERIFY(chooser.tablesStored());
    QCOMPARE(room.stored(), (QList<qint64>{room.four, room.five, room.six}));
}

void tst_combination_chooser::combinationTakenMeanwhileStoresNothing() {
    Room room;
    // The reservation already holds table 6, which must survive the failed OK below.
    room.book.assignTable(room.self, room.six);
    test::ScriptedPrompter prompter;
    frmAvailableTables chooser(room.book.db, room.book.settings, room.request());
    chooser.show();
    clickRow(&chooser, 0);
    // A 60-minute reservation from 8:00 PM overlaps this one's 7:00 PM to 9:00 PM, so taking table
    // 5 breaks the combination already selected.
    const qint64 other = room.book.addReservation(QDateTime(Day, QTime(20, 0)), 60, 2, 1);
    room.book.assignTable(other, room.five);

    // A taken member refuses the whole combination: nothing is replaced, the chooser stays open
    // and its list is reloaded.
    QTest::mouseClick(chooser.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(prompter.texts(), QStringList{"Table 5 is no longer available, so no tables have "
                                           "been reserved. Please choose again."});
    QVERIFY(chooser.isVisible());
    QVERIFY(!chooser.tablesStored());
    QCOMPARE(room.stored(), QList<qint64>{room.six});
    // The fresh list has nothing left for ten.
    QCOMPARE(rows(&chooser), QStringList{QString()});
}

// A reservation holding both tables sees the combination selected, its tables alone not.
void tst_combination_chooser::heldCombinationShowsSelectedOnce() {
    Room room;
    room.book.settings.setSeatMatch(false);
    room.book.assignTable(room.self, room.four);
    room.book.assignTable(room.self, room.five);
    test::ScriptedPrompter prompter;
    frmAvailableTables chooser(room.book.db, room.book.settings, room.request());
    chooser.show();
    QCOMPARE(rows(&chooser), (QStringList{"4", "5", "6", "4 + 5*"}));
    QCOMPARE(chooser.findChild<QLabel*>(QStringLiteral("lblSelectedCovers"))->text(),
             QStringLiteral("10"));
    // OK with the combination still selected keeps exactly its two tables.
    QTest::mouseClick(chooser.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QCOMPARE(room.stored(), (QList<qint64>{room.four, room.five}));
}

QTEST_MAIN(tst_combination_chooser)
#include "tst_combination_chooser.moc"
