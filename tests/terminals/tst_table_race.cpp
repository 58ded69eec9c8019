#include "availability/TableAssignment.h"
#include "data/Database.h"
#include "reservations/Completion.h"
#include "support/StoreChoice.h"
#include "support/TestBook.h"
#include "support/TestServer.h"
#include "support/TwoTerminals.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QtTest>

using namespace mesalto;

namespace {

const QDate FirstDay(2027, 3, 1);
constexpr int Rounds = 200;
constexpr qint64 Venue = 1;

using Outcome = test::TwoTerminals::Outcome;
using test::TwoTerminals;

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
    void completionGivesUpATableHeldByThen();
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
        reservations.append({book.addReservation(QDateTime(day, QTime(19, 0)), 120, 2, Venue, 4),
                             book.addReservation(QDateTime(day, QTime(20, 0)), 120, 2, Venue, 4)});
    }
    fixture.commit();

    const auto outcomes = TwoTerminals::race(
        book.location(), Rounds, [&](Database& db, int terminal, int round) {
            const TableAssignment::Result result = TableAssignment::replace(
                db, reservations[round][terminal],
                {FirstDay.addDays(round), terminal == 0 ? QTime(19, 0) : QTime(20, 0), 120,
                 Venue},
                {{table, QStringLiteral("T")}});
            return Outcome{int(result.stored.size()), int(result.refused.size()), {}};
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
                return Outcome{int(result.stored.size()), int(result.refused.size()), {}};
            }
            const QList<TableAssignment::PickedTable> released =
                TableAssignment::rewriteKeepingTables(db, id, [&] {
                    const QDateTime start(day, QTime(19, 30));
                    db.change(QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                                             "ReservationToDate = ? WHERE ID = ?"),
                              {DateFormats::MakeIntDateTime(start),
                               DateFormats::MakeIntDateTime(WallClock::addMinutes(start, 119)),
                               id});
                });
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
    book.assignTable(other, taken);
    const qint64 id = book.addReservation(QDateTime(day, QTime(17, 0)), 120, 2, Venue, 4);
    book.assignTable(id, taken);
    book.assignTable(id, free);

    Completion::Input input;
    input.reservationId = id;
    input.date = day;
    input.time = QTime(16, 30);
    input.minutes = 120;
    // Still clear of 7:00 PM: nothing is given up.
    QVERIFY(Completion::complete(book.db, input).isEmpty());
    QCOMPARE(linksOf(book.db, {id}, taken), 1);

    input.time = QTime(18, 30);
    const QList<TableAssignment::PickedTable> released = Completion::complete(book.db, input);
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
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT ReservationDate FROM Reservation WHERE ID = ?"),
                            {id})
                 .toString(),
             DateFormats::MakeIntDateTime(QDateTime(day, QTime(18, 30))));
}

QTEST_GUILESS_MAIN(tst_table_race)
#include "tst_table_race.moc"
