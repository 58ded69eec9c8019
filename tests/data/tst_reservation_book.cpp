/*
 * Tests how the reservation book is created, opened, refused, compacted, backed up and restored.
 * Each test uses a TestBook, which holds an open Database and StoredSettings inside a temporary
 * folder. Most tests build a book, then change, damage or replace its file from outside. They then
 * call ReservationBook::open, backup, restore or Database::compactAndClose and compare file bytes,
 * permissions and rows with what was there before. The interactive commands run through
 * ScriptedPrompter and ScriptedFileDialogs, so dialog and question answers are queued before
 * runBackupCommand or runRestoreCommand is called. Tests that need root (tmpfs mounts, chattr)
 * skip themselves otherwise, and scope guards undo mounts, the umask and the immutable flag even
 * when a check fails.
 */
#include "data/BookCheck.h"
#include "data/Database.h"
#include "data/ReservationBook.h"
#include "data/StoredSettings.h"
#include "shell/BackupCommand.h"
#include "support/Scripted.h"
#include "support/TestBook.h"

#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// Permissions without the repeated "user" bits, which Qt reports for the current user.
const QFileDevice::Permissions OwnerGroupOther(0x7077);

// Reads the whole file. A file that cannot be opened, including a missing one, gives an empty
// array, so comparisons treat unreadable and empty alike.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A book of a few hundred kilobytes with free pages (so that compaction has work to do),
// closed, with its last page overwritten as a failing disk would leave it.
void makeDamagedBook(TestBook& book) {
    {
        // The 2000 inserts are committed together, so every row is written to the file before it
        // is damaged.
        Transaction transaction(book.db);
        for (int i = 0; i < 2000; ++i)
            book.addCustomer(QStringLiteral("Guest%1").arg(i), QString(200, u'x'));
        transaction.commit();
    }
    // IDs 2 to 600 are 599 of the added guests, and deleting them frees pages inside the file. Row
    // 1 is the customer a fresh book already holds, so it stays.
    book.db.change(QStringLiteral("DELETE FROM Customer WHERE ID BETWEEN 2 AND 600"));
    // The page size is read while the connection is open, because the damage must cover exactly
    // the last page.
    const int pageSize = book.db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    // Closed first, so no open connection is using the file while it is overwritten.
    book.db.close();
    QFile file(book.bookPath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Seeking to size minus one page puts the write on the final page. For a file of 100 pages of
    // 4096 bytes, the write starts at byte 405504.
    QVERIFY(file.seek(file.size() - pageSize));
    // The page is overwritten in place and the file size is unchanged, so the file still opens but
    // a check of its pages finds problems.
    file.write(QByteArray(pageSize, char(0xA5)));
}

// Mounts a small file system of its own (root only); false when that is impossible here.
bool mountTmpfs(const QString& mountPoint, const QString& size) {
    // Mounting needs root, so any other user gets false and the caller skips.
    if (::geteuid() != 0)
        return false;
    // The mount point must exist as a directory before mount runs.
    QDir().mkpath(mountPoint);
    // QProcess::execute returns the exit code, so only a zero exit counts as mounted. The size
    // option, such as 64k or 4m, caps how much the tmpfs accepts.
    return QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=") + size, QStringLiteral("tmpfs"),
                              mountPoint}) == 0;
}

} // namespace

// Each private slot is one test case run by QTEST_MAIN. A slot with a _data partner runs once for
// each row that partner adds.
class tst_reservation_book : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshBookHoldsSchemaAndReferenceRows();
    void freshBookIsReadableByOwnerOnly();
    void submittedDateFilledOnInsert();
    void tableVenueLinkIsEnforced();
    void databaseFolderRules_data();
    void databaseFolderRules();
    void missingBookAfterTheFirstStartIsNotReplaced();
    void bookFromNewerReleaseIsRefusedUntouched();
    void otherDatabaseIsRefusedUntouched_data();
    void otherDatabaseIsRefusedUntouched();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
    void missingBookTakesTheLastBackup();
    void bookWithoutTheMarkIsMarkedOnOpening();
    void readOnlyBookIsRefusedAtOpen();
    void damagedBookIsFoundAndNeitherBackedUpNorCompacted();
    void compactionShrinksAndKeepsEveryRow();
    void compactionReplacesStaleTemporaryFile();
    void compactionWithNothingToReclaimLeavesFileAlone();
    void backupCopiesTheBook();
    void backupIsOwnerOnlyFromTheStart();
    void backupCancelledDoesNothing();
    void backupToUnwritableTarget();
    void backupOnFullDiskKeepsOldFile();
    void restoreRoundTrip();
    void restoreRefusesWhatIsNoSoundBook();
    void secondRestoreKeepsTheBookTheFirstKept();
    void restoreStoppedAfterAnyStepLeavesABook_data();
    void restoreStoppedAfterAnyStepLeavesABook();
    void bookMissingBesideAKeptOneIsPutBack();
    void backupRemovesOnlyItsOwnLeftovers();
    void failedWritesOnAnImmutableBookAreRefusedAndRolledBack();
};

