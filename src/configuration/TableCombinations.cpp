/*
 * Manages combinations of tables that are booked together as one, each with a venue, seats and a
 * party range. Combinations are stored in TableCombination and their tables in
 * TableCombinationMember. list reads the combinations, then their members in a second query, and
 * joins the two in memory by id. problem checks an entry before save writes it with its members in
 * one transaction. groupsAmong and namesForTable start from tables, and deleteForTable clears a
 * table's combinations.
 */
#include "configuration/TableCombinations.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QHash>
#include <QSet>

namespace mesalto::TableCombinations {

// venueId 0 means every venue: both queries then drop their venue filter and bind no values.
QList<TableCombination> list(Database& db, qint64 venueId) {
    QList<TableCombination> combinations;
    // Maps a combination id to its position in combinations, so each member row from the second
    // query is attached without a search.
    QHash<qint64, int> index;
    const QString filter = venueId != 0 ? QStringLiteral(" WHERE VenueID = ?") : QString();
    const QVariantList values = venueId != 0 ? QVariantList{venueId} : QVariantList{};
    QSqlQuery rows =
        db.exec(QStringLiteral("SELECT ID, Name, VenueID, Seats, MinParty, MaxParty "
                               "FROM TableCombination") +
                    filter + QStringLiteral(" ORDER BY ") +
                    db.dialect().caselessAscending(QStringLiteral("Name")) + QStringLiteral(", ID"),
                values);
    while (rows.next()) {
        TableCombination combination;
        combination.id = rows.value(0).toLongLong();
        combination.name = DateFormats::Nz(rows.value(1));
        combination.venueId = rows.value(2).toLongLong();
        combination.seats = rows.value(3).toInt();
        combination.minParty = rows.value(4).toInt();
        combination.maxParty = rows.value(5).toInt();
        index.insert(combination.id, int(combinations.size()));
        combinations.append(combination);
    }
    // With no combinations there is nothing to attach members to, so the member query is skipped.
    if (combinations.isEmpty())
        return combinations;
    // Members are ordered by table name, then id. Each combination's members and memberNames
    // therefore come out in that order and stay matched index for index.
    QSqlQuery members = db.exec(
        QStringLiteral("SELECT m.CombinationID, t.ID, t.Name FROM TableCombinationMember m "
                       "JOIN TableCombination c ON c.ID = m.CombinationID "
                       "JOIN \"Table\" t ON t.ID = m.TableID") +
            (venueId != 0 ? QStringLiteral(" WHERE c.VenueID = ?") : QString()) +
            QStringLiteral(" ORDER BY ") +
            db.dialect().caselessAscending(QStringLiteral("t.Name")) + QStringLiteral(", t.ID"),
        values);
    while (members.next()) {
        const auto found = index.constFind(members.value(0).toLongLong());
        if (found == index.cend())
            continue;
        TableCombination& combination = combinations[*found];
        combination.members << members.value(1).toLongLong();
        combination.memberNames << DateFormats::Nz(members.value(2));
    }
    return combinations;
}

// Runs the checks in a fixed order and returns the first failing message, or an empty string when
// all pass. Repeated member ids count once. Example: seats 6, minParty 2 and maxParty 8 pass the
// range check but fail because 8 is more than 6.
QString problem(Database& db, const TableCombination& combination) {
    if (combination.name.trimmed().isEmpty())
        return QStringLiteral("Please enter a name for the combination.");
    if (combination.venueId == 0)
        return QStringLiteral("Please select the venue of the combination.");
    const QSet<qint64> distinct(combination.members.cbegin(), combination.members.cend());
    if (distinct.size() < 2)
        return QStringLiteral("Please select at least two tables to combine.");
    // One query per distinct table. A table id with no row gives an invalid variant and fails like
    // a table of another venue.
    for (qint64 table : distinct) {
        const QVariant venue =
            db.scalar(QStringLiteral("SELECT VenueID FROM \"Table\" WHERE ID = ?"), {table});
        if (!venue.isValid() || venue.toLongLong() != combination.venueId)
            return QStringLiteral("Every table of a combination must belong to its venue.");
    }
    if (combination.seats < 1)
        return QStringLiteral("Please enter the seats the combined tables give.");
    if (combination.minParty < 1 || combination.maxParty < combination.minParty)
        return QStringLiteral(
            "The smallest party must be at least 1 and no larger than the largest party.");
    if (combination.maxParty > combination.seats)
        return QStringLiteral("The largest party cannot be more than the seats.");
    // The match ignores case and the entry's surrounding blanks. The entry's own id is excluded,
    // so an edit that keeps its name passes.
    const QVariant sameName = db.scalar(
        QStringLiteral("SELECT ID FROM TableCombination WHERE VenueID = ? AND lower(Name) = "
                       "lower(?) AND ID <> ?"),
        {combination.venueId, combination.name.trimmed(), combination.id});
    if (sameName.isValid() && !sameName.isNull())
        return QStringLiteral("A combination of this name already exists in this venue.");
    return {};
}

// An id of 0 inserts a new combination. Any other id updates the row and deletes its member rows,
// which are then written afresh, so the stored members match the entry, with repeats written once.
// problem is not run here. Returns the new or given id.
qint64 save(Database& db, const TableCombination& combination) {
    Transaction transaction(db);
    qint64 id = combination.id;
    const QVariantList fields{combination.name.trimmed(), combination.venueId, combination.seats,
                              combination.minParty, combination.maxParty};
    if (id == 0) {
        id = db.insert(QStringLiteral("INSERT INTO TableCombination (Name, VenueID, Seats, "
                                      "MinParty, MaxParty) VALUES (?, ?, ?, ?, ?)"),
                       fields);
    } else {
        db.change(QStringLiteral("UPDATE TableCombination SET Name = ?, VenueID = ?, Seats = ?, "
                                 "MinParty = ?, MaxParty = ? WHERE ID = ?"),
                  fields + QVariantList{id});
        db.change(QStringLiteral("DELETE FROM TableCombinationMember WHERE CombinationID = ?"),
                  {id});
    }
    QSet<qint64> seen;
    for (qint64 table : combination.members) {
        if (seen.contains(table))
            continue;
        seen.insert(table);
        db.insert(QStringLiteral(
                      "INSERT INTO TableCombinationMember (CombinationID, TableID) VALUES (?, ?)"),
                  {id, table});
    }
    transaction.commit();
    return id;
}

void remove(Database& db, qint64 combinationId) {
    // commit is reached only after both deletes have returned, so the combination and its member
    // rows are removed in one transaction.
    Transaction transaction(db);
    db.change(QStringLiteral("DELETE FROM TableCombinationMember WHERE CombinationID = ?"),
              {combinationId});
    db.change(QStringLiteral("DELETE FROM TableCombination WHERE ID = ?"), {combinationId});
    transaction.commit();
}

ListEntries venueTables(Database& db, qint64 venueId) {
    ListEntries tables;
    QSqlQuery rows =
        db.exec(QStringLiteral("SELECT ID, Name, TotalCovers FROM \"Table\" "
                               "WHERE VenueID = ? ORDER BY ") +
                    db.dialect().caselessAscending(QStringLiteral("Name")) + QStringLiteral(", ID"),
                {venueId});
    // An entry reads like "T4 (4 seats)", built from the table's Name and TotalCovers.
    while (rows.next())
        tables.append({rows.value(0).toLongLong(),
                       DateFormats::Nz(rows.value(1)) +
                           QStringLiteral(" (%1 seats)").arg(rows.value(2).toInt())});
    return tables;
}

QString describe(const TableCombination& combination) {
    return combination.name + QStringLiteral(": ") + combination.tablesText() +
           QStringLiteral(", seats %1, parties %2 to %3")
               .arg(combination.seats)
               .arg(combination.minParty)
               .arg(combination.maxParty);
}

// For each combination of the venue, gives the positions in tableIds of its members that are
// present, keeping only groups of two or more. Example: tableIds [5, 7, 9] and a combination of
// tables 7, 9 and 11 give the group [1, 2]. A combination of 9 and 11 gives [2] and is dropped.
QList<QList<int>> groupsAmong(Database& db, qint64 venueId, const QList<qint64>& tableIds) {
    QList<QList<int>> groups;
    for (const TableCombination& combination : list(db, venueId)) {
        QList<int> group;
        for (qint64 member : combination.members) {
            const qsizetype position = tableIds.indexOf(member);
            if (position >= 0)
                group << int(position);
        }
        if (group.size() > 1)
            groups << group;
    }
    return groups;
}

QStringList namesForTable(Database& db, qint64 tableId) {
    QStringList names;
    QSqlQuery rows = db.exec(
        QStringLiteral("SELECT c.Name FROM TableCombination c WHERE c.ID IN "
                       "(SELECT CombinationID FROM TableCombinationMember WHERE TableID = ?) "
                       "ORDER BY ") +
            db.dialect().caselessAscending(QStringLiteral("c.Name")) + QStringLiteral(", c.ID"),
        {tableId});
    while (rows.next())
        names << DateFormats::Nz(rows.value(0));
    return names;
}

// Deletes every combination containing the table, then every member row left without a
// combination, which also removes the other tables' places in those combinations. The order
// matters: the first delete finds the combinations through the member rows, so those rows must
// still be there.
void deleteForTable(Database& db, qint64 tableId) {
    const QString used =
        QStringLiteral("SELECT CombinationID FROM TableCombinationMember WHERE TableID = ?");
    db.change(QStringLiteral("DELETE FROM TableCombination WHERE ID IN (") + used + u')',
              {tableId});
    db.change(QStringLiteral("DELETE FROM TableCombinationMember WHERE CombinationID NOT IN "
                             "(SELECT ID FROM TableCombination)"));
}

} // namespace mesalto::TableCombinations
