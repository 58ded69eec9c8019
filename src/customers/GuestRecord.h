#pragma once

#include <QDate>
#include <QString>

namespace mesalto {

class Database;

// A guest's record from their bookings: how often they came, cancelled and did not come. Read
// from the bookings themselves (through their index by guest and status), so it is always as
// current as the bookings are, whichever terminal wrote them.
struct GuestRecord {
    int visits = 0;        // arrived, seated, at the bar or departed
    int cancellations = 0; // cancelled
    int noShows = 0;       // no show
    QDate lastNoShow;      // the start of the latest no-show; null when there is none

    // The record of a customer; the placeholder customer has none.
    static GuestRecord of(Database& db, qint64 customerId);

    bool isEmpty() const { return visits == 0 && cancellations == 0 && noShows == 0; }
    // One line for a customer panel: "Visits: 4   Cancellations: 1   No-shows: 2 (last
    // 12-Jan-2026)", or "No visits yet" for a guest with no such bookings.
    QString summary() const;
};

} // namespace mesalto
