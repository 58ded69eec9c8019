/*
 * Checks that the reservation figures kept per start, per month and per customer stay equal to a
 * fresh count, which `ReservationFigures::firstDifference` reports as an empty string. The writes
 * come from a seeded random mix, a bulk write with the triggers set aside, an upgrade that
 * rebuilds the figures, two terminals racing at the same starts and, on a server, a terminal
 * blocked behind another's transaction. Each test builds its own `TestBook` and writes mostly
 * through raw SQL on its `db`, so only the database's own triggers keep the figures.
 */
#include "data/Database.h"
#include "data/ReservationFigures.h"
#include "support/TestBook.h"
#include "support/TwoTerminals.h"
#include "timekeeping/DateFormats.h"

#include <QtTest>

#include <random>
#include <thread>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// Venue id given to every reservation in these tests, including the raw inserts, which write
// `VenueID` 1 directly.
constexpr qint64 Venue = 1;

// Gives a moment in the text form used for `ReservationDate`, so raw updates and lookups by
// `Start` in `ReservationStartFigures` match rows added through `TestBook`.
QString start(const QDateTime& at) {
    return DateFormats::MakeIntDateTime(at);
}

} // namespace

class tst_reservation_figures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every kind of write the book sees, in a mixed order: new reservations (with and
    // without a start, party size, status or customer), moves between starts and months,
    // party sizes changed, cancellations and their reversal, customers changed, deletions
    // down to a start's last reservation. The kept figures always equal a fresh count.
    void figuresFollowEveryWrite() {
        TestBook book;
        // Customer 1 is the one the raw inserts elsewhere use; six more are added so customer
        // changes have somewhere to go.
        QList<qint64> customers{1};
        for (int i = 0; i < 6; ++i)
            customers << book.addCustomer(QStringLiteral("C%1").arg(i), QStringLiteral("L"));
        // Two starts share a day, one falls on the next day in the following month, and two sit in
        // other months and another year, so moves cross both start and month boundaries.
        const QList<QDateTime> starts{QDateTime(QDate(2026, 1, 31), QTime(19, 0)),
                                      QDateTime(QDate(2026, 1, 31), QTime(20, 0)),
                                      QDateTime(QDate(2026, 2, 1), QTime(19, 0)),
                                      QDateTime(QDate(2025, 12, 24), QTime(12, 30)),
                                      QDateTime(QDate(2026, 6, 15), QTime(19, 0))};
        // A fixed seed replays the same 400 writes on every run, so a failing sequence can be
        // repeated.
        std::mt19937 random(20261213);
        // Returns a value from 0 to n-1 by taking the generator's output modulo n; for example,
        // `pick(6)` yields 0 to 5, and n must be above zero.
        auto pick = [&random](qsizetype n) {
            return static_cast<qsizetype>(random() % static_cast<unsigned>(n));
        };
        QList<qint64> reservations;
        for (int step = 0; step < 400; ++step) {
            // Until five reservations exist, every step adds one. After that, actions 0 and 1 both
            // add, so adding has two chances in six against one each for the other writes.
            const int action = reservations.size() < 5 ? 0 : int(pick(6));
            if (action == 0 || action == 1) {
                const qint64 id =
                    book.addReservation(starts[pick(starts.size())], 120, int(pick(7)), Venue,
                                        pick(4) == 0 ? 5 : 2, customers[pick(customers.size())]);
                reservations << id;
                // One new reservation in about ten loses one of four columns, so the triggers must
                // handle a reservation that belongs to no start, no month, no customer or has no
                // status.
                if (pick(10) == 0) // now and then a start, party size or customer left out
                    book.db.change(QStringLiteral("UPDATE Reservation SET %1 = NULL WHERE ID = ?")
                                       .arg(QStringList{"ReservationDate", "NoGuests", "CustomerID",
                                                        "ReservationStatusID"}[pick(4)]),
                                   {id});
                continue;
            }
            // The list only holds live ids, because each delete below also removes the id from it.
            const qint64 id = reservations[pick(reservations.size())];
            if (action == 2)
                book.db.change(
                    QStringLiteral("UPDATE Reservation SET ReservationDate = ? WHERE ID = ?"),
                    {start(starts[pick(starts.size())]), id});
            else if (action == 3)
                book.db.change(QStringLiteral("UPDATE Reservation SET NoGuests = ?, "
                                              "ReservationStatusID = ? WHERE ID = ?"),
                               {int(pick(7)), pick(3) == 0 ? 5 : 3, id});
            else if (action == 4)
                book.db.change(QStringLiteral("UPDATE Reservation SET CustomerID = ? WHERE ID = ?"),
                               {customers[pick(customers.size())], id});
            else {
                book.db.change(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {id});
                reservations.removeOne(id);
            }
            // Only steps that are a multiple of 25 and did not add a reservation reach this check,
            // since adding continues past it.
            if (step % 25 == 0)
                QCOMPARE(ReservationFigures::firstDifference(book.db), QString());
        }
        // Whole starts emptied leave no row behind.
        book.db.change(
            QStringLiteral("DELETE FROM Reservation WHERE ReservationDate LIKE '2026-01-31%'"));
        QCOMPARE(ReservationFigures::firstDifference(book.db), QString());
        // Counting rows rather than summing them would also catch rows left behind with a zero
        // count.
        QCOMPARE(book.db
                     .scalar(QStringLiteral("SELECT count(*) FROM ReservationStartFigures "
                                            "WHERE Start LIKE '2026-01-31%'"))
                     .toInt(),
                 0);
    }

    // Many rows written with the triggers aside are counted once at the end; a rollback
    // brings the triggers back as they were.
    void bulkWriteCountsOnceAtTheEnd() {
        TestBook book;
        // This reservation exists before the bulk write starts, so the final count must agree with
        // it as well as with the twenty added inside.
        book.addReservation(QDateTime(QDate(2026, 3, 1), QTime(19, 0)), 120, 2, Venue);
        {
            Transaction transaction(book.db);
            // Declared after the transaction, so it is destroyed first, while the transaction is
            // still open.
            ReservationFigures::BulkWrite bulk(book.db);
            // Twenty rows over three days at 19:00, with party sizes 1 to 4 and status 5 on every
            // fifth.
            for (int i = 0; i < 20; ++i)
                book.addReservation(QDateTime(QDate(2026, 3, 1 + i % 3), QTime(19, 0)), 120,
                                    1 + i % 4, Venue, i % 5 == 0 ? 5 : 2);
            // Counting runs before the commit, so the figures and the rows land in the same
            // transaction.
            bulk.finish();
            transaction.commit();
        }
        QCOMPARE(ReservationFigures::firstDifference(book.db), QString());
        {
            // Neither `finish` nor `commit` is called, so leaving this scope abandons both.
            Transaction abandoned(book.db);
            ReservationFigures::BulkWrite bulk(book.db);
        }
        // This reservation is added outside any bulk write, so only the restored triggers can
        // count it. The check below expects exactly one at its start.
        book.addReservation(QDateTime(QDate(2026, 3, 9), QTime(19, 0)), 120, 3, Venue);
        QCOMPARE(ReservationFigures::firstDifference(book.db), QString());
        QCOMPARE(book.db
                     .scalar(QStringLiteral("SELECT Reservations FROM ReservationStartFigures "
                                            "WHERE Start = ?"),
                             {start(QDateTime(QDate(2026, 3, 9), QTime(19, 0)))})
                     .toInt(),
                 1);
    }

    // A book of the previous release has no figures; opening it works them out.
    void upgradeWorksTheFiguresOut() {
        TestBook book;
        // Twelve reservations over four months with party sizes 1 to 3. Odd i gets a new customer,
        // even i gets customer 1, and every fourth one has status 5.
        for (int i = 0; i < 12; ++i)
            book.addReservation(QDateTime(QDate(2025, 1 + i % 4, 10), QTime(19, 0)), 120, 1 + i % 3,
                                Venue, i % 4 == 0 ? 5 : 2,
                                i % 2 ? book.addCustomer(QStringLiteral("A"), QStringLiteral("B"))
                                      : 1);
        for (const char* statement :
             {"DROP TABLE ReservationStartFigures", "DROP TABLE ReservationMonthFigures",
              "DROP TABLE CustomerReservationCount"}) {
            // On a server, `CASCADE` also removes objects that depend on each table.
            if (book.db.isServer())
                book.db.exec(QString::fromLatin1(statement) + QStringLiteral(" CASCADE"));
            else
                book.db.exec(QString::fromLatin1(statement));
        }
        if (book.db.isServer()) {
            // On a server, dropping the function with `CASCADE` takes its triggers along, and the
            // schema version lives in `BookInfo`. A file keeps it in `user_version` and needs its
            // three triggers and the view dropped by name.
            book.db.exec(QStringLiteral("DROP FUNCTION reservation_figures_follow CASCADE"));
            book.db.exec(QStringLiteral("UPDATE BookInfo SET SchemaVersion = 4"));
        } else {
            for (const char* trigger : {"reservation_figures_insert", "reservation_figures_update",
                                        "reservation_figures_delete"})
                book.db.exec(QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
            book.db.exec(QStringLiteral("DROP VIEW ReservationFiguresChange"));
            book.db.exec(QStringLiteral("PRAGMA user_version = 4"));
        }
        // Closed so that the next `open` meets the old-version book fresh and runs the upgrade.
        book.db.close();

        Database reopened;
        QString error;
        QVERIFY2(reopened.open(book.location(), &error), qPrintable(error));
        QCOMPARE(ReservationFigures::firstDifference(reopened), QString());
        // A sum of 12 shows each reservation counted once in the month figures, whatever its
        // status.
        QCOMPARE(
            reopened.scalar(QStringLiteral("SELECT sum(Reservations) FROM ReservationMonthFigures"))
                .toInt(),
            12);
        // The triggers came back with them.
        reopened.exec(QStringLiteral("DELETE FROM Reservation WHERE NoGuests = 1"));
        // Party size 1 is i = 0, 3, 6 and 9, so four rows are deleted through the rebuilt
        // triggers.
        QCOMPARE(ReservationFigures::firstDifference(reopened), QString());
    }

    // Two terminals writing at the same starts at the same moment: one takes away a start's
    // last reservation while the other books there, and each moves a reservation between
    // two starts the opposite way. Nothing is lost from the figures.
    void twoTerminalsKeepTheFiguresWhole() {
        TestBook book;
        constexpr int Rounds = 60;
        // Per round, `last` and `movedLater` start at `early` and `movedEarlier` at `late`.
        // Terminal 0 empties `early` by deleting one and moving the other away, while terminal 1
        // books at `early`.
        struct Round {
            QString early;
            QString late;
            qint64 last = 0;
            qint64 movedLater = 0;
            qint64 movedEarlier = 0;
        };
        QList<Round> rounds;
        {
            // The fixture is committed in one transaction before the race starts, so both
            // terminals see every round's rows.
            Transaction fixture(book.db);
            for (int r = 0; r < Rounds; ++r) {
                const QDate day = QDate(2026, 4, 1).addDays(r);
                const QDateTime early(day, QTime(19, 0));
                const QDateTime late(day, QTime(21, 0));
                rounds.append({start(early), start(late), book.addReservation(early, 90, 2, Venue),
                               book.addReservation(early, 90, 4, Venue),
                               book.addReservation(late, 90, 3, Venue)});
            }
            fixture.commit();
        }
        // Each element of `outcomes` holds one `Outcome` per terminal, read as `pair[0]` and
        // `pair[1]`.
        const auto outcomes = test::TwoTerminals::race(
            book.location(), Rounds, [&](Database& db, int terminal, int r) {
                const Round& round = rounds[r];
                if (terminal == 0) {
                    db.change(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {round.last});
                    db.change(
                        QStringLiteral("UPDATE Reservation SET ReservationDate = ? WHERE ID = ?"),
                        {round.late, round.movedLater});
                } else {
                    db.insert(QStringLiteral("INSERT INTO Reservation (ReservationDate, NoGuests, "
                                             "ReservationStatusID, CustomerID, VenueID) "
                                             "VALUES (?, 5, 2, 1, 1)"),
                              {round.early});
                    db.change(
                        QStringLiteral("UPDATE Reservation SET ReservationDate = ? WHERE ID = ?"),
                        {round.early, round.movedEarlier});
                }
                // An empty `Outcome` means the callback reports nothing itself.
                return test::TwoTerminals::Outcome{};
            });
        // Joining the two failure strings and comparing with empty fails if either terminal
        // reported anything.
        for (const auto& pair : outcomes)
            QCOMPARE(pair[0].failure + pair[1].failure, QString());
        QCOMPARE(ReservationFigures::firstDifference(book.db), QString());
        // Each round starts with three reservations, adds one and deletes one, leaving three. For
        // example, 60 rounds leave 180.
        QCOMPARE(
            book.db.scalar(QStringLiteral("SELECT sum(Reservations) FROM ReservationStartFigures"))
                .toInt(),
            3 * Rounds);
    }

    // On a server, a terminal writing at a start another terminal is writing at waits for
    // it, then counts with what it committed: an added reservation and a start's last one
    // taken away are both seen.
    void aTerminalCountsWithWhatTheOtherCommitted_data() {
        QTest::addColumn<bool>("taking");
        QTest::newRow("both add") << false;
        QTest::newRow("one takes the last away") << true;
    }
    void aTerminalCountsWithWhatTheOtherCommitted() {
        QFETCH(bool, taking);
        TestBook book;
        // With a file the third write could not wait on a row lock, so this case runs only on a
        // server.
        if (!book.db.isServer())
            QSKIP("a file lets one terminal write at a time");
        const QDateTime at(QDate(2026, 5, 2), QTime(19, 0));
        const qint64 first = book.addReservation(at, 90, 2, Venue);

        Database other;
        QString error;
        QVERIFY2(other.open(book.location(), &error), qPrintable(error));
        // Holding the transaction keeps `other`'s write at this start uncommitted, so the third
        // terminal's insert there has to wait.
        Transaction held(other);
        if (taking)
            other.change(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {first});
        else
            other.insert(QStringLiteral("INSERT INTO Reservation (ReservationDate, NoGuests, "
                                        "ReservationStatusID, CustomerID, VenueID) "
                                        "VALUES (?, 4, 2, 1, 1)"),
                         {start(at)});
        QString failure;
        // The insert runs on its own thread because it blocks until `held` commits. `failure` is
        // read only after `join`.
        std::thread waiting([&] {
            Database third;
            QString why;
            if (!third.open(book.location(), &why)) {
                failure = why;
                return;
            }
            try {
                third.insert(QStringLiteral("INSERT INTO Reservation (ReservationDate, NoGuests, "
                                            "ReservationStatusID, CustomerID, VenueID) "
                                            "VALUES (?, 6, 2, 1, 1)"),
                             {start(at)});
            } catch (const DbError& e) {
                failure = e.message();
            }
        });
        // The third terminal's write is waiting for the held transaction.
        while (book.db
                   .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                          "datname = current_database() AND "
                                          "wait_event_type = 'Lock'"))
                   .toInt() == 0)
            std::this_thread::yield();
        // Commit only once `pg_stat_activity` shows a session in this database waiting on a lock,
        // so the third write has really waited.
        held.commit();
        waiting.join();
        QCOMPARE(failure, QString());
        // The figures must hold both `other`'s insert or removal and the third terminal's insert.
        QCOMPARE(ReservationFigures::firstDifference(book.db), QString());
    }
};

QTEST_GUILESS_MAIN(tst_reservation_figures)
#include "tst_reservation_figures.moc"
