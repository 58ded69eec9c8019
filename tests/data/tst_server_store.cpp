// The book on a PostgreSQL server: where it is kept in the settings, how it is laid out,
// opened and refused. The queries of the subsystems run on the server through every core
// suite's server run.
#include "customers/CustomerSearch.h"
#include "data/Database.h"
#include "data/ReservationBook.h"
#include "data/SearchFolding.h"
#include "data/ServerDump.h"
#include "data/StoredSettings.h"
#include "support/TestServer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// A fresh database of the test cluster, dropped at the end of the case.
class FreshDatabase {
public:
    FreshDatabase()
        : location(TestServer::freshDatabase()) {}
    ~FreshDatabase() { TestServer::dropDatabase(location); }
    // Copies are forbidden because each one would drop the same database in its destructor.
    FreshDatabase(const FreshDatabase&) = delete;
    FreshDatabase& operator=(const FreshDatabase&) = delete;
    // Handed to create or open by the cases, and dropped by the destructor once the case ends.
    StoreLocation location;
};

} // namespace

// The cases that begin by requiring the server use the test cluster. The description, settings,
// unreachable-server and password-file cases make no such call.
class tst_server_store : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void describeNamesTheStore_data();
    void describeNamesTheStore();
    void settingsKeepTheServerButNoPassword();
    void unreadableSettingsGiveTheFile();
    void newBookHoldsTheReferenceRowsAndCountsOn();
    void createRefusesADatabaseThatIsNotEmpty();
    void openRefusesWhatIsNotABook();
    void openRefusesABookOfANewerProgram();
    void upgradeFromVersionFourIndexesNamesWithAnApostrophe();
    void upgradeFromVersionFiveFoldsStoredNamesAfresh();
    void changeLogTriggersArePlannedOncePerSession();
    void upgradeIndexesTheCustomerListsOrders();
    void unreachableServerNamesItselfAndTheReason();
    void rowsGetTheirCreationTimeAndSearchNames();
    void closingDoesNotCompactOnTheServer();
    void backupIsADumpThatRestores();
    void failedBackupLeavesTheOldFile();
    void loginRightsAreCheckedAtOpen_data();
    void loginRightsAreCheckedAtOpen();
    void passwordFileOthersMayReadIsNamed();
};

// A host beginning with '/' is read as a socket folder on this computer, and an empty host as the
// default socket. Any other host is named as given, and the port is always shown.
void tst_server_store::describeNamesTheStore_data() {
    QTest::addColumn<StoreLocation>("location");
    QTest::addColumn<QString>("words");
    QTest::newRow("file") << StoreLocation::file(QStringLiteral("/srv/book/db.sqlite"))
                          << QStringLiteral("/srv/book/db.sqlite");
    QTest::newRow("host") << StoreLocation::server(QStringLiteral("db1"), 5432,
                                                   QStringLiteral("mesalto"), QStringLiteral("ann"))
                          << QStringLiteral("database mesalto on host db1, port 5432");
    QTest::newRow("socket") << StoreLocation::server(QStringLiteral("/run/postgresql"), 5433,
                                                     QStringLiteral("book"), QString())
                            << QStringLiteral("database book on this computer (socket folder "
                                              "/run/postgresql), port 5433");
    QTest::newRow("default socket")
        << StoreLocation::server(QString(), 5432, QStringLiteral("book"), QString())
        << QStringLiteral("database book on this computer, port 5432");
}

void tst_server_store::describeNamesTheStore() {
    QFETCH(StoreLocation, location);
    QFETCH(QString, words);
    QCOMPARE(location.describe(), words);
}

