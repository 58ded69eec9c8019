/*
 * Races two hosts seating from the waitlist in two ways: one party seated at two different tables,
 * and two parties seated at one table. Each test first commits one day of parties per round, so
 * rounds never share a day. TwoTerminals::race then calls Waitlist::seat from both terminals in
 * every round. The local outcomeOf folds each result into an Outcome and accepts only the refusal
 * kind that test expects. The test book's connection then checks the Reservation, ReservationTable
 * and WaitingParty rows for each round.
 */
#include "data/Database.h"
#include "reservations/Waitlist.h"
#include "support/StoreChoice.h"
#include "support/TestBook.h"
#include "support/TestServer.h"
#include "support/TwoTerminals.h"

#include <QtTest>

using namespace mesalto;

namespace {

const QDate FirstDay(2027, 3, 1);
constexpr int Rounds = 150;
constexpr qint64 Venue = 1;

using Outcome = test::TwoTerminals::Outcome;
using test::TwoTerminals;

// Seated counts as stored; any other outcome as refused, with its kind kept in the failure
// text only when it is not the one expected.
Outcome outcomeOf(const Waitlist::SeatResult& result, Waitlist::SeatResult::Kind refusal) {
    if (result.kind == Waitlist::SeatResult::Kind::Seated)
        return {1, 0, {}};
    if (result.kind == refusal)
        return {0, 1, {}};
    // An unexpected kind counts as neither stored nor refused, so QVERIFY2 reports its text first;
    // for example, TablesTaken in twoHostsSeatOnePartyOnce gives {0, 0, "unexpected outcome N"}.
    return {0, 0, QStringLiteral("unexpected outcome %1").arg(int(result.kind))};
}

// Adds a party of two with a 15-minute quote, listed at 6:45 PM on the given day, before the 7:00
// PM used when seating; returns the id that Waitlist::add gives.
qint64 addParty(Database& db, const QString& name, const QDate& day) {
    Waitlist::NewParty party;
    party.venueId = Venue;
    party.name = name;
    party.covers = 2;
    party.quotedMinutes = 15;
    return Waitlist::add(db, party, QDateTime(day, QTime(18, 45)));
}

} // namespace

class tst_waitlist_race : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoHostsSeatOnePartyOnce_data() { test::StoreChoice::addRows(); }
    void twoHostsSeatOnePartyOnce();
    void twoPartiesSeatedAtOneTableOnce_data() { test::StoreChoice::addRows(); }
    void twoPartiesSeatedAtOneTableOnce();
};

// Two hosts press "Seat" for the same party at the same moment, each at a table of their
// own: one booking is made, the other host is told the party is no longer waiting.
void tst_waitlist_race::twoHostsSeatOnePartyOnce() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    test::TestBook book;
    // Two 2-seat tables, one per terminal; the terminal index picks the table and its name, "1" or
    // "2".
    const qint64 tables[2] = {book.addTable(QStringLiteral("1"), 2, Venue),
                              book.addTable(QStringLiteral("2"), 2, Venue)};
    QList<qint64> parties;
    // Committed before the race so the terminals' separate connections see every party.
    Transaction fixture(book.db);
    for (int round = 0; round < Rounds; ++round)
        parties << addParty(book.db, QStringLiteral("Party %1").arg(round),
                            FirstDay.addDays(round));
    fixture.commit();

    const auto outcomes =
        TwoTerminals::race(book.location(), Rounds, [&](Database& db, int terminal, int round) {
            const QDateTime now(FirstDay.addDays(round), QTime(19, 0));
            // Both terminals seat the same party, so the loser must be told NoLongerWaiting.
            return outcomeOf(Waitlist::seat(db, 1, parties[round],
                                            {{tables[terminal], QString::number(terminal + 1)}},
                                            now),
                             Waitlist::SeatResult::Kind::NoLongerWaiting);
        });

    int firstWon = 0;
    for (int round = 0; round < Rounds; ++round) {
        const auto& pair = outcomes[round];
        QVERIFY2(pair[0].failure.isEmpty() && pair[1].failure.isEmpty(),
                 qPrintable(pair[0].failure + pair[1].failure));
        QCOMPARE(pair[0].stored + pair[1].stored, 1);
        QCOMPARE(pair[0].refused + pair[1].refused, 1);
        // The split between hosts is only reported, never asserted.
        firstWon += pair[0].stored;
        const QString day = FirstDay.addDays(round).toString(Qt::ISODate);
        // The day's range works on stored text because stored date-times sort as text; in round 0,
        // "2027-03-01 19:00:00" lies between "2027-03-01" and "2027-03-02".
        QCOMPARE(book.db
                     .scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE "
                                            "ReservationDate >= ? AND ReservationDate < ?"),
                             {day, FirstDay.addDays(round + 1).toString(Qt::ISODate)})
                     .toInt(),
                 1);
        // The booking holds the winner's table only.
        QCOMPARE(book.db
                     .scalar(QStringLiteral("SELECT rt.TableID FROM WaitingParty w JOIN "
                                            "ReservationTable rt ON rt.ReservationID = "
                                            "w.ReservationID WHERE w.ID = ?"),
                             {parties[round]})
                     .toLongLong(),
                 tables[pair[0].stored ? 0 : 1]);
    }
    qInfo("one party seated by two hosts on a %s: %d rounds, the first host won %d",
          server ? "server" : "file", Rounds, firstWon);
}

