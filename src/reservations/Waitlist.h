#pragma once

#include "availability/NextFreeTable.h"
#include "availability/TableAssignment.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace mesalto {

class Database;

// The waitlist of a venue: walk-ins who cannot be seated yet. A party is added with a quoted
// wait, may be called when its table is near ("Notify"), and leaves the list either seated
// (the walk-in booking is made with the tables chosen) or gone. Every party stays in the book
// with its outcome, so that the quoted and the actual waits of the day can be compared.
namespace Waitlist {

enum Outcome { Waiting = 0, Seated = 1, Left = 2 };

// A party still waiting this long after it was added is no longer listed (a party forgotten
// on yesterday's list does not stand on today's).
inline constexpr int ListedHours = 12;
inline constexpr int MaxCovers = 99;
inline constexpr int MaxQuoteMinutes = 600;
inline constexpr qsizetype MaxNameLength = 50;
inline constexpr qsizetype MaxPhoneLength = 30;

inline const QString NoNameMessage = QStringLiteral("Please enter the name of the party.");
inline const QString CoversMessage =
    QStringLiteral("Please enter the number of covers, a whole number from 1 to 99.");
inline const QString QuoteMessage =
    QStringLiteral("Please enter the quoted wait in minutes, from 0 to 600.");
inline const QString GoneMessage =
    QStringLiteral("This party is no longer waiting: it has been seated or taken off the list "
                   "on another terminal.");

struct NewParty {
    qint64 venueId = 0;
    qint64 customerId = -1; // a customer found with the customer search; -1 for none
    QString name;
    int covers = 2;
    QString phone;
    QString notes;
    int quotedMinutes = 0;
};

// What is wrong with the party as typed (the first problem), or empty when it can be added.
QString problemWith(const NewParty& party);
// Adds the party to the list at now and gives its id. The party must have no problem.
qint64 add(Database& db, const NewParty& party, const QDateTime& now);

struct Party {
    qint64 id = 0;
    qint64 venueId = 0;
    qint64 customerId = -1;
    QString name;
    int covers = 0;
    QString phone;
    QString notes;
    QDateTime addedAt;
    int quotedMinutes = 0;
    QDateTime notifiedAt; // invalid when the guest has not been called
    // The table that frees up first for the party once the parties ahead of it have theirs;
    // none when no table of the venue takes it.
    std::optional<NextFreeTable::Found> nextTable;
};

// The parties of the venue still waiting, first come first, each with its next free table
// worked out from one look at the book, in turn.
QList<Party> waiting(Database& db, qint64 venueId, const QDateTime& now);

// Whole minutes waited so far (never below 0).
int waitedMinutes(const Party& party, const QDateTime& now);
// Waiting longer than quoted.
bool pastQuote(const Party& party, const QDateTime& now);
// "12 min", "1 h 05 min".
QString minutesText(int minutes);

// The table that frees up first for a party of covers joining the end of the list now.
std::optional<NextFreeTable::Found> nextTableAtTheEnd(Database& db, qint64 venueId, int covers,
                                                      const QDateTime& now);
// The wait to quote a party of covers joining the end of the list now: the minutes until its next free table
// is free, rounded up to 5; 0 when a table is free by the walk-in time (the next quarter
// hour, when the party would be booked from), nullopt when no table takes it.
std::optional<int> offeredQuote(Database& db, qint64 venueId, int covers, const QDateTime& now);
// The same for a table free from `from`.
int quoteUntil(const QDateTime& from, const QDateTime& now);

// Records that the guest was called (the time of the latest call is kept). False when the
// party is no longer waiting.
bool notify(Database& db, qint64 partyId, const QDateTime& now);
// Takes the party off the list as gone. False when it was no longer waiting.
bool markLeft(Database& db, qint64 partyId, const QDateTime& now);

struct SeatResult {
    enum class Kind { Seated, NoLongerWaiting, TablesTaken, NoSettings };
    Kind kind = Kind::Seated;
    qint64 reservationId = 0;                   // the booking made (Seated)
    QList<TableAssignment::PickedTable> refused; // taken meanwhile (TablesTaken)
};
// Seats the party now at the tables: in one serialised transaction the party is tested to be
// still waiting and every table to be free, then the walk-in booking is made (status
// Arrived, starting at the walk-in time, the party's covers, notes, customer and tables) and
// the party leaves the list. When another terminal seated it first, or any table was taken
// meanwhile, nothing is written. A party without a customer gets a new one with its name and
// phone.
SeatResult seat(Database& db, qint64 userId, qint64 partyId,
                const QList<TableAssignment::PickedTable>& tables, const QDateTime& now);

// The message for a seat that did not happen (empty for Seated).
QString seatMessage(const SeatResult& result);

// The waits of the parties of the venue seated today.
struct Figures {
    int seated = 0;
    int averageQuoted = 0; // whole minutes, rounded
    int averageWaited = 0;
};
Figures figures(Database& db, qint64 venueId, const QDateTime& now);
// "Seated today: 4 · average quoted wait 15 min · average actual wait 19 min".
QString figuresText(const Figures& figures);

} // namespace Waitlist
} // namespace mesalto