void tst_server_store::settingsKeepTheServerButNoPassword() {
    QTemporaryDir dir;
    StoredSettings settings(dir.path());
    QVERIFY(!settings.storeLocation().isServer());
    // The port differs from the default, so it shows that the stored port is the one written.
    const StoreLocation server = StoreLocation::server(
        QStringLiteral("db1.example"), 6543, QStringLiteral("mesalto"), QStringLiteral("front"));
    settings.setStoreLocation(server);
    QCOMPARE(settings.storeLocation(), server);

    // The settings file is read directly, to see the keys as stored rather than what
    // StoredSettings hands back.
    QSettings ini(dir.path() + QStringLiteral("/Orvane Restaurant.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Config/Store")).toString(), QStringLiteral("Server"));
    QCOMPARE(ini.value(QStringLiteral("Config/ServerHost")).toString(),
             QStringLiteral("db1.example"));
    // The port is stored as text.
    QCOMPARE(ini.value(QStringLiteral("Config/ServerPort")).toString(), QStringLiteral("6543"));
    QCOMPARE(ini.value(QStringLiteral("Config/ServerDatabase")).toString(),
             QStringLiteral("mesalto"));
    QCOMPARE(ini.value(QStringLiteral("Config/ServerUser")).toString(), QStringLiteral("front"));
    // No key may even contain 'pass', so no password is stored under any name.
    for (const QString& key : ini.allKeys())
        QVERIFY2(!key.contains(QLatin1String("pass"), Qt::CaseInsensitive), qPrintable(key));

    // Back to the file: the server's keys stay for a later change back.
    settings.setStoreLocation(StoreLocation::file(QStringLiteral("/srv/book/db.sqlite")));
    QVERIFY(!settings.storeLocation().isServer());
    // For a file location, dbPath gives the folder with a trailing slash, not the file.
    QCOMPARE(settings.dbPath().value_or(QString()), QStringLiteral("/srv/book/"));
    QCOMPARE(ini.value(QStringLiteral("Config/ServerHost")).toString(),
             QStringLiteral("db1.example"));
}

void tst_server_store::unreadableSettingsGiveTheFile() {
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/Orvane Restaurant.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Store=Elsewhere is no known store, and 99999 exceeds 65535, the largest TCP port, so both
    // must be treated as unusable.
    file.write("[Config]\nStore=Elsewhere\nServerPort=99999\n");
    file.close();
    StoredSettings settings(dir.path());
    // An unknown store falls back to the file.
    QVERIFY(!settings.storeLocation().isServer());
    // Written in lower case, 'server' is still taken as the server store.
    settings.writeText(QString::fromLatin1(StoredSettings::Restaurant), QStringLiteral("Config"),
                       QStringLiteral("Store"), QStringLiteral("server"));
    QVERIFY(settings.storeLocation().isServer());
    // The out-of-range port gives way to the default port.
    QCOMPARE(settings.storeLocation().port, StoreLocation::DefaultPort);
}

void tst_server_store::newBookHoldsTheReferenceRowsAndCountsOn() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    {
        Database db;
        QString error;
        QVERIFY2(db.create(fresh.location, &error), qPrintable(error));
        QVERIFY(db.isServer());
        QVERIFY(db.dialect().isServer());
        QCOMPARE(db.location(), fresh.location);
        // A server book has no file path.
        QCOMPARE(db.filePath(), QString());
    }
    Database db;
    QString error;
    QVERIFY2(db.open(fresh.location, &error), qPrintable(error));
    // Eleven reservation statuses, the customer with id 1 and one settings row come with every new
    // book.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM ReservationStatus")).toInt(), 11);
    QCOMPARE(db.scalar(QStringLiteral("SELECT Name FROM ReservationStatus WHERE ID = 5")),
             QVariant(QStringLiteral("Canceled")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE ID = 1")).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Settings")).toInt(), 1);
    QCOMPARE(db.storedVersion(), Database::SchemaVersion);
    // New rows continue after the reference rows' ids.
    QCOMPARE(db.insert(QStringLiteral("INSERT INTO Venue (Name) VALUES (?)"),
                       {QStringLiteral("Terrace")}),
             2);
    // Here 12, like 2 for Venue above, is the id right after that table's reference rows.
    QCOMPARE(db.insert(QStringLiteral("INSERT INTO VLTableType (Name, Guests) VALUES (?, ?)"),
                       {QStringLiteral("Round"), 10}),
             12);
    // The 64-bit ids of the file hold on the server as well.
    db.exec(QStringLiteral("INSERT INTO Referral (ID, Name) VALUES (?, ?)"),
            {Q_INT64_C(5000000000), QStringLiteral("Far")});
    // An explicit id does not move a PostgreSQL sequence, so the counters are restarted. The next
    // insert is then expected to get 5000000001, one past the largest id.
    db.restartIdCounters();
    QCOMPARE(db.insert(QStringLiteral("INSERT INTO Referral (Name) VALUES (?)"),
                       {QStringLiteral("Next")}),
             Q_INT64_C(5000000001));
}

