#pragma once

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QTime>

namespace mesalto {

class Database;

// Whether tables are free over a requested interval. A reservation holds its tables from
// its start to its stored end, both included, to the minute; cancelled (5) and departed (6)
// reservations hold nothing, and only reservations of the same venue count.
namespace Occupancy {

// The interval asked about: the date with the time's hour and minute, up to that start plus
// the dining length (no minute taken off), on the next day when it passes midnight.
struct Interval {
    QDateTime from;
    QDateTime to;
};
Interval requestedInterval(const QDate& date, const QTime& start, int diningMinutes);

// The tables held over the interval by reservations of the venue other than selfId.
QSet<qint64> bookedTables(Database& db, qint64 selfId, qint64 venueId, const Interval& interval);

} // namespace Occupancy

// True when the table is free over the interval from start for diningMinutes on date,
// leaving the reservation selfId (the one being made or edited) out of the test.
bool IsTableAvailable_IgnoreSelf(Database& db, qint64 selfId, qint64 tableId, const QDate& date,
                                 const QTime& start, int diningMinutes, qint64 venueId);

} // namespace mesalto
