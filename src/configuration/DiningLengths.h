#pragma once

#include "timekeeping/ServicePeriods.h"

#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace mesalto {

class Database;

// Dining lengths by party size: bands of covers ("from", "to" or "and more"), each with a
// length, for every venue and period or for one venue and/or one period. With no band set,
// every booking has the Settings dining length.
namespace DiningLengths {

struct Band {
    std::optional<qint64> venueId;                // none = every venue
    std::optional<ServicePeriods::Period> period; // none = every period
    int fromCovers = 1;
    std::optional<int> toCovers; // none = "and more"
    int minutes = 0;
    bool operator==(const Band&) const = default;
};

QList<Band> load(Database& db);
// Replaces the stored bands with these, all at once.
void save(Database& db, const QList<Band>& bands);
// The same within the caller's transaction.
void replace(Database& db, const QList<Band>& bands);

// What is wrong with the bands as staff entered them (first problem), or empty when they can
// be stored: covers from 1, "to" not below "from", a length set, and no two bands of the same
// venue and period sharing a party size.
QString problemWith(const QList<Band>& bands);

// The length of a party of covers at the venue in the period: the band of the most particular
// set that holds the party size (venue and period, then venue, then period, then every venue
// and period). nullopt when no band holds it.
std::optional<int> lengthFor(const QList<Band>& bands, qint64 venueId,
                             ServicePeriods::Period period, int covers);

// The band's length for a booking of covers starting at time; nullopt when no band holds it
// (the booking keeps whatever length it would have without bands).
std::optional<int> bandLength(Database& db, qint64 venueId, const QTime& time, int covers);

// The length a booking of covers starting at time will have: its band's, else the Settings
// dining length. nullopt only without a Settings row.
std::optional<int> lengthOf(Database& db, qint64 venueId, const QTime& time, int covers);

// "2 – 3", "7 and more".
QString coversText(const Band& band);

} // namespace DiningLengths
} // namespace mesalto
