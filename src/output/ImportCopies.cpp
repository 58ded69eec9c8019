/*
 * Gathers an import's rows into CopyRows buffers, one per table and column list, and sends them
 * with the database's COPY once about 4 MiB has gathered, or when send() is called. add() first
 * numbers a row when asked, taking the number from a per-table pool that is filled from the
 * table's serial sequence a block at a time. send() walks the tables in the order given at
 * construction, so parent rows reach the server before the rows that point at them. m_gathered
 * counts the bytes of text added since the last send.
 */
#include "output/ImportCopies.h"

#include "data/Database.h"

#include <QSqlQuery>
#include <algorithm>

namespace mesalto {

namespace {

// Enough to keep the server busy between round trips, little enough to hold in memory.
constexpr qsizetype SendAt = 4 << 20;
// Numbers taken from a table's counter at a time.
constexpr int NumbersAtOnce = 1000;

} // namespace

ImportCopies::ImportCopies(Database& db, const QStringList& tablesInOrder)
    : m_db(db)
    , m_tables(tablesInOrder) {}

qint64 ImportCopies::add(const QString& table, const QStringList& columns,
                         const QVariantList& values, bool numbered) {
    const qint64 number = numbered ? nextNumber(table) : 0;
    // The ID column leads a numbered row, so numbered and unnumbered rows of one table have
    // different column lists and gather in separate groups.
    const QStringList written = numbered ? QStringList{QStringLiteral("ID")} + columns : columns;
    auto pending = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
        return p.table == table && p.columns == written;
    });
    if (pending == m_pending.end()) {
        m_pending.push_back({table, written, {}});
        pending = std::prev(m_pending.end());
    }
    // Only the growth of this group's text is counted, so m_gathered holds the bytes added since
    // the last send across every group.
    const qsizetype before = pending->rows.text().size();
    pending->rows.add(numbered ? QVariantList{number} + values : values);
    m_gathered += pending->rows.text().size() - before;
    // Reaching the threshold sends every table's rows, not only this table's.
    if (m_gathered >= SendAt)
        send();
    return number;
}

void ImportCopies::send() {
    // Only the tables named at construction are sent, in that order, whatever order the rows were
    // added in.
    for (const QString& table : std::as_const(m_tables)) {
        for (Pending& pending : m_pending) {
            if (pending.table != table || pending.rows.isEmpty())
                continue;
            m_db.copyIn(pending.table, pending.columns, pending.rows.text());
            pending.rows.clear();
        }
    }
    m_gathered = 0;
}

qint64 ImportCopies::nextNumber(const QString& table) {
    auto numbers = std::find_if(m_numbers.begin(), m_numbers.end(),
                                [&](const Numbers& n) { return n.table == table; });
    if (numbers == m_numbers.end()) {
        m_numbers.push_back({table, {}});
        numbers = std::prev(m_numbers.end());
    }
    if (numbers->free.isEmpty()) {
        // One round trip takes NumbersAtOnce (1000) values from the table's id sequence.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, 'id')) "
                                               "FROM generate_series(1, ?)"),
                                {table, NumbersAtOnce});
        while (q.next())
            numbers->free.append(q.value(0).toLongLong());
        // The list is reversed so that takeLast hands the numbers out in the order the sequence
        // gave them: 7, 8, 9 become 9, 8, 7, and 7 comes out first.
        std::reverse(numbers->free.begin(), numbers->free.end());
    }
    return numbers->free.takeLast();
}

} // namespace mesalto
