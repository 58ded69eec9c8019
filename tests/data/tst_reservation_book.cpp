#include "data/Database.h"
#include "data/ReservationBook.h"
#include "data/StoredSettings.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "uikit/BackupCommand.h"

#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace mesalto;
using namespace mesalto::test;

class tst_reservation_book : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshBookHoldsSchemaAndReferenceRows();
    void freshBookIsReadableByOwnerOnly();
    void submittedDateFilledOnInsert();
    void tableVenueLinkIsEnforced();
    void databaseFolderRules_data();
    void databaseFolderRules();
    void bookFromNewerReleaseIsRefusedUntouched();
    void otherDatabaseIsRefusedUntouched();
    void compactionShrinksAndKeepsEveryRow();
    void compactionReplacesStaleTemporaryFile();
    void compactionWithNothingToReclaimLeavesFileAlone();
    void backupCopiesTheBook();
    void backupCancelledDoesNothing();
    void backupToUnwritableTarget();
    void backupOnFullDiskKeepsOldFile();
};

void tst_reservation_book::freshBookHoldsSchemaAndReferenceRows() {
    TestBook book;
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
          "SubmittedDate"}},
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
        const QSqlRecord record = book.db.connection().record(it.key());
        for (const QString& column : it.value())
            QVERIFY2(record.contains(column), qPrintable(it.key() + u'.' + column));
    }
    for (const char* lookup : {"Venue", "Referral", "SpecialOccassion", "CustomerType", "MealPlan",
                               "ReservationStatus"}) {
        const QSqlRecord record = book.db.connection().record(QString::fromLatin1(lookup));
        QVERIFY2(record.contains(QStringLiteral("ID")) && record.contains(QStringLiteral("Name")),
                 lookup);
    }

    auto count = [&](const char* sql) { return book.db.scalar(QString::fromLatin1(sql)).toInt(); };
    QCOMPARE(count("SELECT count(*) FROM Customer WHERE ID = 1"), 1);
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
    QCOMPARE(count("SELECT count(*) FROM ReservationStatus WHERE ID BETWEEN 1 AND 11"), 11);
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT Name FROM ReservationStatus WHERE ID = 5"))
                 .toString(),
             QStringLiteral("Canceled"));
    QCOMPARE(count("SELECT count(*) FROM VLTableType WHERE ID IN (1, 2, 3, 4, 5, 11)"), 6);
    QCOMPARE(count("SELECT count(*) FROM \"Table\""), 0);

    QSqlQuery settings = book.db.exec(
        QStringLiteral("SELECT covername, dinelength, endbreakfastat, endlunchat FROM settings"));
    QVERIFY(settings.next());
    QCOMPARE(settings.value(0).toString(), QStringLiteral("Cover"));
    QCOMPARE(settings.value(1).toInt(), 120);
    QCOMPARE(settings.value(2).toString(), QStringLiteral("11:00:00"));
    QCOMPARE(settings.value(3).toString(), QStringLiteral("16:00:00"));
    QVERIFY(!settings.next());
}

void tst_reservation_book::freshBookIsReadableByOwnerOnly() {
    TestBook book;
    const QFileDevice::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QCOMPARE(QFile::permissions(book.bookPath()) & others, QFileDevice::Permissions());
}

void tst_reservation_book::submittedDateFilledOnInsert() {
    TestBook book;
    const qint64 customer = book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const QDateTime stamp = QDateTime::fromString(
        book.db
            .scalar(QStringLiteral("SELECT SubmittedDate FROM Customer WHERE ID = ?"), {customer})
            .toString(),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(stamp.isValid());
    QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 120);
}

void tst_reservation_book::tableVenueLinkIsEnforced() {
    TestBook book;
    const qint64 venue = book.addVenue(QStringLiteral("Terrace"));
    book.addTable(QStringLiteral("T1"), 4, venue);
    QVERIFY_THROWS_EXCEPTION(
        DbError, book.db.change(QStringLiteral("DELETE FROM Venue WHERE ID = ?"), {venue}));
    QCOMPARE(
        book.db.scalar(QStringLiteral("SELECT count(*) FROM Venue WHERE ID = ?"), {venue}).toInt(),
        1);
}

void tst_reservation_book::databaseFolderRules_data() {
    QTest::addColumn<QString>("stored"); // "" = nothing stored; <dir> is the book's folder
    QTest::addColumn<bool>("bookInFolder");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("storedAfter"); // "-" = still nothing stored

    QTest::newRow("not stored: book created in the data folder") << "" << false << true << "-";
    QTest::newRow("no trailing separator: repaired and stored")
        << "<dir>" << true << true << "<dir>/";
    QTest::newRow("trailing slash kept") << "<dir>/" << true << true << "<dir>/";
    QTest::newRow("trailing backslash kept") << "<dir>\\" << false << false << "<dir>\\";
    QTest::newRow("stored folder without the book") << "<dir>/" << false << false << "<dir>/";
}

