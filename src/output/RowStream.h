#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>

struct sqlite3_stmt;

namespace mesalto {

class Database;

// The rows of one statement handed over cell by cell as UTF-8, for the exports that write the
// whole book: each cell points into the engine's own row (no copy, no string), on the file
// SQLite's and on a server the text libpq received.
class RowStream {
public:
    class Row {
    public:
        bool isNull(int column) const;
        qint64 integer(int column) const;
        // Valid only during the call that receives the row.
        QByteArray utf8(int column) const;
        // The same, kept in store: a whole number on the file is written into its digits by
        // us (the engine would make a text of its own for it). Valid while store and row are.
        struct Store {
            std::array<char, 24> digits;
        };
        QByteArrayView text(int column, Store& store) const;

    private:
        friend class RowStream;
        sqlite3_stmt* m_statement = nullptr;
        const void* m_scanRow = nullptr; // the server's Database::ScanRow
    };

    static void scan(Database& db, const QString& sql, const QVariantList& values,
                     const std::function<void(const Row&)>& onRow);
};

} // namespace mesalto
