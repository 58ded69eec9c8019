/*
 * Reads a customer's booking history from the database: a caption with the customer's name, one
 * Row per reservation for a grid, and a text listing of the reservations not cancelled. rows and
 * reservationsText both list reservations by date, then id. Both take each reservation's table
 * names from tableListsOf, which reads them for the whole history in one query. Dates are parsed
 * with DateFormats and shown as day, month, year and time.
 */
#include "customers/CustomerHistory.h"

#include "data/Database.h"
#include "output/PrintedDocuments.h"
#include "output/TextDocument.h"
#include "reservations/DaySheet.h"
#include "timekeeping/DateFormats.h"

#include <QHash>
#include <QSqlQuery>

namespace mesalto::CustomerHistory {

namespace {

// The ReservationStatusID that reservationsText leaves out; rows still lists reservations with it.
constexpr qint64 CancelledStatus = 5;

// A value that does not parse gives an empty text, so a missing departure shows blank.
QString when(const QVariant& value) {
    const QDateTime at = DateFormats::ParseDateTime(value);
    return at.isValid() ? DateFormats::dayMonthYearTime(at) : QString();
}

// The table names of each of the customer's reservations, joined by ", " in the order they
// were assigned: one statement for the whole history rather than one per reservation.
QHash<qint64, QString> tableListsOf(Database& db, qint64 customerId) {
    // ORDER BY rt.ID keeps assignment order within each list: tables named T4 and then T2 give
    // "T4, T2".
    QHash<qint64, QStringList> names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT rt.ReservationID, t.Name FROM Reservation r "
                                         "JOIN ReservationTable rt ON rt.ReservationID = r.ID "
                                         "JOIN \"Table\" t ON rt.TableID = t.ID "
                                         "WHERE r.CustomerID = ? ORDER BY rt.ID"),
                          {customerId});
    while (q.next())
        names[q.value(0).toLongLong()] << q.value(1).toString();
    QHash<qint64, QString> lists;
    lists.reserve(names.size());
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        lists.insert(it.key(), it.value().join(QStringLiteral(", ")));
    return lists;
}

} // namespace

QString caption(Database& db, qint64 customerId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT FirstName, LastName FROM Customer WHERE ID = ?"),
                          {customerId});
    // With no such customer, the caption ends in an ellipsis instead of a name.
    if (!q.next())
        return QStringLiteral("Booking history for ...");
    // For example "Booking history for Ann Lee."
    return QStringLiteral("Booking history for ") + DateFormats::Nz(q.value(0)) + u' ' +
           DateFormats::Nz(q.value(1)) + u'.';
}

QList<Row> rows(Database& db, qint64 customerId) {
    // The inner joins leave out any reservation whose status id or customer has no matching row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT r.ID, r.ReservationDate, r.ReservationToDate, "
                                         "s.Name FROM Reservation r "
                                         "JOIN ReservationStatus s ON r.ReservationStatusID = s.ID "
                                         "JOIN Customer c ON r.CustomerID = c.ID "
                                         "WHERE r.CustomerID = ? ORDER BY r.ReservationDate, r.ID"),
                          {customerId});
    const QHash<qint64, QString> tables = tableListsOf(db, customerId);
    QList<Row> result;
    while (q.next()) {
        Row row;
        row.reservationId = q.value(0).toLongLong();
        // A reservation with no table links gets an empty text from value().
        row.tables = tables.value(row.reservationId);
        row.arrival = when(q.value(1));
        row.departure = when(q.value(2));
        row.status = DateFormats::Nz(q.value(3));
        result << row;
    }
    // With no reservations, the grid gets a single row holding EmptyText in its tables column
    // rather than no rows; its other fields keep Row's defaults.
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
    // The <> test also leaves out rows whose status id is NULL, since that comparison is never
    // true in SQL.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT r.ID, c.FirstName, c.LastName, r.ReservationDate, "
                               "r.ReservationToDate, r.NoGuests "
                               "FROM Reservation r JOIN Customer c ON r.CustomerID = c.ID "
                               "WHERE c.ID = ? AND r.ReservationStatusID <> ? "
                               "ORDER BY r.ReservationDate, r.ID"),
                {customerId, CancelledStatus});
    const QHash<qint64, QString> tables = tableListsOf(db, customerId);
    while (q.next()) {
        PrintedDocuments::addReservationLines(
            o, {q.value(3), q.value(4), q.value(5), q.value(1), q.value(2)});
        AddLine(o, QString());
        AddLine(o, QStringLiteral("Tables: ") + tables.value(q.value(0).toLongLong()));
        AddLine(o, QStringLiteral("---"));
    }
    return o;
}

} // namespace mesalto::CustomerHistory
