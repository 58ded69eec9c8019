#pragma once

#include <QDateTime>

namespace mesalto {

// "Now" for every rule that depends on the time. Tests fix it.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void setFixed(const QDateTime& fixed); // tests only
    static void reset();
};

// Fixes the clock for a scope (a test).
class FixedClock {
public:
    explicit FixedClock(const QDateTime& fixed) { Clock::setFixed(fixed); }
    ~FixedClock() { Clock::reset(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

} // namespace mesalto
