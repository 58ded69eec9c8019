#include "data/ReservationBook.h"

#include "data/BookCheck.h"
#include "data/Database.h"
#include "data/PrivateFiles.h"
#include "data/ServerDump.h"
#include "data/StagingFiles.h"
#include "data/StoredSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The book in use while a backup takes its place is kept beside it as
// "db.sqlite.before-restore-<date and time>".
const QString KeptMark = QStringLiteral(".before-restore");
const QString KeptTimeFormat = QStringLiteral("yyyy-MM-dd-HHmmss");

int g_interruptRestoreAfter = 0;

// Any entry under that name, a dangling link included.
bool taken(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The kept names that are links to the book itself (left by a restore stopped after keeping
// the book and before replacing it): no book of their own, and they would change with it.
void removeNamesOfTheBook(const QString& book) {
    struct stat bookInfo {};
    if (::stat(QFile::encodeName(book).constData(), &bookInfo) != 0 || bookInfo.st_nlink < 2)
        return;
    const QFileInfo info(book);
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({info.fileName() + KeptMark + u'*'}, QDir::Files)) {
        const QByteArray path = QFile::encodeName(folder.absoluteFilePath(name));
        struct stat other {};
        if (::lstat(path.constData(), &other) == 0 && other.st_dev == bookInfo.st_dev &&
            other.st_ino == bookInfo.st_ino)
            ::unlink(path.constData());
    }
}

// Gives the book a second name (*kept, or the next free one should it be taken), without
// ever replacing a file of that name: a hard link, or where the file system has none, a
// synced copy. The folder is synced so that the name lasts.
bool keepBook(const QString& book, QString* kept) {
    const QByteArray from = QFile::encodeName(book);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (attempt > 0)
            *kept = beforeRestoreName(book);
        const QByteArray to = QFile::encodeName(*kept);
        if (::link(from.constData(), to.constData()) == 0)
            return PrivateFiles::sync(QFileInfo(book).absolutePath());
        if (errno == EEXIST)
            continue;
        // No hard links here: copy it, then give the copy its name.
        QTemporaryFile copy(StagingFiles::templateFor(*kept));
        QFile in(book);
        if (!copy.open() || !in.open(QIODevice::ReadOnly))
            return false;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
                return false;
        }
        if (!copy.flush() || !PrivateFiles::sync(copy.fileName()))
            return false;
        copy.close();
        if (::renameat2(AT_FDCWD, QFile::encodeName(copy.fileName()).constData(), AT_FDCWD,
                        to.constData(), RENAME_NOREPLACE) == 0) {
            copy.setAutoRemove(false);
            return PrivateFiles::sync(QFileInfo(book).absolutePath());
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

const BackupResult Succeeded{true, QStringLiteral("Successfully backed up database file.")};

// pg_dump writes the server's book into a file beside target, which replaces target once
// the dump is complete; the server's own backups are its administrator's.
BackupResult backupFromServer(const Database& db, const QString& target,
                              const BackupResult& failure) {
    QTemporaryFile staging(StagingFiles::templateFor(target));
    if (!makeStaging(staging))
        return failure;
    QString reason;
    if (!ServerDump::write(db.location(), staging.fileName(), &reason))
        // pg_dump's own words say why (the server down, a login refused).
        return {false, failure.message + QStringLiteral(": ") + serverReasonInPlainWords(reason)};
    if (!PrivateFiles::sync(staging.fileName()) || !replace(staging.fileName(), target))
        return failure;
    return Succeeded;
}

} // namespace

QString serverReasonInPlainWords(const QString& reason) {
    QStringList lines = reason.split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    QString text = lines.join(u'\n');
    // libpq passes over a password file that others may read with a warning on standard
    // error only, and then asks for the password it did not read.
    const QString pgpass = PrivateFiles::looselyReadablePgpass();
    if (!pgpass.isEmpty() && text.contains(QLatin1String("no password supplied")))
        text += QStringLiteral("\nThe password file %1 is not used because others may read it. "
                               "It must be readable by its owner only (chmod 600 %1).")
                    .arg(pgpass);
    return text;
}

QString serverRefusalText(const Database& db, const StoreLocation& location,
                          const QString& reason) {
    // Out of reach, the reason names the server itself.
    if (db.lastOpenFailure() == Database::OpenFailure::Unreachable)
        return serverFailureText(reason);
    QString sentence = serverReasonInPlainWords(reason);
    if (!sentence.isEmpty())
        sentence[0] = sentence.at(0).toUpper();
    if (!sentence.endsWith(u'.'))
        sentence += u'.';
    return QStringLiteral("Unable to open the reservation book in ") + location.describe() +
           QStringLiteral(".\n\n") + sentence;
}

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
    return QStringLiteral("Unable to open ") + serverReasonInPlainWords(reason);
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
            *failureMessage = serverRefusalText(db, location, reason);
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
    if (!ok && failureMessage)
        *failureMessage = QStringLiteral("Unable to open database ") + path + QStringLiteral("\n\n") +
                          fileFailureReason(classifyFileFailure(db.lastOpenFailure(), path, reason),
                                            reason);
    return ok;
}

