#pragma once

#include "timekeeping/ServicePeriods.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <array>
#include <optional>

namespace mesalto {

class Database;

// Pacing of the kitchen: an optional limit of covers starting in one quarter hour (and in one
// clock hour), for every venue and period or for one venue and/or period. A limit warns; it
// never refuses a booking. Cancelled and no-show bookings do not count; a booking counts
// only in the quarter hour where it starts.
namespace KitchenPace {

struct Limit {
    std::optional<qint64> venueId;                // none = every venue
    std::optional<ServicePeriods::Period> period; // none = every period
    int perQuarter = 0;                           // 0 = no limit
    int perHour = 0;                              // 0 = no limit
    bool operator==(const Limit&) const = default;
};

QList<Limit> load(Database& db);
void save(Database& db, const QList<Limit>& limits);
// The same within the caller's transaction.
void replace(Database& db, const QList<Limit>& limits);
// First problem of the limits as entered, or empty: no negative figure, at least one figure
// set, and one row per venue and period.
QString problemWith(const QList<Limit>& limits);

// The limit of the most particular row for the venue and period (venue and period, venue,
// period, every venue and period); one with both figures 0 when none is set.
Limit limitFor(const QList<Limit>& limits, qint64 venueId, ServicePeriods::Period period);

inline constexpr int QuartersPerDay = 96;
// Covers starting in each quarter hour of the date at the venue (index = minutes / 15),
// leaving out the reservation excluded (the one being entered).
std::array<int, QuartersPerDay> quarterCovers(Database& db, qint64 venueId, const QDate& date,
                                              qint64 excluded = 0);

// The pace of one quarter hour.
struct Figure {
    QTime quarter;      // start of the quarter hour
    int covers = 0;     // covers starting in it
    int limit = 0;      // 0 = none
    int hourCovers = 0; // covers starting in its clock hour
    int hourLimit = 0;  // 0 = none
    bool hasLimit() const { return limit > 0 || hourLimit > 0; }
    // With adding more covers, whether the quarter or its hour goes over its limit.
    bool overWith(int adding) const;
    bool over() const { return overWith(0); }
};

// The figure for a booking starting at start at the venue, not counting excluded.
Figure figureAt(Database& db, qint64 venueId, const QDateTime& start, qint64 excluded = 0);

// The figures of a whole day: every venue, every quarter hour (index = minutes / 15).
struct VenueDay {
    qint64 venueId = 0;
    std::array<Figure, QuartersPerDay> quarters;
};
QList<VenueDay> dayFigures(Database& db, const QDate& date);
// The quarter hour nearest its limit (furthest over it) of the venue, or of every venue for
// -1, the earliest of equals, among the quarters from `from` until `until` (none: the end of
// the day); nullopt where no limit is set there.
std::optional<Figure> busiest(const QList<VenueDay>& days, qint64 venueId,
                              const QTime& from = QTime(0, 0), const QTime& until = QTime());

// "Covers starting at 7:30 PM: 18 of 20" (", 41 of 40 in the hour"); without a limit,
// "Covers starting at 7:30 PM: 18".
QString figureText(const Figure& figure);
// "18 of 20" (or "18" without a limit), for a column.
QString shortText(const Figure& figure);
// "7:30 PM already has 18 of 20 covers starting. Book these 4 covers anyway?"
QString overQuestion(const Figure& figure, int adding);

} // namespace KitchenPace
} // namespace mesalto
