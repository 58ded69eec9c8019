/*
 * Stores a reservation's tables inside a serialised transaction that locks the tables involved,
 * and tests each table again, with IsTableAvailable_IgnoreSelf or Occupancy::bookedTables, just
 * before it is written or kept. replace and replaceAllOrNone both go through assign, which reruns
 * assignOnce whole when the database refuses it; rewriteKeepingTables wraps
 * rewriteKeepingTablesOnce the same way. Each pass reads, locks, tests and writes within one
 * transaction. The reservation's own id is left out of every test, so the tables it holds now
 * never count against it.
 */
#include "availability/TableAssignment.h"

#include "availability/Occupancy.h"
#include "data/Database.h"
#include "data/SerialisedTransaction.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QSet>

namespace mesalto::TableAssignment {

namespace {

// These are the same status ids the occupancy query leaves out; a reservation in either status
// holds no table, so a rewrite never releases its tables.
constexpr int StatusCancelled = 5;
constexpr int StatusDeparted = 6;

// Returns the reservation's tables with their names, ordered by the link row's ID; the join drops
// any link whose Table row is gone.
QList<PickedTable> heldTables(Database& db, qint64 reservationId) {
    QList<PickedTable> held;
    QSqlQuery rows = db.exec(
        QStringLiteral("SELECT rt.TableID, t.Name FROM ReservationTable rt "
                       "JOIN \"Table\" t ON t.ID = rt.TableID WHERE rt.ReservationID = ? "
                       "ORDER BY rt.ID"),
        {reservationId});
    while (rows.next())
        held.append({rows.value(0).toLongLong(), rows.value(1).toString()});
    return held;
}

Result assignOnce(Database& db, qint64 reservationId, const Placement& placement,
                  const QList<PickedTable>& picked, bool moveReservation, bool allOrNone) {
    // A table is assigned once, however often it was picked.
    QList<PickedTable> wanted;
    // Holds the distinct picked ids, with zero ids skipped; the same set is what gets locked
    // below.
    QSet<qint64> seen;
    for (const PickedTable& table : picked) {
        if (table.id == 0 || seen.contains(table.id))
            continue;
        seen.insert(table.id);
        wanted.append(table);
    }

    Result result;
    SerialisedTransaction transaction(db);
    // Locking comes before any test, so no other assignment of these tables can fall between this
    // test and this write.
    transaction.lockTables(QList<qint64>(seen.cbegin(), seen.cend()));
    if (allOrNone) {
        // The reservation itself is left out of the test, so testing before anything is
        // written gives what the writing would find.
        for (const PickedTable& table : std::as_const(wanted)) {
            if (!IsTableAvailable_IgnoreSelf(db, reservationId, table.id, placement.date,
                                             placement.start, placement.diningMinutes,
                                             placement.venueId))
                result.refused.append(table);
        }
        if (!result.refused.isEmpty())
            return result; // rolled back: nothing was written
    }
    if (moveReservation) {
        // With a dining length of zero, requestedInterval returns just the start: the date with
        // the time's hour and minute, and the seconds dropped.
        const QDateTime start =
            Occupancy::requestedInterval(placement.date, placement.start, 0).from;
        // The stored end is inclusive to the minute. For example, a 19:00 start for 90 minutes
        // stores 20:29, so a later party starting at 20:30 does not clash with it.
        db.change(QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                                 "ReservationToDate = ? WHERE ID = ?"),
                  {DateFormats::MakeIntDateTime(start),
                   DateFormats::MakeIntDateTime(
                       WallClock::addMinutes(start, placement.diningMinutes - 1)),
                   reservationId});
    }
    // Every old link is deleted first. With allOrNone off, the reservation ends up with only the
    // tables stored below, and a refused table is not kept from before; any move made above also
    // stays.
    db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
              {reservationId});
    for (const PickedTable& table : std::as_const(wanted)) {
        // This test runs after the delete and any move. Because the reservation itself is
        // excluded, neither change affects the outcome.
        if (!IsTableAvailable_IgnoreSelf(db, reservationId, table.id, placement.date,
                                         placement.start, placement.diningMinutes,
                                         placement.venueId)) {
            result.refused.append(table);
            continue;
        }
        db.insert(
            QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) VALUES (?, ?)"),
            {reservationId, table.id});
        result.stored.append(table);
    }
    // The commit happens even when some tables were refused, so the stored tables and any move are
    // kept.
    transaction.commit();
    return result;
}