FileFailure classifyFileFailure(Database::OpenFailure failure, const QString& path,
                                const QString& reason) {
    const QFileInfo file(path);
    switch (failure) {
    case Database::OpenFailure::Missing:
        return file.isDir() ? FileFailure::Folder : FileFailure::Missing;
    case Database::OpenFailure::NotABook:
        return FileFailure::NotABook;
    case Database::OpenFailure::Newer:
        return FileFailure::Newer;
    case Database::OpenFailure::ReadOnly:
        return FileFailure::ReadOnly;
    default:
        break;
    }
    if (!file.isReadable() || reason.contains(QLatin1String("ermission")) ||
        reason.contains(QLatin1String("authoriz")))
        return FileFailure::NoPermission;
    // SQLite's word for a file whose first page is no database at all (random bytes).
    if (reason.contains(QLatin1String("not a database")))
        return FileFailure::NotABook;
    return FileFailure::Damaged;
}

QString fileFailureReason(FileFailure failure, const QString& reason) {
    switch (failure) {
    case FileFailure::Missing:
        return QStringLiteral("The reservation book is not there: it may have been moved, renamed "
                              "or deleted, or the drive it is on may not be connected. No empty "
                              "book has been made in its place.");
    case FileFailure::Folder:
        return QStringLiteral("There is a folder in the reservation book's place, not a book. "
                              "Move or rename the folder, or choose the book's own folder with "
                              "\"Book Location...\" on the File menu.");
    case FileFailure::NoPermission:
        return QStringLiteral("You have no permission to read and write the reservation book. "
                              "Ask whoever looks after this computer to give your login the "
                              "right to read and write the file and its folder.");
    case FileFailure::NotABook:
        return QStringLiteral("This file is not a Mesalto reservation book. It has been left "
                              "unchanged.");
    case FileFailure::Damaged:
        return QStringLiteral("The reservation book is damaged: it cannot be read (") +
               reason.simplified() +
               QStringLiteral("). It has been left unchanged; a backup can be put in its place.");
    case FileFailure::Newer:
        return QStringLiteral("The reservation book was written by a newer version of Mesalto.");
    case FileFailure::ReadOnly:
        return QStringLiteral("The reservation book is read-only, so changes could not be saved. "
                              "Make the file and its folder writable, then start Mesalto again.");
    }
    return reason;
}

QString backupNamed(const QString& lastBackup) {
    const QFileInfo info(lastBackup);
    if (lastBackup.isEmpty() || !info.isFile())
        return {};
    return lastBackup + QStringLiteral(", from ") +
           QLocale().toString(info.lastModified(), QLocale::ShortFormat);
}

