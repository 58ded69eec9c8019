/*
 * Moves a reservation on the timeline inside one serialised transaction. apply skips a request
 * that changes nothing and otherwise hands applyOnce to the database's retry loop. applyOnce reads
 * the reservation's times, venue and status, then works out the new start and end. It builds the
 * table list as it would be after the move, refusing on a stale or invalid table. It then locks
 * those tables and asks the occupancy rule whether another reservation books any of them over the
 * new span. Only then does it write the new times and the changed ReservationTable row and commit,
 * while a clash is reported through takenBy.
 */
#include "reservations/TimelineMove.h"

#include "availability/Occupancy.h"
#include "customers/CustomerName.h"
#include "data/Database.h"
#include "data/SerialisedTransaction.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QDateTime>
#include <QList>
#include <QSet>

namespace mesalto::TimelineMove {

namespace {

// Status ids for which a reservation holds no table; the query in takenBy uses the same two
// numbers as literals.
constexpr int StatusCancelled = 5;
constexpr int StatusDeparted = 6;

// One of the reservation's tables by id, with its name for messages; the name can be empty.
struct HeldTable {
    qint64 id = 0;
    QString name;
};

// A refusal carrying only a message; the taken table, holder and times stay empty.
Result refused(const QString& message) {
    Result result;
    result.outcome = Result::Refused;
    result.message = message;
    return result;
}

// Reads a table's name when it was not read before; used only to fill the clash message.
QString tableName(Database& db, qint64 tableId) {
    return DateFormats::Nz(
        db.scalar(QStringLiteral("SELECT Name FROM \"Table\" WHERE ID = ?"), {tableId}));
}

// Shows the time alone when it falls on the move's start day, and adds the date otherwise, so a
// holder running past midnight reads as such.
QString clock(const QDateTime& value, const QDate& day) {
    const QString time = DateFormats::hourMinute12(value.time());
    return value.date() == day ? time : time + u' ' + DateFormats::dayMonthYear(value.date());
}

// Who holds the table over [from, to] (the chooser's test: both ends included), for the
// message; the occupancy rule itself has decided already that someone does.
Result takenBy(Database& db, qint64 reservationId, qint64 venueId, const HeldTable& table,
               const QDateTime& from, const QDateTime& to) {
    Result result = refused({});
    result.takenTable = table.name;
    // Finds holders whose stored span meets [from, to]: they start no earlier than a day before
    // from and before to plus one minute, and their last held minute is at or after from. For from
    // 19:00 and to 21:00, a booking stored 18:30 to 19:29 matches, but one ending at 18:59 does
    // not.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT r.ReservationDate, r.ReservationToDate, c.Salutation, c.FirstName, "
                       "c.LastName, c.BusinessName FROM Reservation r "
                       "JOIN ReservationTable rt ON rt.ReservationID = r.ID "
                       "LEFT JOIN Customer c ON c.ID = r.CustomerID "
                       "WHERE rt.TableID = ? AND r.ID <> ? AND r.VenueID = ? "
                       "AND r.ReservationStatusID <> 5 AND r.ReservationStatusID <> 6 "
                       "AND r.ReservationDate >= ? AND r.ReservationDate < ? "
                       "AND r.ReservationToDate >= ? ORDER BY r.ReservationDate, r.ID"),
        {table.id, reservationId, venueId,
         DateFormats::MakeIntDateTime(WallClock::addMinutes(from, -24 * 60)),
         DateFormats::MakeIntDateTime(WallClock::addMinutes(to, 1)),
         DateFormats::MakeIntDateTime(from)});
    // Only the first row is used, the earliest start and then the lowest id. With no row, the
    // message names the table alone.
    if (q.next()) {
        const QDateTime start = DateFormats::ParseDateTime(q.value(0));
        // The stored end is the last minute held, so one minute is added to show when the table
        // comes free; a stored 20:59 is shown as 21:00.
        const QDateTime end = WallClock::addMinutes(DateFormats::ParseDateTime(q.value(1)), 1);
        result.holder =
            CustomerName::guestName(DateFormats::Nz(q.value(2)), DateFormats::Nz(q.value(3)),
                                    DateFormats::Nz(q.value(4)), DateFormats::Nz(q.value(5)))
                .trimmed();
        // A booking with no name parts still gets a readable holder.
        if (result.holder.isEmpty())
            result.holder = QStringLiteral("another reservation");
        result.heldFrom = clock(start, from.date());
        result.heldTo = clock(end, from.date());
        result.message = QStringLiteral("Table %1 is taken by %2 from %3 to %4. The reservation "
                                        "has not been moved.")
                             .arg(table.name, result.holder, result.heldFrom, result.heldTo);
    } else {
        result.message =
            QStringLiteral("Table %1 is not free then. The reservation has not been moved.")
                .arg(table.name);
    }
    return result;
}

} // namespace

