#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace mesalto {

class Database;

// "Find Reservation...": every reservation starting between two dates, cancelled and
// departed ones too, whose customer row exists.
namespace ReservationSearch {

struct Row {
    qint64 id = 0;
    QString name;      // the guest: salutation, first and last name, or the business name
    QString date;      // "dd-mmm-yyyy"
    QString arrival;   // "hh:mm AMPM"
    QString departure; // "hh:mm AMPM"
    QString status;    // the reservation's status, for the guest search's rows
    int covers = 0;
};

QList<Row> search(Database& db, const QDate& from, const QDate& to);

// The most rows the guest search lists; a text that finds more asks for more of the name.
constexpr int GuestRowLimit = 500;

// The reservations of every date whose guest the text finds (GuestLookup: name, business name,
// e-mail address, phone digits; every word must be found), cancelled ones too, the latest
// start first. At most limit rows; *more is set when there were more to list.
QList<Row> searchGuest(Database& db, const QString& text, int limit = GuestRowLimit,
                       bool* more = nullptr);

} // namespace ReservationSearch
} // namespace mesalto
