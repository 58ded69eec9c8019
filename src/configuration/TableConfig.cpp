/*
 * Lists tables for the configuration screens and adds new ones. tables() joins each table to its
 * venue and sorts by venue name, then table name, both caseless, with the id breaking ties.
 * addTable() checks the name and covers before it opens a transaction, then writes the table row
 * and its block link together.
 */
#include "configuration/TableConfig.h"

#include "data/Database.h"

namespace mesalto::TableConfig {

ListEntries tables(Database& db) {
    ListEntries list;
    const SqlDialect& sql = db.dialect();
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT \"Table\".ID, \"Table\".Name, Venue.Name AS vname "
                       "FROM \"Table\", Venue WHERE \"Table\".VenueID = Venue.ID ORDER BY ") +
        sql.caselessAscending(QStringLiteral("Venue.Name")) + QStringLiteral(", ") +
        sql.caselessAscending(QStringLiteral("\"Table\".Name")) +
        QStringLiteral(", \"Table\".ID"));
    while (q.next()) {
        list.append({q.value(0).toLongLong(),
                     q.value(1).toString() + QStringLiteral(" (") + q.value(2).toString() + u')'});
    }
    return list;
}

std::optional<int> parseCovers(const QString& text) {
    bool ok = false;
    const int covers = text.trimmed().toInt(&ok);
    // toInt fails on empty or non-numeric text, so "" and "4a" give nullopt, " 6 " gives 6, and
    // "-1" parses but is refused by the sign check.
    if (!ok || covers < 0)
        return std::nullopt;
    return covers;
}

AddResult addTable(Database& db, const NewTable& table) {
    if (table.name.isEmpty())
        return {AddResult::Name, QString::fromLatin1(NoName)};
    const std::optional<int> covers = parseCovers(table.coversText);
    if (!covers)
        return {AddResult::Covers, QString::fromLatin1(BadCovers)};

    Transaction transaction(db);
    const qint64 id = db.insert(
        QStringLiteral(
            "INSERT INTO \"Table\" (Name, Comments, TotalCovers, VenueID) VALUES (?, ?, ?, ?)"),
        {table.name, table.comments, *covers,
         table.venueId > 0 ? QVariant(table.venueId) : QVariant()});
    // The new table joins block 1 inside the same transaction, so a failed insert leaves neither
    // row behind.
    db.insert(QStringLiteral("INSERT INTO Table_TableBlock (TableID, TableBlockID) VALUES (?, 1)"),
              {id});
    transaction.commit();
    return {AddResult::None, QString(), id};
}

} // namespace mesalto::TableConfig
