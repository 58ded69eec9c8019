#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <source_location>

namespace mesalto {

class Database;

// A transaction for a test-then-store that must not interleave with the same work on another
// terminal (giving tables to a reservation): whoever comes second waits until the first has
// committed, then tests against what the first stored.
//
// On a file the whole book is locked for writing from the start (BEGIN IMMEDIATE). On a
// server only the Table rows named by lockTables() are held (SELECT ... FOR UPDATE), in id
// order, so that two terminals locking overlapping sets never wait on each other crosswise.
// Either way: open it, lock the tables concerned, test, write, commit. Rolled back unless
// committed.
class SerialisedTransaction {
public:
    explicit SerialisedTransaction(Database& db,
                                   std::source_location where = std::source_location::current());
    ~SerialisedTransaction();
    SerialisedTransaction(const SerialisedTransaction&) = delete;
    SerialisedTransaction& operator=(const SerialisedTransaction&) = delete;

    // Holds the tables until commit or rollback. Call it before testing them.
    void lockTables(QList<qint64> tableIds,
                    std::source_location where = std::source_location::current());
    // The rows that work done once however many terminals try it holds first.
    enum class LockedRow { WaitingParty, StandbyRequest };
    // Holds one such row until commit or rollback (a waiting party seated, a standby request
    // booked). Call it before the tables are locked.
    void lockRow(LockedRow row, qint64 id,
                 std::source_location where = std::source_location::current());
    void commit(std::source_location where = std::source_location::current());

private:
    Database& m_db;
    bool m_done = false;
};

// Inside a transaction, before statements that change many reservations at once: on a server
// takes the rows of the reservations meeting condition (a fixed WHERE clause of the program
// over Reservation, its values bound) in id order, so that two terminals changing overlapping
// sets wait for each other instead of holding rows crosswise (a deadlock). Nothing on a file,
// which is locked as a whole.
void lockReservationsInOrder(Database& db, const QString& condition, const QVariantList& values,
                             std::source_location where = std::source_location::current());

} // namespace mesalto
