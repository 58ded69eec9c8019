#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace mesalto {

// The book's times are wall-clock readings: the date and time written on the booking,
// which a change to or from daylight-saving time must never move. They are held as
// Qt::UTC date-times, so adding minutes is plain arithmetic on the reading and a time
// inside a skipped hour stays what staff typed.
namespace WallClock {

// The reading of a date and a time (seconds kept as given).
QDateTime at(const QDate& date, const QTime& time);
// The same date and time as another date-time shows, whatever its zone.
QDateTime reading(const QDateTime& value);
// Minutes later (earlier when negative); the result is a reading too.
QDateTime addMinutes(const QDateTime& from, qint64 minutes);
// Whole minutes from one reading to another.
qint64 minutesBetween(const QDateTime& from, const QDateTime& to);
// The clock on the wall now (Clock::now() read as a reading).
QDateTime now();

} // namespace WallClock
} // namespace mesalto
