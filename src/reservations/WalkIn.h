#pragma once

#include <QTime>

namespace mesalto {

// "Walk In": a party arriving without a booking starts at the next quarter hour, today.
namespace WalkIn {

inline constexpr int Status = 3; // arrived

// Rounds up to the quarter hour; past 11:45 PM it wraps to 12:00 AM (of the same date).
QTime walkInTime(const QTime& now);

} // namespace WalkIn
} // namespace mesalto
