#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace mesalto {

class Database;

// Which table frees up first for a party waiting now: from the bookings on the sheet and
// their stored ends (the turn times), as the occupancy test reads them, and the dining length
// the party would be booked with. Everything is read once, when the finder is made, so that a
// whole waitlist is worked out from one look at the book.
class NextFreeTable {
public:
    struct Found {
        QString tables;  // "12", or a saved combination's tables "4 + 5"
        QList<qint64> tableIds;
        int seats = 0;
        QDateTime from;  // the first start at which it is free for the whole dining length
    };

    // The tables of the venue usable at `from` (an enabled table block applying on its date
    // and in its period), the saved combinations and every booking of the venue that may
    // hold them from `from` on.
    NextFreeTable(Database& db, qint64 venueId, const QDateTime& from);

    // The single table seating at least covers, or the saved combination whose party range
    // holds covers, that is free soonest for the party's dining length; among equals the one
    // with the fewest seats. nullopt when no table of the venue can take the party.
    // minutes: a dining length of the caller's in place of the party's own.
    std::optional<Found> forParty(int covers, std::optional<int> minutes = std::nullopt) const;

    // Counts the found tables as held from their time for minutes, so that a party further
    // down a waitlist is given the table that frees up after them.
    void hold(const Found& found, int minutes);

    // The dining length a party of covers starting at `from` would be booked with.
    int diningMinutes(int covers) const;

private:
    struct Interval {
        QDateTime start;
        QDateTime end; // included, to the minute
    };
    struct Candidate {
        QString name;
        QList<qint64> tableIds;
        int seats = 0;
        int minParty = 1; // a combination's party range; a table takes 1 to its seats
        int maxParty = 0;
    };
    QDateTime firstFree(const QList<qint64>& tableIds, int minutes) const;

    QDateTime m_from;
    qint64 m_venueId = 0;
    int m_settingsMinutes = 0;
    QList<Candidate> m_candidates;
    QHash<qint64, QList<Interval>> m_booked;
    std::function<std::optional<int>(int covers)> m_bandLength;
};

} // namespace mesalto
