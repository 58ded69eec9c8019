/*
 * Reads the newest ConfirmationMail row of a reservation, the one with the highest ID, and turns
 * it into a one-line note. A Method of CANCEL gives the cancellation wording and any other method
 * the confirmation wording, followed by SentAt as a date and time.
 */
#include "reservations/ConfirmationRecord.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QSqlQuery>

namespace mesalto::ConfirmationRecord {

QString lastSentText(Database& db, qint64 reservationId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT SentAt, Method FROM ConfirmationMail "
                                         "WHERE ReservationID = ? ORDER BY ID DESC LIMIT 1"),
                          {reservationId});
    // With no row for the reservation, the note is an empty string.
    if (!q.next())
        return {};
    return (q.value(1).toString() == QLatin1String("CANCEL")
                ? QStringLiteral("Cancellation e-mailed ")
                : QStringLiteral("Confirmation e-mailed ")) +
           DateFormats::dayMonthYearTime(DateFormats::ParseDateTime(q.value(0)));
}

} // namespace mesalto::ConfirmationRecord
