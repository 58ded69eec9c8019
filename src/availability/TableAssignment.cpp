#include "availability/TableAssignment.h"

#include "availability/Occupancy.h"
#include "data/Database.h"

#include <QSet>

namespace mesalto::TableAssignment {

Result replace(Database& db, qint64 reservationId, const QDate& date, const QTime& start,
               int diningMinutes, qint64 venueId, const QList<PickedTable>& picked) {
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
        if (!IsTableAvailable_IgnoreSelf(db, reservationId, table.id, date, start, diningMinutes,
                                         venueId)) {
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

QList<PickedTable> replaceAsPicked(Database& db, qint64 reservationId,
                                   const QList<PickedTable>& picked) {
    QList<PickedTable> stored;
    Transaction transaction(db);
    db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
              {reservationId});
    QSet<qint64> seen;
    for (const PickedTable& table : picked) {
        if (table.id == 0 || seen.contains(table.id))
            continue;
        seen.insert(table.id);
        db.insert(
            QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) VALUES (?, ?)"),
            {reservationId, table.id});
        stored.append(table);
    }
    transaction.commit();
    return stored;
}

QString refusedText(const QString& tableName) {
    return QStringLiteral("Table ") + tableName +
           QStringLiteral(
               " is no longer available, it has not been reserved for this reservation.");
}

} // namespace mesalto::TableAssignment
