/*
 * Races table assignment from two terminals against another assignment, a completion at a new
 * time, a status button and a stored new time, and checks that the contested table ends linked to
 * exactly one of two overlapping reservations. The racing tests run Rounds rounds, one day per
 * round, on a file store or a server store according to the data row. Their fixtures are committed
 * in one transaction before the race so both terminals see them. The single-terminal tests check
 * that moving a reservation gives up only the table another reservation holds in the new interval,
 * keeps the others, and still stores the rest of the change.
 */
#include "availability/TableAssignment.h"
#include "data/Database.h"
#include "reservations/Completion.h"
#include "reservations/ReservationEntry.h"
#include "reservations/StatusCommands.h"
#include "support/StoreChoice.h"
#include "support/TestBook.h"
#include "support/TestServer.h"
#include "support/TwoTerminals.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QtTest>

using namespace mesalto;

namespace {

// Round r uses FirstDay plus r days, so rounds never contend with each other.
const QDate FirstDay(2027, 3, 1);
constexpr int Rounds = 200;
constexpr qint64 Venue = 1;

using Outcome = test::TwoTerminals::Outcome;
using test::TwoTerminals;

// Runs one count query per reservation and adds the counts. Two links from one reservation to the
// same table add 2, so comparing the sum with 1 also catches duplicates.
int linksOf(Database& db, const QList<qint64>& reservations, qint64 tableId) {
    int links = 0;
    for (qint64 id : reservations)
        links += db.scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE "
                                          "ReservationID = ? AND TableID = ?"),
                           {id, tableId})
                     .toInt();
    return links;
}

} // namespace

class tst_table_race : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoChoosersGiveOneTableOnce_data() { test::StoreChoice::addRows(); }
    void twoChoosersGiveOneTableOnce();
    void completionAndChooserGiveOneTableOnce_data() { test::StoreChoice::addRows(); }
    void completionAndChooserGiveOneTableOnce();
    // It has no _data function, so QtTest runs it once and it fetches no server column.
    void completionGivesUpATableHeldByThen();
    void statusButtonAndChooserGiveOneTableOnce_data() { test::StoreChoice::addRows(); }
    void statusButtonAndChooserGiveOneTableOnce();
    void timeChangeAndChooserGiveOneTableOnce_data() { test::StoreChoice::addRows(); }
    void timeChangeAndChooserGiveOneTableOnce();
    void storedStartOrLengthGivesUpATableHeldThere_data();
    void storedStartOrLengthGivesUpATableHeldThere();
};

// Both terminals give table T to their own reservation, the two overlapping, at the same
// moment: one gets it, the other is refused with nothing stored.
void tst_table_race::twoChoosersGiveOneTableOnce() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    test::TestBook book;
    const qint64 table = book.addTable(QStringLiteral("T"), 4, Venue);
    QList<std::array<qint64, 2>> reservations;
    Transaction fixture(book.db);
    for (int round = 0; round < Rounds; ++round) {
        const QDate day = FirstDay.addDays(round);
        // 7:00 PM and 8:00 PM reservations of 120 minutes overlap from 8:00 PM, so only one can
        // hold T.
        reservations.append({book.addReservation(QDateTime(day, QTime(19, 0)), 120, 2, Venue, 4),
                             book.addReservation(QDateTime(day, QTime(20, 0)), 120, 2, Venue, 4)});
    }
    fixture.commit();

    // The callback gets the terminal's own connection as db; the ids come from the captured
    // reservations list, which is filled before the race starts.
    const auto outcomes = TwoTerminals::race(
        book.location(), Rounds, [&](Database& db, int terminal, int round) {
            // The terminal index picks both the reservation and its start: 0 takes the 7:00 PM
            // one, 1 the 8:00 PM one.
            const TableAssignment::Result result = TableAssignment::replace(
                db, reservations[round][terminal],
                {FirstDay.addDays(round), terminal == 0 ? QTime(19, 0) : QTime(20, 0), 120,
                 Venue},
                {{table, QStringLiteral("T")}});
            return TwoTerminals::outcomeOf(result);
        });

    int winners = 0;
    int doubleBookings = 0;
    for (int round = 0; round < Rounds; ++round) {
        const auto& pair = outcomes[round];
        QVERIFY2(pair[0].failure.isEmpty() && pair[1].failure.isEmpty(),
                 qPrintable(pair[0].failure + pair[1].failure));
        // Exactly one stored T, the other was refused it.
        QCOMPARE(pair[0].stored + pair[1].stored, 1);
        QCOMPARE(pair[0].refused + pair[1].refused, 1);
        // With both checks above passing, winners grows by one per round.
        winners += pair[0].stored + pair[1].stored;
        const int links = linksOf(book.db, {reservations[round][0], reservations[round][1]}, table);
        QCOMPARE(links, 1);
        doubleBookings += links > 1 ? 1 : 0;
    }
    qInfo("two choosers on a %s: %d attempts, %d winners, %d double bookings",
          server ? "server" : "file", Rounds, winners, doubleBookings);
}

