#include "availability/Occupancy.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

namespace mesalto {

namespace Occupancy {

namespace {

// No reservation lasts a day (the longest dining length is "All Day", 1439 minutes), so
// one that starts a day or more before the requested start cannot reach it. The lower
// limit keeps the search on a short stretch of the date index.
QDateTime earliestStart(const Interval& interval) {
    return WallClock::addMinutes(interval.from, -24 * 60);
}

// The date index leads (SQLite's CROSS JOIN keeps Reservation as the outer loop; the server's
// planner finds that order itself): a table's whole history is far longer than the two days
// looked at.
// Clash with another reservation [S, E] when the requested start lies in it, the requested
// end lies in it, or it lies wholly inside the request. Stored values are compared to the
// minute: "S <= t" is written "S < t + 1 minute".
QString occupiedSql(const Database& db) {
    return QStringLiteral("SELECT DISTINCT rt.TableID FROM Reservation r ") +
           db.dialect().outerLoopJoin() +
           QStringLiteral(" ReservationTable rt ON rt.ReservationID = r.ID "
                                "WHERE r.ReservationDate >= ? AND r.ReservationDate < ? "
                                "AND r.ID <> ? AND r.VenueID = ? "
                                "AND r.ReservationStatusID <> 5 AND r.ReservationStatusID <> 6 "
                                "AND ((r.ReservationDate < ? AND r.ReservationToDate >= ?) "
                                "OR (r.ReservationDate < ? AND r.ReservationToDate >= ?) "
                                "OR (r.ReservationDate >= ? AND r.ReservationToDate < ?))");
}

QVariantList occupiedValues(qint64 selfId, qint64 venueId, const Interval& interval) {
    const auto text = [](const QDateTime& value) { return DateFormats::MakeIntDateTime(value); };
    const QString from = text(interval.from);
    const QString fromNext = text(WallClock::addMinutes(interval.from, 1));
    const QString to = text(interval.to);
    const QString toNext = text(WallClock::addMinutes(interval.to, 1));
    return {text(earliestStart(interval)),
            toNext,
            selfId,
            venueId,
            fromNext,
            from,
            toNext,
            to,
            from,
            toNext};
}

bool tableBooked(Database& db, qint64 selfId, qint64 tableId, qint64 venueId,
                 const Interval& interval) {
    QVariantList values = occupiedValues(selfId, venueId, interval);
    values << tableId;
    return db
        .scalar(occupiedSql(db) + QStringLiteral(" AND rt.TableID = ?"), values)
        .isValid();
}

} // namespace

Interval requestedInterval(const QDate& date, const QTime& start, int diningMinutes) {
    const QDateTime from = WallClock::at(date, QTime(start.hour(), start.minute()));
    return {from, WallClock::addMinutes(from, diningMinutes)};
}

QSet<qint64> bookedTables(Database& db, qint64 selfId, qint64 venueId, const Interval& interval) {
    QSet<qint64> booked;
    QSqlQuery query =
        db.exec(occupiedSql(db), occupiedValues(selfId, venueId, interval));
    while (query.next())
        booked.insert(query.value(0).toLongLong());
    return booked;
}

} // namespace Occupancy

bool IsTableAvailable_IgnoreSelf(Database& db, qint64 selfId, qint64 tableId, const QDate& date,
                                 const QTime& start, int diningMinutes, qint64 venueId) {
    return !Occupancy::tableBooked(db, selfId, tableId, venueId,
                                   Occupancy::requestedInterval(date, start, diningMinutes));
}

} // namespace mesalto
