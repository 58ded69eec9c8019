#pragma once

class QWidget;

namespace mesalto {

class Database;
class StoredSettings;

// File, "Backup Database...": asks for the file name, copies the book there and says how
// it went. A cancelled dialog does nothing. A successful backup is remembered in settings
// (when given) so that a damaged book can point to it.
void runBackupCommand(QWidget* parent, Database& db, StoredSettings* settings = nullptr);

// File, "Restore Database...": asks for a backup, confirms, puts it in place of the book
// and says how it went. True when the book was replaced (the caller reloads its screens).
bool runRestoreCommand(QWidget* parent, Database& db);

} // namespace mesalto
