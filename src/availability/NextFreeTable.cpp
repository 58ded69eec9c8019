/*
 * Finds, for a party, the earliest start from a given minute at which some table or saved
 * combination of a venue is free for the dining length. The constructor fixes the starting minute
 * and its service period, builds a dining-length lookup, and collects the candidates: the usable
 * single tables plus combinations whose members are all usable. It also reads the relevant
 * bookings per table. `hold` adds a booking so later queries see it. `forParty` asks `firstFree`
 * of each fitting candidate and keeps the earliest start, preferring fewer seats on a tie.
 */
#include "availability/NextFreeTable.h"

#include "availability/CandidateSearch.h"
#include "configuration/DiningLengths.h"
#include "configuration/TableCombinations.h"
#include "data/Database.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/ServicePeriods.h"
#include "timekeeping/WallClock.h"

#include <algorithm>

namespace mesalto {

namespace {

// Reservations in these two statuses are left out of the bookings.
constexpr int StatusCancelled = 5;
constexpr int StatusDeparted = 6;

} // namespace

NextFreeTable::NextFreeTable(Database& db, qint64 venueId, const QDateTime& from)
    : m_from(WallClock::at(from.date(), QTime(from.time().hour(), from.time().minute())))
    , m_venueId(venueId) {
    const ServicePeriods::Period period =
        ServicePeriods::GetTimeOfDay(db, m_from.time()).value_or(ServicePeriods::Breakfast);
    m_settingsMinutes = db.scalar(QStringLiteral("SELECT DineLength FROM Settings")).toInt();
    const QList<DiningLengths::Band> bands = DiningLengths::load(db);
    // The bands are captured by value, so the lookup keeps its own copy after the constructor
    // returns.
    m_bandLength = [bands, venueId, period](int covers) {
        return DiningLengths::lengthFor(bands, venueId, period, covers);
    };

    TableSearch search;
    search.date = m_from.date();
    search.time = m_from.time();
    search.venueId = venueId;
    search.period = period;
    QSet<qint64> usable;
    for (const AvailableTable& table : CandidateSearch::usableTables(db, search)) {
        usable.insert(table.ID);
        // A single table takes any party from 1 up to its seats.
        m_candidates.append({table.Name, {table.ID}, table.TotalCovers, 1, table.TotalCovers});
    }
    for (const TableCombination& combination : TableCombinations::list(db, venueId)) {
        // Starts false for a combination with no members, so an empty one is never a candidate.
        bool allUsable = !combination.members.isEmpty();
        for (qint64 member : combination.members)
            allUsable = allUsable && usable.contains(member);
        if (allUsable)
            m_candidates.append({combination.tablesText(), combination.members, combination.seats,
                                 combination.minParty, combination.maxParty});
    }
    if (m_candidates.isEmpty())
        return;

    // Bookings that end from `from` on; none lasts a day, so the next day's start bounds them.
    QSqlQuery rows = db.exec(
        QStringLiteral("SELECT rt.TableID, r.ReservationDate, r.ReservationToDate "
                       "FROM Reservation r ") +
            db.dialect().outerLoopJoin() +
            QStringLiteral(" ReservationTable rt ON rt.ReservationID = r.ID "
                           "WHERE r.ReservationDate >= ? AND r.ReservationDate < ? "
                           "AND r.ReservationToDate >= ? AND r.VenueID = ? "
                           "AND r.ReservationStatusID <> ? AND r.ReservationStatusID <> ?"),
        {DateFormats::MakeIntDateTime(WallClock::addMinutes(m_from, -24 * 60)),
         DateFormats::MakeIntDateTime(WallClock::addMinutes(m_from, 24 * 60)),
         DateFormats::MakeIntDateTime(m_from), venueId, StatusCancelled, StatusDeparted});
    while (rows.next()) {
        const qint64 table = rows.value(0).toLongLong();
        if (!usable.contains(table))
            continue;
        const QDateTime start = DateFormats::ParseDateTime(rows.value(1));
        const QDateTime end = DateFormats::ParseDateTime(rows.value(2));
        // Rows with an unreadable time, or ending before they start, add no booking.
        if (start.isValid() && end.isValid() && end >= start)
            m_booked[table].append({start, end});
    }
}

void NextFreeTable::hold(const Found& found, int minutes) {
    // The held span is minutes − 1 long, so 90 minutes from 19:00 ends at 20:29; zero or negative
    // lengths hold one minute.
    const QDateTime end = WallClock::addMinutes(found.from, qMax(1, minutes) - 1);
    for (qint64 table : found.tableIds)
        m_booked[table].append({found.from, end});
}

int NextFreeTable::diningMinutes(int covers) const {
    // A band for the party's size wins; otherwise the venue-wide length from Settings applies.
    return m_bandLength(covers).value_or(m_settingsMinutes);
}

// The earliest start from m_from at which none of the tables is held over [start, start +
// minutes], both ends included, as the chooser tests a request: m_from itself or the minute
// after a booking ends.
QDateTime NextFreeTable::firstFree(const QList<qint64>& tableIds, int minutes) const {
    QList<Interval> held;
    for (qint64 table : tableIds)
        held += m_booked.value(table);
    QList<QDateTime> starts{m_from};
    // Each booking offers the minute after its end as a start, besides `m_from` itself.
    for (const Interval& booking : std::as_const(held))
        starts.append(WallClock::addMinutes(booking.end, 1));
    std::sort(starts.begin(), starts.end());
    for (const QDateTime& start : std::as_const(starts)) {
        // Starts before `m_from` come from bookings that ended earlier and are skipped.
        if (start < m_from)
            continue;
        const QDateTime end = WallClock::addMinutes(start, minutes);
        const bool clash = std::any_of(held.cbegin(), held.cend(), [&](const Interval& booking) {
            // With `m_from` 18:00, a booking 18:30–19:59 and 90 minutes: 18:00 runs to 19:30 and
            // clashes; 20:00 runs to 21:30 and is free.
            return booking.start <= end && booking.end >= start;
        });
        if (!clash)
            return start;
    }
    return {}; // not reached: the minute after the last booking is always free
}

std::optional<NextFreeTable::Found> NextFreeTable::forParty(int covers,
                                                           std::optional<int> length) const {
    if (covers < 1)
        return std::nullopt;
    // A given length overrides the band and the Settings default.
    const int minutes = length.value_or(diningMinutes(covers));
    std::optional<Found> best;
    for (const Candidate& candidate : m_candidates) {
        if (covers < candidate.minParty || covers > candidate.maxParty || candidate.seats < 1)
            continue;
        const QDateTime free = firstFree(candidate.tableIds, minutes);
        if (!free.isValid())
            continue;
        // On an equal start the candidate with fewer seats wins; with equal seats the earlier one
        // stays, so single tables come before combinations.
        if (!best || free < best->from || (free == best->from && candidate.seats < best->seats))
            best = Found{candidate.name, candidate.tableIds, candidate.seats, free};
    }
    return best;
}

} // namespace mesalto
