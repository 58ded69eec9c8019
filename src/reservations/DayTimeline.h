#pragma once

#include "configuration/KitchenPace.h"
#include "reservations/DaySheet.h"

#include <QDate>
#include <QList>
#include <QString>

namespace mesalto {

class Database;

// One reservation on one of its tables (or in the Unassigned lane). Times are minutes from
// midnight of the day shown; a booking that crosses midnight starts below 0 or ends past
// 1440, and its bar is clipped to the grid.
struct TimelineBar {
    qint64 reservationId = 0;
    qint64 tableId = 0; // 0: the Unassigned lane
    qint64 venueId = 0;
    int start = 0; // the booking's start
    int end = 0;   // its stored end's next minute
    int statusId = 0;
    QString status;    // "Cancelled" for the stored "Canceled"
    QString name;      // the guest's name, else the business name
    QString shortName; // the last name, else the first, else the business name
    int covers = 0;
    QString notes;
    QString tables;        // every table of the reservation, joined by ", "
    bool overlaps = false; // shares its table with another bar at the same time
    bool combined = false; // on a table of a saved combination the booking holds whole
    int subRow = 0;        // which stacked row of its lane it is drawn on
    QDate recentNoShow;    // the guest's latest no-show in the year before, if any

    bool holdsTable() const; // not cancelled nor departed (the occupancy rule)
};

// A row of the grid: a venue's heading, the Unassigned lane or a table.
struct TimelineLane {
    enum Kind { Unassigned, VenueHeading, Table };
    Kind kind = Table;
    qint64 tableId = 0;
    qint64 venueId = 0;
    QString name;
    int seats = 0;
    bool doubleBooked = false; // two of its bars overlap
    int subRows = 1;           // bars drawn one above the other where they overlap
    QList<int> bars;           // indexes into DayTimeline::bars, by start
};

// What starts and what is seated in one quarter hour of the grid.
struct CoversSlot {
    int minute = 0; // the quarter hour's start, from midnight of the day
    int starting = 0;
    int seated = 0;     // at that minute
    int startLimit = 0; // the pace limit of covers starting, shown one venue at a time; 0 none
};

// The timeline of one day: a lane per table, grouped under its venue, across the chosen
// period, with the covers row. Read in four statements whatever the number of bookings.
struct DayTimeline {
    static constexpr int Quarter = 15;

    bool loaded = false; // false when the book has no Settings row
    QDate date;
    qint64 venueId = -1; // -1: every venue
    QString venueName;   // "All Venues" or the venue's name
    int from = 0;        // the grid's first minute (on the hour)
    int to = 24 * 60;    // its end (on the hour)
    QList<TimelineLane> lanes;
    QList<TimelineBar> bars;
    QList<CoversSlot> covers;
    // The kitchen's pace limits and the period ends they are read against.
    QList<KitchenPace::Limit> paceLimits;
    std::optional<ServicePeriods::Ends> periodEnds;

    static DayTimeline load(Database& db, const DaySheetFilter& filter,
                            const QString& venueName = {});

    // The lane of a table (or the Unassigned lane for 0); -1 when not shown.
    int laneOfTable(qint64 tableId) const;
    // The bar of the reservation on the table; -1 when there is none.
    int barOf(qint64 reservationId, qint64 tableId) const;
    // The first bar of the reservation, lanes from the top; -1 when it is not shown.
    int firstBarOf(qint64 reservationId) const;
    // The venues that have lanes, in order.
    QList<qint64> venues() const;
    // The same timeline with the lanes of one venue only (and its unassigned bookings).
    DayTimeline ofVenue(qint64 venueId) const;
};

// "7:30 PM" for a grid minute (wrapping past midnight).
QString timelineClock(int minute);
// What a screen reader says of a bar: "7:30 PM to 9:30 PM, Smith, 4 covers, Confirmed,
// table 12", with notes and a double booking said too.
QString spokenBar(const TimelineBar& bar, const QString& coverName);
// The status initials drawn on a bar, so that colour is never the only sign.
QString statusInitials(int statusId);

} // namespace mesalto