void tst_server_store::createRefusesADatabaseThatIsNotEmpty() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    {
        Database db;
        QVERIFY(db.create(fresh.location));
        // The book now holds a row beyond its reference rows, so it is no longer a fresh database.
        db.insert(QStringLiteral("INSERT INTO Venue (Name) VALUES (?)"), {QStringLiteral("Bar")});
    }
    Database again;
    QString error;
    // create on a database that already holds a book fails and leaves the object closed.
    QVERIFY(!again.create(fresh.location, &error));
    QCOMPARE(error, QStringLiteral("the database already holds a reservation book"));
    QVERIFY(!again.isOpen());
    // The book is left as it was.
    QVERIFY(again.open(fresh.location));
    // The count of 2 is the reference Venue plus Bar, so the refused create changed nothing.
    QCOMPARE(again.scalar(QStringLiteral("SELECT count(*) FROM Venue")).toInt(), 2);
    again.close();

    FreshDatabase other;
    {
        Database db;
        QVERIFY(db.create(other.location));
        // Without BookInfo but with a foreign table, the database holds no book yet is not empty,
        // which triggers the other refusal.
        db.exec(QStringLiteral("DROP TABLE BookInfo"));
        db.exec(QStringLiteral("CREATE TABLE Invoices (ID integer)"));
    }
    Database third;
    QVERIFY(!third.create(other.location, &error));
    QVERIFY2(error.contains(QLatin1String("not empty")), qPrintable(error));
}

void tst_server_store::openRefusesWhatIsNotABook() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    Database db;
    QString error;
    // A freshly made database with no tables is not a book, and open says so through
    // lastOpenFailure and the message.
    QVERIFY(!db.open(fresh.location, &error));
    QCOMPARE(db.lastOpenFailure(), Database::OpenFailure::NotABook);
    QCOMPARE(error, QStringLiteral("the database holds no reservation book"));
    QVERIFY(!db.isOpen());
}

void tst_server_store::openRefusesABookOfANewerProgram() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    {
        Database db;
        QVERIFY(db.create(fresh.location));
        // The stored version is one above what this program knows.
        db.exec(QStringLiteral("UPDATE BookInfo SET SchemaVersion = ?"),
                {Database::SchemaVersion + 1});
    }
    Database db;
    QString error;
    QVERIFY(!db.open(fresh.location, &error));
    QCOMPARE(db.lastOpenFailure(), Database::OpenFailure::Newer);
    QCOMPARE(error,
             QStringLiteral("the reservation book was written by a newer version of Mesalto"));
}

