/*
 * Every value is re-tagged as Qt::UTC with the same date and time it shows, so arithmetic never
 * meets a daylight-saving jump. addMinutes, minutesBetween and now all pass through reading first,
 * and an invalid input stays invalid.
 */
#include "timekeeping/WallClock.h"

#include "timekeeping/Clock.h"

namespace mesalto::WallClock {

QDateTime at(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QDateTime reading(const QDateTime& value) {
    return value.isValid() ? at(value.date(), value.time()) : QDateTime();
}

QDateTime addMinutes(const QDateTime& from, qint64 minutes) {
    return reading(from).addSecs(minutes * 60);
}

qint64 minutesBetween(const QDateTime& from, const QDateTime& to) {
    // Integer division drops part minutes toward zero: 90 seconds gives 1, and -90 seconds gives
    // -1.
    return reading(from).secsTo(reading(to)) / 60;
}

QDateTime now() {
    return reading(Clock::now());
}

} // namespace mesalto::WallClock
