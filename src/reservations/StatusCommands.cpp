#include "reservations/StatusCommands.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QSqlQuery>

namespace mesalto::StatusCommands {

const QList<StatusButton>& statusButtons() {
    static const QList<StatusButton> buttons = {
        {QStringLiteral("cmdViewResArrived"), QStringLiteral("&Arrived"), {}, Arrived},
        {QStringLiteral("cmdViewResSeated"), QStringLiteral("Seated"), {}, Seated},
        {QStringLiteral("cmdViewResAtBar"), QStringLiteral("At &Bar"), {}, AtBar},
        {QStringLiteral("cmdViewResNYA"), QStringLiteral("N&YA"), QStringLiteral("Not Yet Arrived"),
         NotYetArrived},
        {QStringLiteral("cmdViewResConfirmed"), QStringLiteral("C&onfirmed"), {}, Confirmed},
        {QStringLiteral("cmdViewResNConfirmed"), QStringLiteral("&N. Confirmed"),
         QStringLiteral("Not Confirmed"), NotConfirmed},
        {QStringLiteral("cmdViewResNoShow"), QStringLiteral("No Sho&w"), {}, NoShow},
        {QStringLiteral("cmdViewResMessage"), QStringLiteral("Message"),
         QStringLiteral("Customer Left Message"), LeftMessage},
    };
    return buttons;
}

void setStatus(Database& db, qint64 reservationId, int statusId) {
    db.change(QStringLiteral("UPDATE Reservation SET ReservationStatusID = ? WHERE ID = ?"),
              {statusId, reservationId});
}

QTime departedEnd(const QTime& now) {
    const QTime latest(23, 45);
    QTime current(now.hour(), now.minute());
    if (current >= latest)
        current = latest;
    QTime end(0, 15);
    while (end < current)
        end = end.addSecs(15 * 60);
    return end;
}

void markDeparted(Database& db, qint64 reservationId, const QDateTime& now) {
    Transaction transaction(db);
    setStatus(db, reservationId, Departed);
    const QDate day = DateFormats::ParseDate(db.scalar(
        QStringLiteral("SELECT ReservationDate FROM Reservation WHERE ID = ?"), {reservationId}));
    // Without a start date there is no day to close the reservation on.
    if (day.isValid()) {
        db.change(
            QStringLiteral("UPDATE Reservation SET ReservationToDate = ? WHERE ID = ?"),
            {DateFormats::MakeIntDateTime(QDateTime(day, departedEnd(now.time()))), reservationId});
    }
    transaction.commit();
}

void cancel(Database& db, qint64 reservationId) {
    setStatus(db, reservationId, Cancelled);
}

} // namespace mesalto::StatusCommands
