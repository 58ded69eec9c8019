#include "data/ReservationBook.h"

#include "data/BookCheck.h"
#include "data/Database.h"
#include "data/PrivateFiles.h"
#include "data/ServerDump.h"
#include "data/StoredSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

namespace mesalto::ReservationBook {

namespace {

// A new file beside target, readable by its owner only from the moment it exists (a
// QTemporaryFile is made 0600), removed again unless it is renamed into place.
bool makeStaging(QTemporaryFile& staging) {
    if (!staging.open())
        return false;
    staging.close();
    return true;
}

// rename(2), not QFile::rename: it replaces target in one step and never falls back to
// copying. The folder is synced so that the new name survives a power cut.
bool replace(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    PrivateFiles::sync(QFileInfo(to).absolutePath());
    return true;
}

// The first problem found, without the engine's heading that names the main database.
QString firstProblem(const QStringList& problems) {
    if (problems.isEmpty())
        return {};
    static const QRegularExpression heading(
        QStringLiteral("^\\*\\*\\* in database \\w+ \\*\\*\\*\\s*"));
    return QString(problems.first()).remove(heading).trimmed();
}

const BackupResult Succeeded{true, QStringLiteral("Successfully backed up database file.")};

// pg_dump writes the server's book into a file beside target, which replaces target once
// the dump is complete; the server's own backups are its administrator's.
BackupResult backupFromServer(const Database& db, const QString& target,
                              const BackupResult& failure) {
    QTemporaryFile staging(QFileInfo(target).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!makeStaging(staging))
        return failure;
    if (!ServerDump::write(db.location(), staging.fileName()) ||
        !PrivateFiles::sync(staging.fileName()) || !replace(staging.fileName(), target))
        return failure;
    return Succeeded;
}

} // namespace

QString defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/';
}

QString resolveFolder(StoredSettings& settings, const QString& fallbackFolder) {
    const std::optional<QString> stored = settings.dbPath();
    if (!stored)
        return fallbackFolder;
    QString folder = *stored;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) {
        folder += u'/';
        settings.setDbPath(folder);
    }
    return folder;
}

QString serverFailureText(const QString& reason) {
    // libpq indents its hints with a tab.
    QStringList lines = reason.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return QStringLiteral("Unable to open ") + lines.join(u'\n');
}

bool open(Database& db, StoredSettings& settings, QString* failureMessage,
          const QString& fallbackFolder) {
    const StoreLocation location = settings.storeLocation();
    if (location.isServer()) {
        // The message names the server and gives the reason it refused.
        QString reason;
        if (db.open(location, &reason))
            return true;
        if (failureMessage)
            *failureMessage = serverFailureText(reason);
        return false;
    }
    const bool stored = settings.dbPath().has_value();
    const QString folder = resolveFolder(settings, fallbackFolder);
    const QString path = folder + QString::fromLatin1(Database::FileName);
    QString reason;
    bool ok = false;
    // A book that has gone missing after the first start (moved, deleted, a failed
    // restore) must not be replaced by an empty one that staff would go on booking into.
    if (!stored && settings.firstRun() && !QFileInfo::exists(path))
        ok = db.create(path, &reason);
    else
        ok = db.open(path, &reason);
    if (!ok && failureMessage) {
        *failureMessage = QStringLiteral("Unable to open database ") + path;
        // Where the user can do something about it, say why; the file is left unchanged.
        switch (db.lastOpenFailure()) {
        case Database::OpenFailure::Newer:
            *failureMessage += QStringLiteral(
                "\n\nThe reservation book was written by a newer version of Mesalto.");
            break;
        case Database::OpenFailure::NotABook:
            *failureMessage += QStringLiteral(
                "\n\nThis file is not a Mesalto reservation book. It has been left unchanged.");
            break;
        case Database::OpenFailure::ReadOnly:
            *failureMessage += QStringLiteral(
                "\n\nThe reservation book is read-only, so changes could not be saved. Make the "
                "file and its folder writable, then start Mesalto again.");
            break;
        default:
            break;
        }
    }
    return ok;
}

bool openGiven(Database& db, const QString& filePath, QString* failureLine) {
    const QString path = QFileInfo(filePath).absoluteFilePath();
    QString reason;
    if (db.open(path, &reason))
        return true;
    if (failureLine)
        *failureLine = QStringLiteral("Unable to open database ") + path + QStringLiteral(": ") +
                       reason.simplified();
    return false;
}

