#pragma once

#include "availability/AvailableTable.h"
#include "timekeeping/ServicePeriods.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>

namespace mesalto {

class Database;
class StoredSettings;

// The orders the table chooser offers by a click on a column header.
enum class TableOrder { Standard, Name, TotalCovers, Comments, TableBlockName };

// What the candidate search is asked for: a party on a date and time, for a dining length,
// in a venue, for the reservation being made or edited.
struct TableSearch {
    qint64 reservationId = 0;
    QDate date;
    QTime time;     // only hour and minute count
    QString covers; // the party size as typed
    int diningMinutes = 0;
    qint64 venueId = 0;
    int percentage = 100; // share of the candidate rows that may be offered, 5 to 100
    TableOrder order = TableOrder::Standard;
    ServicePeriods::Period period = ServicePeriods::Breakfast;
    // Also offer the saved combinations that seat the party (after the single tables).
    bool withCombinations = false;
};

// The tables of the venue that belong to an enabled table block applying on the date and in
// the service period (only those seating exactly the party when "SeatMatch" is on and the
// party is a number), free over the requested interval, cut to the percentage. Tables already
// assigned to the reservation are always listed when free, marked Reserved.
// With withCombinations and a whole-number party, the saved combinations of the venue whose
// party range holds the party follow the single tables, each when every member table is in
// such a block (whatever its own seats) and free over the whole interval; the percentage cuts
// single tables only.
TableList GetAvailableTables(Database& db, const StoredSettings& settings,
                             const TableSearch& search);

// The same search at one time after another (the alternative times): the candidate tables
// of a date and the reservation's own tables are read once, the bookings at each time anew.
// Each answer is what GetAvailableTables gives for that date and time.
class RepeatedTableSearch {
public:
    RepeatedTableSearch(Database& db, const StoredSettings& settings, const TableSearch& search);
    TableList at(const QDate& date, const QTime& time);
    // The saved combinations offered on a date (shared with GetAvailableTables).
    struct Combinations;

private:
    Database& m_db;
    const StoredSettings& m_settings;
    TableSearch m_search;
    QDate m_candidatesDate;
    TableList m_candidates;
    std::optional<QSet<qint64>> m_assigned;
    std::shared_ptr<Combinations> m_combinations; // of m_candidatesDate

};

namespace CandidateSearch {
// Every table of the venue that may be used on the search's date and in its period (in an
// enabled table block applying then), whatever it seats and whether free or not; each once.
TableList usableTables(Database& db, const TableSearch& search);
// How many free tables the percentage lets through: rows x percentage / 100, rounded to
// the nearest whole number, halves to the even one.
int quota(int candidateRows, int percentage);
// The order a header click on the chooser's column gives (0 name, 1 seats, 2 notes, 3 block).
TableOrder orderForColumn(int column);
} // namespace CandidateSearch

} // namespace mesalto
