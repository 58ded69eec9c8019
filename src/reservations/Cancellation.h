#pragma once

#include <QString>

namespace mesalto {

class Database;

// "Cancel Reservation" on the entry screen.
namespace Cancellation {

inline const QString Question = QStringLiteral("Are you sure you want to cancel this reservation?");

// A reservation still being made is deleted with its table links (its customer stays);
// an existing one is marked cancelled.
void cancel(Database& db, qint64 reservationId, bool beingMade);

} // namespace Cancellation
} // namespace mesalto
