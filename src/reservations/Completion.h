#pragma once

#include "availability/TableAssignment.h"
#include "reservations/ReservationEntryCustomer.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace mesalto {

class Database;

// "Complete Reservation": the mandatory-field checks and the writes that make a
// reservation live.
namespace Completion {

enum class Check { Ok, PhoneMissing, TakenByMissing };

inline const QString PhoneMessage =
    QStringLiteral("No phone number has been entered. Please enter a phone number to continue.");
inline const QString TakenByMessage = QStringLiteral(
    "No name has been entered in the Taken By field. Please enter a name to continue.");

struct Fields {
    bool phoneMandatory = false;
    QString phone;
    bool takenByShown = false;
    bool takenByMandatory = false;
    QString takenBy;
};
Check check(const Fields& fields);
QString message(Check check); // empty for Ok

struct Input {
    qint64 reservationId = -1;
    qint64 customerId = -1; // -1 (or the placeholder) writes no customer
    CustomerRecord customer;
    QDate date;
    QTime time;
    std::optional<int> minutes; // the selected dining length; none = the length kept
};
// Writes the customer, makes status 4 or 5 into 2 and rewrites start and end, and tests the
// reservation's tables again over the new interval, all at once. Gives the tables released
// because another reservation holds them by then (see TableAssignment::rewriteKeepingTables).
QList<TableAssignment::PickedTable> complete(Database& db, const Input& input);

} // namespace Completion
} // namespace mesalto
