/*
 * While a valid fixed time is held, now() returns it; reset stores an invalid QDateTime, which
 * brings back the system clock.
 */
#include "timekeeping/Clock.h"

namespace mesalto {

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now() {
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& fixed) {
    g_fixed = fixed;
}

void Clock::reset() {
    g_fixed = QDateTime();
}

} // namespace mesalto