// One terminal gives T to a reservation at 7:00 PM while the other completes its own
// reservation, which holds T at 5:00 PM, moved to 7:30 PM: only one of them keeps T.
void tst_table_race::completionAndChooserGiveOneTableOnce() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    test::TestBook book;
    const qint64 table = book.addTable(QStringLiteral("T"), 4, Venue);
    QList<std::array<qint64, 2>> reservations;
    Transaction fixture(book.db);
    for (int round = 0; round < Rounds; ++round) {
        const QDate day = FirstDay.addDays(round);
        // chosen runs 7:00 PM to about 9:00 PM; moved holds T from 5:00 PM and is moved to 7:30 PM
        // below, into chosen's interval.
        const qint64 chosen = book.addReservation(QDateTime(day, QTime(19, 0)), 120, 2, Venue, 4);
        const qint64 moved = book.addReservation(QDateTime(day, QTime(17, 0)), 120, 2, Venue, 4);
        book.assignTable(moved, table);
        reservations.append({chosen, moved});
    }
    fixture.commit();

    const auto outcomes = TwoTerminals::race(
        book.location(), Rounds, [&](Database& db, int terminal, int round) {
            const QDate day = FirstDay.addDays(round);
            const qint64 id = reservations[round][terminal];
            if (terminal == 0) {
                const TableAssignment::Result result =
                    TableAssignment::replace(db, id, {day, QTime(19, 0), 120, Venue},
                                             {{table, QStringLiteral("T")}});
                return TwoTerminals::outcomeOf(result);
            }
            // rewriteKeepingTables runs the update in the lambda and returns the tables the
            // reservation gave up. The test treats an empty list as having kept T.
            const QList<TableAssignment::PickedTable> released =
                TableAssignment::rewriteKeepingTables(db, id, [&] {
                    const QDateTime start(day, QTime(19, 30));
                    db.change(QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                                             "ReservationToDate = ? WHERE ID = ?"),
                              {DateFormats::MakeIntDateTime(start),
                               DateFormats::MakeIntDateTime(WallClock::addMinutes(start, 119)),
                               id});
                });
            // Keeping T counts as one stored, and each released table counts as one refused, with
            // no failure text.
            return Outcome{released.isEmpty() ? 1 : 0, int(released.size()), {}};
        });

    int winners = 0;
    for (int round = 0; round < Rounds; ++round) {
        const auto& pair = outcomes[round];
        QVERIFY2(pair[0].failure.isEmpty() && pair[1].failure.isEmpty(),
                 qPrintable(pair[0].failure + pair[1].failure));
        QCOMPARE(pair[0].stored + pair[1].stored, 1);
        QCOMPARE(pair[0].refused + pair[1].refused, 1);
        winners += pair[0].stored + pair[1].stored;
        // Whatever the interleaving, T ends linked to exactly one of the two reservations.
        QCOMPARE(linksOf(book.db, {reservations[round][0], reservations[round][1]}, table), 1);
    }
    qInfo("completion against chooser on a %s: %d attempts, %d winners, 0 double bookings",
          server ? "server" : "file", Rounds, winners);
}

