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
};

QList<Row> search(Database& db, const QDate& from, const QDate& to);

} // namespace ReservationSearch
} // namespace mesalto
