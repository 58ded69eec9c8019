#pragma once

#include "configuration/ListEntry.h"

#include <optional>

namespace mesalto {

class Database;

// The restaurant's tables: the list staff see and adding a table.
namespace TableConfig {

inline constexpr const char* NoName = "Please enter a table name to continue.";
inline constexpr const char* BadCovers =
    "Please enter the number of covers for this table to continue.";
inline constexpr const char* NothingSelected = "Please select a table to remove.";

// Tables with their venue, "T4 (Terrace)", by venue name then table name. A table whose
// venue no longer exists is not listed.
ListEntries tables(Database& db);

// The covers typed for a table: a whole number, 0 or more (blanks around it allowed).
std::optional<int> parseCovers(const QString& text);

struct NewTable {
    QString name;
    QString comments;
    QString coversText;
    qint64 venueId = -1;
};

struct AddResult {
    enum Problem { None, Name, Covers } problem = None;
    QString message; // the refusal to show, empty when added
    qint64 tableId = -1;
};

// Adds the table and puts it into the default table block so it can be booked at once.
// A name that is empty or covers that are not a number are refused and nothing is written.
AddResult addTable(Database& db, const NewTable& table);

} // namespace TableConfig
} // namespace mesalto
