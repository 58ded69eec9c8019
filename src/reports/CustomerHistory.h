#pragma once

#include <QList>
#include <QString>

namespace mesalto {

class Database;

// A customer's reservations: the history list (every status, cancelled included, oldest
// first) and the customer's reservation list as a text document (cancelled left out).
namespace CustomerHistory {

constexpr const char* EmptyText = "No reservations exist for this date";

struct Row {
    qint64 reservationId = -1; // -1 on the one row that says there is nothing to list
    QString tables;            // names joined by ", "
    QString arrival;           // "d-mmm-yyyy h:mm AMPM"
    QString departure;
    QString status;
};

// "Booking history for <first> <last>.", or "Booking history for ..." when the customer is
// not there.
QString caption(Database& db, qint64 customerId);

// ShowArrivals: the rows of the list; one EmptyText row when there is nothing to list.
QList<Row> rows(Database& db, qint64 customerId);

// "Customer's Reservations." and the customer's reservations that are not cancelled.
QString reservationsText(Database& db, qint64 customerId);

} // namespace CustomerHistory
} // namespace mesalto