// A whole assignment runs again when the server refused it for another terminal's.
Result assign(Database& db, qint64 reservationId, const Placement& placement,
              const QList<PickedTable>& picked, bool moveReservation, bool allOrNone) {
    // Each rerun calls assignOnce whole, so it opens a fresh transaction and builds a fresh
    // Result.
    return db.retryingRefused([&] {
        return assignOnce(db, reservationId, placement, picked, moveReservation, allOrNone);
    });
}

} // namespace

Result replace(Database& db, qint64 reservationId, const Placement& placement,
               const QList<PickedTable>& picked, bool moveReservation) {
    return assign(db, reservationId, placement, picked, moveReservation, false);
}

Result replaceAllOrNone(Database& db, qint64 reservationId, const Placement& placement,
                        const QList<PickedTable>& picked, bool moveReservation) {
    return assign(db, reservationId, placement, picked, moveReservation, true);
}

namespace {
// Declared here so that the public rewriteKeepingTables below can call it; it is defined after
// that function.
QList<PickedTable> rewriteKeepingTablesOnce(Database& db, qint64 reservationId,
                                            const std::function<void()>& write);
}

QList<PickedTable> rewriteKeepingTables(Database& db, qint64 reservationId,
                                        const std::function<void()>& write) {
    return db.retryingRefused([&] { return rewriteKeepingTablesOnce(db, reservationId, write); });
}

namespace {
QList<PickedTable> rewriteKeepingTablesOnce(Database& db, qint64 reservationId,
                                            const std::function<void()>& write) {
    SerialisedTransaction transaction(db);
    // The held tables are read and locked before write runs, so the rewrite and the retest both
    // happen under the same locks.
    const QList<PickedTable> held = heldTables(db, reservationId);
    QList<qint64> ids;
    for (const PickedTable& table : held)
        ids << table.id;
    transaction.lockTables(ids);
    // When write is empty, the code goes straight to retesting the stored interval.
    if (write)
        write();

    QList<PickedTable> released;
    QSqlQuery row = db.exec(QStringLiteral("SELECT ReservationDate, ReservationToDate, VenueID, "
                                           "ReservationStatusID FROM Reservation WHERE ID = ?"),
                            {reservationId});
    // When no tables are held, or the reservation row is missing, nothing is tested and an empty
    // list is returned after the commit.
    if (!held.isEmpty() && row.next()) {
        const QDateTime start = DateFormats::ParseDateTime(row.value(0));
        const QDateTime end = DateFormats::ParseDateTime(row.value(1));
        const qint64 venueId = row.value(2).toLongLong();
        const int status = row.value(3).toInt();
        // Releases this query's result set before the next statements run on the same database.
        row.finish();
        // Cancelled and departed reservations hold nothing, so they cannot clash; neither can
        // an interval that cannot be read.
        if (status != StatusCancelled && status != StatusDeparted && start.isValid() &&
            end.isValid() && end >= start) {
            // Tested as the chooser tests it: from the start to the end's next minute.
            const QSet<qint64> booked = Occupancy::bookedTables(
                db, reservationId, venueId, {start, WallClock::addMinutes(end, 1)});
            // For example, a stored end of 20:29 gives a tested interval ending at 20:30, the same
            // interval requestedInterval gives for a 19:00 start and 90 minutes.
            for (const PickedTable& table : held) {
                if (!booked.contains(table.id))
                    continue;
                // Only the clashing table's link is deleted; the reservation keeps its other
                // tables, and the released ones are returned to the caller.
                db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ? "
                                         "AND TableID = ?"),
                          {reservationId, table.id});
                released.append(table);
            }
        }
    }
    transaction.commit();
    return released;
}
} // namespace

QString refusedText(const QString& tableName) {
    return QStringLiteral("Table ") + tableName +
           QStringLiteral(
               " is no longer available, it has not been reserved for this reservation.");
}

} // namespace mesalto::TableAssignment
