#include "data/SerialisedTransaction.h"

#include "data/Database.h"

#include <algorithm>

namespace mesalto {

SerialisedTransaction::SerialisedTransaction(Database& db, std::source_location where)
    : m_db(db) {
    if (m_db.isServer())
        m_db.beginTransaction(where);
    else
        // The write lock at once, not at the first write: a second terminal's test waits here
        // instead of reading what the first is about to change.
        m_db.exec(QStringLiteral("BEGIN IMMEDIATE"), {}, where);
}

SerialisedTransaction::~SerialisedTransaction() {
    if (!m_done)
        m_db.rollback();
}

void SerialisedTransaction::lockTables(QList<qint64> tableIds, std::source_location where) {
    if (!m_db.isServer())
        return; // the file is locked as a whole already
    std::sort(tableIds.begin(), tableIds.end());
    tableIds.erase(std::unique(tableIds.begin(), tableIds.end()), tableIds.end());
    if (tableIds.isEmpty())
        return;
    QString marks = QStringLiteral("?");
    QVariantList values{tableIds.first()};
    for (qsizetype i = 1; i < tableIds.size(); ++i) {
        marks += QStringLiteral(", ?");
        values << tableIds.at(i);
    }
    m_db.exec(QStringLiteral("SELECT ID FROM \"Table\" WHERE ID IN (") + marks +
                  QStringLiteral(") ORDER BY ID FOR UPDATE"),
              values, where);
}

void lockReservationsInOrder(Database& db, const QString& condition, const QVariantList& values,
                             std::source_location where) {
    if (!db.isServer())
        return;
    db.exec(QStringLiteral("SELECT ID FROM Reservation WHERE ") + condition +
                QStringLiteral(" ORDER BY ID FOR UPDATE"),
            values, where);
}

void SerialisedTransaction::lockRow(LockedRow row, qint64 id, std::source_location where) {
    if (!m_db.isServer())
        return; // the file is locked as a whole already
    const QString sql =
        row == LockedRow::WaitingParty
            ? QStringLiteral("SELECT ID FROM WaitingParty WHERE ID = ? FOR UPDATE")
            : QStringLiteral("SELECT ID FROM StandbyRequest WHERE ID = ? FOR UPDATE");
    m_db.exec(sql, {id}, where);
}

void SerialisedTransaction::commit(std::source_location where) {
    m_db.commit(where);
    m_done = true;
}

} // namespace mesalto
