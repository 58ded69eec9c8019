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

    // The script that lays out the reservations' running figures and works them out.
    QString reservationFiguresScript() const;
    // What guests are found by besides their names, for a new book and for the upgrade to it.
    QString guestSearchScript() const;
    // The restaurant's texts and the record of confirmations e-mailed.
    QString confirmationMailScript() const;
    // The tables of saved table combinations, for a new book and for the upgrade to them.
    QString tableCombinationsScript() const;
    // The tables of dining lengths and pace limits, likewise.
    QString diningRulesScript() const;
    // The tables of the waitlist and the standby list, for a new book and for the upgrade.
    QString waitlistScript() const;
    // Removes a trigger of the book's own (a fixed name of the program, never input).
    QString dropTrigger(const QString& trigger, const QString& table) const;

    // An ascending ORDER BY key comparing a text column without regard to the case of A to Z
    // (SQLite's NOCASE; the server's columns otherwise compare byte by byte, as SQLite's do).
    // Empty values (NULL) come first on both stores.
    QString caselessAscending(const QString& column) const;
    // An ascending ORDER BY key with empty values (NULL) first, as SQLite sorts them.
    QString ascending(const QString& column) const;

    // An INSERT statement that hands the new row's ID back as its one result value.
    QString insertReturningId(const QString& insert) const;

    // An inner join whose left side stays the outer loop (SQLite's planner takes CROSS JOIN
    // as that order; the server plans the order itself).
    QString outerLoopJoin() const;

    // The texts of a group joined by separator (a fixed text of the program, never input),
    // in the order of orderBy (SQLite joins them in the order it reads the rows, which its
    // index gives as the same order).
    QString joinedTexts(const QString& expression, const QString& separator,
                        const QString& orderBy) const;

    // The statement that opens a transaction's reads onto one unchanging state of the book,
    // whatever other connections commit meanwhile; empty where every read transaction does.
    QString stableReads() const;

private:
    explicit SqlDialect(Engine engine)
        : m_engine(engine) {}
    Engine m_engine;
};

} // namespace mesalto
