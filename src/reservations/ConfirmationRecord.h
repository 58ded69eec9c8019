#pragma once

#include <QString>

namespace mesalto {

class Database;

// What the booking records of its e-mail confirmations (the ConfirmationMail rows).
namespace ConfirmationRecord {

// "Confirmation e-mailed 6-Mar-2026 3:05 PM" (or "Cancellation e-mailed ...") for the latest
// sending; empty when none was sent.
QString lastSentText(Database& db, qint64 reservationId);

} // namespace ConfirmationRecord
} // namespace mesalto
