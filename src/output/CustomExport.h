#pragma once

#include "output/DelimitedText.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace mesalto {

class Database;
class SqlDialect;
class StoredSettings;

// File, "Custom Export...": the customer and reservation fields the user ticks, one line per
// customer-and-reservation pair, with optional totals.
namespace CustomExport {

enum class Kind {
    Plain,      // the value as stored; line breaks stay (the cell is quoted)
    OneLine,    // line breaks become blanks
    Lookup,     // the name of the row the id points to; empty when there is none
    TableNames, // the reservation's table names, joined by blanks
};

struct Field {
    const char* friendlyName; // shown in the lists and used as the column header
    const char* table;
    const char* column;
    Kind kind = Kind::Plain;
    const char* lookupTable = nullptr; // for Kind::Lookup
    bool isDate = false;
    QString fieldName() const; // "Customer.ID"
    QString alias() const;     // "CustomerID"
};

constexpr int FieldCount = 44;
constexpr int CustomerNumber = 0;
constexpr int ReservationNumber = 25;
constexpr int TableNames = 43;
const std::array<Field, FieldCount>& catalogue();

enum Extra { CustomerVisits = 0, GuestTotal = 1, AgeTotals = 2 };
constexpr int ExtraCount = 3;
// "Total Customer Visits", "Total " + cover name + "s", "Total Adults/Children/Infants".
QStringList extraNames(const QString& coverName);

inline constexpr const char* DontCare = "Don't Care";
inline constexpr const char* NothingSelectedText = "Nothing selected!";
inline constexpr const char* SaveQuestionText = "Export complete. Save export settings?";
QString writeFailureText(const QString& fileName);

struct Choices {
    std::array<bool, FieldCount> fields{};
    std::array<bool, ExtraCount> extras{};
    int orderBy = -1; // catalogue index; -1 is "Don't Care"
    bool allDates = true;
    QDate fromDate;
    QDate toDate;
    bool skipCancelled = true;
};

// The sort list's entries after "Don't Care": every field but "Table Names".
QStringList orderByNames();

// The table names need both numbers, and every extra the customer number.
void tickRequiredFields(Choices& choices);
bool nothingSelected(const Choices& choices);

// The stored choices (section "Export"): a first use ticks every field, no extra, all dates,
// both dates today. skipCancelled is not stored.
Choices loadChoices(const StoredSettings& settings, const QDate& today);
void storeChoices(StoredSettings& settings, const Choices& choices);
// Dates are kept and shown in the locale's short date form, with the whole year so that they
// read back.
QString dateFormat();
QString storedDateText(const QDate& date);
QDate parseStoredDate(const QString& text);

// The statement the export runs, with its values, for the given choices.
struct Statement {
    QString sql;
    QVariantList values;
};
Statement selectStatement(const SqlDialect& sql, const Choices& choices);

// Writes the file, with the fields tickRequiredFields adds; nothing ticked gives NothingToWrite.
ExportResult write(Database& db, const Choices& choices, const QString& coverName,
                   const QString& fileName, const DelimitedText::Progress& progress = {});

} // namespace CustomExport
} // namespace mesalto
