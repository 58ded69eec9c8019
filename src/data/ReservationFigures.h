#pragma once

#include <QStringList>

namespace mesalto {

class Database;

// The running figures of the reservations (per start time, per month of the year and per
// customer) that triggers keep current whoever writes the book; the statistics read them
// instead of every reservation.
class ReservationFigures {
public:
    // Lays the figures and their triggers out, or again, and works the figures out afresh
    // from the reservations in the book.
    static void rebuild(Database& db);
    // The kept figures against the same figures counted from the reservations: the first
    // that differs, kept and counted side by side, or nothing when all are equal.
    static QString firstDifference(Database& db);

    // Many reservations written in one transaction (a copied or generated book): from
    // construction the triggers stand aside, and finish() works the figures out once and
    // brings the triggers back, far sooner than following every row. Both run inside the
    // caller's transaction, so a rollback leaves the book as it was.
    class BulkWrite {
    public:
        explicit BulkWrite(Database& db);
        void finish();

    private:
        Database& m_db;
        QStringList m_restore; // the statements enabling a server's triggers again
    };

private:
    static const QStringList& triggers();
};

} // namespace mesalto
