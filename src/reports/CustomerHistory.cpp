/*
 * Reads one customer's reservations through Database::exec, pairing each with its tables from
 * reservedTableLists, fetched once as a hash keyed by reservation ID. rows() turns every
 * reservation, whatever its status, into a list row, with a placeholder row when there are none.
 * reservationsText() leaves out CancelledStatus and lays out each reservation through
 * PrintedDocuments, followed by its tables and a separator.
 */
#include "reports/CustomerHistory.h"

#include "data/Database.h"
#include "output/PrintedDocuments.h"
#include "output/TextDocument.h"
#include "reservations/DaySheet.h"
#include "timekeeping/DateFormats.h"

#include <QHash>
#include <QSqlQuery>

namespace mesalto::CustomerHistory {

namespace {

// The status reservationsText() filters out; rows() keeps it.
constexpr qint64 CancelledStatus = 5;

QString when(const QVariant& value) {
    // A null or unparsable value gives an empty string instead of a date.
    const QDateTime at = DateFormats::ParseDateTime(value);
    return at.isValid() ? DateFormats::dayMonthYearTime(at) : QString();
}

} // namespace

QString caption(Database& db, qint64 customerId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT FirstName, LastName FROM Customer WHERE ID = ?"),
                          {customerId});
    // No matching customer gives the placeholder caption rather than an empty one.
    if (!q.next())
        return QStringLiteral("Booking history for ...");
    return QStringLiteral("Booking history for ") + DateFormats::Nz(q.value(0)) + u' ' +
           DateFormats::Nz(q.value(1)) + u'.';
}

QList<Row> rows(Database& db, qint64 customerId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT r.ID, r.ReservationDate, r.ReservationToDate, "
                                         "s.Name FROM Reservation r "
                                         "JOIN ReservationStatus s ON r.ReservationStatusID = s.ID "
                                         "JOIN Customer c ON r.CustomerID = c.ID "
                                         "WHERE r.CustomerID = ? ORDER BY r.ReservationDate, r.ID"),
                          {customerId});
    // One query for the tables of all this customer's reservations; a reservation with none gets
    // an empty string from QHash::value.
    const QHash<qint64, QString> tables =
        reservedTableLists(db, QStringLiteral("WHERE r.CustomerID = ?"), {customerId});
    QList<Row> result;
    while (q.next()) {
        Row row;
        row.reservationId = q.value(0).toLongLong();
        row.tables = tables.value(row.reservationId);
        row.arrival = when(q.value(1));
        row.departure = when(q.value(2));
        row.status = DateFormats::Nz(q.value(3));
        result << row;
    }
    // With no reservations a single row is returned, reservationId left at -1 and EmptyText in its
    // tables column.
    if (result.isEmpty()) {
        Row empty;
        empty.tables = QString::fromLatin1(EmptyText);
        result << empty;
    }
    return result;
}

QString reservationsText(Database& db, qint64 customerId) {
    using TextDocument::AddLine;
    QString o;
    AddLine(o, QStringLiteral("Customer's Reservations."));
    AddLine(o, QString());
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT r.ID, c.FirstName, c.LastName, r.ReservationDate, "
                               "r.ReservationToDate, r.NoGuests "
                               "FROM Reservation r JOIN Customer c ON r.CustomerID = c.ID "
                               "WHERE c.ID = ? AND r.ReservationStatusID <> ? "
                               "ORDER BY r.ReservationDate, r.ID"),
                {customerId, CancelledStatus});
    const QHash<qint64, QString> tables =
        reservedTableLists(db, QStringLiteral("WHERE r.CustomerID = ?"), {customerId});
    // With no reservations left after the filter, the text is just the heading and a blank line.
    while (q.next()) {
        // The columns go in as arrival, departure, guests, first name and last name, that is query
        // positions 3, 4, 5, 1 and 2.
        PrintedDocuments::addReservationLines(
            o, {q.value(3), q.value(4), q.value(5), q.value(1), q.value(2)});
        AddLine(o, QString());
        AddLine(o, QStringLiteral("Tables: ") + tables.value(q.value(0).toLongLong()));
        AddLine(o, QStringLiteral("---"));
    }
    return o;
}

} // namespace mesalto::CustomerHistory
