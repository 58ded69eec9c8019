/*
 * Races a combination booking against a booking of one of its member tables from two terminals,
 * and checks that table 5 never goes to both parties. Each round uses its own day, and it runs on
 * a file store or a server store according to the data row. All reservations are committed in one
 * transaction before the race so both terminals see them. In every round terminal 0 asks for both
 * members all-or-none at 7:00 PM and terminal 1 asks for table 5 alone at 8:00 PM; both last 120
 * minutes, so they overlap from 8:00 PM. Afterwards the links are read back through the test
 * book's own connection.
 */
#include "availability/TableAssignment.h"
#include "configuration/TableCombinations.h"
#include "data/Database.h"
#include "support/StoreChoice.h"
#include "support/TestBook.h"
#include "support/TestServer.h"
#include "support/TwoTerminals.h"

#include <QtTest>

using namespace mesalto;

namespace {

const QDate FirstDay(2027, 3, 1);
// Round r books on FirstDay plus r days, so no two rounds share an interval; 200 rounds span 200
// days.
constexpr int Rounds = 200;
constexpr qint64 Venue = 1;

using Outcome = test::TwoTerminals::Outcome;
using test::TwoTerminals;

} // namespace

class tst_combination_race : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void combinationAndSingleMemberNeverDouble_data() { test::StoreChoice::addRows(); }
    void combinationAndSingleMemberNeverDouble();
};

// One terminal books the combination 4 + 5 for a party of ten at 7:00 PM while the other
// gives table 5 alone to a couple at 8:00 PM, at the same moment: either the couple has
// table 5 and the party nothing, or the party has both tables and the couple nothing.
void tst_combination_race::combinationAndSingleMemberNeverDouble() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    test::TestBook book;
    const qint64 four = book.addTable(QStringLiteral("4"), 4, Venue);
    const qint64 five = book.addTable(QStringLiteral("5"), 4, Venue);
    TableCombination combination;
    combination.name = QStringLiteral("Window");
    combination.venueId = Venue;
    combination.members = {four, five};
    combination.seats = 10;
    // A party of ten lies inside minParty..maxParty, so only the table link race decides the
    // outcome, not the party size.
    combination.minParty = 7;
    combination.maxParty = 10;
    TableCombinations::save(book.db, combination);

    // Per round: the party's reservation id first, then the couple's.
    QList<std::array<qint64, 2>> reservations;
    Transaction fixture(book.db);
    for (int round = 0; round < Rounds; ++round) {
        const QDate day = FirstDay.addDays(round);
        reservations.append({book.addReservation(QDateTime(day, QTime(19, 0)), 120, 10, Venue, 4),
                             book.addReservation(QDateTime(day, QTime(20, 0)), 120, 2, Venue, 4)});
    }
    fixture.commit();

    // outcomes is indexed by round and then by terminal, and each terminal's callback works on the
    // db it is handed.
    const auto outcomes =
        TwoTerminals::race(book.location(), Rounds, [&](Database& db, int terminal, int round) {
            const QDate day = FirstDay.addDays(round);
            TableAssignment::Result result;
            // Terminal 0 asks for the whole combination through replaceAllOrNone; terminal 1 uses
            // plain replace for one table.
            if (terminal == 0)
                result = TableAssignment::replaceAllOrNone(
                    db, reservations[round][0], {day, QTime(19, 0), 120, Venue},
                    {{four, QStringLiteral("4")}, {five, QStringLiteral("5")}});
            else
                result = TableAssignment::replace(db, reservations[round][1],
                                                  {day, QTime(20, 0), 120, Venue},
                                                  {{five, QStringLiteral("5")}});
            return TwoTerminals::outcomeOf(result);
        });

    int partyWon = 0;
    for (int round = 0; round < Rounds; ++round) {
        const auto& pair = outcomes[round];
        QVERIFY2(pair[0].failure.isEmpty() && pair[1].failure.isEmpty(),
                 qPrintable(pair[0].failure + pair[1].failure));
        const int partyLinks =
            book.db
                .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE "
                                       "ReservationID = ?"),
                        {reservations[round][0]})
                .toInt();
        const int fiveLinks =
            book.db
                .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE TableID = ? "
                                       "AND ReservationID IN (?, ?)"),
                        {five, reservations[round][0], reservations[round][1]})
                .toInt();
        // Whichever side won, exactly one of the two reservations holds table 5.
        QCOMPARE(fiveLinks, 1);
        // A stored count of 2 means the party got both members; otherwise it must have got
        // neither.
        if (pair[0].stored == 2) {
            QCOMPARE(partyLinks, 2);
            QCOMPARE(pair[1].stored, 0);
            QCOMPARE(pair[1].refused, 1);
            ++partyWon;
        } else {
            // Refused as a whole: not even table 4 was kept.
            QCOMPARE(pair[0].stored, 0);
            QCOMPARE(partyLinks, 0);
            QCOMPARE(pair[1].stored, 1);
        }
    }
    // partyWon is only reported, since either winner is a valid outcome.
    qInfo("combination against a member on a %s: %d rounds, the party won %d",
          server ? "server" : "file", Rounds, partyWon);
}

QTEST_GUILESS_MAIN(tst_combination_race)
#include "tst_combination_race.moc"
