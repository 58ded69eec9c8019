#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace mesalto {

class Database;

// Replacing a reservation's tables with the ones staff picked.
namespace TableAssignment {

struct PickedTable {
    qint64 id = 0;
    QString name;
};

struct Result {
    QList<PickedTable> stored;  // assigned, in the order picked
    QList<PickedTable> refused; // taken meanwhile by another reservation
};

// Removes every table of the reservation and assigns the picked ones, each tested again
// over the interval from start for diningMinutes; a table taken meanwhile is left out and
// the others are still stored. One transaction.
Result replace(Database& db, qint64 reservationId, const QDate& date, const QTime& start,
               int diningMinutes, qint64 venueId, const QList<PickedTable>& picked);

// Replaces the reservation's tables with the picked ones as they stand, without testing
// them again (the picture plan decides what is free once, when it opens). One transaction.
QList<PickedTable> replaceAsPicked(Database& db, qint64 reservationId,
                                   const QList<PickedTable>& picked);

// The message for a table left out by replace().
QString refusedText(const QString& tableName);

} // namespace TableAssignment
} // namespace mesalto
