#pragma once

#include <QString>

namespace mesalto {

class Database;

// Moving a booking on the timeline: to another time (its length kept), to another table (its
// other tables kept), its end alone, or several at once (a bar dropped on another row at
// another time). The booking's tables at the new time are tested by the occupancy rule and
// everything is stored in one serialised transaction, as the table chooser stores
// (TableAssignment), so that two terminals cannot double book through it. All or nothing.
namespace TimelineMove {

// The shortest a booking can be made.
constexpr int ShortestMinutes = 15;

struct Request {
    qint64 reservationId = 0;
    int shiftMinutes = 0;   // start and end move together
    int stretchMinutes = 0; // the end alone moves
    // The bar's table and where it goes (0: the Unassigned lane). Equal: no table change.
    qint64 fromTableId = 0;
    qint64 toTableId = 0;
};

struct Result {
    enum Outcome { Stored, Unchanged, Refused };
    Outcome outcome = Unchanged;
    QString message; // why it was refused
    // The table that is taken, and by whom and when (empty unless taken).
    QString takenTable;
    QString holder;
    QString heldFrom;
    QString heldTo;

    bool stored() const { return outcome == Stored; }
};

Result apply(Database& db, const Request& request);

} // namespace TimelineMove
} // namespace mesalto
