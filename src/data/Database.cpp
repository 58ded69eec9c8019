#include "data/Database.h"

#include "data/SearchFolding.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

// The schema files are compiled into the core library; a static library must register
// its resources itself.
static void registerResources() {
    Q_INIT_RESOURCE(resources);
}

namespace mesalto {

namespace {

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

void restrictToOwner(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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

bool Database::openConnection(const QString& filePath, QString* error) {
    close();
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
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
    m_filePath = filePath;
    applyPragmas();
    return true;
}

void Database::applyPragmas() {
    QSqlQuery query(connection());
    query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    query.exec(QStringLiteral("PRAGMA busy_timeout = 2000"));
    query.exec(QStringLiteral("PRAGMA cache_size = -32000"));
}

bool Database::open(const QString& filePath, QString* error) {
    // SQLite would silently create a missing file; a missing book is an error here.
    if (!QFileInfo(filePath).isFile()) {
        if (error)
            *error = QStringLiteral("file not found");
        return false;
    }
    if (!openConnection(filePath, error))
        return false;
    try {
        // Touch the file so that a file that is not a database fails here.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!upgrade(error)) {
            close();
            return false;
        }
    } catch (const DbError& failure) {
        if (error)
            *error = failure.message();
        close();
        return false;
    }
    return true;
}

bool Database::create(const QString& filePath, QString* error) {
    if (QFileInfo::exists(filePath)) {
        if (error)
            *error = QStringLiteral("file exists");
        return false;
    }
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    {
        // Create the file first so that it is readable by its owner only.
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
    }
    restrictToOwner(filePath);
    if (!openConnection(filePath, error))
        return false;
    try {
        Transaction transaction(*this);
        runScript(readResource(QStringLiteral(":/sql/schema.sql")));
        runScript(readResource(QStringLiteral(":/sql/customer-search.sql")));
        runScript(readResource(QStringLiteral(":/sql/reference-data.sql")));
        exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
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

bool Database::upgrade(QString* error) {
    const int version = scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (version > SchemaVersion) {
        if (error)
            *error =
                QStringLiteral("the reservation book was written by a newer version of Mesalto");
        return false;
    }
    if (version == SchemaVersion)
        return true;
    // An unnumbered file is taken for a book only when it has the book's own tables; any
    // other database is refused untouched.
    if (version == 0 &&
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                              "name IN ('Reservation', 'ReservationStatus', 'Settings')"))
                .toInt() < 3) {
        if (error)
            *error = QStringLiteral("the file holds no reservation book");
        return false;
    }
    // Each step brings the book one version further; all of them run in one
    // transaction so a failed upgrade leaves the file as it was.
    Transaction transaction(*this);
    if (version < 2)
        addCustomerSearchNames();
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

void Database::close() {
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values,
                         std::source_location where) {
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(query.lastError().text(), sql, where);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DbError(query.lastError().text(), sql, where);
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
    QSqlQuery query = exec(sql, values, where);
    return query.lastInsertId().toLongLong();
}

int Database::change(const QString& sql, const QVariantList& values, std::source_location where) {
    QSqlQuery query = exec(sql, values, where);
    return query.numRowsAffected();
}

void Database::runScript(const QString& script, std::source_location where) {
    const QStringList statements = splitScript(script);
    for (const QString& statement : statements) {
        QSqlQuery query(connection());
        if (!query.exec(statement))
            throw DbError(query.lastError().text(), statement, where);
    }
}

void Database::beginTransaction(std::source_location where) {
    if (!connection().transaction())
        throw DbError(connection().lastError().text(), QStringLiteral("BEGIN"), where);
}

void Database::commit(std::source_location where) {
    if (!connection().commit())
        throw DbError(connection().lastError().text(), QStringLiteral("COMMIT"), where);
}

void Database::rollback() {
    connection().rollback();
}

bool Database::compactAndClose() {
    if (!isOpen())
        return false;
    // A copy left by an interrupted close of an earlier release is of no use any more.
    const QString stale = QFileInfo(m_filePath).absolutePath() + QStringLiteral("/db.tmp");
    if (QFileInfo::exists(stale))
        QFile::remove(stale);
    bool ok = true;
    try {
        // VACUUM rebuilds the file in place under SQLite's journal: a crash leaves the old
        // or the new book, never a broken one, and a book another copy of the program is
        // using is left alone (the statement fails busy).
        if (scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong() > 0)
            exec(QStringLiteral("VACUUM"));
    } catch (const DbError&) {
        ok = false;
    }
    close();
    return ok;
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
