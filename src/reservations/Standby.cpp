/*
 * Keeps the standby list of table requests in StandbyRequest. add stores a request with Outcome 0
 * (Waiting). onDate reads the waiting requests of a date and attaches to each the table that fits
 * at its requested minute. book turns one request into a reservation inside a serialised
 * transaction and marks it Booked, and remove marks it Removed. Listing and booking share the fit
 * test fitNow, so a request shown as fitting is tested the same way again when it is booked.
 */
#include "reservations/Standby.h"

#include "availability/Occupancy.h"
#include "customers/CustomerSearch.h"
#include "data/Database.h"
#include "data/SerialisedTransaction.h"
#include "data/TextLength.h"
#include "reservations/ReservationEntry.h"
#include "reservations/ReservationEntryCustomer.h"
#include "reservations/Waitlist.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QHash>
#include <memory>

namespace mesalto::Standby {

namespace {

// Texts are stored as typed, an empty one as empty text rather than NULL.
QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

// The text is cut to the field's length before the null-to-empty step, so even a cut result is
// never bound as NULL.
QString cutText(const QString& value, qsizetype limit) {
    return text(TextLength::cut(value, limit));
}

// Drops seconds and milliseconds, so 19:30:15 and 19:30:40 give the same text. add stores request
// times to the minute this way, and onDate builds part of its finder key from it.
QString minuteText(const QDateTime& moment) {
    return DateFormats::MakeIntDateTime(
        WallClock::at(moment.date(), QTime(moment.time().hour(), moment.time().minute())));
}

// A table that is free only from a later time is no fit, because standby wants the requested
// minute exactly. A party asking for 19:30 whose first free table opens at 19:45 gets no table.
std::optional<NextFreeTable::Found> fitNow(const NextFreeTable& tables, const Request& request) {
    std::optional<NextFreeTable::Found> found =
        tables.forParty(request.covers, request.diningMinutes);
    if (found && found->from != WallClock::reading(request.requestedAt))
        return std::nullopt;
    return found;
}

} // namespace

QString problemWith(const NewRequest& request) {
    if (request.name.trimmed().isEmpty())
        return NoNameMessage;
    // Covers outside 1 to Waitlist::MaxCovers, zero and negatives included, are refused.
    if (request.covers < 1 || request.covers > Waitlist::MaxCovers)
        return CoversMessage;
    return {};
}

qint64 add(Database& db, const NewRequest& request, const QDateTime& now) {
    // An id at or below the placeholder customer id is stored as NULL, so only a real customer is
    // linked.
    const QVariant customer = request.customerId > ReservationEntry::PlaceholderCustomerId
                                  ? QVariant(request.customerId)
                                  : QVariant();
    // Name and phone are trimmed before they are cut, and notes keep their spaces. AddedAt records
    // when the request was added, and it orders requests for the same minute.
    return db.insert(
        QStringLiteral("INSERT INTO StandbyRequest (VenueID, CustomerID, Name, Covers, Phone, "
                       "Notes, RequestedAt, DiningMinutes, AddedAt, Outcome) VALUES (?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, 0)"),
        {request.venueId, customer, cutText(request.name.trimmed(), Waitlist::MaxNameLength),
         request.covers, cutText(request.phone.trimmed(), Waitlist::MaxPhoneLength),
         cutText(request.notes, TextLength::FieldLimit), minuteText(request.requestedAt),
         request.diningMinutes, DateFormats::MakeIntDateTime(WallClock::reading(now))});
}

QList<Request> onDate(Database& db, const QDate& date) {
    QList<Request> requests;
    // The half-open range from the date to the next day catches every time on the date. Requests
    // for the same minute keep the order they were added in, and ID settles any remaining tie.
    QSqlQuery rows = db.exec(
        QStringLiteral("SELECT ID, VenueID, CustomerID, Name, Covers, Phone, Notes, RequestedAt, "
                       "DiningMinutes, AddedAt FROM StandbyRequest WHERE Outcome = 0 AND "
                       "RequestedAt >= ? AND RequestedAt < ? ORDER BY RequestedAt, AddedAt, ID"),
        {DateFormats::MakeIntDate(date), DateFormats::MakeIntDate(date.addDays(1))});
    while (rows.next()) {
        Request r;
        r.id = rows.value(0).toLongLong();
        r.venueId = rows.value(1).toLongLong();
        // -1 marks a request with no linked customer, matching NewRequest's default.
        r.customerId = rows.value(2).isNull() ? -1 : rows.value(2).toLongLong();
        r.name = DateFormats::Nz(rows.value(3));
        r.covers = rows.value(4).toInt();
        r.phone = DateFormats::Nz(rows.value(5));
        r.notes = DateFormats::Nz(rows.value(6));
        r.requestedAt = DateFormats::ParseDateTime(rows.value(7));
        r.diningMinutes = rows.value(8).toInt();
        r.addedAt = DateFormats::ParseDateTime(rows.value(9));
        requests.append(r);
    }
    // One look at the book for each venue and time asked for.
    QHash<QString, std::shared_ptr<NextFreeTable>> finders;
    for (Request& r : requests) {
        // A request whose time cannot be read is skipped and is left with no table.
        if (!r.requestedAt.isValid())
            continue;
        // Requests for the same venue and minute share one NextFreeTable, built on first use.
        // Three requests at venue 2 for 19:30 look at the book only once.
        const QString key = QString::number(r.venueId) + u'@' + minuteText(r.requestedAt);
        std::shared_ptr<NextFreeTable>& finder = finders[key];
        if (!finder)
            finder = std::make_shared<NextFreeTable>(db, r.venueId, r.requestedAt);
        r.table = fitNow(*finder, r);
    }
    return requests;
}

QList<Request> fitting(Database& db, const QDate& date) {
    QList<Request> found;
    for (const Request& r : onDate(db, date)) {
        if (r.fits())
            found.append(r);
    }
    return found;
}

BookResult book(Database& db, qint64 userId, qint64 requestId) {
    BookResult result;
    // The request row is locked before it is read, so a request booked or removed meanwhile on
    // another terminal is seen as no longer waiting.
    SerialisedTransaction transaction(db);
    transaction.lockRow(SerialisedTransaction::LockedRow::StandbyRequest,
                        requestId);
    QSqlQuery row = db.exec(
        QStringLiteral("SELECT Outcome, VenueID, CustomerID, Name, Covers, Phone, Notes, "
                       "RequestedAt, DiningMinutes FROM StandbyRequest WHERE ID = ?"),
        {requestId});
    // A missing row and any outcome other than Waiting both give NoLongerWaiting, and nothing has
    // been written at this point.
    if (!row.next() || row.value(0).toInt() != Waiting) {
        result.kind = BookResult::Kind::NoLongerWaiting;
        return result;
    }
    Request r;
    r.id = requestId;
    r.venueId = row.value(1).toLongLong();
    r.customerId = row.value(2).isNull() ? -1 : row.value(2).toLongLong();
    r.name = DateFormats::Nz(row.value(3));
    r.covers = row.value(4).toInt();
    r.phone = DateFormats::Nz(row.value(5));
    r.notes = DateFormats::Nz(row.value(6));
    r.requestedAt = DateFormats::ParseDateTime(row.value(7));
    r.diningMinutes = row.value(8).toInt();
    // Tells the driver that no more rows are read from this query before the other statements run.
    row.finish();
    // An unreadable time or a length under one minute cannot be booked and is reported as NoTable.
    if (!r.requestedAt.isValid() || r.diningMinutes < 1) {
        result.kind = BookResult::Kind::NoTable;
        return result;
    }

    const std::optional<NextFreeTable::Found> table =
        fitNow(NextFreeTable(db, r.venueId, r.requestedAt), r);
    if (!table) {
        result.kind = BookResult::Kind::NoTable;
        return result;
    }
    // Held, then tested again: what another terminal stored before the lock counts.
    transaction.lockTables(table->tableIds);
    // Each table is tested with 0 as the reservation to ignore, since the new one does not exist
    // yet. Any table taken meanwhile ends the booking before anything is written.
    for (qint64 id : table->tableIds) {
        if (!IsTableAvailable_IgnoreSelf(db, 0, id, r.requestedAt.date(), r.requestedAt.time(),
                                         r.diningMinutes, r.venueId)) {
            result.kind = BookResult::Kind::NoTable;
            return result;
        }
    }

    qint64 customerId = r.customerId;
    // A linked customer whose row no longer exists counts as none, so a new customer is made.
    if (customerId > 0 &&
        !db.scalar(QStringLiteral("SELECT ID FROM Customer WHERE ID = ?"), {customerId}).isValid())
        customerId = -1;
    if (customerId <= 0) {
        // The new customer gets the request's name, split into first and last name, and its phone.
        customerId = ReservationEntryCustomer::createEmpty(db);
        const NameParts parts = CustomerSearch::splitName(r.name);
        db.change(QStringLiteral("UPDATE Customer SET FirstName = ?, LastName = ?, Phone = ? "
                                 "WHERE ID = ?"),
                  {text(parts.firstName), text(parts.lastName), text(r.phone), customerId});
    }
    const QDateTime start = WallClock::reading(r.requestedAt);
    // The end is the start plus the request's dining length, and the reservation starts as not yet
    // arrived. The next statement fills in its customer, covers and notes.
    const qint64 reservationId = ReservationEntry::CreateNewReservation(
        db, userId, r.venueId, start, ReservationEntry::endOf(start, r.diningMinutes),
        ReservationEntry::StatusNotYetArrived);
    db.change(QStringLiteral("UPDATE Reservation SET CustomerID = ?, NoGuests = ?, Notes = ?, "
                             "MakingTerminal = NULL, MakingProcess = NULL WHERE ID = ?"),
              {customerId, r.covers, text(r.notes), reservationId});
    for (qint64 id : table->tableIds)
        db.insert(
            QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) VALUES (?, ?)"),
            {reservationId, id});
    // The request records its reservation and the customer actually used, which may be the one
    // just created.
    db.change(QStringLiteral("UPDATE StandbyRequest SET Outcome = ?, ReservationID = ?, "
                             "CustomerID = ? WHERE ID = ?"),
              {int(Booked), reservationId, customerId, requestId});
    transaction.commit();
    result.reservationId = reservationId;
    return result;
}

// Booked gives empty text, and every other kind gives a message to show.
QString bookMessage(const BookResult& result) {
    switch (result.kind) {
    case BookResult::Kind::Booked:
        return {};
    case BookResult::Kind::NoLongerWaiting:
        return GoneMessage;
    case BookResult::Kind::NoTable:
        break;
    }
    return NoTableMessage;
}

bool remove(Database& db, qint64 requestId) {
    // True only when exactly one waiting row changed. A request already booked, removed or missing
    // gives false.
    return db.change(QStringLiteral("UPDATE StandbyRequest SET Outcome = ? WHERE ID = ? AND "
                                    "Outcome = 0"),
                     {int(Removed), requestId}) == 1;
}

} // namespace mesalto::Standby
