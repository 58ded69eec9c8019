#include "reservations/WalkIn.h"

namespace mesalto::WalkIn {

QTime walkInTime(const QTime& now) {
    const int minutes = now.hour() * 60 + now.minute();
    const int rounded = (minutes + 14) / 15 * 15;
    return QTime(0, 0).addSecs(qint64(rounded % (24 * 60)) * 60);
}

} // namespace mesalto::WalkIn