// Checks each listed column by name, then the reference rows a new book is seeded with.
void tst_reservation_book::freshBookHoldsSchemaAndReferenceRows() {
    TestBook book;
    // Maps each table to columns it must have. Extra columns pass, since only containment is
    // checked.
    const QMap<QString, QStringList> columns = {
        {QStringLiteral("Reservation"),
         {"ID",
          "ReservationDate",
          "ReservationToDate",
          "BookedUserID",
          "CustomerID",
          "Notes",
          "NoGuests",
          "PaymentMethod",
          "CreditCardNo",
          "CreditCardExpiry",
          "CreditCardType",
          "ReservationStatusID",
          "SpecialOccassionID",
          "MealPlanID",
          "Price",
          "TakenBy",
          "VenueID",
          "ConfirmedName",
          "ConfirmedDate",
          "NoAdults",
          "NoChildren",
          "NoInfants",
          "SubmittedDate",
          "MakingTerminal",
          "MakingProcess"}},
        {QStringLiteral("Customer"), {"ID",           "Salutation", "FirstName",      "LastName",
                                      "BusinessName", "Address1",   "Address2",       "City",
                                      "State",        "PostCode",   "Country",        "Phone",
                                      "Mobile",       "Fax",        "Email",          "RoomNo",
                                      "AccountNo",    "ReferralID", "CustomerTypeID", "CCName",
                                      "CCNumber",     "CCExpiry",   "CCType",         "Preferences",
                                      "SubmittedDate"}},
        {QStringLiteral("ReservationTable"), {"ID", "ReservationID", "TableID"}},
        {QStringLiteral("Table"), {"ID", "Name", "Comments", "TotalCovers", "VenueID"}},
        {QStringLiteral("TableBlock"),
         {"ID", "Name", "Enabled", "FromDate", "ToDate", "AllDates", "AvailBreak", "AvailLunch",
          "AvailDinner", "Duration"}},
        {QStringLiteral("Table_TableBlock"), {"TableID", "TableBlockID"}},
        {QStringLiteral("Settings"), {"CoverName", "DineLength", "EndBreakfastAt", "EndLunchAt"}},
        {QStringLiteral("VisualLayout"), {"ID", "TableID", "Top", "Left", "Bottom", "Right"}},
        {QStringLiteral("VisualLayoutSettings"), {"FileName"}},
        {QStringLiteral("VLTablePos"), {"ID", "TableID", "X", "Y", "Visible", "VLTableTypeID"}},
        {QStringLiteral("VLTableType"), {"ID", "Name", "Guests", "FileName"}},
    };
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // record() of a missing table is empty, so every listed column of that table fails, with a
        // Table.Column message.
        const QSqlRecord record = book.db.connection().record(it.key());
        for (const QString& column : it.value())
            QVERIFY2(record.contains(column), qPrintable(it.key() + u'.' + column));
    }
    // The lookup tables only need ID and Name. Their other columns are not checked.
    for (const char* lookup : {"Venue", "Referral", "SpecialOccassion", "CustomerType", "MealPlan",
                               "ReservationStatus"}) {
        const QSqlRecord record = book.db.connection().record(QString::fromLatin1(lookup));
        QVERIFY2(record.contains(QStringLiteral("ID")) && record.contains(QStringLiteral("Name")),
                 lookup);
    }

    // Runs a one-value query and reads the result as an int. A NULL gives 0, so a missing row
    // shows up as a count mismatch.
    auto count = [&](const char* sql) { return book.db.scalar(QString::fromLatin1(sql)).toInt(); };
    QCOMPARE(count("SELECT count(*) FROM Customer WHERE ID = 1"), 1);
    // The default block named None must exist, with every availability flag set and a duration of
    // 0.
    QCOMPARE(count("SELECT count(*) FROM TableBlock WHERE ID = 1 AND Name = 'None' AND Enabled = 1 "
                   "AND AllDates = 1 AND AvailBreak = 1 AND AvailLunch = 1 AND AvailDinner = 1 "
                   "AND Duration = 0"),
             1);
    QCOMPARE(count("SELECT count(*) FROM SpecialOccassion WHERE ID = 1"), 1);
    QVERIFY(count("SELECT count(*) FROM SpecialOccassion") > 1);
    QCOMPARE(count("SELECT count(*) FROM MealPlan WHERE ID = 1"), 1);
    QVERIFY(count("SELECT count(*) FROM Venue") >= 1);
    QCOMPARE(count("SELECT count(*) FROM Referral WHERE ID = 3"), 1);
    QCOMPARE(count("SELECT count(*) FROM CustomerType WHERE ID = 1"), 1);
    // Counting inside the range gives 11 only when each ID from 1 to 11 is present.
    QCOMPARE(count("SELECT count(*) FROM ReservationStatus WHERE ID BETWEEN 1 AND 11"), 11);
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT Name FROM ReservationStatus WHERE ID = 5"))
                 .toString(),
             QStringLiteral("Canceled"));
    QCOMPARE(count("SELECT count(*) FROM VLTableType WHERE ID IN (1, 2, 3, 4, 5, 11)"), 6);
    // Table is quoted because it is an SQL keyword. A new book holds no rows in it.
    QCOMPARE(count("SELECT count(*) FROM \"Table\""), 0);

    // Lower-case names still match, because SQLite compares table and column names without regard
    // to case.
    QSqlQuery settings = book.db.exec(
        QStringLiteral("SELECT covername, dinelength, endbreakfastat, endlunchat FROM settings"));
    QVERIFY(settings.next());
    QCOMPARE(settings.value(0).toString(), QStringLiteral("Cover"));
    QCOMPARE(settings.value(1).toInt(), 120);
    QCOMPARE(settings.value(2).toString(), QStringLiteral("11:00:00"));
    QCOMPARE(settings.value(3).toString(), QStringLiteral("16:00:00"));
    // Settings must hold exactly one row. A second row fails here.
    QVERIFY(!settings.next());
}

// Only the read and write bits of group and other are checked. The owner and execute bits are
// ignored.
void tst_reservation_book::freshBookIsReadableByOwnerOnly() {
    TestBook book;
    const QFileDevice::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // Masking with those bits must leave nothing, so any group or other access fails the test.
    QCOMPARE(QFile::permissions(book.bookPath()) & others, QFileDevice::Permissions());
}

void tst_reservation_book::submittedDateFilledOnInsert() {
    TestBook book;
    const qint64 customer = book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Lee"));
    // The stamp is read back as text in yyyy-MM-dd HH:mm:ss form. Any other form parses to an
    // invalid QDateTime and fails the next check.
    const QDateTime stamp = QDateTime::fromString(
        book.db
            .scalar(QStringLiteral("SELECT SubmittedDate FROM Customer WHERE ID = ?"), {customer})
            .toString(),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(stamp.isValid());
    // A two-minute window either way allows for a slow run without accepting an unrelated date.
    QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 120);
}

void tst_reservation_book::tableVenueLinkIsEnforced() {
    TestBook book;
    const qint64 venue = book.addVenue(QStringLiteral("Terrace"));
    book.addTable(QStringLiteral("T1"), 4, venue);
    // A venue that a table still refers to cannot be deleted: the delete throws DbError.
    QVERIFY_THROWS_EXCEPTION(
        DbError, book.db.change(QStringLiteral("DELETE FROM Venue WHERE ID = ?"), {venue}));
    // The count confirms that the failed delete left the venue row in place, not merely that it
    // threw.
    QCOMPARE(
        book.db.scalar(QStringLiteral("SELECT count(*) FROM Venue WHERE ID = ?"), {venue}).toInt(),
        1);
}

void tst_reservation_book::databaseFolderRules_data() {
    QTest::addColumn<QString>("stored"); // "" = nothing stored; <dir> is the book's folder
    QTest::addColumn<bool>("bookInFolder");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("storedAfter"); // "-" = still nothing stored

    // With nothing stored, the book is made in the given data folder and no path is written back.
    QTest::newRow("not stored: book created in the data folder") << "" << false << true << "-";
    // A folder without a trailing separator is accepted, and it is stored again with a slash
    // appended.
    QTest::newRow("no trailing separator: repaired and stored")
        << "<dir>" << true << true << "<dir>/";
    QTest::newRow("trailing slash kept") << "<dir>/" << true << true << "<dir>/";
    // A trailing backslash is kept as given. With no book there, the open fails and the message
    // names the folder with its backslash.
    QTest::newRow("trailing backslash kept") << "<dir>\\" << false << false << "<dir>\\";
    // A stored folder is never filled with a new book. With the book absent, the open fails and
    // the setting stays.
    QTest::newRow("stored folder without the book") << "<dir>/" << false << false << "<dir>/";
}

void tst_reservation_book::databaseFolderRules() {
    QFETCH(QString, stored);
    QFETCH(bool, bookInFolder);
    QFETCH(bool, opens);
    QFETCH(QString, storedAfter);

    // Each row gets its own temporary root, so stored settings and books never carry over from one
    // row to the next.
    QTemporaryDir root;
    const QString dataFolder = root.path() + QStringLiteral("/data/");
    const QString bookFolder = root.path() + QStringLiteral("/book");
    QDir().mkpath(bookFolder);
    // The seed Database goes out of scope before ReservationBook::open reaches the file.
    if (bookInFolder) {
        Database seed;
        QVERIFY(seed.create(bookFolder + QStringLiteral("/db.sqlite")));
    }
    StoredSettings settings(root.path() + QStringLiteral("/settings"));
    // An empty stored value leaves the setting unset, which is the first-start case.
    if (!stored.isEmpty())
        settings.setDbPath(QString(stored).replace(QStringLiteral("<dir>"), bookFolder));

    Database db;
    QString message;
    // dataFolder is only used when nothing is stored. The stored-folder rows fail rather than fall
    // back to it.
    QCOMPARE(ReservationBook::open(db, settings, &message, dataFolder), opens);
    if (opens) {
        QVERIFY(db.isOpen());
        // Eleven statuses show that a real book opened with its reference rows.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM ReservationStatus")).toInt(), 11);
    } else {
        const QString folder = QString(stored).replace(QStringLiteral("<dir>"), bookFolder);
        // The message joins the folder and the file name with no separator added, so <dir>/ yields
        // <dir>/db.sqlite.
        QVERIFY2(message.startsWith(QStringLiteral("Unable to open database ") + folder +
                                    QStringLiteral("db.sqlite\n\nThe reservation book is not there")),
                 qPrintable(message));
    }
    // A '-' row means the open wrote no path and made db.sqlite in the data folder.
    if (storedAfter == QLatin1String("-")) {
        QVERIFY(!settings.dbPath().has_value());
        QVERIFY(QFile::exists(dataFolder + QStringLiteral("db.sqlite")));
    } else {
        QCOMPARE(settings.dbPath().value_or(QString()),
                 QString(storedAfter).replace(QStringLiteral("<dir>"), bookFolder));
    }
}

