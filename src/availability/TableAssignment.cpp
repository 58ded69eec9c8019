#include "availability/TableAssignment.h"

#include "availability/Occupancy.h"
#include "data/Database.h"

#include <QSet>
#include <functional>

namespace mesalto::TableAssignment {

namespace {

// Replaces the reservation's tables as a whole, in one transaction: each picked table once,
// stored when isFree lets it through, refused otherwise.
Result store(Database& db, qint64 reservationId, const QList<PickedTable>& picked,
             const std::function<bool(qint64 tableId)>& isFree) {
    Result result;
    Transaction transaction(db);
    db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
              {reservationId});
    QSet<qint64> seen;
    for (const PickedTable& table : picked) {
        // A table is assigned once, however often it was picked.
        if (table.id == 0 || seen.contains(table.id))
            continue;
        seen.insert(table.id);
        if (!isFree(table.id)) {
            result.refused.append(table);
            continue;
        }
        db.insert(
            QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) VALUES (?, ?)"),
            {reservationId, table.id});
        result.stored.append(table);
    }
    transaction.commit();
    return result;
}

} // namespace

Result replace(Database& db, qint64 reservationId, const QDate& date, const QTime& start,
               int diningMinutes, qint64 venueId, const QList<PickedTable>& picked) {
    return store(db, reservationId, picked, [&](qint64 tableId) {
        return IsTableAvailable_IgnoreSelf(db, reservationId, tableId, date, start, diningMinutes,
                                           venueId);
    });
}

QList<PickedTable> replaceAsPicked(Database& db, qint64 reservationId,
                                   const QList<PickedTable>& picked) {
    return store(db, reservationId, picked, [](qint64) { return true; }).stored;
}

QString refusedText(const QString& tableName) {
    return QStringLiteral("Table ") + tableName +
           QStringLiteral(
               " is no longer available, it has not been reserved for this reservation.");
}

} // namespace mesalto::TableAssignment