// Two hosts seat two different parties at the same table at once: one party gets it, the
// other is told the table is taken and stays on the list.
void tst_waitlist_race::twoPartiesSeatedAtOneTableOnce() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    test::TestBook book;
    // One 4-seat table, which fits either party of two.
    const qint64 table = book.addTable(QStringLiteral("7"), 4, Venue);
    QList<std::array<qint64, 2>> parties;
    Transaction fixture(book.db);
    for (int round = 0; round < Rounds; ++round) {
        const QDate day = FirstDay.addDays(round);
        parties.append({addParty(book.db, QStringLiteral("A"), day),
                        addParty(book.db, QStringLiteral("B"), day)});
    }
    fixture.commit();

    const auto outcomes =
        TwoTerminals::race(book.location(), Rounds, [&](Database& db, int terminal, int round) {
            const QDateTime now(FirstDay.addDays(round), QTime(19, 0));
            // Each terminal seats its own party at the shared table, so the loser must be told
            // TablesTaken.
            return outcomeOf(Waitlist::seat(db, 1, parties[round][terminal],
                                            {{table, QStringLiteral("7")}}, now),
                             Waitlist::SeatResult::Kind::TablesTaken);
        });

    for (int round = 0; round < Rounds; ++round) {
        const auto& pair = outcomes[round];
        QVERIFY2(pair[0].failure.isEmpty() && pair[1].failure.isEmpty(),
                 qPrintable(pair[0].failure + pair[1].failure));
        // With both failure texts empty, each side is {1,0} or {0,1}, so one stored means the
        // other was refused.
        QCOMPARE(pair[0].stored + pair[1].stored, 1);
        const int loser = pair[0].stored ? 1 : 0;
        // The refused party must still be Waiting, so it stays on the list.
        QCOMPARE(book.db
                     .scalar(QStringLiteral("SELECT Outcome FROM WaitingParty WHERE ID = ?"),
                             {parties[round][loser]})
                     .toInt(),
                 int(Waitlist::Waiting));
        // Only one table row may exist among both parties' bookings, namely the winner's.
        QCOMPARE(book.db
                     .scalar(QStringLiteral("SELECT count(*) FROM WaitingParty w JOIN "
                                            "ReservationTable rt ON rt.ReservationID = "
                                            "w.ReservationID WHERE w.ID IN (?, ?)"),
                             {parties[round][0], parties[round][1]})
                     .toInt(),
                 1);
    }
}

QTEST_GUILESS_MAIN(tst_waitlist_race)
#include "tst_waitlist_race.moc"
