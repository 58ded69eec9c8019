#pragma once

#include <QString>

namespace mesalto {

class Database;

// Puts one trigger of table aside for the rest of the caller's transaction, for work that
// writes many rows and does the trigger's work once at its end. On a server the trigger is
// disabled: other terminals go on reading the table, and their writes to it wait for the
// transaction (a dropped trigger would hold their reads too). On a file it is dropped. Gives
// the statement that brings it back, or nothing when there is no such trigger; a rollback
// brings it back by itself.
QString putTriggerAside(Database& db, const QString& trigger, const QString& table);

} // namespace mesalto