// Completing at a new time tests the reservation's tables there: one held by another
// reservation by then is given up (and named), the others stay.
void tst_table_race::completionGivesUpATableHeldByThen() {
    test::TestBook book;
    const qint64 taken = book.addTable(QStringLiteral("T1"), 4, Venue);
    const qint64 free = book.addTable(QStringLiteral("T2"), 4, Venue);
    const QDate day = FirstDay;
    const qint64 other = book.addReservation(QDateTime(day, QTime(19, 0)), 120, 2, Venue, 2);
    // other holds T1 from 7:00 PM; id holds T1 and T2 from 5:00 PM, which is clear of other until
    // it is moved.
    book.assignTable(other, taken);
    const qint64 id = book.addReservation(QDateTime(day, QTime(17, 0)), 120, 2, Venue, 4);
    book.assignTable(id, taken);
    book.assignTable(id, free);

    Completion::Input input;
    input.reservationId = id;
    input.date = day;
    // 4:30 PM for 120 minutes ends before 6:30 PM, ahead of other's 7:00 PM start, so T1 stays.
    input.time = QTime(16, 30);
    input.minutes = 120;
    // Still clear of 7:00 PM: nothing is given up.
    QVERIFY(Completion::complete(book.db, input).isEmpty());
    QCOMPARE(linksOf(book.db, {id}, taken), 1);

    // 6:30 PM for 120 minutes runs past 7:00 PM into other's interval, so T1 must be given up
    // while T2, held by nobody else, stays.
    input.time = QTime(18, 30);
    const QList<TableAssignment::PickedTable> released = Completion::complete(book.db, input);
    // Only T1 is released and it is named, which lets the caller say which table was lost.
    QCOMPARE(released.size(), 1);
    QCOMPARE(released.first().name, QStringLiteral("T1"));
    QCOMPARE(linksOf(book.db, {id}, taken), 0);
    QCOMPARE(linksOf(book.db, {other}, taken), 1);
    QCOMPARE(linksOf(book.db, {id}, free), 1);
    // The rest of completion is stored all the same.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation WHERE ID = ?"),
                            {id})
                 .toInt(),
             2);
    // The new start is stored even though a table was given up.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT ReservationDate FROM Reservation WHERE ID = ?"),
                            {id})
                 .toString(),
             DateFormats::MakeIntDateTime(QDateTime(day, QTime(18, 30))));
}

