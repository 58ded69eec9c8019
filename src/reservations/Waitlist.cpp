/*
 * Keeps a venue's walk-in waiting list in the WaitingParty table. add() stores a party with
 * Outcome 0, the waiting state. waiting() lists the parties added within the last ListedHours and
 * gives each, in arrival order, the next free table a NextFreeTable finder holds for it, so later
 * parties get what frees up after. offeredQuote() puts a new party at the end of that same queue
 * and rounds its wait. notify(), markLeft() and seat() change only a party that is still waiting.
 * seat() locks the party and tables, checks them, and creates the customer, reservation and links
 * in one serialised transaction.
 */
#include "reservations/Waitlist.h"

#include "availability/Occupancy.h"
#include "configuration/DiningLengths.h"
#include "customers/CustomerSearch.h"
#include "data/Database.h"
#include "data/SerialisedTransaction.h"
#include "data/TextLength.h"
#include "reservations/ReservationEntry.h"
#include "reservations/ReservationEntryCustomer.h"
#include "reservations/WalkIn.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QSet>

namespace mesalto::Waitlist {

namespace {

// Texts are stored as typed, an empty one as empty text rather than NULL.
QString text(const QString& value) {
    // A null text is stored as empty text.
    return value.isNull() ? QStringLiteral("") : value;
}

// Cut to the limit first, then kept from being NULL.
QString cutText(const QString& value, qsizetype limit) {
    return text(TextLength::cut(value, limit));
}

// Builds the stored stamp to the second through WallClock::at; milliseconds are dropped.
QString stamp(const QDateTime& moment) {
    return DateFormats::MakeIntDateTime(
        WallClock::at(moment.date(), QTime(moment.time().hour(), moment.time().minute(),
                                           moment.time().second())));
}

} // namespace

// Checks run in order and the first failure's message is returned. A name of spaces gives
// NoNameMessage before the covers are looked at. Covers of 0 give CoversMessage. An empty text
// means the party can be added.
QString problemWith(const NewParty& party) {
    if (party.name.trimmed().isEmpty())
        return NoNameMessage;
    if (party.covers < 1 || party.covers > MaxCovers)
        return CoversMessage;
    if (party.quotedMinutes < 0 || party.quotedMinutes > MaxQuoteMinutes)
        return QuoteMessage;
    return {};
}

// A customer id not above the placeholder is stored as NULL. Name and phone are trimmed and cut,
// notes only cut. The row starts waiting, with Outcome 0.
qint64 add(Database& db, const NewParty& party, const QDateTime& now) {
    const QVariant customer =
        party.customerId > ReservationEntry::PlaceholderCustomerId ? QVariant(party.customerId)
                                                                   : QVariant();
    return db.insert(QStringLiteral(
                         "INSERT INTO WaitingParty (VenueID, CustomerID, Name, Covers, Phone, "
                         "Notes, AddedAt, QuotedMinutes, Outcome) VALUES (?, ?, ?, ?, ?, ?, ?, "
                         "?, 0)"),
                     {party.venueId, customer,
                      cutText(party.name.trimmed(), MaxNameLength), party.covers,
                      cutText(party.phone.trimmed(), MaxPhoneLength),
                      cutText(party.notes, TextLength::FieldLimit), stamp(now),
                      party.quotedMinutes});
}

namespace {

// The waiting parties of the venue, each given its table in turn on the finder.
QList<Party> queue(Database& db, qint64 venueId, const QDateTime& now, NextFreeTable* tables);

} // namespace

// The finder starts at the walk-in time, so only tables from then on are handed out.
QList<Party> waiting(Database& db, qint64 venueId, const QDateTime& now) {
    NextFreeTable tables(db, venueId, WalkIn::walkInStart(now));
    return queue(db, venueId, now, &tables);
}

// Every waiting party is queued first, so the new party is offered only what is left after them.
std::optional<NextFreeTable::Found> nextTableAtTheEnd(Database& db, qint64 venueId, int covers,
                                                      const QDateTime& now) {
    NextFreeTable tables(db, venueId, WalkIn::walkInStart(now));
    queue(db, venueId, now, &tables);
    return tables.forParty(covers);
}

namespace {

// Reads the waiting rows added within the last ListedHours, oldest first. Ties on AddedAt go by
// ID.
QList<Party> queue(Database& db, qint64 venueId, const QDateTime& now, NextFreeTable* tables) {
    QList<Party> parties;
    QSqlQuery rows = db.exec(
        QStringLiteral("SELECT ID, VenueID, CustomerID, Name, Covers, Phone, Notes, AddedAt, "
                       "QuotedMinutes, NotifiedAt FROM WaitingParty "
                       "WHERE VenueID = ? AND Outcome = 0 AND AddedAt >= ? "
                       "ORDER BY AddedAt, ID"),
        {venueId, stamp(WallClock::addMinutes(now, -ListedHours * 60))});
    while (rows.next()) {
        Party party;
        party.id = rows.value(0).toLongLong();
        party.venueId = rows.value(1).toLongLong();
        // A party with no customer on file gets -1, which seat() treats as needing a new customer.
        party.customerId = rows.value(2).isNull() ? -1 : rows.value(2).toLongLong();
        party.name = DateFormats::Nz(rows.value(3));
        party.covers = rows.value(4).toInt();
        party.phone = DateFormats::Nz(rows.value(5));
        party.notes = DateFormats::Nz(rows.value(6));
        party.addedAt = DateFormats::ParseDateTime(rows.value(7));
        party.quotedMinutes = rows.value(8).toInt();
        party.notifiedAt = DateFormats::ParseDateTime(rows.value(9));
        parties.append(party);
    }
    // First come first served: each party's table is held for it, so the parties after it
    // are given the tables that free up next.
    for (Party& party : parties) {
        party.nextTable = tables->forParty(party.covers);
        // A party for which no table is found holds nothing, so a smaller party behind it can
        // still be given one.
        if (party.nextTable)
            tables->hold(*party.nextTable, tables->diningMinutes(party.covers));
    }
    return parties;
}

} // namespace

// An invalid AddedAt counts as no wait, and a clock reading before AddedAt is clamped to 0.
int waitedMinutes(const Party& party, const QDateTime& now) {
    if (!party.addedAt.isValid())
        return 0;
    return int(qMax<qint64>(0, WallClock::minutesBetween(party.addedAt, WallClock::reading(now))));
}

// Waiting exactly the quoted minutes is not past the quote.
bool pastQuote(const Party& party, const QDateTime& now) {
    return waitedMinutes(party, now) > party.quotedMinutes;
}

// 45 gives "45 min", 65 gives "1 h 05 min", 135 gives "2 h 15 min".
QString minutesText(int minutes) {
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> offeredQuote(Database& db, qint64 venueId, int covers, const QDateTime& now) {
    const std::optional<NextFreeTable::Found> found = nextTableAtTheEnd(db, venueId, covers, now);
    // No table for these covers anywhere ahead means no quote can be offered.
    if (!found)
        return std::nullopt;
    return quoteUntil(found->from, now);
}

int quoteUntil(const QDateTime& from, const QDateTime& now) {
    // A table free by the walk-in time seats the party at once.
    if (from <= WalkIn::walkInStart(now))
        return 0;
    // Rounded up to a multiple of five and capped at MaxQuoteMinutes. 12 minutes gives (12 + 4) /
    // 5 * 5 = 15, and 15 stays 15.
    const qint64 minutes = WallClock::minutesBetween(WallClock::reading(now), from);
    return int(qMin<qint64>(MaxQuoteMinutes, (minutes + 4) / 5 * 5));
}

// True only when exactly one waiting row took the stamp; a party already gone or ended gives
// false.
bool notify(Database& db, qint64 partyId, const QDateTime& now) {
    return db.change(QStringLiteral("UPDATE WaitingParty SET NotifiedAt = ? WHERE ID = ? AND "
                                    "Outcome = 0"),
                     {stamp(now), partyId}) == 1;
}

// As with notify(), a party that has already ended is left as it was and gives false.
bool markLeft(Database& db, qint64 partyId, const QDateTime& now) {
    return db.change(QStringLiteral("UPDATE WaitingParty SET Outcome = ?, EndedAt = ? WHERE ID = "
                                    "? AND Outcome = 0"),
                     {int(Left), stamp(now), partyId}) == 1;
}

SeatResult seat(Database& db, qint64 userId, qint64 partyId,
                const QList<TableAssignment::PickedTable>& tables, const QDateTime& now) {
    // Drops ids not above 0 and repeats, keeping each table's first entry in its original order.
    QList<TableAssignment::PickedTable> wanted;
    QSet<qint64> seen;
    for (const TableAssignment::PickedTable& table : tables) {
        if (table.id > 0 && !seen.contains(table.id)) {
            seen.insert(table.id);
            wanted.append(table);
        }
    }

    SeatResult result;
    // Every return before commit() leaves the transaction uncommitted, so nothing written here
    // stays.
    SerialisedTransaction transaction(db);
    // The party first: a second terminal seating it waits here and then finds it seated.
    transaction.lockRow(SerialisedTransaction::LockedRow::WaitingParty, partyId);
    // The tables are locked after the party, so two terminals seating the same party wait on the
    // party's lock.
    transaction.lockTables(QList<qint64>(seen.cbegin(), seen.cend()));
    QSqlQuery row = db.exec(QStringLiteral("SELECT Outcome, VenueID, CustomerID, Name, Covers, "
                                           "Phone, Notes FROM WaitingParty WHERE ID = ?"),
                            {partyId});
    // A missing party, or one whose outcome is no longer Waiting, is reported as no longer
    // waiting.
    if (!row.next() || row.value(0).toInt() != Waiting) {
        result.kind = SeatResult::Kind::NoLongerWaiting;
        return result;
    }
    const qint64 venueId = row.value(1).toLongLong();
    qint64 customerId = row.value(2).isNull() ? -1 : row.value(2).toLongLong();
    const QString name = DateFormats::Nz(row.value(3));
    const int covers = row.value(4).toInt();
    const QString phone = DateFormats::Nz(row.value(5));
    const QString notes = DateFormats::Nz(row.value(6));
    // The query is closed before the writes below.
    row.finish();

    const QDateTime start = WalkIn::walkInStart(now);
    // The dining length comes from the venue's settings for the walk-in start time and the party's
    // covers. Without one, nothing is booked.
    const std::optional<int> minutes = DiningLengths::lengthOf(db, venueId, start.time(), covers);
    if (!minutes) {
        result.kind = SeatResult::Kind::NoSettings;
        return result;
    }
    // Every table is checked and each one refused is collected, so the message can name them all.
    for (const TableAssignment::PickedTable& table : std::as_const(wanted)) {
        if (!IsTableAvailable_IgnoreSelf(db, 0, table.id, start.date(), start.time(), *minutes,
                                         venueId))
            result.refused.append(table);
    }
    if (!result.refused.isEmpty()) {
        result.kind = SeatResult::Kind::TablesTaken;
        return result; // rolled back: nothing was written
    }

    if (customerId > 0 && !db.scalar(QStringLiteral("SELECT ID FROM Customer WHERE ID = ?"),
                                     {customerId})
                               .isValid())
        customerId = -1; // deleted meanwhile: the party gets a customer of its own
    // A new customer takes the party's name, split into first and last, and its phone.
    if (customerId <= 0) {
        customerId = ReservationEntryCustomer::createEmpty(db);
        const NameParts parts = CustomerSearch::splitName(name);
        db.change(QStringLiteral("UPDATE Customer SET FirstName = ?, LastName = ?, Phone = ? "
                                 "WHERE ID = ?"),
                  {text(parts.firstName), text(parts.lastName), text(phone), customerId});
    }
    // The booking runs from the walk-in start to endOf(start, minutes), with the walk-in status.
    const qint64 reservationId = ReservationEntry::CreateNewReservation(
        db, userId, venueId, start, ReservationEntry::endOf(start, *minutes), WalkIn::Status);
    // Made whole at once: it is never a booking being made on this terminal.
    db.change(QStringLiteral("UPDATE Reservation SET CustomerID = ?, NoGuests = ?, Notes = ?, "
                             "MakingTerminal = NULL, MakingProcess = NULL WHERE ID = ?"),
              {customerId, covers, text(notes), reservationId});
    for (const TableAssignment::PickedTable& table : std::as_const(wanted))
        db.insert(
            QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) VALUES (?, ?)"),
            {reservationId, table.id});
    // The party is closed as seated and records the booking and the customer it ended with.
    db.change(QStringLiteral("UPDATE WaitingParty SET Outcome = ?, EndedAt = ?, ReservationID = ?, "
                             "CustomerID = ? WHERE ID = ?"),
              {int(Seated), stamp(now), reservationId, customerId, partyId});
    transaction.commit();
    result.reservationId = reservationId;
    return result;
}

QString seatMessage(const SeatResult& result) {
    switch (result.kind) {
    case SeatResult::Kind::Seated:
        return {};
    case SeatResult::Kind::NoLongerWaiting:
        return GoneMessage;
    case SeatResult::Kind::NoSettings:
        return QStringLiteral("The book has no dining length set, so the party cannot be "
                              "booked. Please check General Settings.");
    // The refused tables are named after the switch; the message reads "Table ... is" whatever
    // their count.
    case SeatResult::Kind::TablesTaken:
        break;
    }
    QStringList names;
    for (const TableAssignment::PickedTable& table : result.refused)
        names << table.name;
    return QStringLiteral("Table ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(" is no longer available, so the party has not been seated. Please "
                          "choose again.");
}

Figures figures(Database& db, qint64 venueId, const QDateTime& now) {
    Figures result;
    qint64 quoted = 0;
    qint64 waited = 0;
    // Counts the parties seated today, by EndedAt from this midnight up to the next. Rows with an
    // unreadable time are skipped.
    QSqlQuery rows = db.exec(
        QStringLiteral("SELECT AddedAt, EndedAt, QuotedMinutes FROM WaitingParty "
                       "WHERE VenueID = ? AND Outcome = ? AND EndedAt >= ? AND EndedAt < ?"),
        {venueId, int(Seated), DateFormats::MakeIntDateTime(WallClock::at(now.date(), QTime(0, 0))),
         DateFormats::MakeIntDateTime(WallClock::at(now.date().addDays(1), QTime(0, 0)))});
    while (rows.next()) {
        const QDateTime added = DateFormats::ParseDateTime(rows.value(0));
        const QDateTime ended = DateFormats::ParseDateTime(rows.value(1));
        if (!added.isValid() || !ended.isValid())
            continue;
        ++result.seated;
        quoted += rows.value(2).toInt();
        waited += qMax<qint64>(0, WallClock::minutesBetween(added, ended));
    }
    if (result.seated > 0) {
        // Averages are rounded half up as (sum * 2 + n) / (2 * n). Quotes of 10 and 15 give (50 +
        // 2) / 4 = 13.
        result.averageQuoted = int((quoted * 2 + result.seated) / (2 * result.seated));
        result.averageWaited = int((waited * 2 + result.seated) / (2 * result.seated));
    }
    return result;
}

QString figuresText(const Figures& figures) {
    if (figures.seated == 0)
        return QStringLiteral("Seated today: none yet");
    // Both averages are written through minutesText, so 75 reads "1 h 15 min".
    return QStringLiteral("Seated today: %1 · average quoted wait %2 · average actual wait %3")
        .arg(figures.seated)
        .arg(minutesText(figures.averageQuoted), minutesText(figures.averageWaited));
}

} // namespace mesalto::Waitlist
