#pragma once

#include "reservations/DaySheet.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace mesalto {

class Database;

// The texts of the printed documents: a booking confirmation and the list of the
// reservations the day sheet shows. Each is written with TextDocument and opened in the
// text editor, from which staff print it.
namespace PrintedDocuments {

constexpr const char* NothingSelectedText =
    "No reservation has been selected. Select a reservation to continue.";

// "Booking Confirmation" for one reservation; a reservation that is not there (or has lost
// its customer) gives only the heading and an empty line.
QString bookingConfirmation(Database& db, qint64 reservationId);

// "Displayed Reservations ..." for the day sheet's date, venue and period, cancelled
// reservations left out whatever the sheet shows. venueText is the venue list's text
// ("All Venues" or the venue's name). nullopt when the book has no Settings row.
std::optional<QString> displayedReservations(Database& db, const DaySheetFilter& shown,
                                             const QString& venueText);

// The lines that describe one reservation, shared with the customer's reservation list:
// date, times, guests and name.
struct ReservationLines {
    QVariant start;
    QVariant end;
    QVariant guests;
    QVariant firstName;
    QVariant lastName;
};
void addReservationLines(QString& o, const ReservationLines& r);
// "Tables: " and the reservation's table names joined by ", ".
void addTablesLine(QString& o, Database& db, qint64 reservationId);

} // namespace PrintedDocuments
} // namespace mesalto