void tst_reservation_book::bookFromNewerReleaseIsRefusedUntouched() {
    TestBook book;
    // Setting user_version to 99 makes the book look as if a newer release wrote it.
    book.db.exec(QStringLiteral("PRAGMA user_version = 99"));
    // Closed before the bytes are read, so the snapshot includes everything the connection wrote.
    book.db.close();
    QFile file(book.bookPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The stored path points at the book's folder, so open examines this very file.
    book.settings.setDbPath(book.folder() + u'/');
    Database db;
    QString message;
    QVERIFY(!ReservationBook::open(db, book.settings, &message));
    QVERIFY(message.startsWith(QStringLiteral("Unable to open database ")));
    QVERIFY(message.contains(QStringLiteral("newer version")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte-for-byte equality proves the refused open wrote nothing, not even a change of version
    // number.
    QCOMPARE(file.readAll(), before);
}

void tst_reservation_book::otherDatabaseIsRefusedUntouched_data() {
    QTest::addColumn<QStringList>("make"); // statements that turn a new file into another's
    // A foreign schema that has a version number but not the program's application_id.
    QTest::newRow("another program's file with a version number") << QStringList{
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)", "PRAGMA user_version = 1"};
    // The program's own table names are not enough when application_id belongs to another program.
    QTest::newRow("another program's mark on a file with our tables") << QStringList{
        "CREATE TABLE Reservation (ID INTEGER)", "CREATE TABLE ReservationStatus (ID INTEGER)",
        "CREATE TABLE Settings (CoverName TEXT)", "PRAGMA application_id = 1234",
        "PRAGMA user_version = 1"};
    // A file with neither application_id nor user_version set, and none of the book's tables.
    QTest::newRow("unmarked and unnumbered") << QStringList{"CREATE TABLE t (x)"};
}

void tst_reservation_book::otherDatabaseIsRefusedUntouched() {
    QFETCH(QStringList, make);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/db.sqlite");
    {
        // A separate named QSqlDatabase connection writes the file, so nothing of the program's
        // Database class touches it.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
        other.setDatabaseName(path);
        QVERIFY(other.open());
        for (const QString& statement : make)
            QVERIFY2(QSqlQuery(other).exec(statement), qPrintable(statement));
        other.close();
    }
    // removeDatabase runs after the scope holding the QSqlDatabase copy has ended. Otherwise Qt
    // reports that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // The snapshot is taken after the connection is gone, so any later change can only come from
    // open.
    const QByteArray before = contentOf(path);

    StoredSettings settings(dir.path() + QStringLiteral("/settings"));
    settings.setDbPath(dir.path() + u'/');
    Database db;
    QString message;
    QVERIFY(!ReservationBook::open(db, settings, &message));
    // The kind of failure is checked as well as the wording of the message.
    QCOMPARE(db.lastOpenFailure(), Database::OpenFailure::NotABook);
    // The whole message is compared exactly: the prefix and path, a blank line, then the reason.
    QCOMPARE(message, QStringLiteral("Unable to open database ") + path +
                          QStringLiteral("\n\nThis file is not a Mesalto reservation book. It "
                                         "has been left unchanged."));
    QCOMPARE(contentOf(path), before);
}

void tst_reservation_book::missingBookAfterTheFirstStartIsNotReplaced() {
    QTemporaryDir root;
    const QString dataFolder = root.path() + QStringLiteral("/data/");
    StoredSettings settings(root.path() + QStringLiteral("/settings"));
    {
        // The very first start makes the book, in a folder of the user's own.
        Database db;
        // With no stored path and the first-run flag still set, open creates the book in
        // dataFolder.
        QVERIFY(ReservationBook::open(db, settings, nullptr, dataFolder));
        // The new folder must be owner-only: read, write and execute for the owner, and nothing
        // for group or other.
        QCOMPARE(QFile::permissions(dataFolder) & OwnerGroupOther,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Clearing the first-run flag turns a missing book from something to create into something to
    // report.
    settings.setFirstRun(false);
    QVERIFY(QFile::remove(dataFolder + QStringLiteral("db.sqlite")));

    Database db;
    QString message;
    // The same call that made the book now fails, because this is no longer the first start.
    QVERIFY(!ReservationBook::open(db, settings, &message, dataFolder));
    QVERIFY2(message.startsWith(QStringLiteral("Unable to open database ") + dataFolder +
                                QStringLiteral("db.sqlite\n\nThe reservation book is not there")),
             qPrintable(message));
    // No empty book may appear in place of the removed one.
    QVERIFY(!QFileInfo::exists(dataFolder + QStringLiteral("db.sqlite")));
    // A refused open leaves the Database closed.
    QVERIFY(!db.isOpen());
}

// What stands in the book's place, and the reason given in plain words. Nothing is made or
// changed there.
void tst_reservation_book::refusalsSayWhy_data() {
    // Each reason below is matched as a prefix, after the path and a blank line. Text after it is
    // not checked.
    QTest::addColumn<QString>("place"); // missing, folder, random, truncated
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "The reservation book is not there: it may have been moved, "
                                "renamed or deleted, or the drive it is on may not be connected. "
                                "No empty book has been made in its place.";
    QTest::newRow("folder") << "folder"
                            << "There is a folder in the reservation book's place, not a book. "
                               "Move or rename the folder, or choose the book's own folder with "
                               "\"Book Location...\" on the File menu.";
    QTest::newRow("random bytes") << "random"
                                  << "This file is not a Mesalto reservation book. It has been "
                                     "left unchanged.";
    // Only the start of the damage reason is fixed. Whatever the message adds after it is not
    // compared.
    QTest::newRow("truncated") << "truncated" << "The reservation book is damaged";
}

void tst_reservation_book::refusalsSayWhy() {
    QFETCH(QString, place);
    QFETCH(QString, reason);
    TestBook book;
    // 300 customers with 200-character values make the file many pages long, so cutting it to a
    // third removes real data.
    for (int i = 0; i < 300; ++i)
        book.addCustomer(QStringLiteral("Guest%1").arg(i), QString(200, u'x'));
    // Closed before the file is replaced or cut, so no connection is using it.
    book.db.close();
    const QString path = book.bookPath();
    if (place == QLatin1String("missing")) {
        QVERIFY(QFile::remove(path));
    } else if (place == QLatin1String("folder")) {
        QVERIFY(QFile::remove(path));
        // mkpath on the book's own path leaves a directory where the file was.
        QVERIFY(QDir().mkpath(path));
    } else if (place == QLatin1String("random")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 64 KiB of a byte pattern that is the same on every run replaces the book's contents.
        QByteArray noise(64 * 1024, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        file.write(noise);
    } else {
        // Cutting to a third keeps the file's start but loses most pages. That is reported as
        // damage, not as a foreign file.
        QVERIFY(QFile::resize(path, QFileInfo(path).size() / 3));
    }
    // A folder or a missing path has no content, so both sides of the later comparison are empty
    // arrays.
    const QByteArray before = QFileInfo(path).isFile() ? contentOf(path) : QByteArray();
    // Not the first start, and the folder is stored, so open must neither create nor replace
    // anything at the path.
    book.settings.setFirstRun(false);
    book.settings.setDbPath(book.folder() + u'/');
    Database db;
    QString message;
    QVERIFY(!ReservationBook::open(db, book.settings, &message));
    QVERIFY2(message.startsWith(QStringLiteral("Unable to open database ") + path +
                                QStringLiteral("\n\n") + reason),
             qPrintable(message));
    // Whatever stood at the path is unchanged.
    QCOMPARE(QFileInfo(path).isFile() ? contentOf(path) : QByteArray(), before);
    // Only the missing case leaves nothing at the path. The folder, the noise and the cut file all
    // remain.
    QCOMPARE(QFileInfo::exists(path), place != QLatin1String("missing"));
}

// A book gone missing is put back from a backup made from the program, never over a file.
void tst_reservation_book::missingBookTakesTheLastBackup() {
    TestBook book;
    book.addCustomer(QStringLiteral("Kept"), QStringLiteral("Guest"));
    QTemporaryDir elsewhere;
    const QString backup = elsewhere.filePath(QStringLiteral("last-night.sqlite"));
    // The backup is made from the open book, before the book is closed and removed.
    QVERIFY(ReservationBook::backup(book.db, backup).ok);
    book.db.close();
    QVERIFY(QFile::remove(book.bookPath()));

    // backupNamed describes a backup as its path followed by ", from " and more. A path with no
    // file gives an empty string.
    QVERIFY(ReservationBook::backupNamed(backup).startsWith(backup + QStringLiteral(", from ")));
    QCOMPARE(ReservationBook::backupNamed(elsewhere.filePath(QStringLiteral("gone"))), QString());
    QString failure;
    // restoreMissing puts the backup at the book's path. On failure, its reason is printed.
    QVERIFY2(ReservationBook::restoreMissing(backup, book.bookPath(), &failure), qPrintable(failure));
    Database db;
    QVERIFY(db.open(book.bookPath()));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE FirstName = 'Kept'"))
                 .toInt(),
             1);
    db.close();
    // Not over a book that is there, and not from a file that is no book.
    QVERIFY(!ReservationBook::restoreMissing(backup, book.bookPath(), &failure));
    // Removed again, so the next refusal can only be due to the source file.
    QVERIFY(QFile::remove(book.bookPath()));
    const QString notABook = elsewhere.filePath(QStringLiteral("notes.txt"));
    QFile notes(notABook);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("shopping list");
    notes.close();
    // A plain text file is refused with a message naming it, and the book's path stays empty.
    QVERIFY(!ReservationBook::restoreMissing(notABook, book.bookPath(), &failure));
    QCOMPARE(failure, QStringLiteral("Unable to restore the reservation book from ") + notABook +
                          QStringLiteral(": it is not a Mesalto reservation book."));
    QVERIFY(!QFileInfo::exists(book.bookPath()));
}

void tst_reservation_book::bookWithoutTheMarkIsMarkedOnOpening() {
    TestBook book;
    book.addCustomer(QStringLiteral("Kept"), QStringLiteral("Row"));
    // Clearing application_id and setting user_version to 1 leaves the book's tables unmarked and
    // numbered 1.
    book.db.exec(QStringLiteral("PRAGMA application_id = 0"));
    book.db.exec(QStringLiteral("PRAGMA user_version = 1"));
    book.db.close();

    Database db;
    // Plain Database::open, not ReservationBook::open, is what adds the mark and raises the
    // version.
    QVERIFY(db.open(book.bookPath()));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA application_id")).toInt(), Database::ApplicationId);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Database::SchemaVersion);
    // Two customers, the reference row and Kept, show that marking kept the existing rows.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 2);
}

void tst_reservation_book::readOnlyBookIsRefusedAtOpen() {
    TestBook book;
    QString folder = book.folder();
    QString mountPoint;
    if (::geteuid() == 0) {
        // Permissions do not stop root: a file system mounted read-only does.
        mountPoint = book.folder() + QStringLiteral("/ro");
        // A 4 MB tmpfs holds the copied book. It is remounted read-only after the copy.
        if (!mountTmpfs(mountPoint, QStringLiteral("4m")))
            QSKIP("cannot mount a file system here");
        // The copy is made while the mount is still writable.
        QVERIFY(QFile::copy(book.bookPath(), mountPoint + QStringLiteral("/db.sqlite")));
        QCOMPARE(
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-o"), QStringLiteral("remount,ro"), mountPoint}),
            0);
        // From here on, the book under test is the copy on the read-only mount.
        folder = mountPoint;
    } else {
        // The open connection is closed, so ReservationBook::open below opens the file afresh.
        book.db.close();
        // Owner read only: write access is removed, and group and other get nothing.
        QVERIFY(QFile::setPermissions(book.bookPath(), QFile::ReadOwner));
    }
    // The guard unmounts on every exit, including a failed QVERIFY. It does nothing when no mount
    // was made.
    const auto unmount = qScopeGuard([&mountPoint] {
        if (!mountPoint.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {mountPoint});
    });
    const QString path = folder + QStringLiteral("/db.sqlite");
    // Bytes are read before the open, to prove the refused open wrote nothing.
    const QByteArray before = contentOf(path);
    book.settings.setDbPath(folder + u'/');

    Database db;
    QString message;
    QVERIFY(!ReservationBook::open(db, book.settings, &message));
    // The refusal is classed as ReadOnly, not as a missing or foreign book.
    QCOMPARE(db.lastOpenFailure(), Database::OpenFailure::ReadOnly);
    QVERIFY2(message.startsWith(QStringLiteral("Unable to open database ") + path +
                                QStringLiteral("\n\nThe reservation book is read-only")),
             qPrintable(message));
    QVERIFY(!db.isOpen());
    QCOMPARE(contentOf(path), before);
}

void tst_reservation_book::damagedBookIsFoundAndNeitherBackedUpNorCompacted() {
    TestBook book;
    // The older backup sits in the book's folder. Its bytes must survive the later refused backup.
    const QString olderBackup = book.folder() + QStringLiteral("/last-night.sqlite");
    ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    // The dialog answer is queued before the command asks for a file.
    dialogs.answer(olderBackup);
    // Passing the settings lets the command record the last backup, which the damage notice later
    // names.
    runBackupCommand(nullptr, book.db, &book.settings);
    QCOMPARE(book.settings.lastBackup(), olderBackup);
    const QByteArray goodBackup = contentOf(olderBackup);

    // The damage comes after a good backup exists, so allowing a second backup would overwrite
    // good data.
    makeDamagedBook(book);
    const QByteArray damaged = contentOf(book.bookPath());
    // The book still opens; the check after start-up finds the damage.
    QVERIFY(book.db.open(book.bookPath()));
    const BookCheck::Result found = BookCheck::inspect(book.bookPath());
    // isBook together with a non-empty problem list means a damaged book rather than a foreign
    // file.
    QVERIFY(found.isBook);
    QVERIFY(!found.problems.isEmpty());
    // The notice names the last backup and points at the Restore Database command.
    const QString notice =
        ReservationBook::damageNotice(found.problems, book.settings.lastBackup());
    QVERIFY2(notice.startsWith(QStringLiteral("The reservation book is damaged: ")) &&
                 notice.contains(olderBackup) &&
                 notice.contains(QStringLiteral("\"Restore Database...\"")),
             qPrintable(notice));

    // clear drops the messages from the first backup, so only this run's message is counted.
    prompter.clear();
    dialogs.answer(olderBackup);
    runBackupCommand(nullptr, book.db, &book.settings);
    // Exactly one message, an error, and no report of success.
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QVERIFY2(prompter.lastText().startsWith(
                 QStringLiteral("The reservation book is damaged, so it was not backed up: ")),
             qPrintable(prompter.lastText()));
    // The earlier good backup is unchanged, byte for byte.
    QCOMPARE(contentOf(olderBackup), goodBackup);
    // No partial or temporary file named after the target is left beside it.
    QCOMPARE(QDir(book.folder()).entryList({QStringLiteral("last-night*")}, QDir::Files),
             QStringList{QStringLiteral("last-night.sqlite")});

    // compactAndClose returns false for a damaged book and leaves its bytes exactly as they were.
    QVERIFY(!book.db.compactAndClose());
    QCOMPARE(contentOf(book.bookPath()), damaged);
}

void tst_reservation_book::compactionShrinksAndKeepsEveryRow() {
    TestBook book;
    const qint64 venue = book.addVenue(QStringLiteral("Hall"));
    {
        // 3000 rows with 200-character values, committed together, grow the file to several
        // hundred kilobytes.
        Transaction transaction(book.db);
        for (int i = 0; i < 3000; ++i)
            book.addCustomer(QStringLiteral("Guest%1").arg(i), QString(200, u'x'));
        transaction.commit();
    }
    // The apostrophe in the surname must come through compaction unchanged.
    const qint64 kept = book.addCustomer(QStringLiteral("Kept"), QStringLiteral("O'Brien"));
    // A reservation tied to the venue checks that rows outside Customer survive too.
    const qint64 reservation =
        book.addReservation(QDateTime(QDate(2026, 5, 1), QTime(19, 0)), 120, 4, venue);
    // Deleting every Guest row frees most pages, so compaction has much to reclaim.
    book.db.change(QStringLiteral("DELETE FROM Customer WHERE FirstName LIKE 'Guest%'"));
    const qint64 before = QFileInfo(book.bookPath()).size();

    QVERIFY(book.db.compactAndClose());
    QVERIFY(!book.db.isOpen());
    // The file must drop below half its size. 3000 of its 3002 customers were deleted, so most of
    // it is free space.
    QVERIFY(QFileInfo(book.bookPath()).size() < before / 2);
    // No db.tmp may remain beside the book after compaction.
    QVERIFY(!QFile::exists(book.folder() + QStringLiteral("/db.tmp")));

    Database reopened;
    QVERIFY(reopened.open(book.bookPath()));
    QCOMPARE(reopened.scalar(QStringLiteral("SELECT LastName FROM Customer WHERE ID = ?"), {kept})
                 .toString(),
             QStringLiteral("O'Brien"));
    QCOMPARE(
        reopened
            .scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = ?"), {reservation})
            .toInt(),
        1);
    // Two customers remain: the reference row and Kept.
    QCOMPARE(reopened.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 2);
}

void tst_reservation_book::compactionReplacesStaleTemporaryFile() {
    TestBook book;
    // A stale db.tmp must neither stop compaction nor survive it.
    QFile stale(book.folder() + QStringLiteral("/db.tmp"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("left over from an interrupted close");
    stale.close();
    // One customer with a 5000-character value, deleted next, leaves free pages to reclaim.
    book.addCustomer(QStringLiteral("A"), QString(5000, u'y'));
    // Deleting IDs above 1 removes the new customer and keeps the reference row.
    book.db.change(QStringLiteral("DELETE FROM Customer WHERE ID > 1"));

    QVERIFY(book.db.compactAndClose());
    QVERIFY(!QFile::exists(stale.fileName()));
    Database reopened;
    QVERIFY(reopened.open(book.bookPath()));
    QCOMPARE(reopened.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 1);
}

void tst_reservation_book::compactionWithNothingToReclaimLeavesFileAlone() {
    TestBook book;
    QFile file(book.bookPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // A fresh book has no free pages. Compaction still reports success and leaves the bytes
    // identical.
    QVERIFY(book.db.compactAndClose());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void tst_reservation_book::backupCopiesTheBook() {
    TestBook book;
    book.addCustomer(QStringLiteral("Ann"), QStringLiteral("O'Neil"));
    ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    const QString target = book.folder() + QStringLiteral("/backup.sqlite");
    // The answer for the save dialog that the backup command opens.
    dialogs.answer(target);

    runBackupCommand(nullptr, book.db);

    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Successfully backed up database file.")});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Information);
    Database copy;
    QVERIFY(copy.open(target));
    // ID 2 is the first added customer, since ID 1 is the reference row.
    QCOMPARE(copy.scalar(QStringLiteral("SELECT LastName FROM Customer WHERE ID = 2")).toString(),
             QStringLiteral("O'Neil"));
    // quickCheck returns an empty list for a sound file.
    QVERIFY(copy.quickCheck().isEmpty());
    // Nothing else is left beside it, and the book stays open and usable.
    QCOMPARE(QDir(book.folder()).entryList({QStringLiteral("backup*")}, QDir::Files),
             QStringList{QStringLiteral("backup.sqlite")});
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 2);
}

void tst_reservation_book::backupIsOwnerOnlyFromTheStart() {
    TestBook book;
    QTemporaryDir targetFolder;
    const QString target = targetFolder.path() + QStringLiteral("/backup.sqlite");
    {
        // An older backup that others could read is replaced by one that they cannot.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous backup");
    }
    // Mode 0604 lets others read the old backup. The new one must not keep that.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // With a umask that hides nothing, a file made with the default mode would be readable by
    // all, and making it private afterwards would show as a change of its attributes.
    const mode_t umaskBefore = ::umask(0);
    // Puts the previous umask back however the test ends.
    const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    // Non-blocking, so reading the events later returns once the queue is empty instead of
    // waiting.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // Watches the target folder for new files and for attribute changes, which include a change of
    // mode.
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(targetFolder.path()).constData(),
                                IN_ATTRIB | IN_CREATE) >= 0);

    const ReservationBook::BackupResult result = ReservationBook::backup(book.db, target);
    QVERIFY(result.ok);

    QStringList created;
    int attributesChanged = 0;
    alignas(inotify_event) char events[4096];
    // Reads every queued event. Because the descriptor is non-blocking, read returns -1 when none
    // are left, which ends the loop.
    for (ssize_t length; (length = ::read(watch, events, sizeof events)) > 0;) {
        // One read can hold several events of different lengths.
        for (char* at = events; at < events + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->mask & IN_CREATE)
                created << QString::fromUtf8(event->name);
            // SQLite gives its journal the owner of the file it belongs to.
            const bool journal = QByteArray(event->name).endsWith("-journal");
            if ((event->mask & IN_ATTRIB) && !journal)
                ++attributesChanged;
            // Each event is a fixed header followed by len bytes of name, so the next event starts
            // after both.
            at += sizeof(inotify_event) + event->len;
        }
    }
    // At least one file was created during the backup.
    QVERIFY(!created.isEmpty());
    // No file except a journal had its attributes changed, so the backup was private from the
    // moment it was created.
    QCOMPARE(attributesChanged, 0);
    // The result is 0600: owner read and write only.
    QCOMPARE(QFile::permissions(target) & OwnerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    // The private copy is still a whole, sound book.
    QVERIFY(BookCheck::inspect(target).sound());
}

void tst_reservation_book::backupCancelledDoesNothing() {
    TestBook book;
    ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs; // nothing queued: the dialog is cancelled
    runBackupCommand(nullptr, book.db);
    // The dialog was shown once, and cancelling it ends the command without any message.
    QCOMPARE(dialogs.asked(), 1);
    QVERIFY(prompter.shown().isEmpty());
    QVERIFY(book.db.isOpen());
}

void tst_reservation_book::backupToUnwritableTarget() {
    TestBook book;
    ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    // A "folder" that is a plain file cannot hold the backup, whoever runs the test.
    const QString notAFolder = book.folder() + QStringLiteral("/plain-file");
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString target = notAFolder + QStringLiteral("/backup.sqlite");
    dialogs.answer(target);

    runBackupCommand(nullptr, book.db);

    // The single message names the full target path.
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Unable to write to file ") + target});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    // The book stays open and readable after the failed backup.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM ReservationStatus")).toInt(), 11);
}

void tst_reservation_book::backupOnFullDiskKeepsOldFile() {
    TestBook book;
    const QString mountPoint = book.folder() + QStringLiteral("/tiny");
    // 64 KB is too small for the enlarged book, so the backup runs out of space.
    if (!mountTmpfs(mountPoint, QStringLiteral("64k")))
        QSKIP("needs root to mount a tiny file system");
    // Unmounts on every exit once the mount has succeeded.
    const auto unmount =
        qScopeGuard([&mountPoint] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });
    const QString target = mountPoint + QStringLiteral("/old.sqlite");
    {
        // An existing file at the target, which a failed backup must leave whole.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous backup");
    }
    // Make the book larger than the tiny disk.
    book.addCustomer(QStringLiteral("Big"), QString(200000, u'z'));
    ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    dialogs.answer(target);

    runBackupCommand(nullptr, book.db);

    QFile old(target);
    const bool readable = old.open(QIODevice::ReadOnly);
    const QByteArray content = old.readAll();
    old.close();
    // Files are listed after the attempt, to catch any partial copy left on the tiny disk.
    const QStringList leftovers = QDir(mountPoint).entryList(QDir::Files);

    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Unable to write to file ") + target});
    QVERIFY(readable);
    QCOMPARE(content, QByteArray("previous backup"));
    // Only the old file remains, so no partial copy is left behind.
    QCOMPARE(leftovers, QStringList{QStringLiteral("old.sqlite")});
}

void tst_reservation_book::restoreRoundTrip() {
    TestBook book;
    const qint64 kept = book.addCustomer(QStringLiteral("Before"), QStringLiteral("Backup"));
    const QString backup = book.folder() + QStringLiteral("/backup.sqlite");
    // The backup holds only the first customer. 'later' is added after it.
    QVERIFY(ReservationBook::backup(book.db, backup).ok);
    const qint64 later = book.addCustomer(QStringLiteral("After"), QStringLiteral("Backup"));

    ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    dialogs.answer(backup);
    QVERIFY(!runRestoreCommand(nullptr, book.db)); // the question answered No
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Question);
    // Declining leaves no kept db.sqlite.* file beside the book.
    QVERIFY(QDir(book.folder()).entryList({QStringLiteral("db.sqlite.*")}).isEmpty());

    prompter.clear();
    dialogs.answer(backup);
    // Yes is queued for the confirmation question that follows the dialog.
    prompter.answer(Prompter::Yes);
    QVERIFY(runRestoreCommand(nullptr, book.db));
    QCOMPARE(prompter.shown().last().kind, Prompter::Kind::Information);
    QVERIFY(prompter.lastText().startsWith(
        QStringLiteral("The reservation book was restored from ") + backup));

    // Lists customer IDs above the reference row, in order, so books are compared by their added
    // rows only.
    auto customers = [](Database& db) {
        QList<qint64> ids;
        QSqlQuery rows =
            db.exec(QStringLiteral("SELECT ID FROM Customer WHERE ID > 1 ORDER BY ID"));
        while (rows.next())
            ids << rows.value(0).toLongLong();
        return ids;
    };
    // After the restore, the same Database object is open and usable.
    QVERIFY(book.db.isOpen());
    // Only the customer present at backup time remains.
    QCOMPARE(customers(book.db), QList<qint64>{kept});
    // The restored book is owner read and write only.
    QCOMPARE(QFile::permissions(book.bookPath()) & OwnerGroupOther,
             QFile::ReadOwner | QFile::WriteOwner);
    // The book in use before the restore is kept once, under a before-restore name.
    const QStringList keptFiles =
        QDir(book.folder()).entryList({QStringLiteral("db.sqlite.before-restore-*")});
    QCOMPARE(keptFiles.size(), 1);
    Database before;
    QVERIFY(before.open(book.folder() + u'/' + keptFiles.first()));
    // The kept copy still holds both customers, so nothing entered after the backup is lost.
    QCOMPARE(customers(before), (QList<qint64>{kept, later}));
    // The backup itself is not touched by restoring from it.
    QVERIFY(BookCheck::inspect(backup).sound());
}

void tst_reservation_book::restoreRefusesWhatIsNoSoundBook() {
    TestBook book;
    book.addCustomer(QStringLiteral("In"), QStringLiteral("Use"));
    // Closed to read its bytes, then reopened, so the restores act on an open book.
    book.db.close();
    const QByteArray inUse = contentOf(book.bookPath());
    QVERIFY(book.db.open(book.bookPath()));

    const QString notABook = book.folder() + QStringLiteral("/notes.txt");
    QFile text(notABook);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(8192, 'n'));
    text.close();
    TestBook damagedSource;
    // A second fixture yields a book damaged in the same way as in the damage test.
    makeDamagedBook(damagedSource);

    const ReservationBook::BackupResult notBook = ReservationBook::restore(book.db, notABook);
    QVERIFY(!notBook.ok);
    // The reason starts with the path of the refused file.
    QCOMPARE(notBook.message,
             notABook +
                 QStringLiteral(" is not a Mesalto reservation book. Nothing was restored."));
    const ReservationBook::BackupResult damaged =
        ReservationBook::restore(book.db, damagedSource.bookPath());
    QVERIFY(!damaged.ok);
    QVERIFY2(damaged.message.startsWith(QStringLiteral("The backup ") + damagedSource.bookPath() +
                                        QStringLiteral(" is damaged, so it was not restored: ")),
             qPrintable(damaged.message));

    // Both refusals leave the book open, with no kept or partial copies beside it.
    QVERIFY(book.db.isOpen());
    QCOMPARE(QDir(book.folder()).entryList({QStringLiteral("db.sqlite*")}),
             QStringList{QStringLiteral("db.sqlite")});
    book.db.close();
    // The book's bytes are unchanged by either refused restore.
    QCOMPARE(contentOf(book.bookPath()), inUse);
}

