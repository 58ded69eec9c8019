/*
 * Wires the main window's book-storage actions and provides the routines that open, switch and
 * copy the reservation book between a local file and a server. attachTo connects three
 * password-gated actions; the two copy routines return a location only when the copy succeeded and
 * the user agreed to work on it, and switchBook then opens that location. openBook runs at
 * start-up and loops until the book opens, offering a recovery route that depends on the kind of
 * failure. switchBook tries the new location on a separate Database before closing the current
 * one, and goes back to the previous book if the reopen fails.
 */
#include "shell/frmStoreCommands.h"

#include "configuration/frmAdminPromptPassword.h"
#include "data/BookChanges.h"
#include "data/BookCopy.h"
#include "data/Database.h"
#include "data/ReservationBook.h"
#include "data/StoredSettings.h"
#include "output/frmExportProgress.h"
#include "shell/frmMain.h"
#include "shell/frmStoreSettings.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileDialogs.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mesalto {

namespace {

// Copies with the progress window; the outcome is told by the caller.
BookCopy::Result copyWithProgress(QWidget* parent, Database& source, Database& target,
                                  const QString& label) {
    // The busy cursor and progress window live until copy returns.
    const BusyCursor busy;
    frmExportProgress progress(parent, label, QStringLiteral("Copy Book"));
    return BookCopy::copy(source, target, progress.callback());
}

// A copy that did not go through, in words for the user; nothing when it was cancelled.
void reportNotCopied(QWidget* parent, const QString& where, const BookCopy::Result& result) {
    // Cancelling was the user's own choice, so no error is shown for it.
    if (result.outcome == BookCopy::Outcome::Cancelled)
        return;
    Prompter::error(parent, QStringLiteral("The book was not copied to %1: %2. Nothing has "
                                           "been written there.")
                                .arg(where, result.reason));
}

} // namespace

void frmStoreCommands::attachTo(frmMain& main) {
    Database& db = main.database();
    StoredSettings& settings = main.settings();
    QAction* location = main.action(QStringLiteral("mnuFileStoreSettings"));
    QAction* toServer = main.action(QStringLiteral("mnuFileCopyToServer"));
    QAction* toFile = main.action(QStringLiteral("mnuFileCopyToFile"));
    // Store settings are always available; the two copy actions are enabled by the load step
    // below.
    location->setEnabled(true);
    // The lambdas hold main, db and settings by reference; with main as the context object, the
    // connection ends when main is destroyed.
    QObject::connect(location, &QAction::triggered, &main, [&main, &db, &settings] {
        if (!frmAdminPromptPassword::passGate(settings, &main))
            return;
        std::optional<StoreLocation> chosen = askStore(&main, settings);
        if (!chosen)
            return;
        // askStore clears filePath when the folder was left unchanged. It is filled here from the
        // current book: the default file in the resolved folder when on a server, otherwise the
        // open file's path. That path then equals the current location, and no switch happens.
        if (!chosen->isServer() && chosen->filePath.isEmpty())
            chosen->filePath = db.isServer() ? ReservationBook::resolveFolder(settings) +
                                                   QString::fromLatin1(Database::FileName)
                                             : db.filePath();
        if (!(*chosen == db.location()))
            switchBook(main, *chosen);
    });
    QObject::connect(toServer, &QAction::triggered, &main, [&main, &db, &settings] {
        if (!frmAdminPromptPassword::passGate(settings, &main))
            return;
        // copyToServer returns nothing on a cancel, a failure or a No, and then the open book
        // stays as it is.
        if (const std::optional<StoreLocation> copy = copyToServer(&main, db, settings))
            switchBook(main, *copy);
    });
    QObject::connect(toFile, &QAction::triggered, &main, [&main, &db, &settings] {
        if (!frmAdminPromptPassword::passGate(settings, &main))
            return;
        if (const std::optional<StoreLocation> copy = copyToFile(&main, db))
            switchBook(main, *copy);
    });
    // Known once the book is open, and again whenever another is opened.
    main.addLoadStep([&db, toServer, toFile] {
        // Exactly one copy action is enabled: to the server while working on a file, to a file
        // while working on a server.
        toServer->setEnabled(!db.isServer());
        toFile->setEnabled(db.isServer());
    });
}

