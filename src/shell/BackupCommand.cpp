/*
 * Carries out the File menu's backup and restore commands. Each one asks for a file through a
 * dialog, runs the matching ReservationBook call under a busy cursor, and shows the result's
 * message as information on success or as an error otherwise. Backup records where it wrote in the
 * settings. Restore asks for confirmation first and returns whether the book was replaced.
 */
#include "shell/BackupCommand.h"

#include "data/Database.h"
#include "data/ReservationBook.h"
#include "data/StoredSettings.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileDialogs.h"
#include "uikit/Prompter.h"

#include <QFileInfo>

namespace mesalto {

namespace {
// Used for a local book's backup and for every restore; only a backup from a server book is
// offered the dump filter.
const QString BackupFilter = QStringLiteral("Database backup (*.sqlite)");
// pg_dump's custom format, read back by pg_restore.
const QString ServerBackupFilter = QStringLiteral("PostgreSQL dump (*.dump)");
} // namespace

void runBackupCommand(QWidget* parent, Database& db, StoredSettings* settings) {
    const std::optional<QString> target =
        FileDialogs::saveFileName(parent, QStringLiteral("Backup Database"),
                                  db.isServer() ? ServerBackupFilter : BackupFilter);
    // A cancelled dialog or an empty name leaves the book untouched and shows nothing.
    if (!target || target->isEmpty())
        return;
    ReservationBook::BackupResult result;
    {
        // Scoped in its own block so the cursor is back to normal before the message box opens.
        const BusyCursor busy;
        result = ReservationBook::backup(db, *target);
    }
    if (result.ok) {
        // Stored as an absolute path, so the damage notice can name the backup whatever the
        // working folder is later.
        if (settings)
            settings->setLastBackup(QFileInfo(*target).absoluteFilePath());
        Prompter::information(parent, result.message);
    } else {
        Prompter::error(parent, result.message);
    }
}

bool runRestoreCommand(QWidget* parent, Database& db) {
    const std::optional<QString> source =
        FileDialogs::openFileName(parent, QStringLiteral("Restore Database"), BackupFilter);
    if (!source || source->isEmpty())
        return false;
    // Worked out before the question, so the prompt names where the current book will be kept and
    // restore is given that same name.
    const QString kept = ReservationBook::beforeRestoreName(db.filePath());
    if (Prompter::question(
            parent, QStringLiteral("Replace the reservation book with the backup ") + *source +
                        QStringLiteral("?\n\nEverything entered since that backup was "
                                       "made will be gone from the book. The book in use "
                                       "now is kept as ") +
                        kept + QStringLiteral(".")) != Prompter::Yes)
        return false;
    ReservationBook::BackupResult result;
    {
        const BusyCursor busy;
        result = ReservationBook::restore(db, *source, kept);
    }
    if (result.ok)
        Prompter::information(parent, result.message);
    else
        Prompter::error(parent, result.message);
    // True only on success, which is when the caller reloads its screens.
    return result.ok;
}

} // namespace mesalto