namespace {

// IDs of the customers after the reference row, in ascending order, for the tests below.
QList<qint64> customerIds(Database& db) {
    QList<qint64> ids;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT ID FROM Customer WHERE ID > 1 ORDER BY ID"));
    while (rows.next())
        ids << rows.value(0).toLongLong();
    return ids;
}

// Opens a file by path. A file that will not open gives {-1}, which matches no expected list, so
// the comparison fails and shows it.
QList<qint64> customerIds(const QString& file) {
    Database db;
    return db.open(file) ? customerIds(db) : QList<qint64>{-1};
}

// Whether chattr can make a file immutable here (root on a file system that has the flag).
bool setImmutable(const QString& path, bool on) {
    // chattr +i needs root, so any other user gets false and the caller skips.
    if (::geteuid() != 0)
        return false;
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"),
                 {on ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    // Counts as done only if chattr finished, exited normally and returned 0.
    return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit &&
           chattr.exitCode() == 0;
}

} // namespace

// Restoring the wrong backup and then the right one keeps the book of before both, with
// every name given in the question and in the message afterwards.
void tst_reservation_book::secondRestoreKeepsTheBookTheFirstKept() {
    TestBook book;
    // first is in both backups, second only in the wrong one, and since only in the book in use.
    const qint64 first = book.addCustomer(QStringLiteral("In"), QStringLiteral("Both"));
    const QString right = book.folder() + QStringLiteral("/right.sqlite");
    QVERIFY(ReservationBook::backup(book.db, right).ok);
    const qint64 second = book.addCustomer(QStringLiteral("Only"), QStringLiteral("Wrong"));
    const QString wrong = book.folder() + QStringLiteral("/wrong.sqlite");
    QVERIFY(ReservationBook::backup(book.db, wrong).ok);
    const qint64 since = book.addCustomer(QStringLiteral("Entered"), QStringLiteral("Since"));

    ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    // Lists the kept books, to find the one each restore adds.
    const auto keptList = [&book] {
        return QDir(book.folder())
            .entryList({QStringLiteral("db.sqlite.before-restore-*")}, QDir::Files);
    };
    // Restores the wrong backup first, then the right one.
    for (const QString& backup : {wrong, right}) {
        const QStringList before = keptList();
        prompter.clear();
        dialogs.answer(backup);
        prompter.answer(Prompter::Yes);
        QVERIFY(runRestoreCommand(nullptr, book.db));
        // Two messages per run: the question and the result.
        QCOMPARE(prompter.shown().size(), 2);
        QStringList added = keptList();
        // Removing the names present before this run leaves only the ones it added.
        for (const QString& name : before)
            added.removeOne(name);
        QCOMPARE(added.size(), 1); // never over the one kept before
        // Both the question and the message afterwards say where the book in use is kept.
        const QString kept = book.folder() + u'/' + added.first();
        // In the question, the kept name is followed by a full stop.
        QVERIFY2(prompter.shown().first().text.contains(kept + u'.'),
                 qPrintable(prompter.shown().first().text));
        QVERIFY2(prompter.lastText().endsWith(kept + u'.'), qPrintable(prompter.lastText()));
    }
    // After both restores, the book holds only what the right backup held.
    QCOMPARE(customerIds(book.db), QList<qint64>{first});
    const QStringList keptFiles =
        QDir(book.folder())
            .entryList({QStringLiteral("db.sqlite.before-restore-*")}, QDir::Files, QDir::Name);
    QCOMPARE(keptFiles.size(), 2);
    // Kept names end in a date and a six-digit time, with an optional numeric suffix.
    static const QRegularExpression named(
        QStringLiteral("^db\\.sqlite\\.before-restore-\\d{4}-\\d\\d-\\d\\d-\\d{6}(-\\d+)?$"));
    QVERIFY2(named.match(keptFiles.first()).hasMatch(), qPrintable(keptFiles.first()));
    // The original, with everything entered since the backups, and the wrong one.
    QList<QList<qint64>> contents;
    for (const QString& name : keptFiles)
        contents << customerIds(book.folder() + u'/' + name);
    // One kept book is the original with all three customers, from before the first restore.
    QVERIFY2(contents.contains(QList<qint64>{first, second, since}),
             qPrintable(keptFiles.join(u' ')));
    // The other is the wrong backup, kept by the second restore.
    QVERIFY(contents.contains(QList<qint64>{first, second}));
}

void tst_reservation_book::restoreStoppedAfterAnyStepLeavesABook_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("restored"); // the book under its name is the backup
    // The rows up to BookKept stop before the copy is in place, so the old book still has the
    // name.
    QTest::newRow("copy written") << int(ReservationBook::RestoreStep::CopyWritten) << false;
    QTest::newRow("copy checked") << int(ReservationBook::RestoreStep::CopyChecked) << false;
    QTest::newRow("book closed") << int(ReservationBook::RestoreStep::BookClosed) << false;
    QTest::newRow("book kept") << int(ReservationBook::RestoreStep::BookKept) << false;
    // From CopyInPlace on, the book under the name is already the backup.
    QTest::newRow("copy in place") << int(ReservationBook::RestoreStep::CopyInPlace) << true;
    QTest::newRow("folder synced") << int(ReservationBook::RestoreStep::FolderSynced) << true;
}

