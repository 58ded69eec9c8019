#pragma once

#include "output/DelimitedReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace mesalto {

class Database;
class StoredSettings;

// Bringing customers or bookings into the book from a delimited file: which column feeds
// which of our fields, a trial run that lists every row that would be refused and why, and the
// import itself in one transaction (all or nothing). Bookings are given their tables only when
// the tables are free at their time, tested under the same serialised lock as every other
// table assignment, so an import never books a table twice.
namespace BookImport {

enum class Kind { Customers, Reservations };

// One of our fields a column can feed.
struct Target {
    QString key;       // "FirstName", "Start", "Tables", ...
    QString caption;   // shown in the mapping
    QStringList names; // header names that choose it by themselves (any case, no blanks)
};
const QList<Target>& targets(Kind kind);

// For each of our fields (in targets() order) the column that feeds it, or -1.
using Mapping = QList<int>;
// Guessed from the header's names.
Mapping guessMapping(Kind kind, const QStringList& header);
// The mapping last used for a file with this very header, else the guess.
Mapping storedMapping(const StoredSettings& settings, Kind kind, const QStringList& header);
void storeMapping(StoredSettings& settings, Kind kind, const QStringList& header,
                  const Mapping& mapping);

// What to do with a text longer than its field keeps.
enum class LongText { Cut, Refuse };

struct Options {
    LongText longText = LongText::Cut;
};

// A row refused or imported with a remark.
struct Remark {
    enum Type { Refused, Linked, Cut, WithoutTables };
    Type type = Refused;
    int row = 0;    // as the spreadsheet numbers it (the header is row 1)
    int index = -1; // in the sheet's rows
    QString column; // the header's name of the column concerned, empty for the whole row
    QString value;
    QString reason;
};

struct Outcome {
    int added = 0;         // customers or bookings written (or that would be)
    int linked = 0;        // customers found in the book and used instead of a new one
    int refused = 0;       // rows refused
    int withoutTables = 0; // bookings imported without their tables, which were taken
    int customersAdded = 0; // for bookings: guests added to the customer file with them
    bool cancelled = false;
    QList<Remark> remarks; // in row order
    // The sheet's rows refused, each once (indexes into Sheet::rows).
    QList<int> refusedRows() const;
};

// Called now and then: rows done and rows in all. Returning false cancels (and nothing is
// written).
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The checks alone: nothing is written. Tables that are taken show only in the import itself.
Outcome trial(Database& db, Kind kind, const DelimitedReader::Sheet& sheet,
              const Mapping& mapping, const Options& options, const Progress& progress = {});
// The import, in one transaction: a database failure (DbError) or a cancel leaves the book as
// it was. The refused rows are left out; the rest is written.
Outcome run(Database& db, Kind kind, const DelimitedReader::Sheet& sheet, const Mapping& mapping,
            const Options& options, const Progress& progress = {});

// The refused rows with the header, in the sheet's own separator, with a last column saying
// why, ready to be fixed and imported again.
QString refusedRowsText(const DelimitedReader::Sheet& sheet, const Outcome& outcome);
// Writes it (UTF-8 with a byte order mark); false with the reason on failure.
bool saveRefusedRows(const QString& fileName, const DelimitedReader::Sheet& sheet,
                     const Outcome& outcome, QString* error);

// The summary shown afterwards.
QString summaryText(Kind kind, const Outcome& outcome);

} // namespace BookImport
} // namespace mesalto
