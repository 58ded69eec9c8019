/*
 * Reads, checks, stores and resolves the party-size bands kept in the DiningLength table. load
 * returns the rows ordered by venue, period, starting covers and id. save wraps replace in a
 * transaction, and replace deletes every row before inserting the given list. lengthOf uses
 * bandLength, which first needs the time's service period, and falls back to the Settings
 * DineLength when no band holds the party.
 */
#include "configuration/DiningLengths.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <limits>

namespace mesalto::DiningLengths {

namespace {

// An absent id is bound as a typed LongLong null, so the column is stored as SQL NULL, which load
// reads back as every venue.
QVariant orNull(const std::optional<qint64>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

// The same for an int column; an absent toCovers is stored as NULL and read back as "and more".
QVariant orNullInt(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

// Both ends are inclusive, and a band without toCovers holds every party from fromCovers upward.
// Example: band 3 to 5 holds 3, 4 and 5; band "7 and more" holds 7 and 40.
bool holds(const Band& band, int covers) {
    return covers >= band.fromCovers && (!band.toCovers || covers <= *band.toCovers);
}

// An open top counts as int max, so two ranges overlap when each starts at or below the other's
// top. Example: 2–4 and 4–6 overlap at 4; 2–3 and 4–6 do not; "5 and more" overlaps 8–9.
bool overlap(const Band& a, const Band& b) {
    const int aTop = a.toCovers.value_or(std::numeric_limits<int>::max());
    const int bTop = b.toCovers.value_or(std::numeric_limits<int>::max());
    return a.fromCovers <= bTop && b.fromCovers <= aTop;
}

} // namespace

QList<Band> load(Database& db) {
    QList<Band> bands;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT VenueID, Period, FromCovers, ToCovers, Minutes FROM DiningLength "
                       "ORDER BY VenueID, Period, FromCovers, ID"));
    while (q.next()) {
        Band band;
        if (!q.value(0).isNull())
            band.venueId = q.value(0).toLongLong();
        if (!q.value(1).isNull())
            band.period = ServicePeriods::Period(q.value(1).toInt());
        band.fromCovers = q.value(2).toInt();
        if (!q.value(3).isNull())
            band.toCovers = q.value(3).toInt();
        band.minutes = q.value(4).toInt();
        bands.append(band);
    }
    return bands;
}

void save(Database& db, const QList<Band>& bands) {
    Transaction transaction(db);
    replace(db, bands);
    transaction.commit();
}

// Every stored band is deleted before the list is inserted, so the list must be the complete set;
// an empty list leaves no bands, and every booking then gets the Settings length.
void replace(Database& db, const QList<Band>& bands) {
    db.exec(QStringLiteral("DELETE FROM DiningLength"));
    for (const Band& band : bands) {
        db.insert(QStringLiteral("INSERT INTO DiningLength (VenueID, Period, FromCovers, "
                                 "ToCovers, Minutes) VALUES (?, ?, ?, ?, ?)"),
                  {orNull(band.venueId),
                   band.period ? QVariant(int(*band.period)) : QVariant(QMetaType(QMetaType::Int)),
                   band.fromCovers, orNullInt(band.toCovers), band.minutes});
    }
}

// Rows are checked in order and only the first problem is returned, with 1-based row numbers.
// Overlap is tested only against earlier rows of exactly the same venue and period, so a band for
// every venue may share party sizes with a band for venue 2.
QString problemWith(const QList<Band>& bands) {
    for (int i = 0; i < bands.size(); ++i) {
        const Band& band = bands.at(i);
        const QString row = QStringLiteral("Row %1: ").arg(i + 1);
        if (band.fromCovers < 1)
            return row + QStringLiteral("a band starts at 1 cover or more.");
        if (band.toCovers && *band.toCovers < band.fromCovers)
            return row + QStringLiteral("the covers \"to\" are fewer than the covers \"from\".");
        if (band.minutes <= 0)
            return row + QStringLiteral("choose a dining length.");
        for (int j = 0; j < i; ++j) {
            const Band& other = bands.at(j);
            if (other.venueId == band.venueId && other.period == band.period &&
                overlap(other, band))
                return row + QStringLiteral("its party sizes are already in row %1 of the same "
                                            "venue and period.")
                                 .arg(j + 1);
        }
    }
    return {};
}

std::optional<int> lengthFor(const QList<Band>& bands, qint64 venueId,
                             ServicePeriods::Period period, int covers) {
    // The most particular set first; a set without a band for the party leaves it to the next.
    for (int scope = 0; scope < 4; ++scope) {
        // Scope 0 is venue and period, 1 venue only, 2 period only, 3 neither. Within a scope the
        // first band in list order that holds the party wins.
        const bool byVenue = scope < 2;
        const bool byPeriod = scope % 2 == 0;
        for (const Band& band : bands) {
            // A band is tried only in the scope whose keys it holds exactly, so a venue-only band
            // is never tried in scope 0.
            if (band.venueId.has_value() != byVenue || band.period.has_value() != byPeriod)
                continue;
            if (byVenue && *band.venueId != venueId)
                continue;
            if (byPeriod && *band.period != period)
                continue;
            if (holds(band, covers))
                return band.minutes;
        }
    }
    return std::nullopt;
}

// All bands are loaded on each call. The early return without bands skips the period lookup, and a
// time in no service period also gives nullopt.
std::optional<int> bandLength(Database& db, qint64 venueId, const QTime& time, int covers) {
    const QList<Band> bands = load(db);
    if (bands.isEmpty())
        return std::nullopt;
    const std::optional<ServicePeriods::Period> period = ServicePeriods::GetTimeOfDay(db, time);
    if (!period)
        return std::nullopt;
    return lengthFor(bands, venueId, *period, covers);
}

// Settings is read first, so an invalid result, taken as no Settings row, gives nullopt even when
// a band would match.
std::optional<int> lengthOf(Database& db, qint64 venueId, const QTime& time, int covers) {
    const QVariant dineLength =
        db.scalar(QStringLiteral("SELECT DineLength FROM Settings LIMIT 1"));
    if (!dineLength.isValid())
        return std::nullopt;
    if (const std::optional<int> minutes = bandLength(db, venueId, time, covers))
        return minutes;
    return dineLength.toInt();
}

// Example: from 7 with no top gives "7 and more"; 4 to 4 gives "4"; 2 to 3 gives "2 to 3".
QString coversText(const Band& band) {
    if (!band.toCovers)
        return QStringLiteral("%1 and more").arg(band.fromCovers);
    if (*band.toCovers == band.fromCovers)
        return QString::number(band.fromCovers);
    return QStringLiteral("%1 to %2").arg(band.fromCovers).arg(*band.toCovers);
}

} // namespace mesalto::DiningLengths