// A kill at any point between the steps leaves a whole book under the book's name, which
// the next start opens as usual; the next restore clears what the stopped one left.
void tst_reservation_book::restoreStoppedAfterAnyStepLeavesABook() {
    QFETCH(int, step);
    QFETCH(bool, restored);
    TestBook book;
    // The stored path lets ReservationBook::open find the book after the stop.
    book.settings.setDbPath(book.folder() + u'/');
    const qint64 old = book.addCustomer(QStringLiteral("Before"), QStringLiteral("Backup"));
    const QString backup = book.folder() + QStringLiteral("/backup.sqlite");
    QVERIFY(ReservationBook::backup(book.db, backup).ok);
    const qint64 later = book.addCustomer(QStringLiteral("After"), QStringLiteral("Backup"));

    // restore stops after the step given. A step of 0 turns stopping off.
    ReservationBook::interruptRestoreAfter(step);
    // The guard turns stopping off even when a check fails, so later restores run to the end.
    const auto noInterruption = qScopeGuard([] { ReservationBook::interruptRestoreAfter(0); });
    // The stopped restore reports failure.
    QVERIFY(!ReservationBook::restore(book.db, backup).ok);
    // Turned off before reopening, so nothing after this point is stopped.
    ReservationBook::interruptRestoreAfter(0);
    book.db.close(); // as the killed process would have it

    QString failure;
    // The next start opens whichever whole book is under the name.
    QVERIFY2(ReservationBook::open(book.db, book.settings, &failure), qPrintable(failure));
    // For example, a stop after BookKept gives {old, later}, and a stop after CopyInPlace gives
    // {old}.
    QCOMPARE(customerIds(book.db), restored ? QList<qint64>{old} : (QList<qint64>{old, later}));
    QVERIFY(book.db.quickCheck().isEmpty());
    // No book is missing, so there is no kept book to offer putting back.
    QVERIFY(!ReservationBook::keptByRestore(book.bookPath()));
    // A book kept before the stop holds the book in use then.
    for (const QString& name :
         QDir(book.folder()).entryList({QStringLiteral("db.sqlite.before-restore*")}))
        QCOMPARE(customerIds(book.folder() + u'/' + name), (QList<qint64>{old, later}));

    // A full restore afterwards succeeds and leaves no partial copies.
    const ReservationBook::BackupResult again = ReservationBook::restore(book.db, backup);
    QVERIFY2(again.ok, qPrintable(again.message));
    QVERIFY(QDir(book.folder()).entryList({QStringLiteral("*mesalto-partial*")}).isEmpty());
    // The book of before the stopped restore is kept once, and the one it put in place (if
    // it got that far) is kept by this one; a name the stopped restore gave the book in use
    // without replacing it was no book of its own and is gone.
    QList<QList<qint64>> kept;
    for (const QString& name :
         QDir(book.folder()).entryList({QStringLiteral("db.sqlite.before-restore*")}))
        kept << customerIds(book.folder() + u'/' + name);
    // Sorted so the comparison does not depend on directory order. {old} sorts before {old,
    // later}.
    std::sort(kept.begin(), kept.end());
    QCOMPARE(kept, restored ? (QList<QList<qint64>>{{old}, {old, later}})
                            : (QList<QList<qint64>>{{old, later}}));
}

