#pragma once

#include "configuration/ListEntry.h"

#include <QDate>
#include <QPair>
#include <QSet>
#include <optional>

namespace mesalto {

class Database;

// A named group of tables with the dates, service periods and reservation length in which
// its tables may be booked. Only tables of an enabled block can be booked.
struct TableBlock {
    qint64 id = -1;
    QString name;
    bool enabled = true;
    bool allDates = true;
    QDate fromDate;
    QDate toDate;
    bool availBreak = true;
    bool availLunch = true;
    bool availDinner = true;
    int duration = 0; // minutes; 0 = the normal dining length
};

namespace TableBlocks {

// Every new table is put into this block; it is not edited in the block list.
inline constexpr qint64 DefaultBlockId = 1;
inline constexpr const char* DefaultBlockName = "Default Table Block";

inline constexpr const char* NothingToEdit =
    "No Table Block has been selected to edit. Please select a Table Block and try again.";
inline constexpr const char* NothingToRemove = "Please select a Table Block to remove.";
inline constexpr const char* ConfirmRemove =
    "Are you sure you want to delete this Table Block? The tables allocated to it will not be "
    "deleted.";
inline constexpr const char* NoName = "Please enter a Table Block name to continue.";
inline constexpr const char* NotFound = "Record not found.";

struct BlockEntry {
    qint64 id = -1;
    QString name;
    bool enabled = false;
};

// The blocks staff edit, by name; the default block is left out.
QList<BlockEntry> editableBlocks(Database& db);
void setEnabled(Database& db, qint64 blockId, bool enabled);

// The reservation lengths a block can set: text shown and minutes, "Default" (0) first.
QList<QPair<QString, int>> durationChoices();

std::optional<TableBlock> load(Database& db, qint64 blockId);
// A new block is enabled. The two dates are stored even for a block on all dates.
qint64 insert(Database& db, const TableBlock& block);
// Changes everything but the enabled state.
void update(Database& db, const TableBlock& block);
// The block's membership rows stay; they no longer make their tables bookable.
void remove(Database& db, qint64 blockId);

// "Default Table Block" first, then the other blocks by name.
ListEntries blocksForAssignment(Database& db);
// Tables of the block.
QSet<qint64> members(Database& db, qint64 blockId);
void assign(Database& db, qint64 tableId, qint64 blockId);
void unassign(Database& db, qint64 tableId, qint64 blockId);

} // namespace TableBlocks
} // namespace mesalto
