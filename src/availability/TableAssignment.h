#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>

namespace mesalto {

class Database;

// Giving tables to a reservation. Every way of doing it (the list chooser, both floor plans,
// completion, the time taken from the alternative times) tests the tables again and stores
// them in one serialised transaction (SerialisedTransaction): when two terminals give the same
// table to overlapping reservations at once, exactly one gets it and the other is told it is
// no longer available.
namespace TableAssignment {

struct PickedTable {
    qint64 id = 0;
    QString name;
};

struct Result {
    QList<PickedTable> stored;  // assigned, in the order picked
    QList<PickedTable> refused; // taken meanwhile by another reservation
};

// Where the picked tables are wanted: the interval from start for diningMinutes on date, in
// the venue.
struct Placement {
    QDate date;
    QTime start;
    int diningMinutes = 0;
    qint64 venueId = 0;
};

// Removes every table of the reservation and assigns the picked ones, each tested again over
// the placement; a table taken meanwhile is left out and the others are still stored.
// moveReservation also rewrites the reservation's start and end to the placement (end =
// start + diningMinutes - 1 minute) in the same transaction, for a time taken from the
// alternative times.
Result replace(Database& db, qint64 reservationId, const Placement& placement,
               const QList<PickedTable>& picked, bool moveReservation = false);

// The same for a pick that holds a table combination: every picked table is tested first and
// either all of them are assigned or, when any is taken meanwhile, nothing changes at all
// (the reservation keeps its tables and time) and refused names the tables taken.
Result replaceAllOrNone(Database& db, qint64 reservationId, const Placement& placement,
                        const QList<PickedTable>& picked, bool moveReservation = false);

// Runs write (which changes the reservation's start, end or status) and then tests each of
// the reservation's tables again over its stored interval, all in one serialised
// transaction. A table another reservation holds by then is released and given back, so
// that no table is ever held twice. write may be empty.
QList<PickedTable> rewriteKeepingTables(Database& db, qint64 reservationId,
                                        const std::function<void()>& write);

// The message for a table refused or released.
QString refusedText(const QString& tableName);

} // namespace TableAssignment
} // namespace mesalto