// An earlier release stopped between its two renames: no book, the book in use beside it.
void tst_reservation_book::bookMissingBesideAKeptOneIsPutBack() {
    TestBook book;
    book.settings.setDbPath(book.folder() + u'/');
    book.settings.setFirstRun(false);
    const qint64 id = book.addCustomer(QStringLiteral("Kept"), QStringLiteral("Book"));
    book.db.close();
    // A dated kept name whose modification time is set a day ahead: newer by time, older by its
    // name.
    const QString older = book.bookPath() + QStringLiteral(".before-restore-2020-01-02-030405");
    QVERIFY(QFile::copy(book.bookPath(), older));
    {
        QFile file(older);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // setFileTime works on an open file, so the file is opened first.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(1),
                                 QFileDevice::FileModificationTime));
    }
    const QString kept = book.bookPath() + QStringLiteral(".before-restore");
    // Renaming the book leaves nothing under its name, with an undated kept copy beside it.
    QVERIFY(QFile::rename(book.bookPath(), kept));
    // Files that only look alike are no kept books.
    QFile lookalike(book.bookPath() + QStringLiteral(".before-restore.txt"));
    QVERIFY(lookalike.open(QIODevice::WriteOnly));
    lookalike.close();

    QString failure;
    // Open fails because the book is missing and this is not the first start.
    QVERIFY(!ReservationBook::open(book.db, book.settings, &failure));
    const std::optional<ReservationBook::KeptBook> found =
        ReservationBook::keptByRestore(book.bookPath());
    QVERIFY(found);
    QCOMPARE(found->keptPath, kept); // the one changed last; the dated one is older by its name
    // The question names both the missing book and the kept file.
    QVERIFY2(found->question().startsWith(QStringLiteral("The reservation book ") +
                                          book.bookPath() + QStringLiteral(" is missing.")) &&
                 found->question().contains(kept),
             qPrintable(found->question()));

    // putBack moves the kept file to the book's name, so nothing remains at its kept path.
    QVERIFY2(ReservationBook::putBack(*found, &failure), qPrintable(failure));
    QVERIFY(!QFileInfo::exists(kept));
    QVERIFY(ReservationBook::open(book.db, book.settings, &failure));
    QCOMPARE(customerIds(book.db), QList<qint64>{id});
    // With the book back, no kept book is offered any more.
    QVERIFY(!ReservationBook::keptByRestore(book.bookPath()));
}

