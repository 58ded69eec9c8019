#pragma once

#include "configuration/ListEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mesalto {

class Database;

// Tables pushed together for a large party, saved once and offered as one choice: which
// tables of a venue join, the seats they give together (which may differ from the sum of
// their own) and the smallest and largest party they are offered for.
struct TableCombination {
    qint64 id = 0;
    QString name;
    qint64 venueId = 0;
    int seats = 0;
    int minParty = 1;
    int maxParty = 1;
    QList<qint64> members;   // table ids, in table name order when read
    QStringList memberNames; // read only, same order as members
    // "4 + 5": the member tables' names as staff see the combination in lists.
    QString tablesText() const { return memberNames.join(QStringLiteral(" + ")); }
};

namespace TableCombinations {

// The combinations of the venue (every venue for 0), by name.
QList<TableCombination> list(Database& db, qint64 venueId = 0);

// Why the combination cannot be saved as it stands, or an empty text when it can.
QString problem(Database& db, const TableCombination& combination);

// Saves a new (id 0) or changed combination with its members in one transaction and gives
// its id. Throws nothing for a valid combination; check problem() first.
qint64 save(Database& db, const TableCombination& combination);

void remove(Database& db, qint64 combinationId);

// The tables of the venue that may be combined, by name: "4 (4 seats)".
ListEntries venueTables(Database& db, qint64 venueId);
// How the combination reads in the configuration list: "Window: 4 + 5, seats 10, parties 7-10".
QString describe(const TableCombination& combination);

// The venue's combinations as positions in tableIds (a plan's tables in its own order), one
// list per combination with at least two members there, for framing them together.
QList<QList<int>> groupsAmong(Database& db, qint64 venueId, const QList<qint64>& tableIds);

// The names of the combinations a table is a member of, by name.
QStringList namesForTable(Database& db, qint64 tableId);
// Deletes the combinations a table is a member of, inside a transaction the caller holds.
void deleteForTable(Database& db, qint64 tableId);

} // namespace TableCombinations
} // namespace mesalto
