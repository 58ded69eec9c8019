#pragma once

class QWidget;

namespace mesalto {

class Database;

// File, "Backup Database...": asks for the file name, copies the book there and says how
// it went. A cancelled dialog does nothing.
void runBackupCommand(QWidget* parent, Database& db);

} // namespace mesalto