// A backup killed on its way leaves its copy beside the target; the next one removes it,
// and nothing that is not of that making.
void tst_reservation_book::backupRemovesOnlyItsOwnLeftovers() {
    TestBook book;
    const QString target = book.folder() + QStringLiteral("/backup.sqlite");
    // Ours are the partial name with a six-character suffix, a1B2c3, and its journal.
    const QStringList ours{QStringLiteral("backup.sqlite.mesalto-partial-a1B2c3"),
                           QStringLiteral("backup.sqlite.mesalto-partial-a1B2c3-journal")};
    // Others differ in suffix length (seven or five characters), base name or extension. A backup
    // may delete none of them.
    const QStringList others{QStringLiteral("backup.sqlite.Monday"),
                             QStringLiteral("backup.sqlite.mesalto-partial-a1B2c3d"),
                             QStringLiteral("backup.sqlite.mesalto-partial-a1B2c"),
                             QStringLiteral("other.sqlite.mesalto-partial-a1B2c3"),
                             QStringLiteral("backup.sqlite.mesalto-partial-a1B2c3.txt")};
    for (const QString& name : ours + others) {
        QFile file(book.folder() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left");
    }
    // The backup to backup.sqlite is what clears the leftovers beside it.
    QVERIFY(ReservationBook::backup(book.db, target).ok);
    for (const QString& name : ours)
        QVERIFY2(!QFileInfo::exists(book.folder() + u'/' + name), qPrintable(name));
    for (const QString& name : others)
        QVERIFY2(QFileInfo::exists(book.folder() + u'/' + name), qPrintable(name));
    QVERIFY(BookCheck::inspect(target).sound());
}

// A book the disk stops taking writes to while it is open (made immutable): each write
// fails as a refusal the user can put right, nothing of it is stored, and writes go through
// again once the file can be written.
void tst_reservation_book::failedWritesOnAnImmutableBookAreRefusedAndRolledBack() {
    TestBook book;
    // Only a book held in a local file can be made immutable, so a server book skips.
    if (book.db.isServer())
        QSKIP("a file book's own failure");
    // Added before the flag is set. This is the row that must survive unchanged.
    const qint64 id = book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Lee"));
    if (!setImmutable(book.bookPath(), true))
        QSKIP("needs root and a file system with the immutable flag (chattr +i)");
    // Clears the flag on any exit, since an immutable file cannot be removed with the temporary
    // folder.
    auto mutableAgain = qScopeGuard([&book] { setImmutable(book.bookPath(), false); });

    // Runs a write and returns the refusal kind of the DbError it throws, or None when nothing is
    // thrown.
    const auto refusalOf = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const DbError& failure) {
            return failure.writeRefusal();
        }
        return DbError::WriteRefusal::None;
    };
    // A single insert fails with a disk-error refusal.
    QCOMPARE(refusalOf([&] { book.addCustomer(QStringLiteral("Bob"), QStringLiteral("Ray")); }),
             DbError::WriteRefusal::DiskError);
    // An update and an insert in one transaction fail together, and neither may remain.
    QCOMPARE(refusalOf([&] {
                 Transaction transaction(book.db);
                 book.db.change(QStringLiteral("UPDATE Customer SET LastName = 'X' WHERE ID = ?"),
                                {id});
                 book.addCustomer(QStringLiteral("Cy"), QStringLiteral("Day"));
                 transaction.commit();
             }),
             DbError::WriteRefusal::DiskError);

    // The guard is dismissed because the flag is cleared here, where the result can be checked.
    mutableAgain.dismiss();
    QVERIFY(setImmutable(book.bookPath(), false));
    // Only the first customer is stored; Bob and Cy are absent.
    QCOMPARE(customerIds(book.db), QList<qint64>{id});
    // The surname is still Lee, so the update in the failed transaction was rolled back.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT LastName FROM Customer WHERE ID = ?"), {id})
                 .toString(),
             QStringLiteral("Lee"));
    // The same insert succeeds once the file can be written again.
    const qint64 retried = book.addCustomer(QStringLiteral("Bob"), QStringLiteral("Ray"));
    QCOMPARE(customerIds(book.db), (QList<qint64>{id, retried}));
    // The book is still sound after the refused writes.
    QVERIFY(book.db.quickCheck().isEmpty());
}

// Generates main for the test class. The moc include after it supplies the Q_OBJECT code.
QTEST_MAIN(tst_reservation_book)
#include "tst_reservation_book.moc"