// One terminal presses "Confirmed" on a cancelled reservation that kept table T while the
// other gives T to an overlapping reservation: only one of them holds T, and the cancelled
// one is confirmed either way.
void tst_table_race::statusButtonAndChooserGiveOneTableOnce() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    test::TestBook book;
    const qint64 table = book.addTable(QStringLiteral("T"), 4, Venue);
    QList<std::array<qint64, 2>> reservations;
    Transaction fixture(book.db);
    for (int round = 0; round < Rounds; ++round) {
        const QDate day = FirstDay.addDays(round);
        // The cancelled reservation still holds T from 7:00 PM; the competitor starts at 7:30 PM
        // and overlaps it.
        const qint64 cancelled = book.addReservation(QDateTime(day, QTime(19, 0)), 120, 2, Venue,
                                                     StatusCommands::Cancelled);
        book.assignTable(cancelled, table);
        reservations.append(
            {cancelled, book.addReservation(QDateTime(day, QTime(19, 30)), 120, 2, Venue, 4)});
    }
    fixture.commit();

    const auto outcomes = TwoTerminals::race(
        book.location(), Rounds, [&](Database& db, int terminal, int round) {
            const qint64 id = reservations[round][terminal];
            if (terminal == 0) {
                const QList<TableAssignment::PickedTable> released =
                    StatusCommands::setStatus(db, id, StatusCommands::Confirmed);
                return Outcome{released.isEmpty() ? 1 : 0, int(released.size()), {}};
            }
            const TableAssignment::Result result =
                TableAssignment::replace(db, id, {FirstDay.addDays(round), QTime(19, 30), 120,
                                                  Venue},
                                         {{table, QStringLiteral("T")}});
            return TwoTerminals::outcomeOf(result);
        });

    int restored = 0;
    for (int round = 0; round < Rounds; ++round) {
        const auto& pair = outcomes[round];
        QVERIFY2(pair[0].failure.isEmpty() && pair[1].failure.isEmpty(),
                 qPrintable(pair[0].failure + pair[1].failure));
        // The refused count is not checked here, since the status change is stored even when T is
        // given up.
        QCOMPARE(pair[0].stored + pair[1].stored, 1);
        QCOMPARE(linksOf(book.db, {reservations[round][0], reservations[round][1]}, table), 1);
        // The status becomes Confirmed in every round, whichever side kept T.
        QCOMPARE(book.db
                     .scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation WHERE "
                                            "ID = ?"),
                             {reservations[round][0]})
                     .toInt(),
                 int(StatusCommands::Confirmed));
        // Counts the rounds in which the confirmed reservation kept its table.
        restored += pair[0].stored;
    }
    qInfo("status button against chooser on a %s: %d attempts, %d kept their table",
          server ? "server" : "file", Rounds, restored);
}

// One terminal stores a new time for a reservation holding T (the time field left on the
// edit screen) that reaches a reservation the other terminal is giving T to at that moment.
void tst_table_race::timeChangeAndChooserGiveOneTableOnce() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    test::TestBook book;
    const qint64 table = book.addTable(QStringLiteral("T"), 4, Venue);
    QList<std::array<qint64, 2>> reservations;
    Transaction fixture(book.db);
    for (int round = 0; round < Rounds; ++round) {
        const QDate day = FirstDay.addDays(round);
        // moved holds T from 5:00 PM; the other reservation starts at 7:00 PM, and moving moved to
        // 7:30 PM overlaps it.
        const qint64 moved = book.addReservation(QDateTime(day, QTime(17, 0)), 120, 2, Venue, 4);
        book.assignTable(moved, table);
        reservations.append(
            {moved, book.addReservation(QDateTime(day, QTime(19, 0)), 120, 2, Venue, 4)});
    }
    fixture.commit();

    const auto outcomes = TwoTerminals::race(
        book.location(), Rounds, [&](Database& db, int terminal, int round) {
            const QDate day = FirstDay.addDays(round);
            const qint64 id = reservations[round][terminal];
            if (terminal == 0) {
                const QList<TableAssignment::PickedTable> released =
                    ReservationEntry::storeStartEndTestingTables(db, id, day, QTime(19, 30), 120);
                return Outcome{released.isEmpty() ? 1 : 0, int(released.size()), {}};
            }
            const TableAssignment::Result result = TableAssignment::replace(
                db, id, {day, QTime(19, 0), 120, Venue}, {{table, QStringLiteral("T")}});
            return TwoTerminals::outcomeOf(result);
        });

    for (int round = 0; round < Rounds; ++round) {
        const auto& pair = outcomes[round];
        QVERIFY2(pair[0].failure.isEmpty() && pair[1].failure.isEmpty(),
                 qPrintable(pair[0].failure + pair[1].failure));
        QCOMPARE(pair[0].stored + pair[1].stored, 1);
        // Either terminal may keep T, but never both.
        QCOMPARE(linksOf(book.db, {reservations[round][0], reservations[round][1]}, table), 1);
        // The new time is stored whoever kept the table.
        QCOMPARE(book.db
                     .scalar(QStringLiteral("SELECT ReservationDate FROM Reservation WHERE ID = ?"),
                             {reservations[round][0]})
                     .toString(),
                 DateFormats::MakeIntDateTime(QDateTime(FirstDay.addDays(round), QTime(19, 30))));
    }
}

