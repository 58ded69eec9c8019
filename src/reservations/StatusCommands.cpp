/*
 * Stores the status changes made from the day sheet's buttons. setStatus writes a status through
 * TableAssignment::rewriteKeepingTables, markDeparted writes Departed and moves the end to the
 * next quarter hour, and cancel writes Cancelled alone. statusButtons holds the fixed list of
 * buttons, each with its object name, caption, optional tooltip and status.
 */
#include "reservations/StatusCommands.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QSqlQuery>

namespace mesalto::StatusCommands {

const QList<StatusButton>& statusButtons() {
    // Built once, on the first call. The & in a caption marks the letter of its keyboard shortcut.
    static const QList<StatusButton> buttons = {
        {QStringLiteral("cmdViewResArrived"), QStringLiteral("&Arrived"), {}, Arrived},
        {QStringLiteral("cmdViewResSeated"), QStringLiteral("Seated"), {}, Seated},
        {QStringLiteral("cmdViewResAtBar"), QStringLiteral("At &Bar"), {}, AtBar},
        {QStringLiteral("cmdViewResNYA"), QStringLiteral("N&YA"), QStringLiteral("Not Yet Arrived"),
         NotYetArrived},
        {QStringLiteral("cmdViewResConfirmed"), QStringLiteral("Confir&med"), {}, Confirmed},
        {QStringLiteral("cmdViewResNConfirmed"), QStringLiteral("&N. Confirmed"),
         QStringLiteral("Not Confirmed"), NotConfirmed},
        {QStringLiteral("cmdViewResNoShow"), QStringLiteral("No Sho&w"), {}, NoShow},
        {QStringLiteral("cmdViewResMessage"), QStringLiteral("Message"),
         QStringLiteral("Customer Left Message"), LeftMessage},
    };
    return buttons;
}

namespace {

void writeStatus(Database& db, qint64 reservationId, int statusId) {
    db.change(QStringLiteral("UPDATE Reservation SET ReservationStatusID = ? WHERE ID = ?"),
              {statusId, reservationId});
}

} // namespace

QList<TableAssignment::PickedTable> setStatus(Database& db, qint64 reservationId, int statusId) {
    return TableAssignment::rewriteKeepingTables(
        db, reservationId, [&] { writeStatus(db, reservationId, statusId); });
}

// Seconds are dropped and the time is held at 23:45 at most. The end then steps up from 00:15 in
// quarter hours until it reaches that time: 19:32 gives 19:45, 19:45 stays 19:45, 00:05 gives
// 00:15 and 23:50 gives 23:45. Without the cap, a time after 23:45 would make the step wrap to
// 00:00 and never stop.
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
    db.retryingRefused([&] {
        Transaction transaction(db);
        // The status and the new end are written in one transaction, so neither is stored without
        // the other.
        writeStatus(db, reservationId, Departed);
        const QDateTime start = DateFormats::ParseDateTime(
            db.scalar(QStringLiteral("SELECT ReservationDate FROM Reservation WHERE ID = ?"),
                      {reservationId}));
        // Without a start there is no day to close the reservation on.
        if (start.isValid()) {
            // On the start's own date; a party leaving before its start never ends before it.
            const QDateTime end =
                std::max(WallClock::at(start.date(), departedEnd(now.time())), start);
            db.change(QStringLiteral("UPDATE Reservation SET ReservationToDate = ? WHERE ID = ?"),
                      {DateFormats::MakeIntDateTime(end), reservationId});
        }
        transaction.commit();
    });
}

void cancel(Database& db, qint64 reservationId) {
    // Freeing the tables needs no test.
    writeStatus(db, reservationId, Cancelled);
}

} // namespace mesalto::StatusCommands
