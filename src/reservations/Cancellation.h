#pragma once

#include "reservations/StatusCommands.h"

#include <QString>

namespace mesalto {

class Database;

// "Cancel Reservation" on the entry screen.
namespace Cancellation {

// The same question as the day sheet's "Cancel Reservation".
inline const QString& Question = StatusCommands::CancelQuestion;

// A reservation still being made is deleted with its table links (its customer stays);
// an existing one is marked cancelled.
void cancel(Database& db, qint64 reservationId, bool beingMade);

} // namespace Cancellation
} // namespace mesalto
