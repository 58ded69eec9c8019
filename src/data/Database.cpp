#include "data/Database.h"

#include "data/BookCheck.h"
#include "data/PrivateFiles.h"
#include "data/ReservationFigures.h"
#include "data/SearchFolding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>
#include <QUuid>

#include <unistd.h>

#include <sqlite3.h>

#include <memory>

// The schema files are compiled into the core library; a static library must register
// its resources itself.
static void registerResources() {
    Q_INIT_RESOURCE(resources);
}

namespace mesalto {

namespace {

// How long a statement waits for a lock held elsewhere (another copy of the program, or the
// background check, which gives way at once) before it fails busy.
constexpr int BusyWaitMs = 2000;
constexpr int BusyStepMs = 10;

int waitWhileBusy(void*, int attempt) {
    BookCheck::yieldToWriters();
    if (attempt * BusyStepMs >= BusyWaitMs)
        return 0;
    sqlite3_sleep(BusyStepMs);
    return 1;
}

QString readResource(const QString& path) {
    registerResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("missing resource ") + path, QString());
    return QString::fromUtf8(file.readAll());
}

// Statements of a script file: split at ';' ending a line where the statement is complete
// (a trigger's body holds several), comments dropped.
QStringList splitScript(const QString& script) {
    QStringList statements;
    QString current;
    const QStringList lines = script.split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';') && sqlite3_complete(current.toUtf8().constData()) != 0) {
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// search_fold(text): the stored, searchable form of a name (see foldedForSearch). The
// triggers that keep CustomerSearchName current call it on every write of a name.
void searchFold(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const QByteArray folded = foldedForSearch(QString::fromUtf8(text, bytes)).toUtf8();
    // An empty name stays an empty text, never NULL: NULL would stop it matching an empty
    // search.
    sqlite3_result_text(context, folded.isNull() ? "" : folded.constData(),
                        static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

sqlite3* nativeHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.metaType().name(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Functions the book's schema relies on; without them a write to a customer's name fails.
bool registerFunctions(const QSqlDatabase& db) {
    sqlite3* handle = nativeHandle(db);
    return handle != nullptr &&
           sqlite3_create_function(handle, "search_fold", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   &searchFold, nullptr, nullptr) == SQLITE_OK;
}

class SqliteRow final : public Database::ScanRow {
public:
    explicit SqliteRow(sqlite3_stmt* statement)
        : m_statement(statement) {}
    bool isNull(int column) const override {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const override {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt* m_statement;
};

class QueryRow final : public Database::ScanRow {
public:
    explicit QueryRow(const QSqlQuery& query)
        : m_query(query) {}
    bool isNull(int column) const override { return m_query.isNull(column); }
    qint64 integer(int column) const override { return m_query.value(column).toLongLong(); }
    QString text(int column) const override { return m_query.value(column).toString(); }

private:
    const QSqlQuery& m_query;
};

void bind(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    }
}

} // namespace

Database::Database()
    : m_connectionName(QStringLiteral("mesalto-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Database::~Database() {
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

QSqlDatabase Database::prepareConnection(const QString& driver) {
    close();
    if (QSqlDatabase::contains(m_connectionName)) {
        if (QSqlDatabase::database(m_connectionName, false).driverName() == driver)
            return QSqlDatabase::database(m_connectionName, false);
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    return QSqlDatabase::addDatabase(driver, m_connectionName);
}

bool Database::openConnection(const QString& filePath, QString* error) {
    QSqlDatabase db = prepareConnection(QStringLiteral("QSQLITE"));
    db.setDatabaseName(filePath);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!registerFunctions(db)) {
        if (error)
            *error = QStringLiteral("the database engine refused the search functions");
        db.close();
        return false;
    }
    m_location = StoreLocation::file(filePath);
    m_dialect = &SqlDialect::sqlite();
    applyPragmas();
    return true;
}

bool Database::openServerConnection(const StoreLocation& location, QString* error) {
    QSqlDatabase db = prepareConnection(QStringLiteral("QPSQL"));
    if (!db.isValid()) {
        if (error)
            *error = QStringLiteral("%1: the PostgreSQL driver of Qt (libqt6sql6-psql) is not "
                                    "installed")
                         .arg(location.describe());
        return false;
    }
    // No password is ever given here: libpq reads ~/.pgpass, or the server trusts the
    // user's Unix-socket login.
    db.setHostName(location.host);
    db.setPort(location.port);
    db.setDatabaseName(location.database);
    db.setUserName(location.user);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=mesalto"));
    if (!db.open()) {
        if (error) {
            const QString reason = db.lastError().databaseText().trimmed();
            *error = location.describe() + QStringLiteral(": ") +
                     (reason.isEmpty() ? db.lastError().text() : reason);
        }
        db.close();
        return false;
    }
    m_location = location;
    m_dialect = &SqlDialect::postgres();
    try {
        applySessionSettings();
    } catch (const DbError& failure) {
        if (error)
            *error = location.describe() + QStringLiteral(": ") + failure.message();
        close();
        return false;
    }
    return true;
}

// The server works in this computer's time zone, so that a row's SubmittedDate reads as the
// file's would; its notices about statements that had nothing to do stay unsent.
void Database::applySessionSettings() {
    const int version = scalar(QStringLiteral("SELECT current_setting('server_version_num')"))
                            .toString()
                            .toInt();
    if (version < 150000)
        throw DbError(QStringLiteral("the server runs PostgreSQL %1; Mesalto needs version 15 "
                                     "or later")
                          .arg(version / 10000),
                      QString());
    if (scalar(QStringLiteral("SELECT current_setting('server_encoding')")).toString() !=
        QLatin1String("UTF8"))
        throw DbError(QStringLiteral("the database does not use the UTF8 encoding"), QString());
    exec(QStringLiteral("SELECT set_config('client_min_messages', 'warning', false)"));
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!zone.isEmpty() &&
        scalar(QStringLiteral("SELECT count(*) FROM pg_timezone_names WHERE name = ?"), {zone})
                .toInt() > 0)
        exec(QStringLiteral("SELECT set_config('TimeZone', ?, false)"), {zone});
}

void Database::applyPragmas() {
    QSqlQuery query(connection());
    query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (sqlite3* handle = nativeHandle(connection()))
        sqlite3_busy_handler(handle, waitWhileBusy, nullptr);
    query.exec(QStringLiteral("PRAGMA cache_size = -32000"));
}

bool Database::refuse(OpenFailure failure, const QString& reason, QString* error) {
    m_openFailure = failure;
    if (error)
        *error = reason;
    close();
    return false;
}

bool Database::open(const QString& filePath, QString* error) {
    m_openFailure = OpenFailure::None;
    // SQLite would silently create a missing file; a missing book is an error here.
    if (!QFileInfo(filePath).isFile())
        return refuse(OpenFailure::Missing, QStringLiteral("file not found"), error);
    if (!openConnection(filePath, error)) {
        m_openFailure = OpenFailure::Unreadable;
        return false;
    }
    return admitOpenedBook(error);
}

bool Database::open(const StoreLocation& location, QString* error) {
    if (!location.isServer())
        return open(location.filePath, error);
    m_openFailure = OpenFailure::None;
    if (!openServerConnection(location, error)) {
        m_openFailure = OpenFailure::Unreachable;
        return false;
    }
    return admitOpenedBook(error);
}

bool Database::admitOpenedBook(QString* error) {
    try {
        const bool admitted = isServer() ? identifyOnServer(error) && isWritableOnServer(error)
                                         : identify(error) && isWritable(error);
        if (!admitted)
            return false;
        if (!upgrade(error))
            return refuse(OpenFailure::Unreadable, error ? *error : QString(), error);
    } catch (const DbError& failure) {
        return refuse(OpenFailure::Unreadable, failure.message(), error);
    }
    return true;
}

bool Database::create(const StoreLocation& location, QString* error) {
    if (!location.isServer())
        return create(location.filePath, error);
    m_openFailure = OpenFailure::None;
    if (!openServerConnection(location, error)) {
        m_openFailure = OpenFailure::Unreachable;
        return false;
    }
    try {
        // Only an empty database takes a new book: whatever else it holds is someone's.
        const bool hasBook =
            scalar(QStringLiteral("SELECT to_regclass('bookinfo') IS NOT NULL")).toBool();
        const int relations =
            scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class c "
                                  "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE n.nspname = current_schema() "
                                  "AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')"))
                .toInt();
        if (hasBook || relations > 0) {
            close();
            if (error)
                *error = hasBook ? QStringLiteral("the database already holds a reservation book")
                                 : QStringLiteral("the database is not empty; a new book is "
                                                  "only laid out in an empty database");
            return false;
        }
        Transaction transaction(*this);
        layOutBook();
        transaction.commit();
    } catch (const DbError& failure) {
        if (error)
            *error = failure.message();
        close();
        return false;
    }
    return true;
}

// The schema and reference rows of a new book, with its mark and version.
void Database::layOutBook() {
    for (const QString& script : dialect().schemaScripts())
        runScript(readResource(script));
    if (isServer()) {
        exec(QStringLiteral("INSERT INTO BookInfo (ApplicationId, SchemaVersion) VALUES (?, ?)"),
             {ApplicationId, SchemaVersion});
        restartIdCounters();
    } else {
        exec(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
        exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
    }
}

int Database::storedVersion() {
    return isServer() ? scalar(QStringLiteral("SELECT SchemaVersion FROM BookInfo")).toInt()
                      : scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

bool Database::identifyOnServer(QString* error) {
    if (!scalar(QStringLiteral("SELECT to_regclass('bookinfo') IS NOT NULL")).toBool())
        return refuse(OpenFailure::NotABook,
                      QStringLiteral("the database holds no reservation book"), error);
    QSqlQuery info = exec(QStringLiteral("SELECT ApplicationId, SchemaVersion FROM BookInfo"));
    if (!info.next() || info.value(0).toInt() != ApplicationId)
        return refuse(OpenFailure::NotABook,
                      QStringLiteral("the database holds no reservation book"), error);
    if (info.value(1).toInt() > SchemaVersion)
        return refuse(
            OpenFailure::Newer,
            QStringLiteral("the reservation book was written by a newer version of Mesalto"),
            error);
    return true;
}

// A server that only reads (a standby), or a user without the right to change the book's
// rows, is refused at once rather than at the first save.
bool Database::isWritableOnServer(QString* error) {
    const bool readOnly =
        scalar(QStringLiteral("SELECT current_setting('transaction_read_only') = 'on'")).toBool();
    const bool mayWrite =
        scalar(QStringLiteral("SELECT has_table_privilege('reservation', 'INSERT, UPDATE, DELETE') "
                              "AND has_table_privilege('customer', 'INSERT, UPDATE, DELETE')"))
            .toBool();
    if (readOnly || !mayWrite)
        return refuse(OpenFailure::ReadOnly,
                      QStringLiteral("the reservation book is read-only, so changes could not be "
                                     "saved"),
                      error);
    return true;
}

void Database::restartIdCounters(std::source_location where) {
    if (!isServer())
        return;
    // Every identity column of the book's tables: its counter goes on after the highest id.
    runScript(QStringLiteral(
                  "DO $$\n"
                  "DECLARE c record; top bigint;\n"
                  "BEGIN\n"
                  "  FOR c IN SELECT table_name, column_name FROM information_schema.columns\n"
                  "           WHERE table_schema = current_schema() AND is_identity = 'YES' LOOP\n"
                  "    EXECUTE format('SELECT max(%I) FROM %I', c.column_name, c.table_name)\n"
                  "      INTO top;\n"
                  "    PERFORM setval(pg_get_serial_sequence(format('%I', c.table_name),\n"
                  "                                          c.column_name),\n"
                  "                   coalesce(top, 0) + 1, false);\n"
                  "  END LOOP;\n"
                  "END $$"),
              where);
}

// Only our own books are opened: a file marked by another program, or an unmarked one
// without the book's tables, is refused before anything is written to it.
bool Database::identify(QString* error) {
    // Reading the header also proves the file is a database at all.
    const int applicationId = scalar(QStringLiteral("PRAGMA application_id")).toInt();
    const int version = scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (applicationId != ApplicationId) {
        const bool hasBookTables =
            applicationId == 0 &&
            scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                  "name IN ('Reservation', 'ReservationStatus', 'Settings')"))
                    .toInt() == 3;
        if (!hasBookTables)
            return refuse(OpenFailure::NotABook,
                          QStringLiteral("the file holds no reservation book"), error);
    }
    if (version > SchemaVersion)
        return refuse(
            OpenFailure::Newer,
            QStringLiteral("the reservation book was written by a newer version of Mesalto"),
            error);
    return true;
}

// A book that cannot take changes is refused at once, rather than at the first save.
bool Database::isWritable(QString* error) {
    const QByteArray file = QFile::encodeName(filePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(filePath()).absolutePath());
    // The folder must take SQLite's journal beside the book.
    bool writable =
        ::access(file.constData(), W_OK) == 0 && ::access(folder.constData(), W_OK) == 0;
    if (writable) {
        // SQLite falls back to reading only when it cannot open the file for writing (a
        // read-only file system, for one): asking for the write lock shows it.
        QSqlQuery probe(connection());
        if (!probe.exec(QStringLiteral("BEGIN IMMEDIATE")))
            writable = (nativeCode(probe.lastError()) & 0xff) != SQLITE_READONLY;
        else
            probe.exec(QStringLiteral("ROLLBACK"));
    }
    if (!writable)
        return refuse(OpenFailure::ReadOnly,
                      QStringLiteral("the reservation book is read-only, so changes could not be "
                                     "saved"),
                      error);
    return true;
}

bool Database::create(const QString& filePath, QString* error) {
    if (QFileInfo::exists(filePath)) {
        if (error)
            *error = QStringLiteral("file exists");
        return false;
    }
    const QString folder = QFileInfo(filePath).absolutePath();
    // A folder made for the book is its owner's alone, like the book.
    if (!QFileInfo::exists(folder))
        PrivateFiles::makeFolder(folder);
    {
        // Create the file first so that it is readable by its owner only.
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
    }
    PrivateFiles::restrictFile(filePath);
    if (!openConnection(filePath, error))
        return false;
    try {
        Transaction transaction(*this);
        layOutBook();
        transaction.commit();
    } catch (const DbError& failure) {
        if (error)
            *error = failure.message();
        close();
        QFile::remove(filePath);
        return false;
    }
    return true;
}

bool Database::upgrade(QString*) {
    const int version = storedVersion();
    if (version == SchemaVersion)
        return true;
    if (isServer()) {
        // Server books began at version 4, laid out whole; later steps come here.
        Transaction transaction(*this);
        if (version < 5) {
            addReservationFigures();
            // Names with an apostrophe get a search index of their own.
            runResource(QStringLiteral(":/sql/server-customer-search.sql"));
        }
        if (version < 6)
            addMakingTerminal();
        if (version < 7)
            addDiningRules();
        exec(QStringLiteral("UPDATE BookInfo SET SchemaVersion = ?"), {SchemaVersion});
        transaction.commit();
        return true;
    }
    // Each step brings the book one version further; all of them run in one
    // transaction so a failed upgrade leaves the file as it was.
    Transaction transaction(*this);
    if (version < 2)
        addCustomerSearchNames();
    // Version 3: the book carries its mark, so that other programs' files are told apart.
    if (version < 3)
        exec(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
    if (version < 4)
        addReportsIndex();
    if (version < 5)
        addReservationFigures();
    if (version < 6)
        addMakingTerminal();
    if (version < 7)
        addDiningRules();
    exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
    transaction.commit();
    return true;
}

void Database::addCustomerSearchNames() {
    // Version 2: names are searched and sorted in their folded form. The folded names of the
    // customers already in the book are written afresh and the index is built from them.
    runScript(readResource(QStringLiteral(":/sql/customer-search.sql")));
    exec(QStringLiteral("DROP INDEX IF EXISTS idx_customer_name_nocase"));
    exec(QStringLiteral("DELETE FROM CustomerSearchName"));
    exec(QStringLiteral("INSERT INTO CustomerSearchName (ID, FirstName, LastName) "
                        "SELECT ID, search_fold(FirstName), search_fold(LastName) FROM Customer"));
}

void Database::addReportsIndex() {
    // Version 4: the reports read the whole book in start and party-size order.
    exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_reservation_date_guests_status "
                        "ON Reservation (ReservationDate, NoGuests, ReservationStatusID)"));
}

void Database::addReservationFigures() {
    // Version 5: the statistics read running figures that triggers keep as reservations are
    // written; they are worked out here from the reservations already in the book.
    ReservationFigures::rebuild(*this);
}

void Database::addMakingTerminal() {
    // Version 6: a reservation records which terminal is making it. Reservations already in
    // the book were made by no known terminal.
    if (isServer()) {
        exec(QStringLiteral("ALTER TABLE Reservation ADD COLUMN IF NOT EXISTS MakingTerminal "
                            "TEXT COLLATE \"C\""));
        exec(QStringLiteral("ALTER TABLE Reservation ADD COLUMN IF NOT EXISTS MakingProcess "
                            "BIGINT"));
        return;
    }
    QStringList columns;
    QSqlQuery info = exec(QStringLiteral("PRAGMA table_info(Reservation)"));
    while (info.next())
        columns << info.value(1).toString();
    if (!columns.contains(QStringLiteral("MakingTerminal")))
        exec(QStringLiteral("ALTER TABLE Reservation ADD COLUMN MakingTerminal TEXT"));
    if (!columns.contains(QStringLiteral("MakingProcess")))
        exec(QStringLiteral("ALTER TABLE Reservation ADD COLUMN MakingProcess INTEGER"));
}

void Database::addDiningRules() {
    // Version 7: dining lengths by party size and pace limits of the kitchen, both empty
    // (every booking keeps the Settings length, nothing is paced). Tables as in the schemas.
    const QString id = isServer()
                           ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                           : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString key = isServer() ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DiningLength (ID %1, VenueID %2, "
                        "Period INTEGER, FromCovers INTEGER NOT NULL, ToCovers INTEGER, "
                        "Minutes INTEGER NOT NULL)")
             .arg(id, key));
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS PaceLimit (ID %1, VenueID %2, "
                        "Period INTEGER, PerQuarter INTEGER NOT NULL DEFAULT 0, "
                        "PerHour INTEGER NOT NULL DEFAULT 0)")
             .arg(id, key));
    // Other terminals hear of a change to them (the script may run again without harm).
    if (isServer())
        runResource(QStringLiteral(":/sql/server-book-changes.sql"));
}

