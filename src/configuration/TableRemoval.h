#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace mesalto {

class Database;

// Deleting a table takes every reservation that used it along. A table that a future
// booking still needs is kept; past bookings go only after the user agrees, because
// they count in the reports.
namespace TableRemoval {

inline constexpr const char* BlockedTitle = "Cannot delete table.";
inline constexpr const char* ConfirmTitle = "Confirm table deletion.";
inline constexpr const char* ConfirmText =
    "Deleting this table will also remove all past reservations. This would affect historic "
    "reports. Are you sure you want to delete this table?";

struct Check {
    enum Kind {
        Free,         // no question needed
        NeedsConfirm, // past reservations would go: ask first
        Blocked,      // a reservation from today on that is not cancelled uses the table
    } kind = Free;
    QStringList futureLines; // "date (guests)" per blocking reservation
    QStringList combinations; // names of the saved combinations the table is a member of
    // The text of the refusal (Blocked only).
    QString blockedMessage() const;
    // The question asked before a table that is part of combinations goes (with them).
    QString combinationsQuestion() const;
};

// What removing the table would mean, as of today.
Check check(Database& db, qint64 tableId, const QDate& today);

// Deletes the table, its block memberships, the combinations it is in, every reservation that used it, with all
// of those reservations' table links, in one transaction.
void removeTable(Database& db, qint64 tableId);
// The same deletion inside a transaction the caller holds.
void deleteTableRows(Database& db, qint64 tableId);

} // namespace TableRemoval
} // namespace mesalto
