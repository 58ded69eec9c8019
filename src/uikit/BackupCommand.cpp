/*
 * Asks for a target file and stops on a cancel or an empty name. Otherwise it hands the copy to
 * ReservationBook::backup and shows the result's message, as information or as an error depending
 * on result.ok.
 */
#include "uikit/BackupCommand.h"

#include "data/ReservationBook.h"
#include "uikit/FileDialogs.h"
#include "uikit/Prompter.h"

namespace mesalto {

void runBackupCommand(QWidget* parent, Database& db) {
    const std::optional<QString> target = FileDialogs::saveFileName(
        parent, QStringLiteral("Backup Database"), QStringLiteral("Database backup (*.sqlite)"));
    if (!target || target->isEmpty())
        return;
    const ReservationBook::BackupResult result = ReservationBook::backup(db, *target);
    if (result.ok)
        Prompter::information(parent, result.message);
    else
        Prompter::error(parent, result.message);
}

} // namespace mesalto
