/*
 * Reads and writes table blocks and their table memberships with parameterised statements, one per
 * call and no transaction here. Dates go in through storedDate and come back through
 * DateFormats::ParseDate. Flags are stored as 1 or 0 through yesNo and read back as true when
 * non-zero. The default block is kept out of the editable list but put first in the assignment
 * list. Rows of Table_TableBlock link tables to blocks, and assign and unassign change one pair at
 * a time.
 */
#include "configuration/TableBlocks.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

namespace mesalto::TableBlocks {

namespace {

// An invalid date, such as an unset from or to date, is stored as NULL instead of being converted.
QVariant storedDate(const QDate& date) {
    return date.isValid() ? QVariant(DateFormats::MakeIntDate(date)) : QVariant();
}

int yesNo(bool value) {
    return value ? 1 : 0;
}

} // namespace

QList<BlockEntry> editableBlocks(Database& db) {
    QList<BlockEntry> list;
    // Names sort without regard to case, in the form the database dialect writes, and ID breaks
    // ties so blocks with equal names keep a fixed order.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Name, Enabled FROM TableBlock WHERE ID <> ? "
                                         "ORDER BY ") +
                              db.dialect().caselessAscending(QStringLiteral("Name")) +
                              QStringLiteral(", ID"),
                          {DefaultBlockId});
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0});
    return list;
}

void setEnabled(Database& db, qint64 blockId, bool enabled) {
    db.change(QStringLiteral("UPDATE TableBlock SET Enabled = ? WHERE ID = ?"),
              {yesNo(enabled), blockId});
}

QList<QPair<QString, int>> durationChoices() {
    return {{QStringLiteral("Default"), 0},       {QStringLiteral("30 minutes"), 30},
            {QStringLiteral("60 minutes"), 60},   {QStringLiteral("75 minutes"), 75},
            {QStringLiteral("90 minutes"), 90},   {QStringLiteral("120 minutes"), 120},
            {QStringLiteral("150 minutes"), 150}, {QStringLiteral("180 minutes"), 180},
            {QStringLiteral("240 minutes"), 240}};
}

// nullopt when no row has the id. Enabled is read here, but update never writes it, so it changes
// only through setEnabled.
std::optional<TableBlock> load(Database& db, qint64 blockId) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT Name, Enabled, FromDate, ToDate, AllDates, AvailBreak, AvailLunch, "
                       "AvailDinner, Duration FROM TableBlock WHERE ID = ?"),
        {blockId});
    if (!q.next())
        return std::nullopt;
    TableBlock block;
    block.id = blockId;
    block.name = q.value(0).toString();
    block.enabled = q.value(1).toInt() != 0;
    block.fromDate = DateFormats::ParseDate(q.value(2));
    block.toDate = DateFormats::ParseDate(q.value(3));
    block.allDates = q.value(4).toInt() != 0;
    block.availBreak = q.value(5).toInt() != 0;
    block.availLunch = q.value(6).toInt() != 0;
    block.availDinner = q.value(7).toInt() != 0;
    block.duration = q.value(8).toInt();
    return block;
}

qint64 insert(Database& db, const TableBlock& block) {
    // Enabled is written as a literal 1, so the enabled field of the argument has no effect on a
    // new block.
    return db.insert(
        QStringLiteral("INSERT INTO TableBlock (Name, Enabled, FromDate, ToDate, AllDates, "
                       "AvailBreak, AvailLunch, AvailDinner, Duration) "
                       "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)"),
        {block.name, storedDate(block.fromDate), storedDate(block.toDate), yesNo(block.allDates),
         yesNo(block.availBreak), yesNo(block.availLunch), yesNo(block.availDinner),
         block.duration});
}

void update(Database& db, const TableBlock& block) {
    db.change(
        QStringLiteral("UPDATE TableBlock SET Name = ?, FromDate = ?, ToDate = ?, AllDates = ?, "
                       "AvailBreak = ?, AvailLunch = ?, AvailDinner = ?, Duration = ? "
                       "WHERE ID = ?"),
        {block.name, storedDate(block.fromDate), storedDate(block.toDate), yesNo(block.allDates),
         yesNo(block.availBreak), yesNo(block.availLunch), yesNo(block.availDinner), block.duration,
         block.id});
}

void remove(Database& db, qint64 blockId) {
    db.change(QStringLiteral("DELETE FROM TableBlock WHERE ID = ?"), {blockId});
}

ListEntries blocksForAssignment(Database& db) {
    // The default block's entry uses the constant name, not its stored Name. The query then adds
    // the other blocks with the default excluded, so it appears only once.
    ListEntries list{{DefaultBlockId, QString::fromLatin1(DefaultBlockName)}};
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Name FROM TableBlock WHERE ID <> ? "
                                         "ORDER BY ") +
                              db.dialect().caselessAscending(QStringLiteral("Name")) +
                              QStringLiteral(", ID"),
                          {DefaultBlockId});
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

QSet<qint64> members(Database& db, qint64 blockId) {
    QSet<qint64> tables;
    // Because of the join with Table, a membership row whose table no longer exists is not
    // returned.
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Table\".ID FROM \"Table\", Table_TableBlock "
                                         "WHERE Table_TableBlock.TableID = \"Table\".ID "
                                         "AND Table_TableBlock.TableBlockID = ?"),
                          {blockId});
    while (q.next())
        tables.insert(q.value(0).toLongLong());
    return tables;
}

// The ids are bound twice, once as the values inserted and once for the existence test.
void assign(Database& db, qint64 tableId, qint64 blockId) {
    // One row per table and block, however often the tick is set.
    db.change(QStringLiteral("INSERT INTO Table_TableBlock (TableID, TableBlockID) SELECT ?, ? "
                             "WHERE NOT EXISTS (SELECT 1 FROM Table_TableBlock "
                             "WHERE TableID = ? AND TableBlockID = ?)"),
              {tableId, blockId, tableId, blockId});
}

// Removing a pair that is not assigned deletes nothing.
void unassign(Database& db, qint64 tableId, qint64 blockId) {
    db.change(QStringLiteral("DELETE FROM Table_TableBlock WHERE TableID = ? AND TableBlockID = ?"),
              {tableId, blockId});
}

} // namespace mesalto::TableBlocks
