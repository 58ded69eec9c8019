#pragma once

#include "data/DbError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <source_location>

namespace mesalto {

// The one connection to the reservation book. Every statement goes through here,
// always with bound values; a failing statement throws DbError.
class Database {
public:
    static constexpr int SchemaVersion = 2;
    static constexpr const char* FileName = "db.sqlite";

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing book. Returns false (with a reason) when the file is missing,
    // unreadable, not a book, or written by a newer program. Older books are upgraded.
    bool open(const QString& filePath, QString* error = nullptr);
    // Creates a new book from the schema and reference rows; fails if the file exists.
    bool create(const QString& filePath, QString* error = nullptr);
    void close();
    bool isOpen() const;
    QString filePath() const { return m_filePath; }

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
    // Runs a script of ';'-separated statements without values (schema files).
    void runScript(const QString& script,
                   std::source_location where = std::source_location::current());

    void beginTransaction(std::source_location where = std::source_location::current());
    void commit(std::source_location where = std::source_location::current());
    void rollback();

    // Rebuilds the file without its free pages, replacing it atomically. Closes the
    // connection. Skipped when nothing can be reclaimed. Never throws; false on failure,
    // which leaves the previous file complete.
    bool compactAndClose();

    QSqlDatabase connection() const;

private:
    bool openConnection(const QString& filePath, QString* error);
    void applyPragmas();
    bool upgrade(QString* error);
    // The upgrade steps, each bringing a book to the version in its comment.
    void addCustomerSearchNames();

    QString m_connectionName;
    QString m_filePath;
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