// A book of the previous release had no index of the names with an apostrophe; opening it
// lays them out, and the search uses them.
void tst_server_store::upgradeFromVersionFourIndexesNamesWithAnApostrophe() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    {
        Database db;
        QVERIFY(db.create(fresh.location));
        // Two customers: one whose last name holds an apostrophe, and one whose first name begins
        // with the same letters without it.
        db.exec(QStringLiteral(
            "INSERT INTO Customer (FirstName, LastName) VALUES ('Sean', 'O''Brien'), ('Ob', 'X')"));
        // Dropping both apostrophe indexes and writing version 4 lays the book out as the previous
        // release left it.
        db.exec(QStringLiteral("DROP INDEX idx_customersearchname_first_apostrophe"));
        db.exec(QStringLiteral("DROP INDEX idx_customersearchname_last_apostrophe"));
        db.exec(QStringLiteral("UPDATE BookInfo SET SchemaVersion = 4"));
    }
    Database db;
    QString error;
    QVERIFY2(db.open(fresh.location, &error), qPrintable(error));
    // pg_indexes holds unquoted names folded to lower case, hence the lower-case table name. Two
    // matches show that opening laid out both indexes.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = "
                                      "'customersearchname' AND indexname LIKE '%apostrophe'"))
                 .toInt(),
             2);
    // Exactly one of the two customers answers the search for o'b.
    QCOMPARE(CustomerSearch(db).DoSearch(QStringLiteral("o'b")).size(), size_t(1));
    QCOMPARE(db.scalar(QStringLiteral("SELECT SchemaVersion FROM BookInfo")).toInt(),
             Database::SchemaVersion);
}

// The change log's trigger functions keep one plan per session (a plan made afresh for each
// of a connection's first changes cost milliseconds each); a book of version 12 gets them so.
void tst_server_store::changeLogTriggersArePlannedOncePerSession() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    // Counts the change_log_ functions whose settings lack plan_cache_mode=force_generic_plan. The
    // backslashes stop '_' from acting as LIKE's one-character wildcard, and coalesce turns a
    // function with no settings into an empty array, so it is counted too.
    const QString unplanned = QStringLiteral(
        "SELECT count(*) FROM pg_proc WHERE proname LIKE 'change\\_log\\_%' AND NOT "
        "('plan_cache_mode=force_generic_plan' = ANY (coalesce(proconfig, '{}')))");
    {
        Database db;
        QVERIFY(db.create(fresh.location));
        // A new book has at least eleven such functions.
        QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname LIKE "
                                         "'change\\_log\\_%'"))
                    .toInt() >= 11);
        QCOMPARE(db.scalar(unplanned).toInt(), 0);
        // Resetting one function's setting and writing version 12 recreates that version's book,
        // with exactly one function left unplanned.
        db.exec(QStringLiteral("ALTER FUNCTION change_log_update() RESET plan_cache_mode"));
        db.exec(QStringLiteral("UPDATE BookInfo SET SchemaVersion = 12"));
        QCOMPARE(db.scalar(unplanned).toInt(), 1);
    }
    Database db;
    QString error;
    QVERIFY2(db.open(fresh.location, &error), qPrintable(error));
    QCOMPARE(db.storedVersion(), Database::SchemaVersion);
    // Opening upgrades the book to the current version and sets the mode again on every
    // change_log_ function.
    QCOMPARE(db.scalar(unplanned).toInt(), 0);
}

// A book of version 13 kept the customer list's orders in indexes the list could not read in
// order (empty values last, no customer number): every screen sorted the whole file.
void tst_server_store::upgradeIndexesTheCustomerListsOrders() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    // Counts the four customer-list indexes whose definitions end with NULLS FIRST followed by the
    // id column.
    const QString inOrder = QStringLiteral(
        "SELECT count(*) FROM pg_indexes WHERE indexname IN ('idx_customersearchname_name', "
        "'idx_customer_address_nocase', 'idx_customer_postcode_nocase', "
        "'idx_customer_phone_nocase') AND indexdef LIKE '%NULLS FIRST, id)'");
    {
        Database db;
        QVERIFY(db.create(fresh.location));
        QCOMPARE(db.scalar(inOrder).toInt(), 4);
        // Each index is rebuilt in its version 13 form, without NULLS FIRST or the id, and the
        // version is written back as 13.
        db.runScript(QStringLiteral(
            "DROP INDEX idx_customersearchname_name; DROP INDEX idx_customer_address_nocase;"
            "DROP INDEX idx_customer_postcode_nocase; DROP INDEX idx_customer_phone_nocase;"
            "CREATE INDEX idx_customersearchname_name ON CustomerSearchName (LastName, FirstName);"
            "CREATE INDEX idx_customer_address_nocase ON Customer (lower(Address1));"
            "CREATE INDEX idx_customer_postcode_nocase ON Customer (lower(PostCode));"
            "CREATE INDEX idx_customer_phone_nocase ON Customer (lower(Phone));"
            "UPDATE BookInfo SET SchemaVersion = 13"));
        QCOMPARE(db.scalar(inOrder).toInt(), 0);
    }
    Database db;
    QString error;
    QVERIFY2(db.open(fresh.location, &error), qPrintable(error));
    QCOMPARE(db.storedVersion(), Database::SchemaVersion);
    // Opening upgrades the book and lays all four indexes out in the new order again.
    QCOMPARE(db.scalar(inOrder).toInt(), 4);
}

