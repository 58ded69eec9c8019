/*
 * Counts one customer's reservations by status into a GuestRecord and renders it as a single line
 * of text. of() groups the customer's reservations by status id in one query, adding arrived,
 * departed, seated and at-the-bar ones together as visits; summary() formats those counts and
 * appends the latest no-show date when one was read.
 */
#include "customers/GuestRecord.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QSqlQuery>

namespace mesalto {

namespace {

constexpr qint64 PlaceholderCustomer = 1;

// Reservation status ids.
constexpr int Arrived = 3;
constexpr int Cancelled = 5;
constexpr int Departed = 6;
constexpr int Seated = 7;
constexpr int AtTheBar = 8;
constexpr int NoShow = 10;

} // namespace

GuestRecord GuestRecord::of(Database& db, qint64 customerId) {
    GuestRecord record;
    // Ids of zero or below and the placeholder customer give an empty record without querying the
    // store.
    if (customerId <= 0 || customerId == PlaceholderCustomer)
        return record;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ReservationStatusID, count(*), "
                                         "max(ReservationDate) FROM Reservation "
                                         "WHERE CustomerID = ? GROUP BY ReservationStatusID"),
                          {customerId});
    while (q.next()) {
        const int count = q.value(1).toInt();
        switch (q.value(0).toInt()) {
        case Arrived:
        case Departed:
        case Seated:
        case AtTheBar:
            record.visits += count;
            break;
        case Cancelled:
            record.cancellations += count;
            break;
        case NoShow:
            record.noShows += count;
            // The group's max(ReservationDate), so this is the most recent no-show.
            record.lastNoShow = DateFormats::ParseDateTime(q.value(2)).date();
            break;
        // Any other status id counts toward nothing.
        default:
            break;
        }
    }
    return record;
}

QString GuestRecord::summary() const {
    if (isEmpty())
        return QStringLiteral("No visits yet");
    QString text = QStringLiteral("Visits: %1   Cancellations: %2   No-shows: %3")
                       .arg(visits)
                       .arg(cancellations)
                       .arg(noShows);
    if (lastNoShow.isValid())
        text += QStringLiteral(" (last ") + DateFormats::dayMonthYear(lastNoShow) + u')';
    return text;
}

} // namespace mesalto