void tst_reservation_book::databaseFolderRules() {
    QFETCH(QString, stored);
    QFETCH(bool, bookInFolder);
    QFETCH(bool, opens);
    QFETCH(QString, storedAfter);

    QTemporaryDir root;
    const QString dataFolder = root.path() + QStringLiteral("/data/");
    const QString bookFolder = root.path() + QStringLiteral("/book");
    QDir().mkpath(bookFolder);
    if (bookInFolder) {
        Database seed;
        QVERIFY(seed.create(bookFolder + QStringLiteral("/db.sqlite")));
    }
    StoredSettings settings(root.path() + QStringLiteral("/settings"));
    if (!stored.isEmpty())
        settings.setDbPath(QString(stored).replace(QStringLiteral("<dir>"), bookFolder));

    Database db;
    QString message;
    QCOMPARE(ReservationBook::open(db, settings, &message, dataFolder), opens);
    if (opens) {
        QVERIFY(db.isOpen());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM ReservationStatus")).toInt(), 11);
    } else {
        const QString folder = QString(stored).replace(QStringLiteral("<dir>"), bookFolder);
        QCOMPARE(message,
                 QStringLiteral("Unable to open database ") + folder + QStringLiteral("db.sqlite"));
    }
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
    book.db.exec(QStringLiteral("PRAGMA user_version = 99"));
    book.db.close();
    QFile file(book.bookPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    book.settings.setDbPath(book.folder() + u'/');
    Database db;
    QString message;
    QVERIFY(!ReservationBook::open(db, book.settings, &message));
    QVERIFY(message.startsWith(QStringLiteral("Unable to open database ")));
    QVERIFY(message.contains(QStringLiteral("newer version")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void tst_reservation_book::otherDatabaseIsRefusedUntouched() {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/db.sqlite");
    {
        Database other;
        QVERIFY(other.create(path));
        other.exec(QStringLiteral("PRAGMA user_version = 0"));
        other.exec(QStringLiteral("DROP TABLE ReservationStatus"));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    Database db;
    QString reason;
    QVERIFY(!db.open(path, &reason));
    QCOMPARE(reason, QStringLiteral("the file holds no reservation book"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void tst_reservation_book::compactionShrinksAndKeepsEveryRow() {
    TestBook book;
    const qint64 venue = book.addVenue(QStringLiteral("Hall"));
    {
        Transaction transaction(book.db);
        for (int i = 0; i < 3000; ++i)
            book.addCustomer(QStringLiteral("Guest%1").arg(i), QString(200, u'x'));
        transaction.commit();
    }
    const qint64 kept = book.addCustomer(QStringLiteral("Kept"), QStringLiteral("O'Brien"));
    const qint64 reservation =
        book.addReservation(QDateTime(QDate(2026, 5, 1), QTime(19, 0)), 120, 4, venue);
    book.db.change(QStringLiteral("DELETE FROM Customer WHERE FirstName LIKE 'Guest%'"));
    const qint64 before = QFileInfo(book.bookPath()).size();

    QVERIFY(book.db.compactAndClose());
    QVERIFY(!book.db.isOpen());
    QVERIFY(QFileInfo(book.bookPath()).size() < before / 2);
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
    QCOMPARE(reopened.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 2);
}

void tst_reservation_book::compactionReplacesStaleTemporaryFile() {
    TestBook book;
    QFile stale(book.folder() + QStringLiteral("/db.tmp"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("left over from an interrupted close");
    stale.close();
    book.addCustomer(QStringLiteral("A"), QString(5000, u'y'));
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
    dialogs.answer(target);

    runBackupCommand(nullptr, book.db);

    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Successfully backed up database file.")});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Information);
    QFile original(book.bookPath());
    QFile copy(target);
    QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), original.readAll());
    // The book is open again and usable.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 2);
}

void tst_reservation_book::backupCancelledDoesNothing() {
    TestBook book;
    ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs; // nothing queued: the dialog is cancelled
    runBackupCommand(nullptr, book.db);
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

    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Unable to write to file ") + target});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM ReservationStatus")).toInt(), 11);
}

void tst_reservation_book::backupOnFullDiskKeepsOldFile() {
    if (::geteuid() != 0)
        QSKIP("needs root to mount a tiny file system");
    TestBook book;
    const QString mountPoint = book.folder() + QStringLiteral("/tiny");
    QDir().mkpath(mountPoint);
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), mountPoint}) != 0)
        QSKIP("cannot mount a tiny file system here");
    const auto unmount =
        qScopeGuard([&mountPoint] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });
    const QString target = mountPoint + QStringLiteral("/old.sqlite");
    {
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
    const QStringList leftovers = QDir(mountPoint).entryList(QDir::Files);

    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Unable to write to file ") + target});
    QVERIFY(readable);
    QCOMPARE(content, QByteArray("previous backup"));
    QCOMPARE(leftovers, QStringList{QStringLiteral("old.sqlite")});
}

QTEST_MAIN(tst_reservation_book)
#include "tst_reservation_book.moc"