void Database::close() {
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
}

namespace {
// MESALTO_TRACE_SQL=1 writes every failing statement to the debug output (development only).
[[noreturn]] void fail(const QSqlQuery& query, const QString& sql, std::source_location where) {
    static const bool trace = qEnvironmentVariableIsSet("MESALTO_TRACE_SQL");
    if (trace)
        qDebug("failed: %s\n  %s", qPrintable(query.lastError().text()), qPrintable(sql));
    throw DbError(query.lastError().text(), sql, where, Database::nativeCode(query.lastError()));
}
} // namespace

namespace {
// Runs one statement on query, prepared with its values bound in order.
void run(QSqlQuery& query, bool server, const QString& sql, const QVariantList& values,
         std::source_location where) {
    if (values.isEmpty() && server) {
        // The server prepares only queries and row changes, not schema statements; without
        // values there is nothing to prepare for.
        if (!query.exec(sql))
            fail(query, sql, where);
        return;
    }
    if (!query.prepare(sql))
        fail(query, sql, where);
    for (const QVariant& value : values)
        // Yes/no columns hold 0 and 1 on both stores; the server takes no bool for them.
        query.addBindValue(value.typeId() == QMetaType::Bool ? QVariant(value.toInt()) : value);
    if (!query.exec())
        fail(query, sql, where);
}
} // namespace

