#include "data/ReservationFigures.h"

#include "data/Database.h"

namespace mesalto {

const QStringList& ReservationFigures::triggers() {
    static const QStringList names = {QStringLiteral("reservation_figures_insert"),
                                      QStringLiteral("reservation_figures_update"),
                                      QStringLiteral("reservation_figures_delete")};
    return names;
}

void ReservationFigures::rebuild(Database& db) {
    db.runResource(db.dialect().reservationFiguresScript());
    db.runResource(QStringLiteral(":/sql/reservation-figures-count.sql"));
}

ReservationFigures::BulkWrite::BulkWrite(Database& db)
    : m_db(db) {
    for (const QString& trigger : triggers())
        m_db.exec(m_db.dialect().dropTrigger(trigger, QStringLiteral("Reservation")));
}

void ReservationFigures::BulkWrite::finish() {
    rebuild(m_db);
}

} // namespace mesalto