namespace {
// Declared ahead so that apply can pass it to the retry loop.
Result applyOnce(Database& db, const Request& request);
}

Result apply(Database& db, const Request& request) {
    // With no shift, no stretch and no table change, the default Result, whose outcome is
    // Unchanged, is returned without opening a transaction.
    const bool tableChange = request.fromTableId != request.toTableId;
    if (request.shiftMinutes == 0 && request.stretchMinutes == 0 && !tableChange)
        return {};
    // The whole move runs again when the server refused it for another terminal's.
    return db.retryingRefused([&] { return applyOnce(db, request); });
}

namespace {
Result applyOnce(Database& db, const Request& request) {
    const bool tableChange = request.fromTableId != request.toTableId;
    // Every read and write below runs inside this transaction, which is committed only after all
    // checks pass.
    SerialisedTransaction transaction(db);
    QSqlQuery row = db.exec(QStringLiteral("SELECT ReservationDate, ReservationToDate, VenueID, "
                                           "ReservationStatusID FROM Reservation WHERE ID = ?"),
                            {request.reservationId});
    // The reservation may have been deleted since the timeline was loaded.
    if (!row.next())
        return refused(QStringLiteral("This reservation no longer exists; another terminal may "
                                      "have deleted it."));
    const QDateTime oldStart = DateFormats::ParseDateTime(row.value(0));
    const QDateTime oldEnd = DateFormats::ParseDateTime(row.value(1));
    const qint64 venueId = row.value(2).toLongLong();
    const int status = row.value(3).toInt();
    // Releases the result set before the next queries run.
    row.finish();
    if (!oldStart.isValid() || !oldEnd.isValid())
        return refused(QStringLiteral("This reservation has no time that can be read; open it "
                                      "and set its time first."));

    // Shift moves both ends and stretch moves the end alone; the end's sum is widened to 64 bits
    // before adding. For 19:00 to 20:59 with shift 30 and stretch -15, the new span is 19:30 to
    // 21:14.
    const QDateTime start = WallClock::addMinutes(oldStart, request.shiftMinutes);
    const QDateTime end =
        WallClock::addMinutes(oldEnd, qint64(request.shiftMinutes) + request.stretchMinutes);
    // The stored end is the last minute held.
    if (WallClock::minutesBetween(start, end) + 1 < ShortestMinutes)
        return refused(
            QStringLiteral("A reservation lasts at least %1 minutes.").arg(ShortestMinutes));
    // As in the check above, the length counts both ends, so 19:00 to 19:13 is 14 minutes and too
    // short. A count of 1440 or more is refused here, so the longest span kept is 1439 minutes.
    if (WallClock::minutesBetween(start, end) + 1 > 24 * 60 - 1)
        return refused(QStringLiteral("A reservation cannot last a whole day."));

    // The reservation's current tables in ReservationTable order; a table missing from Table still
    // gives an entry, with an empty name.
    QList<HeldTable> held;
    {
        QSqlQuery tables = db.exec(
            QStringLiteral("SELECT rt.TableID, t.Name FROM ReservationTable rt "
                           "LEFT JOIN \"Table\" t ON t.ID = rt.TableID WHERE rt.ReservationID = ? "
                           "ORDER BY rt.ID"),
            {request.reservationId});
        while (tables.next())
            held.append({tables.value(0).toLongLong(), DateFormats::Nz(tables.value(1))});
    }
    // True when the reservation already holds the table with this id.
    const auto holds = [&](qint64 id) {
        return std::any_of(held.cbegin(), held.cend(),
                           [id](const HeldTable& t) { return t.id == id; });
    };

    // The tables after the move.
    QList<HeldTable> wanted = held;
    // The destination; its id stays 0 when the bar goes to the Unassigned lane.
    HeldTable target;
    if (tableChange) {
        // A source other than Unassigned must still be held, or the timeline is out of date.
        if (request.fromTableId != 0 && !holds(request.fromTableId))
            return refused(QStringLiteral("This reservation no longer holds that table; another "
                                          "terminal has changed it. The timeline shows it as it "
                                          "is now."));
        // A real destination must exist, belong to the reservation's venue and not be held
        // already, so the list never gets a duplicate.
        if (request.toTableId != 0) {
            QSqlQuery t =
                db.exec(QStringLiteral("SELECT Name, VenueID FROM \"Table\" WHERE ID = ?"),
                        {request.toTableId});
            if (!t.next())
                return refused(QStringLiteral("That table no longer exists."));
            target = {request.toTableId, DateFormats::Nz(t.value(0))};
            if (t.value(1).toLongLong() != venueId)
                return refused(
                    QStringLiteral("Table %1 belongs to another venue; a reservation keeps the "
                                   "tables of its own venue. Open it to change its venue.")
                        .arg(target.name));
            if (holds(request.toTableId))
                return refused(QStringLiteral("Table %1 is already one of this reservation's "
                                              "tables.")
                                   .arg(target.name));
        }
        // From a table, the first matching entry is replaced by the target in place, or removed
        // when the target is Unassigned. From Unassigned, the target is appended. As the two ids
        // differ, at least one side is a real table.
        if (request.fromTableId != 0) {
            for (qsizetype i = 0; i < wanted.size(); ++i) {
                if (wanted.at(i).id == request.fromTableId) {
                    if (target.id != 0)
                        wanted[i] = target;
                    else
                        wanted.removeAt(i);
                    break;
                }
            }
        } else if (target.id != 0) {
            wanted.append(target);
        }
    }

    // Every table the reservation will hold after the move is locked before the occupancy test
    // reads their bookings.
    QList<qint64> lockIds;
    for (const HeldTable& t : std::as_const(wanted))
        lockIds << t.id;
    transaction.lockTables(lockIds);

    // Cancelled and departed reservations hold nothing, so they cannot clash.
    if (status != StatusCancelled && status != StatusDeparted && !wanted.isEmpty()) {
        // The span passed on ends one minute after the last held minute.
        const QDateTime to = WallClock::addMinutes(end, 1);
        // Tables booked over the new span in this venue; the reservation's own id is passed along
        // with the venue.
        const QSet<qint64> booked =
            Occupancy::bookedTables(db, request.reservationId, venueId, {start, to});
        // The first wanted table in list order that is booked decides the message, and nothing is
        // written.
        for (const HeldTable& t : std::as_const(wanted)) {
            if (booked.contains(t.id))
                return takenBy(db, request.reservationId, venueId,
                               t.name.isEmpty() ? HeldTable{t.id, tableName(db, t.id)} : t, start,
                               to);
        }
    }

    // The times are written only when they change, and a table row only when the table changes.
    if (request.shiftMinutes != 0 || request.stretchMinutes != 0)
        db.change(QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                                 "ReservationToDate = ? WHERE ID = ?"),
                  {DateFormats::MakeIntDateTime(start), DateFormats::MakeIntDateTime(end),
                   request.reservationId});
    if (tableChange) {
        // The three table writes match the three ways wanted was built: replace, remove or append.
        if (request.fromTableId != 0 && target.id != 0)
            // In place, so the reservation's tables keep their order.
            db.change(QStringLiteral("UPDATE ReservationTable SET TableID = ? "
                                     "WHERE ReservationID = ? AND TableID = ?"),
                      {target.id, request.reservationId, request.fromTableId});
        else if (request.fromTableId != 0)
            db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ? "
                                     "AND TableID = ?"),
                      {request.reservationId, request.fromTableId});
        else
            db.insert(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) "
                                     "VALUES (?, ?)"),
                      {request.reservationId, target.id});
    }
    // The time and table writes are committed together, so they change as one.
    transaction.commit();
    Result result;
    result.outcome = Result::Stored;
    return result;
}
} // namespace

} // namespace mesalto::TimelineMove
