/*
 * Binds one QVariant to a numbered parameter of a prepared SQLite statement, choosing by the
 * variant's type: SQL NULL, a 64-bit integer, a double, or UTF-8 text for every other type.
 */
#include "data/SqliteBinding.h"

#include <sqlite3.h>

namespace mesalto {

void bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        // A Bool binds as 0 or 1, and a UInt fits in 64 bits unchanged.
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    default: {
        // SQLITE_TRANSIENT makes SQLite take its own copy, since text is freed when this block
        // ends.
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    }
}

} // namespace mesalto