// A book of the previous release folded names on the server by rules of its own, which kept
// the Greek final sigma and the marks of other scripts; opening it folds every stored name
// again as the program does.
void tst_server_store::upgradeFromVersionFiveFoldsStoredNamesAfresh() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    // One Greek name ending in a final sigma and two names carrying marks of other scripts.
    const QStringList names{QStringLiteral("Παπαδόπουλος"), QStringLiteral("مُحَمَّد"),
                            QStringLiteral("सिंह")};
    {
        Database db;
        QVERIFY(db.create(fresh.location));
        for (const QString& name : names)
            db.exec(QStringLiteral("INSERT INTO Customer (FirstName, LastName) VALUES ('', ?)"),
                    {name});
        // The script restores the old folding. search_fold decomposes with NFKD, removes only the
        // combining marks U+0300 to U+036F and lower-cases with ICU. It then drops the SearchFold
        // table, refolds every stored last name this way and writes version 5.
        db.runScript(QStringLiteral(
            "CREATE OR REPLACE FUNCTION search_fold(name text) RETURNS text\n"
            "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE\n"
            "RETURN lower(regexp_replace(normalize(name, NFKD), '[\\u0300-\\u036F]', '', 'g')"
            " COLLATE \"und-x-icu\") COLLATE \"C\";\n"
            "DROP TABLE SearchFold;\n"
            "UPDATE CustomerSearchName SET LastName = search_fold(c.LastName) FROM Customer c "
            "WHERE c.ID = CustomerSearchName.ID;\n"
            "UPDATE BookInfo SET SchemaVersion = 5;"));
        // Under the old folding, the Greek name does not find itself.
        QVERIFY(CustomerSearch(db).DoSearch(names.first()).empty());
    }
    Database db;
    QString error;
    QVERIFY2(db.open(fresh.location, &error), qPrintable(error));
    QCOMPARE(db.storedVersion(), Database::SchemaVersion);
    for (const QString& name : names) {
        // Each stored search name must now equal the program's own foldedForSearch of that name.
        QCOMPARE(db.scalar(QStringLiteral("SELECT s.LastName FROM CustomerSearchName s "
                                          "JOIN Customer c ON c.ID = s.ID WHERE c.LastName = ?"),
                           {name})
                     .toString(),
                 foldedForSearch(name));
        QCOMPARE(CustomerSearch(db).DoSearch(name).size(), size_t(1));
    }
    // And a name written after the upgrade.
    db.exec(QStringLiteral("INSERT INTO Customer (FirstName, LastName) VALUES ('', 'Σωκράτης')"));
    // Searched in capitals with an accent, the name stored with a final sigma is still found, so
    // new rows are folded the same way.
    QCOMPARE(CustomerSearch(db).DoSearch(QStringLiteral("ΣΩΚΡΆΤΗΣ")).size(), size_t(1));
}

