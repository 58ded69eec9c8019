#pragma once

#include "data/Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace mesalto {

class StoredSettings;

// Finding, opening, copying and restoring the reservation book file.
namespace ReservationBook {

// The per-user data folder used when no DBPath is stored, ending with "/".
QString defaultFolder();

// The folder the book is looked for in, ending with a separator. A stored DBPath without
// a trailing separator is repaired once with "/" and stored back.
QString resolveFolder(StoredSettings& settings, const QString& fallbackFolder = defaultFolder());

// Opens the book. Only on the very first start (FirstRun not yet stored as False) and with
// no DBPath stored is a missing book created from the schema and reference rows (the book
// that comes with the program); later a missing book is an error, never replaced by an
// empty one. On failure gives the message to show: "Unable to open database " + folder +
// file name, followed by the reason where the user can act on it.
bool open(Database& db, StoredSettings& settings, QString* failureMessage,
          const QString& fallbackFolder = defaultFolder());

// Opens the book file given for one run (the command line's --book); the stored DBPath is
// neither read nor changed, and a missing file is never created. On failure gives one
// line: "Unable to open database " + the absolute path + ": " + the reason.
bool openGiven(Database& db, const QString& filePath, QString* failureLine);

// Why a book file did not open, as staff can act on it.
enum class FileFailure { Missing, Folder, NoPermission, NotABook, Damaged, Newer, ReadOnly };
FileFailure classifyFileFailure(Database::OpenFailure failure, const QString& path,
                                const QString& reason);
// The reason in plain words, the line under "Unable to open database ...".
QString fileFailureReason(FileFailure failure, const QString& reason);
// The last backup made from this program with its date ("... , from 3/7/24 7:30 PM"); empty
// when there is none or it is gone.
QString backupNamed(const QString& lastBackup);
// Puts a checked backup in the place of a book that has gone missing; never over a file that
// is there. False with the message to show.
bool restoreMissing(const QString& backupFile, const QString& bookPath, QString* failureMessage);

// "Unable to open " and why a book on a server did not open (the message of Database::open,
// which names the server and gives libpq's reason), one line per line of it.
QString serverFailureText(const QString& reason);
// A server's or its tools' reason (libpq, pg_dump), one line per line of it, and where a
// password file was passed over for being readable by others, what to do about it.
QString serverReasonInPlainWords(const QString& reason);
// Why a book on a server did not open: as serverFailureText when it was out of reach, else
// "Unable to open the reservation book in " + the server + a sentence of the reason.
QString serverRefusalText(const Database& db, const StoreLocation& location,
                          const QString& reason);

struct BackupResult {
    bool ok = false;
    QString message; // the exact text to show
};

// Copies the open book to target, checked before and after: a damaged book is not copied,
// and the copy replaces target only once it has been read back whole. The copy is readable
// by its owner only from the moment it exists. A failure leaves any old file at target.
BackupResult backup(Database& db, const QString& target);

// The name the book in use is kept under when a backup takes its place: beside the book,
// with the date and time (at), and a number after it should that name be taken already.
QString beforeRestoreName(const QString& bookPath,
                          const QDateTime& at = QDateTime::currentDateTime());

// Puts a backup in place of the open book, once it has been checked to be an undamaged
// reservation book. The book in use is kept first under keptAs (beforeRestoreName() when
// empty or taken meanwhile), never over another file; the checked copy then replaces the
// book in one rename, so that at any instant there is a whole book under the book's name.
// The book is open again afterwards (the restored one, or on failure the one in use before).
// The message names the file the book in use was kept as.
BackupResult restore(Database& db, const QString& backupFile, const QString& keptAs = {});

// The steps of restore(), in order. Tests stop a restore after one of them as if the program
// had been killed there (nothing cleaned up, the book left closed).
enum class RestoreStep {
    CopyWritten = 1,
    CopyChecked,
    BookClosed,
    BookKept,
    CopyInPlace,
    FolderSynced
};
void interruptRestoreAfter(int step); // 0: run to the end

// A book that is missing where a restore left the book in use before it (a restore of an
// earlier release that was stopped between its steps, or a book removed since).
struct KeptBook {
    QString bookPath;
    QString keptPath;
    // The question that offers to put it back.
    QString question() const;
};
std::optional<KeptBook> keptByRestore(const QString& bookPath);
// Puts the kept book back under the book's name; false with the message to show.
bool putBack(const KeptBook& kept, QString* failureMessage);

// What to tell the user when the book has been found damaged; lastBackup is the last
// backup made from this program (empty when none).
QString damageNotice(const QStringList& problems, const QString& lastBackup);

} // namespace ReservationBook
} // namespace mesalto