// Each failed open either returns or changes something (a new book, a put-back, a restore or new
// settings) before the loop tries again.
bool frmStoreCommands::openBook(Database& db, StoredSettings& settings) {
    QString failure;
    while (!ReservationBook::open(db, settings, &failure)) {
        const StoreLocation location = settings.storeLocation();
        if (location.isServer() && db.lastOpenFailure() == Database::OpenFailure::NotABook) {
            // The first start against a new, empty database lays the book out there.
            if (Prompter::question(nullptr, QStringLiteral("The %1 holds no reservation book. "
                                                           "Start a new, empty book there?")
                                                .arg(location.describe())) == Prompter::Yes) {
                // On success this returns at once, without another pass through
                // ReservationBook::open.
                if (db.create(location, &failure))
                    return true;
                // This path, and a No to the question, fall through to the server settings prompt
                // at the bottom.
                Prompter::error(nullptr, ReservationBook::serverFailureText(failure));
            }
        } else if (const std::optional<ReservationBook::KeptBook> kept =
                       location.isServer() ? std::nullopt
                                           : ReservationBook::keptByRestore(
                                                 ReservationBook::resolveFolder(settings) +
                                                 QString::fromLatin1(Database::FileName))) {
            // A restore stopped half way left the book in use before it beside the missing one.
            if (Prompter::question(nullptr, kept->question()) != Prompter::Yes) {
                // Declining the put-back reports the original open failure and ends start-up.
                Prompter::error(nullptr, failure);
                return false;
            }
            // A successful put-back loops back to open the restored book.
            if (ReservationBook::putBack(*kept, &failure))
                continue;
            Prompter::error(nullptr, failure);
        } else if (!location.isServer() &&
                   db.lastOpenFailure() == Database::OpenFailure::Missing &&
                   !QFileInfo(ReservationBook::resolveFolder(settings) +
                              QString::fromLatin1(Database::FileName))
                        .isDir()) {
            // The ways back, offered in the message itself.
            const QString book =
                ReservationBook::resolveFolder(settings) + QString::fromLatin1(Database::FileName);
            // Without a known backup the choices are Book Location (0) and Quit (1); with one they
            // are Book Location (0), Restore (1) and Quit (2).
            const QString backup = ReservationBook::backupNamed(settings.lastBackup());
            QStringList choices{QStringLiteral("&Book Location...")};
            QString text = failure + QStringLiteral("\n\nChoose the folder the book is in");
            if (!backup.isEmpty()) {
                choices << QStringLiteral("&Restore Last Backup");
                text += QStringLiteral(", put the last backup made from this program in its place (") +
                        backup + QStringLiteral("),");
            }
            // With a backup the text ends "...(path), or quit."; without one it ends "...the book
            // is in, or quit."
            text += backup.isEmpty() ? QStringLiteral(", or quit.") : QStringLiteral(" or quit.");
            choices << QStringLiteral("&Quit");
            const int chosen = Prompter::choose(nullptr, text, choices);
            if (chosen == 0) {
                // Cancelling the location dialog ends start-up.
                const std::optional<StoreLocation> where = askStore(nullptr, settings);
                if (!where)
                    return false;
                settings.setStoreLocation(*where);
                continue;
            }
            // The backup check keeps index 1 from meaning Restore when it is the Quit button.
            if (chosen == 1 && !backup.isEmpty()) {
                // A failed restore is reported, and the loop tries to open again either way.
                if (!ReservationBook::restoreMissing(settings.lastBackup(), book, &failure))
                    Prompter::error(nullptr, failure);
                continue;
            }
            // Quit, or any other answer, ends start-up.
            return false;
        } else {
            Prompter::error(nullptr, failure);
        }
        // A server out of reach may be down for a while or mistyped: its settings are offered
        // again. A file that cannot be opened, or Cancel, ends the program as before.
        if (!location.isServer())
            return false;
        // For a server, the settings are offered again; Cancel ends start-up.
        const std::optional<StoreLocation> chosen = askStore(nullptr, settings);
        if (!chosen)
            return false;
        settings.setStoreLocation(*chosen);
    }
    return true;
}

