/*
 * Lists reservations for "Find Reservation..." in two ways: search reads every booking whose start
 * falls in a date range, oldest first, and searchGuest reads the bookings of the guests a free
 * text finds, newest first, capped at a limit. Both join each booking to its customer, build the
 * guest's name from the four name fields and turn the start date and the start and end times into
 * display text. searchGuest also fills the status and covers. Neither writes anything.
 */
#include "reservations/ReservationSearch.h"

#include "customers/CustomerName.h"
#include "customers/GuestLookup.h"
#include "data/Database.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QSqlQuery>

namespace mesalto::ReservationSearch {

// The range runs from midnight of from to 23:59:59 of to, so both days are included whole. The
// inner join to Customer drops bookings whose customer row is gone. When from is after to, no row
// matches.
QList<Row> search(Database& db, const QDate& from, const QDate& to) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT r.ID, r.ReservationDate, r.ReservationToDate, c.Salutation, "
                       "c.FirstName, c.LastName, c.BusinessName FROM Customer c, Reservation r "
                       "WHERE r.CustomerID = c.ID AND r.ReservationDate BETWEEN ? AND ? "
                       "ORDER BY r.ReservationDate, r.ID"),
        {DateFormats::MakeIntDateTime(WallClock::at(from, QTime(0, 0))),
         DateFormats::MakeIntDateTime(WallClock::at(to, QTime(23, 59, 59)))});
    QList<Row> rows;
    while (q.next()) {
        const QDateTime start = DateFormats::ParseDateTime(q.value(1));
        const QDateTime end = DateFormats::ParseDateTime(q.value(2));
        Row row;
        row.id = q.value(0).toLongLong();
        row.name =
            CustomerName::guestName(DateFormats::Nz(q.value(3)), DateFormats::Nz(q.value(4)),
                                    DateFormats::Nz(q.value(5)), DateFormats::Nz(q.value(6)));
        // Arrival and departure are times of day only, so a departure on a later date than the
        // start shows just its time.
        row.date = DateFormats::dayMonthYear(start.date());
        row.arrival = DateFormats::hourMinute12Padded(start.time());
        row.departure = DateFormats::hourMinute12Padded(end.time());
        rows.append(row);
    }
    return rows;
}

QList<Row> searchGuest(Database& db, const QString& text, int limit, bool* more) {
    // *more is cleared first, so a caller sees false when nothing is found or the text has no
    // words.
    if (more)
        *more = false;
    const QStringList words = GuestLookup::words(text);
    // Text with no searchable words returns no rows without touching the database.
    if (words.isEmpty())
        return {};
    QVariantList values;
    // GuestLookup::condition appends the parameters of its condition to values, so the limit
    // pushed next binds to the LIMIT placeholder that follows the condition in the statement.
    const QString condition =
        GuestLookup::condition(db, QStringLiteral("r.CustomerID"), words, values);
    // One row more than the limit is asked for, and that extra row is what tells that more exist.
    values << limit + 1;
    // The rows to list are picked from the index of the guests' bookings alone (guest, status,
    // date), and only they are read: a common name has thousands of bookings over the years.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT r.ID, r.ReservationDate, r.ReservationToDate, c.Salutation, "
                       "c.FirstName, c.LastName, c.BusinessName, s.Name, r.NoGuests "
                       "FROM (SELECT r.ID FROM Reservation r WHERE ") +
            condition +
            QStringLiteral(" ORDER BY r.ReservationDate DESC, r.ID DESC LIMIT ?) listed "
                           "JOIN Reservation r ON r.ID = listed.ID "
                           "JOIN Customer c ON c.ID = r.CustomerID "
                           "LEFT JOIN ReservationStatus s ON s.ID = r.ReservationStatusID "
                           "ORDER BY r.ReservationDate DESC, r.ID DESC"),
        values);
    QList<Row> rows;
    while (q.next()) {
        // With limit 500, at most 501 rows arrive. When the 501st comes, 500 are already listed,
        // so *more is set and that row is dropped.
        if (rows.size() == limit) {
            if (more)
                *more = true;
            break;
        }
        const QDateTime start = DateFormats::ParseDateTime(q.value(1));
        const QDateTime end = DateFormats::ParseDateTime(q.value(2));
        Row row;
        row.id = q.value(0).toLongLong();
        row.name =
            CustomerName::guestName(DateFormats::Nz(q.value(3)), DateFormats::Nz(q.value(4)),
                                    DateFormats::Nz(q.value(5)), DateFormats::Nz(q.value(6)));
        row.date = DateFormats::dayMonthYear(start.date());
        row.arrival = DateFormats::hourMinute12Padded(start.time());
        row.departure = DateFormats::hourMinute12Padded(end.time());
        const QString status = DateFormats::Nz(q.value(7));
        // A status stored as "Canceled" is shown spelled "Cancelled", and any other status as
        // stored. Thanks to the left join, a booking with no matching status row is still listed.
        row.status = status == QLatin1String("Canceled") ? QStringLiteral("Cancelled") : status;
        row.covers = q.value(8).toInt();
        rows.append(row);
    }
    return rows;
}

} // namespace mesalto::ReservationSearch