QSqlQuery Database::exec(const QString& sql, const QVariantList& values,
                         std::source_location where) {
    QSqlQuery query(connection());
    // The server's driver streams a forward-only result row by row and drops what is left of
    // it as soon as the next statement runs on the connection; callers read one result while
    // they run others, so on the server the rows are fetched whole.
    query.setForwardOnly(!isServer());
    run(query, isServer(), sql, values, where);
    return query;
}

QVariant Database::scalar(const QString& sql, const QVariantList& values,
                          std::source_location where) {
    QSqlQuery query = exec(sql, values, where);
    if (!query.next())
        return {};
    return query.value(0);
}

qint64 Database::insert(const QString& sql, const QVariantList& values,
                        std::source_location where) {
    if (isServer()) {
        QSqlQuery query = exec(dialect().insertReturningId(sql), values, where);
        return query.next() ? query.value(0).toLongLong() : 0;
    }
    QSqlQuery query = exec(sql, values, where);
    return query.lastInsertId().toLongLong();
}

int Database::change(const QString& sql, const QVariantList& values, std::source_location where) {
    QSqlQuery query = exec(sql, values, where);
    return query.numRowsAffected();
}

void Database::scan(const QString& sql, const QVariantList& values,
                    const std::function<void(const ScanRow&)>& onRow, std::source_location where) {
    sqlite3* connectionHandle = nativeHandle(connection());
    if (!connectionHandle) {
        // The server: row by row as they come (onRow runs no statement of its own).
        QSqlQuery query(connection());
        query.setForwardOnly(true);
        run(query, isServer(), sql, values, where);
        const QueryRow row(query);
        while (query.next())
            onRow(row);
        return;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connectionHandle, text.constData(), static_cast<int>(text.size()),
                           &prepared, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(connectionHandle)), sql, where);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared,
                                                                               sqlite3_finalize);
    for (int i = 0; i < values.size(); ++i)
        bind(prepared, i + 1, values.at(i));
    const SqliteRow row(prepared);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW)
        onRow(row);
    if (step != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(connectionHandle)), sql, where);
}