void tst_server_store::unreachableServerNamesItselfAndTheReason() {
    QTemporaryDir nowhere;
    // A fresh temporary folder holds no server socket, so the connection fails without touching
    // the test cluster.
    const StoreLocation location =
        StoreLocation::server(nowhere.path(), 5999, QStringLiteral("mesalto"), QString());
    Database db;
    QString error;
    QVERIFY(!db.open(location, &error));
    QCOMPARE(db.lastOpenFailure(), Database::OpenFailure::Unreachable);
    // The message begins with the location's description followed by a colon.
    QVERIFY2(error.startsWith(location.describe() + QStringLiteral(": ")), qPrintable(error));
    // libpq's own reason follows.
    QVERIFY2(error.contains(QLatin1String("No such file or directory")), qPrintable(error));
    // create fails the same way and names the location too.
    QVERIFY(!db.create(location, &error));
    QVERIFY2(error.startsWith(location.describe()), qPrintable(error));
}

void tst_server_store::rowsGetTheirCreationTimeAndSearchNames() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    Database db;
    QVERIFY(db.create(fresh.location));
    // The last name uses a right single quotation mark rather than an apostrophe.
    const qint64 id = db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName) "
                                               "VALUES (?, ?)"),
                                {QStringLiteral("Émile"), QStringLiteral("O\u2019BRIEN")});
    const QString submitted =
        db.scalar(QStringLiteral("SELECT SubmittedDate FROM Customer WHERE ID = ?"), {id})
            .toString();
    // SubmittedDate is filled in on the server and reads back as text in this date-time form.
    QVERIFY2(QDateTime::fromString(submitted, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(),
             qPrintable(submitted));
    QSqlQuery names = db.exec(
        QStringLiteral("SELECT FirstName, LastName FROM CustomerSearchName WHERE ID = ?"), {id});
    QVERIFY(names.next());
    // Search names are kept in lower case without accents, and the typographic quote becomes a
    // plain apostrophe.
    QCOMPARE(names.value(0).toString(), QStringLiteral("emile"));
    QCOMPARE(names.value(1).toString(), QStringLiteral("o'brien"));

    // Changing and then deleting the customer must keep its search row in step, with no call from
    // the program beyond the change itself.
    db.change(QStringLiteral("UPDATE Customer SET LastName = ? WHERE ID = ?"),
              {QStringLiteral("Ångström"), id});
    QCOMPARE(db.scalar(QStringLiteral("SELECT LastName FROM CustomerSearchName WHERE ID = ?"),
                       {id}),
             QVariant(QStringLiteral("angstrom")));
    db.change(QStringLiteral("DELETE FROM Customer WHERE ID = ?"), {id});
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM CustomerSearchName WHERE ID = ?"),
                       {id})
                 .toInt(),
             0);
}

void tst_server_store::closingDoesNotCompactOnTheServer() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    Database db;
    QVERIFY(db.create(fresh.location));
    // An empty list from quickCheck means the check found nothing to report on a new book.
    QVERIFY(db.quickCheck().isEmpty());
    // On the server, compactAndClose still reports success and closes the book.
    QVERIFY(db.compactAndClose());
    QVERIFY(!db.isOpen());
}

