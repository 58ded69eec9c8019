#pragma once

#include <QList>
#include <QString>

struct sqlite3;

namespace mesalto {

class Database;

// The change log of the reservations: every change to a reservation, its tables or its status,
// written by the book's own triggers in the same transaction as the change, whoever writes it.
// The triggers read who is writing from the connection (Database::setChangeAuthor): on a file
// through functions the program registers on its connection, on a server from the session's
// settings.
//
// ChangeLog holds one row per thing changed:
//   ChangedAt      local time 'YYYY-MM-DD HH:MM:SS'
//   Terminal       the computer's name; Staff the person at it
//   Session, Step  the connection that wrote it and which of its transactions (on a file a
//                  count kept by the connection, on a server the transaction's number): the
//                  rows of one step are one change, taken back together by an undo
//   Action         "" for a change, "Undo" or "Redo" for one made by those commands
//   ReservationID, ReservationDate, Guest  the booking as it was at the change
//   Kind           Made, Changed (a field), Status, Cancelled, Reinstated, Completed, Tables,
//                  Deleted
//   Field, Label   the column (or "Tables") and how the screens name it
//   OldValue, NewValue  as a person reads them: names for ids, masked card numbers, dates as
//                  stored (shown in the locale's form by the reader)
//   OldRaw, NewRaw the stored values, for undo; never a card number. A deleted reservation's
//                  OldRaw is its whole row (JSON, with its tables' ids under "Tables").
// Only ever added to: rows of a finished change can only go by retention
// (ChangeLogKeep.Days, 0 = kept for ever).
namespace ChangeLogSchema {

enum class Shown { Plain, Lookup, Customer, Card, Date, Money };

struct Field {
    const char* column;
    const char* label;
    Shown shown;
    const char* lookupTable; // for Shown::Lookup
    bool integer;
};

// The reservation's columns the log follows, in the order the entry screen shows them.
const QList<Field>& fields();
// The field of a column, or nullptr when the log does not follow it.
const Field* field(const QString& column);

// Lays out the log and its triggers; may run again without harm (new books, upgrades).
void install(Database& db);
// The index by which the triggers find a reservation's rows of the change being written.
void addStepIndex(Database& db);
// Takes the triggers away until install() brings them back (a book copied in whole).
void dropTriggers(Database& db);

// How many days the log keeps (0 = for ever); the default is 400.
int keepDays(Database& db);
void setKeepDays(Database& db, int days);
// Drops the changes older than ChangeLogKeep.Days (none when 0); how many went.
int dropExpired(Database& db);

// The card-number mask the book writes into the log, in the program: "**** **** **** 1234".
QString maskedCardNumber(const QString& number);

// On a file connection: change_logged(), by which the triggers ask whether this connection's
// writes are theirs to log (see BulkMaking). False when it cannot be registered.
bool registerLoggedSwitch(::sqlite3* handle);

// Many reservations made in one change (an import), logged as the triggers log a reservation
// made ("Made", with its guest, status and date), but in one statement at the end instead of
// row by row. From construction the triggers leave this connection's writes alone; each
// reservation made is named with made(), and finish() writes their rows and gives the writes
// back to the triggers. Only for work that makes reservations and gives them tables, nothing
// else: any other change in between goes unlogged. Lives inside the caller's transaction: a
// rollback takes everything back, and on a server the triggers' switch ends with the
// transaction whatever happens.
class BulkMaking {
public:
    explicit BulkMaking(Database& db);
    ~BulkMaking();
    BulkMaking(const BulkMaking&) = delete;
    BulkMaking& operator=(const BulkMaking&) = delete;
    void made(qint64 reservation) { m_made.append(reservation); }
    void finish();

private:
    void setLogged(bool logged);

    Database& m_db;
    QList<qint64> m_made;
    bool m_quiet = false;
};

} // namespace ChangeLogSchema
} // namespace mesalto
