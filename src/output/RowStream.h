#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>

struct sqlite3_stmt;

namespace mesalto {

class Database;

// The rows of one statement handed over cell by cell as UTF-8, for the exports that write the
// whole book: on the file each cell points into the engine's own row (no copy, no string), on
// a server it is the driver's value as text.
class RowStream {
public:
    class Row {
    public:
        bool isNull(int column) const;
        qint64 integer(int column) const;
        // Valid only during the call that receives the row.
        QByteArray utf8(int column) const;

    private:
        friend class RowStream;
        sqlite3_stmt* m_statement = nullptr;
        const void* m_scanRow = nullptr; // the server's Database::ScanRow
    };

    static void scan(Database& db, const QString& sql, const QVariantList& values,
                     const std::function<void(const Row&)>& onRow);
};

} // namespace mesalto
