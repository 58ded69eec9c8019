#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace mesalto {

class Database;

// The confirmation round: the bookings of a date that are not confirmed yet, with what staff
// need to reach the guest, so that each can be called (or e-mailed) and marked "Confirmed" or
// "Message Left".
namespace ConfirmationRound {

struct Row {
    qint64 reservationId = 0;
    qint64 customerId = 0;
    QString time; // "hh:mm AMPM"
    QString name; // the guest, or the business name
    int covers = 0;
    QString phone;
    QString mobile;
    QString email;
    int statusId = 0;
    QString status; // the status's name
};

// The statuses of a booking that still waits for its guest's confirmation: not yet arrived,
// not confirmed and left message. A confirmed, cancelled, being-made or past booking is left
// out.
bool awaitsConfirmation(int statusId);

// The bookings of the date that await confirmation, in the order of their start.
QList<Row> load(Database& db, const QDate& date);

// The list as a plain-text document for printing.
QString printout(const QDate& date, const QList<Row>& rows, const QString& coverName);

} // namespace ConfirmationRound
} // namespace mesalto
