#pragma once

#include "data/ServerWire.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace mesalto {

class Database;

// An import's new rows on a server, sent in COPYs rather than a statement each (a statement
// is a round trip and a few steps of the server's for every row). Rows gather by table and set
// of columns and go parents first (in the order of the tables given) whenever a few megabytes
// have gathered, and at send(). A row of a table that numbers its rows is numbered beforehand
// from the table's own counter, since a booking needs its guest's number at once. Everything
// runs in the caller's transaction.
class ImportCopies {
public:
    ImportCopies(Database& db, const QStringList& tablesInOrder);
    // Adds a row; gives its number when numbered (the table's ID column), otherwise 0.
    qint64 add(const QString& table, const QStringList& columns, const QVariantList& values,
               bool numbered);
    // Sends every row gathered so far.
    void send();

private:
    struct Pending {
        QString table;
        QStringList columns;
        CopyRows rows;
    };
    struct Numbers {
        QString table;
        QList<qint64> free;
    };
    qint64 nextNumber(const QString& table);

    Database& m_db;
    QStringList m_tables;
    std::vector<Pending> m_pending;
    std::vector<Numbers> m_numbers;
    qsizetype m_gathered = 0;
};

} // namespace mesalto
