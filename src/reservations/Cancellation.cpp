/*
 * Deletes a reservation still being made, and its table links, in one transaction run through
 * retryingRefused; an existing reservation goes to StatusCommands::cancel instead.
 */
#include "reservations/Cancellation.h"

#include "data/Database.h"
#include "reservations/StatusCommands.h"

namespace mesalto::Cancellation {

void cancel(Database& db, qint64 reservationId, bool beingMade) {
    if (beingMade) {
        db.retryingRefused([&] {
            Transaction transaction(db);
            db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                      {reservationId});
            db.change(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {reservationId});
            transaction.commit();
        });
        return;
    }
    StatusCommands::cancel(db, reservationId);
}

} // namespace mesalto::Cancellation
