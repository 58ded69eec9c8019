/*
 * Wires the menu commands that choose where the book is kept and copy it between a SQLite file and
 * a PostgreSQL server, and opens the book at start. attachTo puts each action behind the admin
 * password gate and, once the book is loaded, enables only the copy that fits the open store.
 * openBook goes back and forth between opening and chooseStore while a server fails. Each copy
 * command creates an empty target, fills it through BookCopy with a progress window, and only then
 * offers to store the new location, which takes effect at the next start.
 */
#include "data/frmStoreCommands.h"

#include "configuration/frmAdminPromptPassword.h"
#include "data/BookCopy.h"
#include "data/Database.h"
#include "data/ReservationBook.h"
#include "data/StoredSettings.h"
#include "data/frmStoreSettings.h"
#include "output/frmExportProgress.h"
#include "shell/frmMain.h"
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
    // busy and progress live until this function returns, so the cursor and the window cover the
    // whole copy.
    const BusyCursor busy;
    frmExportProgress progress(parent, label, QStringLiteral("Copy Book"));
    return BookCopy::copy(source, target, progress.callback());
}

// A copy that did not go through, in words for the user; nothing when it was cancelled.
void reportNotCopied(QWidget* parent, const QString& where, const BookCopy::Result& result) {
    // A cancel was the user's own choice and gets no message.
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
    location->setEnabled(true);
    // Each connection uses &main as its context, so it ends when main is destroyed. db and
    // settings are references taken from main.
    QObject::connect(location, &QAction::triggered, &main, [&main, &settings] {
        if (frmAdminPromptPassword::passGate(settings, &main))
            chooseStore(&main, settings);
    });
    QObject::connect(toServer, &QAction::triggered, &main, [&main, &db, &settings] {
        if (frmAdminPromptPassword::passGate(settings, &main))
            copyToServer(&main, db, settings);
    });
    QObject::connect(toFile, &QAction::triggered, &main, [&main, &db, &settings] {
        if (frmAdminPromptPassword::passGate(settings, &main))
            copyToFile(&main, db, settings);
    });
    // Known once the book is open.
    main.addLoadStep([&db, toServer, toFile] {
        // Only the copy away from the current store is offered: to a server from a file, to a file
        // from a server.
        toServer->setEnabled(!db.isServer());
        toFile->setEnabled(db.isServer());
    });
}

bool frmStoreCommands::openBook(Database& db, StoredSettings& settings) {
    QString failure;
    // Each pass reopens from the settings as they are now, so a server changed in chooseStore is
    // tried at once.
    while (!ReservationBook::open(db, settings, &failure)) {
        const StoreLocation location = settings.storeLocation();
        // Only a server that was reached but holds no book is offered a new book; every other
        // failure is shown as an error.
        if (location.isServer() && db.lastOpenFailure() == Database::OpenFailure::NotABook) {
            // The first start against a new, empty database lays the book out there.
            if (Prompter::question(nullptr, QStringLiteral("The %1 holds no reservation book. "
                                                           "Start a new, empty book there?")
                                                .arg(location.describe())) == Prompter::Yes) {
                // On success the new book is open in db and the loop ends. A refusal, or a failure
                // to create, goes on to offer the server settings again.
                if (db.create(location, &failure))
                    return true;
                Prompter::error(nullptr, failure);
            }
        } else {
            Prompter::error(nullptr, failure);
        }
        // A server out of reach may be down for a while or mistyped: its settings are offered
        // again. A file that cannot be opened, or Cancel, ends the program as before.
        if (!location.isServer() || !chooseStore(nullptr, settings, true))
            return false;
    }
    return true;
}