std::optional<StoreLocation> frmStoreCommands::askStore(QWidget* parent,
                                                        StoredSettings& settings) {
    // Kept to tell afterwards whether the user changed the folder.
    const QString folder = ReservationBook::resolveFolder(settings);
    frmStoreSettings dialog(settings.storeLocation(), folder,
                            frmStoreSettings::Purpose::ChooseStore, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty filePath tells the caller that the folder is unchanged; attachTo fills it in from
    // the current book.
    StoreLocation chosen = dialog.location();
    // The folder as it was leaves DBPath as it was, stored or not.
    if (!chosen.isServer() && dialog.bookFolder() == folder)
        chosen.filePath.clear();
    return chosen;
}

bool frmStoreCommands::switchBook(frmMain& main, const StoreLocation& location) {
    Database& db = main.database();
    QString error;
    bool opens = false;
    {
        const BusyCursor busy;
        // The probe goes out of scope before the live database is touched, so a location that
        // cannot open leaves the current book untouched.
        Database probe;
        opens = probe.open(location, &error);
        if (!opens && location.isServer())
            error = ReservationBook::serverRefusalText(probe, location, error);
    }
    if (opens) {
        // Changes are followed on the connection being closed; the new book's load starts
        // following them again.
        main.bookChanges()->stop();
        const StoreLocation previous = db.location();
        db.close();
        // The probe opened but this open still failed, so the previous book is opened again and
        // its change tracking restarted.
        if (!db.open(location, &error)) {
            opens = false;
            if (location.isServer())
                error = ReservationBook::serverRefusalText(db, location, error);
            db.open(previous);
            main.bookChanges()->start();
        }
    }
    if (!opens) {
        // For a file, the message names the path in native separators; for a server, the refusal
        // text already explains itself.
        Prompter::error(&main, location.isServer()
                                   ? error
                                   : QStringLiteral("Unable to open database %1\n\n%2")
                                         .arg(QDir::toNativeSeparators(location.filePath), error));
        return false;
    }
    // The stored location changes only after a successful switch, so a failed one keeps the old
    // setting.
    main.settings().setStoreLocation(location);
    main.bookReplaced();
    return true;
}

std::optional<StoreLocation> frmStoreCommands::copyToServer(QWidget* parent, Database& db,
                                                            StoredSettings& settings) {
    // Starts from the stored location with its kind forced to Server, so its other fields prefill
    // the dialog.
    StoreLocation suggested = settings.storeLocation();
    suggested.kind = StoreLocation::Kind::Server;
    frmStoreSettings dialog(suggested, QString(), frmStoreSettings::Purpose::CopyTarget, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const StoreLocation target = dialog.location();
    const QString where = target.describe();

    Database server;
    QString error;
    bool ready = false;
    {
        const BusyCursor busy;
        // Creating comes first. If that fails, an existing book there may still take the copy, but
        // only if it holds no bookings.
        ready = server.create(target, &error);
        // A book laid there before and never used (an earlier copy that failed, or a first
        // start against the server) may take the copy; one with bookings may not.
        if (!ready && server.open(target))
            ready = !BookCopy::holdsBookings(server);
    }
    if (!ready) {
        // isOpen tells the two failures apart: an existing book with bookings, or a server that
        // could be neither created nor opened.
        Prompter::error(parent, server.isOpen()
                                    ? QStringLiteral("The book was not copied: %1 already holds "
                                                     "a reservation book. Copy it into an empty "
                                                     "database.")
                                          .arg(where)
                                    : ReservationBook::serverFailureText(error));
        return std::nullopt;
    }
    const BookCopy::Result result =
        copyWithProgress(parent, db, server, QStringLiteral("Copying the book to the server..."));
    // The target is closed whatever the outcome, before any message is shown.
    server.close();
    if (result.outcome != BookCopy::Outcome::Copied) {
        reportNotCopied(parent, where, result);
        return std::nullopt;
    }
    // Answering No keeps the copy on the server while work continues on the open file.
    if (Prompter::question(parent, QStringLiteral("The book has been copied to %1. Work on the "
                                                  "book on the server from now on?")
                                       .arg(where)) != Prompter::Yes)
        return std::nullopt;
    return target;
}

std::optional<StoreLocation> frmStoreCommands::copyToFile(QWidget* parent, Database& db) {
    const std::optional<QString> name = FileDialogs::saveFileName(
        parent, QStringLiteral("Copy Book to New File"),
        QStringLiteral("Reservation book (*.sqlite)"), QString::fromLatin1(Database::FileName));
    // No name, or an empty one, means the dialog was cancelled.
    if (!name || name->isEmpty())
        return std::nullopt;
    const QString shown = QDir::toNativeSeparators(*name);
    // A copy never goes over a file that is there, whatever the file dialog was told.
    if (QFileInfo::exists(*name)) {
        Prompter::error(parent, QStringLiteral("The book was not copied: %1 exists already. "
                                               "Choose a new file name.")
                                    .arg(shown));
        return std::nullopt;
    }
    Database file;
    QString error;
    // The create error text is not shown, only the path.
    if (!file.create(*name, &error)) {
        Prompter::error(parent, QStringLiteral("Unable to write to file ") + shown);
        return std::nullopt;
    }
    const BookCopy::Result result =
        copyWithProgress(parent, db, file, QStringLiteral("Copying the book to a file..."));
    file.close();
    if (result.outcome != BookCopy::Outcome::Copied) {
        // A partial or cancelled copy is deleted, so nothing is left at the target.
        QFile::remove(*name);
        reportNotCopied(parent, shown, result);
        return std::nullopt;
    }
    // Only a file under the book's own name can be the book of a folder.
    const QFileInfo copied(*name);
    // A copy saved under any other name, such as a backup name, is only reported and never offered
    // as the working book.
    if (copied.fileName() != QLatin1String(Database::FileName)) {
        Prompter::information(parent, QStringLiteral("The book has been copied to %1.").arg(shown));
        return std::nullopt;
    }
    if (Prompter::question(parent, QStringLiteral("The book has been copied to %1. Work on this "
                                                  "file from now on?")
                                       .arg(shown)) != Prompter::Yes)
        return std::nullopt;
    // The absolute path is stored, so the location does not depend on the working directory.
    return StoreLocation::file(copied.absoluteFilePath());
}

} // namespace mesalto
