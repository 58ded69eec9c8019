#pragma once

#include "availability/TableAssignment.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace mesalto {

class Database;

// The status buttons under the day sheet and what they store.
namespace StatusCommands {

enum StatusId : int {
    Confirmed = 1,
    NotYetArrived = 2,
    Arrived = 3,
    BeingMade = 4,
    Cancelled = 5,
    Departed = 6,
    Seated = 7,
    AtBar = 8,
    NotConfirmed = 9,
    NoShow = 10,
    LeftMessage = 11,
};

// A button that stores one status and nothing else.
struct StatusButton {
    QString objectName;
    QString caption;
    QString toolTip; // empty when the button has none
    int statusId;
};
// "Arrived", "Seated", "At Bar", "NYA", "Confirmed", "N. Confirmed", "No Show", "Message".
const QList<StatusButton>& statusButtons();

inline const QString CancelQuestion =
    QStringLiteral("Are you sure you want to cancel this reservation?");

// Stores the status; any status may follow any other. A cancelled or departed reservation
// holds no table, and meanwhile another may have taken one of its tables: so the status is
// stored with its tables tested again as the chooser tests them, in one serialised
// transaction. A table another reservation holds by then is given up and returned (the rest
// of the change is stored).
QList<TableAssignment::PickedTable> setStatus(Database& db, qint64 reservationId, int statusId);

// The end stored by "Departed" at the time now: the next quarter hour, at least 12:15 AM
// and at most 11:45 PM.
QTime departedEnd(const QTime& now);

// "Departed": status 6 and the end moved to departedEnd(now) on the reservation's own date,
// never before its start.
void markDeparted(Database& db, qint64 reservationId, const QDateTime& now);

// "Cancel Reservation" on the day sheet, once the question was answered Yes.
void cancel(Database& db, qint64 reservationId);

} // namespace StatusCommands
} // namespace mesalto
