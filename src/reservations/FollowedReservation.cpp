#include "reservations/FollowedReservation.h"

namespace mesalto {

void FollowedReservation::loaded(const ReservationEntry::ReservationFields& reservation) {
    m_book = reservation;
    m_inStep.clear();
    for (const Field& field : std::as_const(m_fields))
        m_inStep << field.shown();
}

bool FollowedReservation::follow(const ReservationEntry::ReservationFields& now) {
    bool changedElsewhere = false;
    for (qsizetype i = 0; i < m_fields.size() && i < m_inStep.size(); ++i) {
        const Field& field = m_fields.at(i);
        const QString inBook = field.stored(now);
        const QString shown = field.shown();
        if (shown == inBook) {
            m_inStep[i] = shown; // stored from here, or changed to the same value elsewhere
            continue;
        }
        if (inBook == field.stored(m_book))
            continue; // an edit of this screen not stored yet
        changedElsewhere = true;
        if (shown == m_inStep.at(i)) {
            field.show(now);
            m_inStep[i] = field.shown();
        }
    }
    m_book = now;
    return changedElsewhere;
}

} // namespace mesalto