bool frmStoreCommands::chooseStore(QWidget* parent, StoredSettings& settings, bool atStartup) {
    const StoreLocation current = settings.storeLocation();
    const QString folder = ReservationBook::resolveFolder(settings);
    frmStoreSettings dialog(current, folder, frmStoreSettings::Purpose::ChooseStore, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const StoreLocation chosen = dialog.location();
    // DBPath is written only when the folder changed. For a server the folder choice is ignored.
    if (!chosen.isServer() && dialog.bookFolder() != folder)
        settings.setDbPath(dialog.bookFolder());
    // This runs after setDbPath, so for a file location that carries a path, DBPath ends as that
    // path's folder.
    settings.setStoreLocation(chosen);
    // Servers are compared by describe, which holds the database, host and port but not the user,
    // so a change of user alone gives no message.
    const bool moved = chosen.isServer() != current.isServer() ||
                       (chosen.isServer() ? chosen.describe() != current.describe()
                                          : dialog.bookFolder() != folder);
    if (moved && !atStartup)
        Prompter::information(parent, QStringLiteral("Mesalto opens the book in %1 from its "
                                                     "next start.")
                                          .arg(chosen.isServer() ? chosen.describe()
                                                                 : QDir::toNativeSeparators(
                                                                       chosen.filePath)));
    return true;
}

void frmStoreCommands::copyToServer(QWidget* parent, Database& db, StoredSettings& settings) {
    // Starts from the stored server fields, so a server set up before is suggested again even
    // while a file is in use.
    StoreLocation suggested = settings.storeLocation();
    suggested.kind = StoreLocation::Kind::Server;
    frmStoreSettings dialog(suggested, QString(), frmStoreSettings::Purpose::CopyTarget, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const StoreLocation target = dialog.location();
    const QString where = target.describe();

    Database server;
    QString error;
    // ready becomes true when create succeeds or, failing that, when an existing book opens and
    // holds no bookings.
    bool ready = false;
    {
        const BusyCursor busy;
        ready = server.create(target, &error);
        // A book laid there before and never used (an earlier copy that failed, or a first
        // start against the server) may take the copy; one with bookings may not.
        if (!ready && server.open(target))
            ready = !BookCopy::holdsBookings(server);
    }
    if (!ready) {
        // An open server means a book with bookings was found. A closed one means neither create
        // nor open worked, and create's error is shown.
        Prompter::error(parent, server.isOpen()
                                    ? QStringLiteral("The book was not copied: %1 already holds "
                                                     "a reservation book. Copy it into an empty "
                                                     "database.")
                                          .arg(where)
                                    : error);
        return;
    }
    const BookCopy::Result result =
        copyWithProgress(parent, db, server, QStringLiteral("Copying the book to the server..."));
    // The server connection is closed before any message, whatever the outcome.
    server.close();
    if (result.outcome != BookCopy::Outcome::Copied) {
        reportNotCopied(parent, where, result);
        return;
    }
    // The running program keeps its current book; the stored location changes only on Yes.
    if (Prompter::question(parent, QStringLiteral("The book has been copied to %1. Use the book "
                                                  "on the server from the next start of "
                                                  "Mesalto?")
                                       .arg(where)) == Prompter::Yes)
        settings.setStoreLocation(target);
}

void frmStoreCommands::copyToFile(QWidget* parent, Database& db, StoredSettings& settings) {
    const std::optional<QString> name = FileDialogs::saveFileName(
        parent, QStringLiteral("Copy Book to New File"),
        QStringLiteral("Reservation book (*.sqlite)"), QString::fromLatin1(Database::FileName));
    // No name, or an empty one, ends the command without a message.
    if (!name || name->isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(*name);
    // A copy never goes over a file that is there, whatever the file dialog was told.
    if (QFileInfo::exists(*name)) {
        Prompter::error(parent, QStringLiteral("The book was not copied: %1 exists already. "
                                               "Choose a new file name.")
                                    .arg(shown));
        return;
    }
    Database file;
    QString error;
    if (!file.create(*name, &error)) {
        Prompter::error(parent, QStringLiteral("Unable to write to file ") + shown);
        return;
    }
    const BookCopy::Result result =
        copyWithProgress(parent, db, file, QStringLiteral("Copying the book to a file..."));
    file.close();
    if (result.outcome != BookCopy::Outcome::Copied) {
        // A failed or cancelled copy removes the half-written file, so nothing stays at the chosen
        // name.
        QFile::remove(*name);
        reportNotCopied(parent, shown, result);
        return;
    }
    // Only a file under the book's own name can be the book of a folder.
    const QFileInfo copied(*name);
    // Example: a copy named spare.sqlite is only reported, since a folder's book is looked for
    // under Database::FileName.
    if (copied.fileName() != QLatin1String(Database::FileName)) {
        Prompter::information(parent, QStringLiteral("The book has been copied to %1.").arg(shown));
        return;
    }
    if (Prompter::question(parent, QStringLiteral("The book has been copied to %1. Use this file "
                                                  "from the next start of Mesalto?")
                                       .arg(shown)) == Prompter::Yes) {
        // Starting from the stored location keeps its server fields. DBPath gets the folder with a
        // trailing slash, and setStoreLocation writes the same folder again from filePath.
        StoreLocation location = settings.storeLocation();
        location.kind = StoreLocation::Kind::File;
        location.filePath = copied.absoluteFilePath();
        settings.setDbPath(copied.absolutePath() + u'/');
        settings.setStoreLocation(location);
    }
}

} // namespace mesalto
