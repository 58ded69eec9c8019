/*
 * Hands a statement's rows to a callback, choosing the engine from the connection's native handle.
 * When the Qt driver exposes a sqlite3*, the statement is prepared and stepped directly through
 * the SQLite C API; otherwise Database::scan runs it and each server row is passed on. A single
 * Row object is reused for every row and holds either the statement or the current ScanRow, and
 * each accessor branches on which of the two is set.
 */
#include "output/RowStream.h"

#include "data/Database.h"
#include "data/SqliteBinding.h"

#include <QSqlDriver>
#include <charconv>
#include <memory>
#include <sqlite3.h>

namespace mesalto {

namespace {

sqlite3* fileHandle(const Database& db) {
    const QVariant handle = db.connection().driver()->handle();
    // The type name is checked before the cast, so another driver's handle is never read as a
    // sqlite3*; nullptr sends scan() down the server path.
    if (!handle.isValid() || qstrcmp(handle.metaType().name(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

const Database::ScanRow& scanRow(const void* row) {
    return *static_cast<const Database::ScanRow*>(row);
}

} // namespace

bool RowStream::Row::isNull(int column) const {
    if (m_statement)
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    return scanRow(m_scanRow).isNull(column);
}

qint64 RowStream::Row::integer(int column) const {
    if (m_statement)
        return sqlite3_column_int64(m_statement, column);
    return scanRow(m_scanRow).integer(column);
}

QByteArray RowStream::Row::utf8(int column) const {
    if (m_statement) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // sqlite3_column_text is called before sqlite3_column_bytes so the length is that of the
        // text just made. The bytes are not copied and belong to SQLite until the next step, and a
        // NULL cell gives a null pointer and 0 bytes.
        return QByteArray::fromRawData(text, sqlite3_column_bytes(m_statement, column));
    }
    const Database::ScanRow& row = scanRow(m_scanRow);
    // A NULL on the server gives a null QByteArray rather than a view of the row's bytes.
    if (row.isNull(column))
        return QByteArray();
    const QByteArrayView text = row.utf8(column);
    return QByteArray::fromRawData(text.data(), text.size());
}

QByteArrayView RowStream::Row::text(int column, Store& store) const {
    if (!m_statement)
        return scanRow(m_scanRow).utf8(column); // the server's own text, numbers too
    // 24 chars hold any int64: at most 19 digits and a sign. For example, -42 is written as "-42"
    // with length 3, and SQLite never converts the cell to text.
    if (sqlite3_column_type(m_statement, column) == SQLITE_INTEGER) {
        char* digits = store.digits.data();
        const auto written = std::to_chars(digits, digits + store.digits.size(),
                                           sqlite3_column_int64(m_statement, column));
        return QByteArrayView(digits, written.ptr - digits);
    }
    // Every other type, floats included, comes as SQLite's own text for the cell.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

void RowStream::scan(Database& db, const QString& sql, const QVariantList& values,
                     const std::function<void(const Row&)>& onRow) {
    sqlite3* handle = fileHandle(db);
    Row row;
    if (!handle) {
        // A whole book's worth of rows may take the server longer than an everyday statement.
        const Database::LongWork longReading(db);
        db.scan(sql, values, [&](const Database::ScanRow& scanned) {
            row.m_scanRow = &scanned;
            onRow(row);
        });
        return;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    // The byte length is passed, so the statement text needs no terminator.
    if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &prepared,
                           nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), sql,
                      std::source_location::current(), sqlite3_extended_errcode(handle));
    // The statement is finalized on every exit, including an exception thrown from a bind or from
    // onRow.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared,
                                                                               sqlite3_finalize);
    // SQLite's parameter indexes start at 1.
    for (int i = 0; i < values.size(); ++i)
        bindSqliteValue(prepared, i + 1, values.at(i));
    row.m_statement = prepared;
    int step = SQLITE_ROW;
    // Any result other than SQLITE_DONE after the rows, such as a busy or error code, throws with
    // the engine's message and extended code; rows already handed to onRow stay handed over.
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW)
        onRow(row);
    if (step != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), sql,
                      std::source_location::current(), sqlite3_extended_errcode(handle));
}

} // namespace mesalto
