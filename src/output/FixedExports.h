#pragma once

#include "output/DelimitedText.h"
#include "reservations/DaySheet.h"

namespace mesalto {

class Database;

// The File menu's three fixed exports. Each streams its rows from one query into the file;
// a database failure throws DbError, a write failure comes back in the result.
namespace FixedExports {

ExportResult exportCustomers(Database& db, const QString& fileName,
                             const DelimitedText::Progress& progress = {});
ExportResult exportReservations(Database& db, const QString& fileName,
                                const DelimitedText::Progress& progress = {});
// Whether a reservation holds a card number, which that export writes as it is stored.
bool reservationsHoldCardNumbers(Database& db);
// The reservations the day sheet shows for its date, venue and period, cancelled ones never.
// venueText is the venue list's text ("All Venues" or the venue's name). NothingToWrite when
// the book has no Settings row.
ExportResult exportDisplayed(Database& db, const DaySheetFilter& sheet, const QString& venueText,
                             const QString& fileName, const DelimitedText::Progress& progress = {});

// "An error occured writing to file ..." for a failure of the displayed-reservations export.
QString displayedFailureText(const QString& fileName, int number, const QString& description);

} // namespace FixedExports
} // namespace mesalto
