#pragma once

#include <QDateTime>

namespace mesalto {

// "Walk In": a party arriving without a booking starts at the next quarter hour.
namespace WalkIn {

inline constexpr int Status = 3; // arrived

// The clock rounded up to the quarter hour, as a wall-clock reading; after 11:45 PM that
// is 12:00 AM of the next day.
QDateTime walkInStart(const QDateTime& now);

} // namespace WalkIn
} // namespace mesalto
