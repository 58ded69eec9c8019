/*
 * Rounds a moment up to the next quarter hour of the wall clock: 19:01 becomes 19:15, while 19:15
 * stays 19:15.
 */
#include "reservations/WalkIn.h"

#include "timekeeping/WallClock.h"

namespace mesalto::WalkIn {

QDateTime walkInStart(const QDateTime& now) {
    const int minutes = now.time().hour() * 60 + now.time().minute();
    const int rounded = (minutes + 14) / 15 * 15;
    return WallClock::addMinutes(WallClock::at(now.date(), QTime(0, 0)), rounded);
}

} // namespace mesalto::WalkIn