BackupResult backup(Database& db, const QString& target) {
    const BackupResult failure{false, QStringLiteral("Unable to write to file ") + target};
    if (!db.isOpen())
        return failure;
    if (db.isServer())
        return backupFromServer(db, target, failure);
    // A damaged book copied over last night's good backup would leave nothing to go back to.
    const QStringList problems = db.quickCheck();
    if (!problems.isEmpty())
        return {false,
                QStringLiteral("The reservation book is damaged, so it was not backed up: ") +
                    firstProblem(problems)};

    QTemporaryFile staging(QFileInfo(target).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!makeStaging(staging))
        return failure;
    try {
        // A consistent copy taken through the open connection; VACUUM INTO fills the empty
        // owner-only file made above.
        db.exec(QStringLiteral("VACUUM INTO ?"), {staging.fileName()});
    } catch (const DbError&) {
        return failure;
    }
    // Read the copy back before it takes the old backup's place.
    if (!BookCheck::inspect(staging.fileName()).sound() ||
        !PrivateFiles::sync(staging.fileName()) || !replace(staging.fileName(), target))
        return failure;
    return Succeeded;
}

QString beforeRestoreName(const QString& bookPath) {
    return bookPath + QStringLiteral(".before-restore");
}

BackupResult restore(Database& db, const QString& backupFile) {
    const QString book = db.filePath();
    const BackupResult failure{false,
                               QStringLiteral("Unable to restore the reservation book from ") +
                                   backupFile + QStringLiteral(". The book in use is unchanged.")};
    if (QFileInfo(backupFile).canonicalFilePath() == QFileInfo(book).canonicalFilePath())
        return {false, backupFile + QStringLiteral(" is the reservation book in use. Nothing was "
                                                   "restored.")};
    const BookCheck::Result checked = BookCheck::inspect(backupFile);
    if (!checked.isBook)
        return {false, backupFile + QStringLiteral(" is not a Mesalto reservation book. Nothing "
                                                   "was restored.")};
    if (checked.newer)
        return {false, backupFile + QStringLiteral(" was written by a newer version of Mesalto. "
                                                   "Nothing was restored.")};
    if (!checked.problems.isEmpty())
        return {false, QStringLiteral("The backup ") + backupFile +
                           QStringLiteral(" is damaged, so it was not restored: ") +
                           firstProblem(checked.problems)};

    // Copy the backup beside the book first: the book in use is touched only once a whole,
    // checked copy is ready to take its place.
    QTemporaryFile staging(book + QStringLiteral(".XXXXXX"));
    {
        QFile in(backupFile);
        if (!staging.open() || !in.open(QIODevice::ReadOnly))
            return failure;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() || staging.write(chunk) != chunk.size())
                return failure;
        }
        if (!staging.flush())
            return failure;
        staging.close();
    }
    if (!BookCheck::inspect(staging.fileName()).sound() || !PrivateFiles::sync(staging.fileName()))
        return failure;

    const QString kept = beforeRestoreName(book);
    db.close();
    if (!replace(book, kept)) {
        db.open(book);
        return failure;
    }
    if (!replace(staging.fileName(), book)) {
        replace(kept, book);
        db.open(book);
        return failure;
    }
    // The restored book opens as any other (an older one is upgraded); should it not, the
    // book in use before goes back.
    if (!db.open(book)) {
        replace(kept, book);
        db.open(book);
        return failure;
    }
    return {true, QStringLiteral("The reservation book was restored from ") + backupFile +
                      QStringLiteral(".\n\nThe book in use until now is kept as ") + kept + u'.'};
}

QString damageNotice(const QStringList& problems, const QString& lastBackup) {
    QString text = QStringLiteral("The reservation book is damaged: part of it cannot be read."
                                  "\n\nChanges made now may be lost or wrong. ");
    const QFileInfo backupInfo(lastBackup);
    if (!lastBackup.isEmpty() && backupInfo.isFile())
        text += QStringLiteral("The last backup made from this program is ") + lastBackup +
                QStringLiteral(", from ") +
                QLocale().toString(backupInfo.lastModified(), QLocale::ShortFormat) +
                QStringLiteral(". ");
    else
        text += QStringLiteral("No backup has been made from this program. ");
    text +=
        QStringLiteral("To go back to a backup, choose \"Restore Database...\" on the File menu.");
    return text + QStringLiteral("\n\nDetails: ") + firstProblem(problems);
}

} // namespace mesalto::ReservationBook
