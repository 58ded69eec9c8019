#pragma once

#include <QVariant>

struct sqlite3_stmt;

namespace mesalto {

// Binds a value to a prepared statement of the file book (index from 1): NULL, a whole number,
// a decimal number, else its text.
void bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value);

} // namespace mesalto