void Database::runResource(const QString& path, std::source_location where) {
    runScript(readResource(path), where);
}

void Database::runScript(const QString& script, std::source_location where) {
    if (isServer()) {
        // The server takes a whole script at once (and keeps a function's body whole).
        QSqlQuery query(connection());
        if (!query.exec(script))
            throw DbError(query.lastError().text(), script, where);
        return;
    }
    const QStringList statements = splitScript(script);
    for (const QString& statement : statements) {
        QSqlQuery query(connection());
        if (!query.exec(statement))
            throw DbError(query.lastError().text(), statement, where,
                          nativeCode(query.lastError()));
    }
}

void Database::beginTransaction(std::source_location where) {
    if (!connection().transaction())
        throw DbError(connection().lastError().text(), QStringLiteral("BEGIN"), where,
                      nativeCode(connection().lastError()));
}

void Database::commit(std::source_location where) {
    if (!connection().commit())
        throw DbError(connection().lastError().text(), QStringLiteral("COMMIT"), where,
                      nativeCode(connection().lastError()));
}

void Database::rollback() {
    connection().rollback();
}

bool Database::compactAndClose() {
    if (!isOpen())
        return false;
    // A copy left by an interrupted close of an earlier release is of no use any more.
    if (isServer()) {
        close();
        return true;
    }
    const QString stale = QFileInfo(filePath()).absolutePath() + QStringLiteral("/db.tmp");
    if (QFileInfo::exists(stale))
        QFile::remove(stale);
    bool ok = true;
    try {
        // VACUUM rebuilds the file in place under SQLite's journal: a crash leaves the old
        // or the new book, never a broken one, and a book another copy of the program is
        // using is left alone (the statement fails busy).
        // A damaged book is not rebuilt: VACUUM could carry the damage into every page or
        // drop rows it cannot read, and the file is what a repair would start from.
        if (scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong() > 0) {
            if (quickCheck().isEmpty())
                exec(QStringLiteral("VACUUM"));
            else
                ok = false;
        }
    } catch (const DbError&) {
        ok = false;
    }
    close();
    return ok;
}

QStringList Database::quickCheck() {
    QStringList problems;
    if (isServer())
        return problems;
    try {
        QSqlQuery rows = exec(QStringLiteral("PRAGMA quick_check"));
        while (rows.next()) {
            const QString line = rows.value(0).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
    } catch (const DbError& failure) {
        // A page too damaged to read at all stops the check itself.
        problems << failure.message();
    }
    return problems;
}

int Database::nativeCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

Transaction::Transaction(Database& db, std::source_location where)
    : m_db(db) {
    m_db.beginTransaction(where);
}

Transaction::~Transaction() {
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit() {
    m_db.commit();
    m_done = true;
}

} // namespace mesalto
