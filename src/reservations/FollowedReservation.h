#pragma once

#include "reservations/ReservationEntry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace mesalto {

// The reservation open on the entry screen, followed while another terminal may change it.
// Each field compares three values in one text form: what the book holds, what the screen
// shows, and what the screen showed when it last agreed with the book. A field another
// terminal changed is shown afresh unless staff have changed it since (their value is then
// stored when they leave the field, as every field store is); a field staff stored
// themselves is simply in step again.
class FollowedReservation {
public:
    struct Field {
        // The book's value, in the text form shown() uses.
        std::function<QString(const ReservationEntry::ReservationFields&)> stored;
        std::function<QString()> shown;
        std::function<void(const ReservationEntry::ReservationFields&)> show;
    };

    void setFields(QList<Field> fields) { m_fields = std::move(fields); }
    // The reservation as it was just put on the screen.
    void loaded(const ReservationEntry::ReservationFields& reservation);
    // The reservation as the book holds it now. Shows afresh the untouched fields another
    // terminal changed; true when another terminal changed any field.
    bool follow(const ReservationEntry::ReservationFields& now);
    const ReservationEntry::ReservationFields& book() const { return m_book; }

private:
    QList<Field> m_fields;
    ReservationEntry::ReservationFields m_book; // the book as last seen
    QStringList m_inStep; // per field: the shown value when it last agreed with the book
};

} // namespace mesalto