bool restoreMissing(const QString& backupFile, const QString& bookPath, QString* failureMessage) {
    auto fail = [&](const QString& why) {
        if (failureMessage)
            *failureMessage = QStringLiteral("Unable to restore the reservation book from ") +
                              backupFile + QStringLiteral(": ") + why;
        return false;
    };
    const BookCheck::Result checked = BookCheck::inspect(backupFile);
    if (!checked.isBook)
        return fail(QStringLiteral("it is not a Mesalto reservation book."));
    if (checked.newer)
        return fail(QStringLiteral("it was written by a newer version of Mesalto."));
    if (!checked.problems.isEmpty())
        return fail(QStringLiteral("it is damaged (") + firstProblem(checked.problems) +
                    QStringLiteral(")."));
    const QString folder = QFileInfo(bookPath).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return fail(QStringLiteral("the folder ") + folder + QStringLiteral(" cannot be made."));
    // A whole, synced copy beside the book's name, then the name in one step; a book that
    // has turned up meanwhile is never replaced.
    QTemporaryFile copy(StagingFiles::templateFor(bookPath));
    QFile in(backupFile);
    if (!copy.open() || !in.open(QIODevice::ReadOnly))
        return fail(copy.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
            return fail(copy.errorString());
    }
    if (!copy.flush() || !PrivateFiles::sync(copy.fileName()))
        return fail(copy.errorString());
    copy.close();
    if (::renameat2(AT_FDCWD, QFile::encodeName(copy.fileName()).constData(), AT_FDCWD,
                    QFile::encodeName(bookPath).constData(), RENAME_NOREPLACE) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    copy.setAutoRemove(false);
    PrivateFiles::sync(folder);
    return true;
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
    // What a backup killed on its way left beside the target is of no use to anyone.
    StagingFiles::removeLeftovers(target);
    if (db.isServer())
        return backupFromServer(db, target, failure);
    // A damaged book copied over last night's good backup would leave nothing to go back to.
    const QStringList problems = db.quickCheck();
    if (!problems.isEmpty())
        return {false,
                QStringLiteral("The reservation book is damaged, so it was not backed up: ") +
                    firstProblem(problems)};

    QTemporaryFile staging(StagingFiles::templateFor(target));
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

QString beforeRestoreName(const QString& bookPath, const QDateTime& at) {
    const QString stem = bookPath + KeptMark + u'-' + at.toString(KeptTimeFormat);
    QString name = stem;
    for (int n = 2; taken(name); ++n)
        name = stem + u'-' + QString::number(n);
    return name;
}

void interruptRestoreAfter(int step) {
    g_interruptRestoreAfter = step;
}

BackupResult restore(Database& db, const QString& backupFile, const QString& keptAs) {
    const QString book = db.filePath();
    const QString folder = QFileInfo(book).absolutePath();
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

    // A copy left by a restore that was killed on its way is of no use any more, and neither
    // is a second name it gave the book without replacing it.
    StagingFiles::removeLeftovers(book);
    removeNamesOfTheBook(book);
    // Copy the backup beside the book first: the book in use is touched only once a whole,
    // checked copy is ready to take its place.
    QTemporaryFile staging(StagingFiles::templateFor(book));
    // Stopped here as a kill would: whatever was made so far stays as it is.
    auto stopsAfter = [&staging](RestoreStep step) {
        if (g_interruptRestoreAfter != static_cast<int>(step))
            return false;
        staging.setAutoRemove(false);
        return true;
    };
    const BackupResult stopped{false, QStringLiteral("The restore was interrupted.")};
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
    if (stopsAfter(RestoreStep::CopyWritten))
        return stopped;
    if (!BookCheck::inspect(staging.fileName()).sound() || !PrivateFiles::sync(staging.fileName()))
        return failure;
    if (stopsAfter(RestoreStep::CopyChecked))
        return stopped;

    db.close();
    if (stopsAfter(RestoreStep::BookClosed))
        return stopped;
    // The book in use gets a second name; the book's own name never goes missing.
    QString kept = keptAs.isEmpty() ? beforeRestoreName(book) : keptAs;
    if (!keepBook(book, &kept)) {
        db.open(book);
        return failure;
    }
    if (stopsAfter(RestoreStep::BookKept))
        return stopped;
    if (std::rename(QFile::encodeName(staging.fileName()).constData(),
                    QFile::encodeName(book).constData()) != 0) {
        QFile::remove(kept);
        PrivateFiles::sync(folder);
        db.open(book);
        return failure;
    }
    staging.setAutoRemove(false); // it is the book now
    if (stopsAfter(RestoreStep::CopyInPlace))
        return stopped;
    PrivateFiles::sync(folder);
    if (stopsAfter(RestoreStep::FolderSynced))
        return stopped;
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

QString KeptBook::question() const {
    return QStringLiteral("The reservation book %1 is missing. A restore of a backup kept the "
                          "book in use before it as %2, last changed %3.\n\nPut that book back "
                          "as %1 and open it?")
        .arg(bookPath, keptPath,
             QLocale().toString(QFileInfo(keptPath).lastModified(), QLocale::ShortFormat));
}

std::optional<KeptBook> keptByRestore(const QString& bookPath) {
    if (taken(bookPath))
        return std::nullopt;
    const QFileInfo info(bookPath);
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.fileName() + KeptMark) +
        QStringLiteral("(?:-(\\d{4}-\\d\\d-\\d\\d-\\d{6})(?:-\\d+)?)?")));
    const QDir folder = info.absoluteDir();
    std::optional<KeptBook> newest;
    QDateTime newestAt;
    for (const QString& name : folder.entryList({info.fileName() + KeptMark + u'*'}, QDir::Files)) {
        const QRegularExpressionMatch match = ours.match(name);
        if (!match.hasMatch())
            continue;
        const QString path = folder.absoluteFilePath(name);
        // The time of the restore is in the name; an earlier release kept one without it.
        QDateTime at = QDateTime::fromString(match.captured(1), KeptTimeFormat);
        if (!at.isValid())
            at = QFileInfo(path).lastModified();
        if (!newest || at >= newestAt) {
            newest = KeptBook{info.absoluteFilePath(), path};
            newestAt = at;
        }
    }
    return newest;
}

bool putBack(const KeptBook& kept, QString* failureMessage) {
    const QByteArray from = QFile::encodeName(kept.keptPath);
    const QByteArray to = QFile::encodeName(kept.bookPath);
    // Never over a book that has turned up meanwhile.
    bool ok = ::link(from.constData(), to.constData()) == 0;
    if (ok)
        ::unlink(from.constData());
    else if (errno != EEXIST)
        ok = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
             0;
    if (!ok) {
        if (failureMessage)
            *failureMessage = QStringLiteral("Unable to put %1 back as %2: %3")
                                  .arg(kept.keptPath, kept.bookPath,
                                       QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    PrivateFiles::sync(QFileInfo(kept.bookPath).absolutePath());
    return true;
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