void tst_table_race::storedStartOrLengthGivesUpATableHeldThere_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("givenUp");
    // The reservation holds T1 and T2 from 5:00 PM for two hours; another holds T1 from
    // 7:00 PM, and on the next day from 4:00 PM for three hours.
    QTest::newRow("earlier, still clear") << FirstDay << QTime(16, 0) << 120 << false;
    QTest::newRow("longer reaches it") << FirstDay << QTime(16, 0) << 180 << true;
    // 6:00 PM for 120 minutes runs past the evening reservation's 7:00 PM start on the first day.
    QTest::newRow("later start reaches it") << FirstDay << QTime(18, 0) << 120 << true;
    // On the next day 5:00 PM for 120 minutes falls inside the reservation held from 4:00 PM for
    // three hours.
    QTest::newRow("next day, held") << FirstDay.addDays(1) << QTime(17, 0) << 120 << true;
    // On the next day 8:00 PM starts after the three-hour reservation from 4:00 PM has ended, and
    // the 7:00 PM evening reservation is on the first day, so nothing clashes.
    QTest::newRow("next day, clear") << FirstDay.addDays(1) << QTime(20, 0) << 120 << false;
}

// Storing a new start, length or date tests the tables there: one held by another
// reservation is given up (and named), the others stay, and the new interval is stored.
void tst_table_race::storedStartOrLengthGivesUpATableHeldThere() {
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(int, minutes);
    QFETCH(bool, givenUp);
    test::TestBook book;
    const qint64 taken = book.addTable(QStringLiteral("T1"), 4, Venue);
    const qint64 free = book.addTable(QStringLiteral("T2"), 4, Venue);
    // evening and nextDay both hold T1, on different days, so each row meets at most one of them.
    const qint64 evening = book.addReservation(QDateTime(FirstDay, QTime(19, 0)), 120, 2, Venue);
    book.assignTable(evening, taken);
    const qint64 nextDay =
        book.addReservation(QDateTime(FirstDay.addDays(1), QTime(16, 0)), 180, 2, Venue);
    book.assignTable(nextDay, taken);
    const qint64 id = book.addReservation(QDateTime(FirstDay, QTime(17, 0)), 120, 2, Venue);
    book.assignTable(id, taken);
    book.assignTable(id, free);

    const QList<TableAssignment::PickedTable> released =
        ReservationEntry::storeStartEndTestingTables(book.db, id, date, time, minutes);
    // Only T1 can be given up; T2 has no other holder.
    QCOMPARE(released.size(), givenUp ? 1 : 0);
    if (givenUp)
        QCOMPARE(TableAssignment::refusedText(released.first().name),
                 QStringLiteral("Table T1 is no longer available, it has not been reserved for "
                                "this reservation."));
    QCOMPARE(linksOf(book.db, {id}, taken), givenUp ? 0 : 1);
    // The other reservations keep their links whatever happens to id.
    QCOMPARE(linksOf(book.db, {evening, nextDay}, taken), 2);
    QCOMPARE(linksOf(book.db, {id}, free), 1);
    const QDateTime start(date, time);
    // The stored start and end are joined by a space. The end is start plus minutes minus one, so
    // 4:00 PM for 180 minutes ends at 6:59 PM.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT ReservationDate || ' ' || ReservationToDate "
                                           "FROM Reservation WHERE ID = ?"),
                            {id})
                 .toString(),
             DateFormats::MakeIntDateTime(start) + u' ' +
                 DateFormats::MakeIntDateTime(start.addSecs((minutes - 1) * 60)));
}

// Runs without a GUI application, since these tests drive the data layer directly.
QTEST_GUILESS_MAIN(tst_table_race)
#include "tst_table_race.moc"
