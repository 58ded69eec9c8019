/*
 * Races a timeline drag against the table chooser and checks that table T ends up held by exactly
 * one of the two bookings. A committed fixture gives each round its own day, with a 7:00 PM
 * booking already on S and a 7:30 PM booking with no table. TwoTerminals::race runs the callback
 * on two connections, terminal 0 moving and terminal 1 choosing, and returns one outcome pair per
 * round. The checks then read ReservationTable through the book's own connection, once for each
 * store row that StoreChoice::addRows adds.
 */
#include "availability/TableAssignment.h"
#include "data/Database.h"
#include "reservations/TimelineMove.h"
#include "support/StoreChoice.h"
#include "support/TestBook.h"
#include "support/TestServer.h"
#include "support/TwoTerminals.h"

#include <QtTest>

using namespace mesalto;

namespace {

const QDate FirstDay(2027, 3, 1);
// Each round uses FirstDay plus its index as its day, so rounds never share a time and each is a
// separate race.
constexpr int Rounds = 150;
constexpr qint64 Venue = 1;

using Outcome = test::TwoTerminals::Outcome;
using test::TwoTerminals;

} // namespace

class tst_timeline_race : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timelineMoveAndChooserGiveOneTableOnce_data() { test::StoreChoice::addRows(); }
    void timelineMoveAndChooserGiveOneTableOnce();
};

// One terminal drags a 7:00 PM booking from table S onto table T on the timeline while the
// other gives T to its own 7:30 PM booking in the table chooser: exactly one of them gets T,
// and the one refused stores nothing.
void tst_timeline_race::timelineMoveAndChooserGiveOneTableOnce() {
    QFETCH(bool, server);
    // Only the server row needs this check; the file row runs without it.
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    test::TestBook book;
    const qint64 s = book.addTable(QStringLiteral("S"), 4, Venue);
    const qint64 t = book.addTable(QStringLiteral("T"), 4, Venue);
    QList<std::array<qint64, 2>> reservations;
    {
        // All fixture rows go in one transaction and are committed before the race, because the
        // terminals work through their own Database connections, not book.db.
        Transaction fixture(book.db);
        for (int round = 0; round < Rounds; ++round) {
            const QDate day = FirstDay.addDays(round);
            // 120 minutes from 7:00 PM runs to 9:00 PM, overlapping the 7:30 PM booking, so T
            // cannot hold both.
            const qint64 dragged =
                book.addReservation(QDateTime(day, QTime(19, 0)), 120, 2, Venue, 1);
            book.assignTable(dragged, s);
            const qint64 chosen =
                book.addReservation(QDateTime(day, QTime(19, 30)), 120, 2, Venue, 4);
            // Index 0 is the dragged booking and index 1 the chosen one, matching the terminal
            // number the callback gets.
            reservations.append({dragged, chosen});
        }
        fixture.commit();
    }

    const auto outcomes =
        TwoTerminals::race(book.location(), Rounds, [&](Database& db, int terminal, int round) {
            const qint64 id = reservations[round][terminal];
            if (terminal == 0) {
                const TimelineMove::Result result = TimelineMove::apply(db, {id, 0, 0, s, t});
                // Any move that is not stored counts as a refusal, with no failure text.
                return Outcome{result.stored() ? 1 : 0, result.stored() ? 0 : 1, {}};
            }
            // Gives the 7:30 PM booking a table list holding T alone, for that round's day, 120
            // minutes and Venue.
            const TableAssignment::Result result = TableAssignment::replace(
                db, id, {FirstDay.addDays(round), QTime(19, 30), 120, Venue},
                {{t, QStringLiteral("T")}});
            return TwoTerminals::outcomeOf(result);
        });

    int moves = 0;
    for (int round = 0; round < Rounds; ++round) {
        const auto& pair = outcomes[round];
        QVERIFY2(pair[0].failure.isEmpty() && pair[1].failure.isEmpty(),
                 qPrintable(pair[0].failure + pair[1].failure));
        // One stored and one refused per round means one winner and a refusal that wrote nothing.
        QCOMPARE(pair[0].stored + pair[1].stored, 1);
        QCOMPARE(pair[0].refused + pair[1].refused, 1);
        moves += pair[0].stored;
        const qint64 dragged = reservations[round][0];
        const qint64 chosen = reservations[round][1];
        // Counts T's rows among just this round's two bookings; 1 means no double booking.
        const int holdersOfT =
            book.db
                .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE TableID = ? "
                                       "AND ReservationID IN (?, ?)"),
                        {t, dragged, chosen})
                .toInt();
        QCOMPARE(holdersOfT, 1);
        // A refused move leaves the dragged booking where it was.
        const qint64 draggedTable =
            book.db
                .scalar(QStringLiteral("SELECT TableID FROM ReservationTable WHERE "
                                       "ReservationID = ?"),
                        {dragged})
                .toLongLong();
        QCOMPARE(draggedTable, pair[0].stored ? t : s);
    }
    // The split between the terminals is only reported, never asserted.
    qInfo("timeline move against chooser on a %s: %d rounds, %d moves won, 0 double bookings",
          server ? "server" : "file", Rounds, moves);
}

QTEST_GUILESS_MAIN(tst_timeline_race)
#include "tst_timeline_race.moc"