void tst_server_store::backupIsADumpThatRestores() {
    MESALTO_REQUIRE_SERVER();
    FreshDatabase fresh;
    Database db;
    QVERIFY(db.create(fresh.location));
    db.insert(QStringLiteral("INSERT INTO Venue (Name) VALUES (?)"), {QStringLiteral("Garden")});
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("book.dump"));
    const ReservationBook::BackupResult result = ReservationBook::backup(db, target);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.message, QStringLiteral("Successfully backed up database file."));
    QFile dump(target);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    // PGDMP begins every dump in pg_dump's custom format, which is what pg_restore reads.
    QCOMPARE(dump.read(5), QByteArray("PGDMP"));
    // Neither group nor others may read the dump.
    QCOMPARE(dump.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // Only the backup is left in the folder: no staging file stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("book.dump")});
    // The book is still open and at work.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Venue")).toInt(), 2);

    // pg_restore puts it into an empty database, where it opens as the same book.
    FreshDatabase restored;
    QProcess restore;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // libpq's PG* variables give pg_restore the restored database's host, port, user and database.
    environment.insert(QStringLiteral("PGHOST"), restored.location.host);
    environment.insert(QStringLiteral("PGPORT"), QString::number(restored.location.port));
    environment.insert(QStringLiteral("PGUSER"), restored.location.user);
    environment.insert(QStringLiteral("PGDATABASE"), restored.location.database);
    restore.setProcessEnvironment(environment);
    // pg_restore is taken from the folder of the dump program the backup uses, so both tools come
    // from one installation. --no-owner leaves ownership to the restoring login.
    restore.start(QFileInfo(ServerDump::program()).absolutePath() + QStringLiteral("/pg_restore"),
                  {QStringLiteral("--no-owner"), QStringLiteral("--dbname=") +
                                                     restored.location.database,
                   target});
    // Waits sixty seconds at most. A failing exit code prints pg_restore's standard error as the
    // message.
    QVERIFY(restore.waitForFinished(60000));
    QVERIFY2(restore.exitCode() == 0, restore.readAllStandardError().constData());
    Database reopened;
    QString error;
    QVERIFY2(reopened.open(restored.location, &error), qPrintable(error));
    // Garden keeps id 2 and the next insert gets 3, so both the rows and the id counter came
    // across.
    QCOMPARE(reopened.scalar(QStringLiteral("SELECT Name FROM Venue WHERE ID = 2")),
             QVariant(QStringLiteral("Garden")));
    QCOMPARE(reopened.insert(QStringLiteral("INSERT INTO Venue (Name) VALUES (?)"),
                             {QStringLiteral("Bar")}),
             3);
}

void tst_server_store::failedBackupLeavesTheOldFile() {
    MESALTO_REQUIRE_SERVER();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("book.dump"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // An older backup sits at the target, and a failed attempt must leave it untouched.
        old.write("last night's backup");
    }
    FreshDatabase fresh;
    Database db;
    QVERIFY(db.create(fresh.location));
    // A folder that is not there: nothing is written.
    const QString nowhere = dir.filePath(QStringLiteral("missing/book.dump"));
    // The target's folder does not exist, so the backup fails before pg_dump can write anything.
    ReservationBook::BackupResult result = ReservationBook::backup(db, nowhere);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, QStringLiteral("Unable to write to file ") + nowhere);

    // The database goes away under the open book: pg_dump fails, the old backup stays.
    TestServer::dropDatabase(fresh.location);
    // The book is still open on a database that no longer exists, so pg_dump cannot read it.
    result = ReservationBook::backup(db, target);
    QVERIFY(!result.ok);
    // pg_dump's own reason is given.
    QVERIFY2(result.message.startsWith(QStringLiteral("Unable to write to file ") + target +
                                       QStringLiteral(": pg_dump: ")),
             qPrintable(result.message));
    QVERIFY2(result.message.contains(QLatin1String("does not exist")), qPrintable(result.message));
    QFile old(target);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("last night's backup"));
    // Only the old backup remains in the folder, so the failed dump left no other file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("book.dump")});
}

// A login with fewer rights than the program needs is refused at open, told which rights it
// lacks on which tables; with every right the book opens.
void tst_server_store::loginRightsAreCheckedAtOpen_data() {
    QTest::addColumn<QStringList>("grants"); // run as the book's owner; %1 is the login
    QTest::addColumn<QString>("lacking");    // empty: the book opens
    // Each row's expected text names the missing rights. With none or only reading granted, they
    // are named for the whole book; a single revoke names its table.
    QTest::newRow("no rights") << QStringList{}
                               << "SELECT, INSERT, UPDATE, DELETE on every table of the book";
    QTest::newRow("read only") << QStringList{"GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1"}
                               << "INSERT, UPDATE, DELETE on every table of the book";
    // Every right on every table, then UPDATE and DELETE taken back on reservation alone.
    QTest::newRow("all but one table")
        << QStringList{"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1",
                       "REVOKE UPDATE, DELETE ON reservation FROM %1"}
        << "UPDATE, DELETE on the table reservation";
    QTest::newRow("every right")
        << QStringList{"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"}
        << QString();
}

