#pragma once

#include <QString>

namespace mesalto {

class Database;
class StoredSettings;

// Finding, opening and copying the reservation book file.
namespace ReservationBook {

// The per-user data folder used when no DBPath is stored, ending with "/".
QString defaultFolder();

// The folder the book is looked for in, ending with a separator. A stored DBPath without
// a trailing separator is repaired once with "/" and stored back.
QString resolveFolder(StoredSettings& settings, const QString& fallbackFolder = defaultFolder());

// Opens the book. With no DBPath stored, a missing book in the default folder is created
// from the schema and reference rows (the book that comes with the program). On failure
// gives the message to show: "Unable to open database " + folder + file name.
bool open(Database& db, StoredSettings& settings, QString* failureMessage,
          const QString& fallbackFolder = defaultFolder());

struct BackupResult {
    bool ok = false;
    QString message; // the exact text to show
};

// Copies the book byte for byte to target, with the connection closed meanwhile and
// reopened after. The target is replaced atomically: a failure leaves any old file there.
BackupResult backup(Database& db, const QString& target);

} // namespace ReservationBook
} // namespace mesalto
