#pragma once

#include <QString>
#include <QStringList>

namespace mesalto {

// What the two stores write differently. Every query keeps one SQL text where SQLite and
// PostgreSQL both accept it; where they do not, the variants live side by side here and
// the subsystems ask the book's dialect (Database::dialect()) for the piece they need.
class SqlDialect {
public:
    enum class Engine { Sqlite, Postgres };

    static const SqlDialect& sqlite();
    static const SqlDialect& postgres();

    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Engine::Postgres; }

    // The scripts that lay out a new book, in order (resource paths).
    QStringList schemaScripts() const;

    // An ORDER BY key comparing a text column without regard to the case of A to Z (SQLite's
    // NOCASE; the server's columns compare byte by byte, as SQLite does).
    QString caseless(const QString& column) const;

    // An INSERT statement that hands the new row's ID back as its one result value.
    QString insertReturningId(const QString& insert) const;

    // The texts of a group joined by separator (a fixed text of the program, never input).
    QString joinedTexts(const QString& expression, const QString& separator) const;

    // The statement that opens a transaction's reads onto one unchanging state of the book,
    // whatever other connections commit meanwhile; empty where every read transaction does.
    QString stableReads() const;

private:
    explicit SqlDialect(Engine engine)
        : m_engine(engine) {}
    Engine m_engine;
};

} // namespace mesalto