void tst_server_store::loginRightsAreCheckedAtOpen() {
    MESALTO_REQUIRE_SERVER();
    QFETCH(QStringList, grants);
    QFETCH(QString, lacking);
    FreshDatabase fresh;
    Database owner;
    QVERIFY(owner.create(fresh.location));
    // A login of this case's own: the name comes from the test, never from outside.
    const QString login = QStringLiteral("mesalto_login_%1_%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QString::fromLatin1(QTest::currentDataTag())
                                       .replace(u' ', u'_'));
    owner.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(login));
    // Declared after owner, so the guard runs while owner is still open, even when a check returns
    // early. DROP OWNED BY first removes the rights granted to the login, since PostgreSQL refuses
    // to drop a role that still holds any.
    const auto dropLogin = qScopeGuard([&] {
        owner.exec(QStringLiteral("DROP OWNED BY %1").arg(login));
        owner.exec(QStringLiteral("DROP ROLE %1").arg(login));
    });
    // Each grant runs as the book's owner, with %1 replaced by the login.
    for (const QString& grant : grants)
        owner.exec(grant.arg(login));

    // The same database, reached as the new login instead of the owner.
    StoreLocation asLogin = fresh.location;
    asLogin.user = login;
    Database db;
    QString reason;
    const bool opened = db.open(asLogin, &reason);
    // Only the row with no lacking rights may open.
    QCOMPARE(opened, lacking.isEmpty());
    if (opened)
        return;
    // A login short of rights is reported as ReadOnly. The refusal text names the location, the
    // login and exactly the rights it lacks.
    QCOMPARE(db.lastOpenFailure(), Database::OpenFailure::ReadOnly);
    QCOMPARE(ReservationBook::serverRefusalText(db, asLogin, reason),
             QStringLiteral("Unable to open the reservation book in ") + asLogin.describe() +
                 QStringLiteral(".\n\nThe login ") + login +
                 QStringLiteral(" may not read and change the reservation book: it lacks the "
                                "right to ") +
                 lacking +
                 QStringLiteral(". Ask the server's administrator to grant these rights, then "
                                "start Mesalto again."));
}

// libpq passes over a password file others may read, with a warning nobody sees; the
// message then says what to do with the file.
void tst_server_store::passwordFileOthersMayReadIsNamed() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pgpass"));
    QFile pgpass(file);
    QVERIFY(pgpass.open(QIODevice::WriteOnly));
    // One line in the host:port:database:user:password form, matching any host, port and database
    // for the user staff.
    pgpass.write("*:*:*:staff:secret\n");
    pgpass.close();
    // PGPASSFILE points libpq at this file, and the guard unsets it when the case ends.
    qputenv("PGPASSFILE", QFile::encodeName(file));
    const auto restore = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
    // The reason libpq gives when it found no password for the login.
    const QString refused = QStringLiteral("fe_sendauth: no password supplied");

    // The file is made readable by group and others, which libpq will not accept.
    QVERIFY(pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::ReadOther));
    QCOMPARE(ReservationBook::serverReasonInPlainWords(refused),
             refused + QStringLiteral("\nThe password file ") + file +
                 QStringLiteral(" is not used because others may read it. It must be readable "
                                "by its owner only (chmod 600 ") +
                 file + QStringLiteral(")."));
    // The password text from the file never appears in the message.
    QVERIFY(!ReservationBook::serverReasonInPlainWords(refused).contains(QLatin1String("secret")));
    // Kept to its owner, the reason stands as the server gave it.
    QVERIFY(pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(ReservationBook::serverReasonInPlainWords(refused), refused);
}

QTEST_GUILESS_MAIN(tst_server_store)
#include "tst_server_store.moc"
