#pragma once

#include "data/DbError.h"
#include "data/SqlDialect.h"
#include "data/StoreLocation.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <source_location>

namespace mesalto {

// The one connection to the reservation book: a SQLite file, or a database on a
// PostgreSQL server. Every statement goes through here, always with bound values; a
// failing statement throws DbError.
class Database {
public:
    static constexpr int SchemaVersion = 10;
    static constexpr const char* FileName = "db.sqlite";
    // Marks a file as a reservation book (PRAGMA application_id, "MSLT").
    static constexpr int ApplicationId = 0x4D534C54;

    // Why open() refused a file.
    enum class OpenFailure { None, Missing, Unreadable, NotABook, Newer, ReadOnly, Unreachable };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing book. Returns false (with a reason) when the file is missing,
    // unreadable, not a book, written by a newer program or cannot be written to; such a
    // file is left unchanged. Older books are upgraded.
    bool open(const QString& filePath, QString* error = nullptr);
    OpenFailure lastOpenFailure() const { return m_openFailure; }
    // Creates a new book from the schema and reference rows; fails if the file exists.
    bool create(const QString& filePath, QString* error = nullptr);
    // The same for either store. A server connection that fails gives a message naming the
    // server (StoreLocation::describe()) and libpq's reason. On a server, create() lays the
    // schema and reference rows into an empty database and refuses any other.
    bool open(const StoreLocation& location, QString* error = nullptr);
    bool create(const StoreLocation& location, QString* error = nullptr);
    void close();
    bool isOpen() const;
    // The book's file; empty for a book on a server.
    QString filePath() const { return m_location.isServer() ? QString() : m_location.filePath; }
    StoreLocation location() const { return m_location; }
    bool isServer() const { return m_location.isServer(); }
    const SqlDialect& dialect() const { return *m_dialect; }

    // Runs one statement with positional '?' values. The query is positioned before
    // the first row; read with next().
    QSqlQuery exec(const QString& sql, const QVariantList& values = {},
                   std::source_location where = std::source_location::current());
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {},
                    std::source_location where = std::source_location::current());
    // Runs an INSERT and gives the new row's id.
    qint64 insert(const QString& sql, const QVariantList& values = {},
                  std::source_location where = std::source_location::current());
    // Runs a statement that changes rows and gives how many it changed.
    int change(const QString& sql, const QVariantList& values = {},
               std::source_location where = std::source_location::current());
    // One row of scan(); its values are valid only during the call that receives it.
    class ScanRow {
    public:
        virtual ~ScanRow() = default;
        virtual bool isNull(int column) const = 0;
        virtual qint64 integer(int column) const = 0;
        virtual QString text(int column) const = 0;
    };
    // Reads every row of one statement without building a value object per cell, for
    // passes over a large part of the book. On SQLite it steps the statement directly.
    void scan(const QString& sql, const QVariantList& values,
              const std::function<void(const ScanRow&)>& onRow,
              std::source_location where = std::source_location::current());
    // Runs a script of ';'-separated statements without values (schema files).
    void runScript(const QString& script,
                   std::source_location where = std::source_location::current());
    // The same for a script among the program's resources.
    void runResource(const QString& path,
                     std::source_location where = std::source_location::current());

    // After rows were written with their ids given (reference rows, a copied book): new
    // rows continue after the highest id of each table. SQLite does that by itself.
    void restartIdCounters(std::source_location where = std::source_location::current());

    void beginTransaction(std::source_location where = std::source_location::current());
    void commit(std::source_location where = std::source_location::current());
    void rollback();

    // Rebuilds the file without its free pages, replacing it atomically. Closes the
    // connection. Skipped when nothing can be reclaimed. A damaged book is left as it is.
    // Never throws; false on failure, which leaves the previous file complete. A book on a
    // server is only closed: the server's autovacuum reclaims its space.
    bool compactAndClose();

    // Reads every page of the book (PRAGMA quick_check). Empty when the book is sound,
    // otherwise what is wrong, one entry per problem found. Always empty on a server, which
    // checks its own pages.
    QStringList quickCheck();

    // The engine's result code of a failed Qt SQL call (0 when there is none).
    static int nativeCode(const class QSqlError& error);

    QSqlDatabase connection() const;

    // The version of the schema the open book carries.
    int storedVersion();

private:
    bool openConnection(const QString& filePath, QString* error);
    bool openServerConnection(const StoreLocation& location, QString* error);
    QSqlDatabase prepareConnection(const QString& driver);
    void applyPragmas();
    void applySessionSettings();
    bool identify(QString* error);
    bool identifyOnServer(QString* error);
    bool isWritable(QString* error);
    bool isWritableOnServer(QString* error);
    // Once connected: refuses what is not a writable book of ours, and upgrades an older one.
    bool admitOpenedBook(QString* error);
    bool upgrade(QString* error);
    void layOutBook();
    bool refuse(OpenFailure failure, const QString& reason, QString* error);
    // The upgrade steps, each bringing a book to the version in its comment.
    void addCustomerSearchNames();
    void addReportsIndex();
    void addReservationFigures();
    void addMakingTerminal();
    void addTableCombinations();
    void addDiningRules();
    void addWaitlist();

    QString m_connectionName;
    StoreLocation m_location;
    const SqlDialect* m_dialect = &SqlDialect::sqlite();
    OpenFailure m_openFailure = OpenFailure::None;
};

// Groups statements that belong together; rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db,
                         std::source_location where = std::source_location::current());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace mesalto
