#include "reservations/ReservationSearch.h"

#include "customers/CustomerName.h"
#include "data/Database.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QSqlQuery>

namespace mesalto::ReservationSearch {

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
        row.date = DateFormats::dayMonthYear(start.date());
        row.arrival = DateFormats::hourMinute12Padded(start.time());
        row.departure = DateFormats::hourMinute12Padded(end.time());
        rows.append(row);
    }
    return rows;
}

} // namespace mesalto::ReservationSearch
