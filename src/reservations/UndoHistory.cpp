/*
 * Builds this terminal's undo and redo stacks from the change log and replays them. refresh()
 * reads the log rows this session wrote after m_seen, groups them into steps, and keeps only the
 * steps it follows, pushing each onto m_undo and emptying m_redo. undo() and redo() first call
 * refresh(), then apply() on the top step. apply() refuses card-number steps, asks before
 * overwriting other terminals' later work, and replays the rows inside one serialised transaction
 * under an Undo or Redo mark. It then tests table clashes again before committing. A new change
 * session empties both stacks, so steps from different sessions never mix.
 */
#include "reservations/UndoHistory.h"

#include "availability/Occupancy.h"
#include "data/ChangeLogSchema.h"
#include "data/Database.h"
#include "data/SerialisedTransaction.h"
#include "timekeeping/DateFormats.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <algorithm>

namespace mesalto {

namespace {

// Both "Made" and "Completed" rows count as a booking coming into the book; describe, removedBy,
// apply and the import test in refresh all rely on this pair.
bool isMaking(const ChangeEntry& row) {
    return row.kind == QLatin1String("Made") || row.kind == QLatin1String("Completed");
}

bool isDeletion(const ChangeEntry& row) {
    return row.kind == QLatin1String("Deleted");
}

// A deleted booking's row as the log keeps it (ChangeLogSchema).
QJsonObject keptRow(const QString& raw) {
    return QJsonDocument::fromJson(raw.toUtf8()).object();
}

// Whether the history follows a change: a booking being made is not on record until it is
// completed, and one that went with its customer or its table cannot come back without them.
bool followed(const ChangeEntry& row) {
    // A "Made" row is left out when its new value is the text "4". A deletion is followed only
    // when labelled "Deleted" and its kept row's ReservationStatusID is not 4. A kept text that is
    // not a JSON object reads as status 0 and passes.
    if (row.kind == QLatin1String("Made"))
        return row.newRaw != QLatin1String("4");
    if (isDeletion(row))
        return row.label == QLatin1String("Deleted") &&
               keptRow(row.oldRaw).value(QLatin1String("ReservationStatusID")).toInteger() != 4;
    return true;
}

// Null or missing values become a typed null, so the bound parameter is NULL of the column's kind.
// In an integer column, text is parsed with toLongLong, so "12" gives 12 and a non-number gives 0.
// In a text column, a JSON number is turned into text, so 7 gives "7".
QVariant storedValue(const QJsonValue& value, bool integer) {
    if (value.isNull() || value.isUndefined())
        return integer ? QVariant(QMetaType(QMetaType::LongLong))
                       : QVariant(QMetaType(QMetaType::QString));
    if (integer)
        return value.isString() ? QVariant(value.toString().toLongLong())
                                : QVariant(value.toInteger());
    return value.isString() ? QVariant(value.toString()) : QVariant(value.toVariant().toString());
}

// Marks what the connection writes as an undo or redo for as long as it lives.
class ActionMark {
public:
    // Sets the connection's change action at once, so every log row written while the mark lives
    // carries it. refresh() then skips those rows as not ordinary.
    ActionMark(Database& db, const QString& action)
        : m_db(db) {
        m_db.setChangeAction(action);
    }
    // Clears the action even during unwinding; a DbError is swallowed so the destructor never
    // throws.
    ~ActionMark() {
        try {
            m_db.setChangeAction(QString());
        } catch (const DbError&) {
            // The connection is gone; a new one starts without a mark.
        }
    }
    ActionMark(const ActionMark&) = delete;
    ActionMark& operator=(const ActionMark&) = delete;

private:
    Database& m_db;
};

// Splits comma-separated ids and drops empty parts, so "3,,7" gives [3, 7]; a part that is not a
// number becomes 0.
QList<qint64> idsOf(const QString& raw) {
    QList<qint64> ids;
    for (const QString& part : raw.split(u',', Qt::SkipEmptyParts))
        ids << part.toLongLong();
    return ids;
}

// Runs one lookup per id, in the given order. An id with no table gives an empty name, so [3, 9]
// with only 3 present reads "T3, " when table 3 is named T3.
QString tableNames(Database& db, const QList<qint64>& ids) {
    QStringList names;
    for (qint64 id : ids)
        names << db.scalar(QStringLiteral("SELECT Name FROM \"Table\" WHERE ID = ?"), {id})
                     .toString();
    return names.join(QStringLiteral(", "));
}

// Brings a booking back with its id, as the log kept its row when it went. Gives why it
// cannot come back ("%1" the booking, "%2" undone or done again), or nothing when it is back.
QString restoreBooking(Database& db, qint64 id, const QString& raw) {
    // Text that is not a JSON object gives an empty object, which is refused before any write.
    const QJsonObject row = keptRow(raw);
    if (row.isEmpty())
        return QStringLiteral("The booking %1 was not kept whole in the change log: the change "
                              "cannot be %2.");
    // A null CustomerID means the booking had no guest on file, so there is nothing to look up.
    const QJsonValue customer = row.value(QLatin1String("CustomerID"));
    if (!customer.isNull() &&
        !db.scalar(QStringLiteral("SELECT 1 FROM Customer WHERE ID = ?"),
                   {storedValue(customer, true)})
             .isValid())
        return QStringLiteral("The guest of %1 is no longer in the customer file: the change "
                              "cannot be %2.");
    // The kept row holds its tables as comma-separated ids; each must still exist, or nothing is
    // written.
    const QList<qint64> tables = idsOf(row.value(QLatin1String("Tables")).toVariant().toString());
    for (qint64 table : tables)
        if (!db.scalar(QStringLiteral("SELECT 1 FROM \"Table\" WHERE ID = ?"), {table}).isValid())
            return QStringLiteral("A table of %1 has been removed since: the change cannot be "
                                  "%2.");

    // The columns come from the program's own list, never from the log.
    QStringList columns{QStringLiteral("ID")};
    // The list starts with the given id, so the booking comes back under its old id; columns and
    // values grow in step, one value per column.
    QVariantList values{id};
    const auto add = [&](const char* column, bool integer) {
        columns << QLatin1String(column);
        values << storedValue(row.value(QLatin1String(column)), integer);
    };
    // Every schema field but those shown as Card is written. BookedUserID and SubmittedDate are
    // added after the loop.
    for (const ChangeLogSchema::Field& field : ChangeLogSchema::fields())
        if (field.shown != ChangeLogSchema::Shown::Card) // never kept
            add(field.column, field.integer);
    add("BookedUserID", true);
    add("SubmittedDate", false);
    QStringList marks;
    // One "?" per column, so the statement binds exactly the values gathered above.
    marks.fill(QStringLiteral("?"), columns.size());
    // Writes inside the caller's transaction; a refusal in apply() after this point rolls the
    // insert back with everything else.
    db.exec(QStringLiteral("INSERT INTO Reservation (%1) VALUES (%2)")
                .arg(columns.join(u','), marks.join(u',')),
            values);
    for (qint64 table : tables)
        db.insert(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) "
                                 "VALUES (?, ?)"),
                  {id, table});
    // An empty text tells apply() the booking is back.
    return {};
}

} // namespace

UndoHistory::UndoHistory(Database& db)
    : m_db(db) {}

// With m_seen at 0, the next refresh() reads the whole of the new session from its first row.
void UndoHistory::clear() {
    m_undo.clear();
    m_redo.clear();
    m_session.clear();
    m_seen = 0;
}

void UndoHistory::refresh() {
    if (!m_db.isOpen())
        return;
    // A different session, such as another book opened, discards both stacks before anything is
    // read.
    if (m_session != m_db.changeSession()) {
        clear();
        m_session = m_db.changeSession();
    }
    const QList<ChangeEntry> rows = [&] {
        QList<ChangeEntry> found;
        // Read through the one reader of the log, one step at a time.
        QList<std::pair<qint64, qint64>> steps; // step, last id
        // Groups the unread rows by step and orders the steps by their last id, so steps come in
        // the order they ended. With m_seen 10, step A at ids 11 to 13 and step B at 14, this
        // gives (A, 13), (B, 14), and m_seen ends at 14.
        m_db.scan(QStringLiteral("SELECT Step, max(ID) FROM ChangeLog WHERE Session = ? AND "
                                 "ID > ? GROUP BY Step ORDER BY max(ID)"),
                  {m_session, m_seen},
                  [&](const Database::ScanRow& row) { steps.append({row.integer(0), row.integer(1)}); });
        for (const auto& [step, last] : steps) {
            found << ChangeLog::step(m_db, m_session, step);
            m_seen = std::max(m_seen, last);
        }
        return found;
    }();
    Step current;
    // Closes the step gathered so far. A step is kept only if its first row carries no action (it
    // is not itself an undo or redo), at most one booking is made or deleted in it, and every row
    // is followed.
    const auto finish = [&] {
        if (current.rows.isEmpty())
            return;
        const bool ordinary = current.rows.first().action.isEmpty();
        // Bookings made or deleted many at once (an import) are book-wide work, not a host's
        // change to a booking.
        QSet<qint64> madeOrDeleted;
        for (const ChangeEntry& row : std::as_const(current.rows))
            if (isMaking(row) || isDeletion(row))
                madeOrDeleted.insert(row.reservationId);
        // An import making three bookings puts three ids in the set, so that step is dropped and
        // the redo stack is left as it was.
        if (ordinary && madeOrDeleted.size() <= 1 &&
            std::all_of(current.rows.cbegin(), current.rows.cend(), followed)) {
            m_undo.append(current);
            // A new change of one's own ends what could be done again.
            m_redo.clear();
        }
        current.rows.clear();
    };
    // Rows are cut into steps wherever the step value changes, so the rows of one step must arrive
    // together, as the per-step reads above give them.
    for (const ChangeEntry& row : rows) {
        if (!current.rows.isEmpty() && current.rows.first().step != row.step)
            finish();
        current.rows.append(row);
    }
    finish();
}

// Named after the first row. Making, deletion, cancellation and reinstatement get fixed words, and
// any other row uses its label. A "Cancelled" row for Smith at 19:30 gives "Cancellation of Smith,
// " followed by hourMinute12's time. With neither guest nor time, only the word is given.
QString UndoHistory::describe(const QList<ChangeEntry>& rows) {
    if (rows.isEmpty())
        return {};
    const ChangeEntry& first = rows.first();
    QString what = first.label;
    if (isMaking(first))
        what = QStringLiteral("Making");
    else if (isDeletion(first))
        what = QStringLiteral("Deletion");
    else if (first.kind == QLatin1String("Cancelled"))
        what = QStringLiteral("Cancellation");
    else if (first.kind == QLatin1String("Reinstated"))
        what = QStringLiteral("Reinstatement");
    QString booking = first.guest;
    if (first.reservationStart.isValid()) {
        const QString time = DateFormats::hourMinute12(first.reservationStart.time());
        booking = booking.isEmpty() ? time : booking + QStringLiteral(", ") + time;
    }
    return booking.isEmpty() ? what : what + QStringLiteral(" of ") + booking;
}

QString UndoHistory::undoText() const {
    return m_undo.isEmpty() ? QString() : describe(m_undo.last().rows);
}

QString UndoHistory::redoText() const {
    return m_redo.isEmpty() ? QString() : describe(m_redo.last().rows);
}

// An undo takes out the bookings the step made. A redo takes out those it deleted.
QList<qint64> UndoHistory::removedBy(const Step& step, bool backwards) {
    QList<qint64> removed;
    for (const ChangeEntry& row : step.rows)
        if (backwards ? isMaking(row) : isDeletion(row))
            removed << row.reservationId;
    return removed;
}

QList<qint64> UndoHistory::removedByUndo() const {
    return m_undo.isEmpty() ? QList<qint64>() : removedBy(m_undo.last(), true);
}

QList<qint64> UndoHistory::removedByRedo() const {
    return m_redo.isEmpty() ? QList<qint64>() : removedBy(m_redo.last(), false);
}

UndoHistory::Outcome UndoHistory::undo(bool confirmed) {
    // Reading the log first makes the top of the stack the latest change, even one written since
    // the last look.
    refresh();
    if (m_undo.isEmpty())
        return {};
    bool forGood = false;
    // apply() may fill the step's removedRows; the step then moves with them to the redo stack.
    Outcome outcome = apply(m_undo.last(), true, confirmed, &forGood);
    // Done moves the step across. A refusal for good drops it. AskFirst and a table clash leave it
    // in place to be tried again.
    if (outcome.kind == Outcome::Kind::Done)
        m_redo.append(m_undo.takeLast());
    else if (forGood)
        m_undo.removeLast(); // so that the changes before it can still be taken back
    return outcome;
}

// Mirrors undo(). A step that moves back to the undo stack keeps its removedRows for a later redo.
UndoHistory::Outcome UndoHistory::redo(bool confirmed) {
    refresh();
    if (m_redo.isEmpty())
        return {};
    bool forGood = false;
    Outcome outcome = apply(m_redo.last(), false, confirmed, &forGood);
    if (outcome.kind == Outcome::Kind::Done)
        m_undo.append(m_redo.takeLast());
    else if (forGood)
        m_redo.removeLast();
    return outcome;
}

UndoHistory::Outcome UndoHistory::apply(Step& step, bool backwards, bool confirmed,
                                        bool* forGood) {
    Outcome outcome;
    QList<qint64> reservations;
    // Each booking once, in the order first met; used for the checks below and as the Done result.
    for (const ChangeEntry& row : std::as_const(step.rows))
        if (!reservations.contains(row.reservationId))
            reservations << row.reservationId;
    const QString verb = backwards ? QStringLiteral("undone") : QStringLiteral("done again");

    // Any card-number row refuses the whole step for good, before anything is read or written.
    for (const ChangeEntry& row : std::as_const(step.rows))
        if (row.field == QLatin1String("CreditCardNo")) {
            outcome.kind = Outcome::Kind::Refused;
            outcome.message = QStringLiteral("A card number is not kept in the change log, so "
                                             "its change cannot be %1. Enter it on the booking.")
                                  .arg(verb);
            *forGood = true;
            return outcome;
        }

    // What other terminals did to these bookings since this terminal's change.
    if (!confirmed) {
        const qint64 since = std::max(step.lastId(), step.rows.last().id);
        for (qint64 reservation : std::as_const(reservations)) {
            QList<ChangeEntry> later = ChangeLog::ofReservation(m_db, reservation);
            later.removeIf([&](const ChangeEntry& e) {
                return e.id <= since || e.session == m_session;
            });
            outcome.others << later;
        }
        // Returns before any write. The caller repeats the call with confirmed set to go ahead.
        if (!outcome.others.isEmpty()) {
            outcome.kind = Outcome::Kind::AskFirst;
            QStringList lines;
            for (const ChangeEntry& e : std::as_const(outcome.others))
                lines << QStringLiteral("%1 at %2 (%3): %4")
                             .arg(e.staff.isEmpty() ? QStringLiteral("Someone") : e.staff,
                                  e.terminal, DateFormats::hourMinute12(e.at.time()), e.what());
            outcome.message = QStringLiteral("Another terminal has changed this booking "
                                             "since:\n%1\n\nDo you still want the change %2?")
                                  .arg(lines.join(u'\n'), verb);
            return outcome;
        }
    }

    // Made before the transaction, so it is destroyed after it and marks every row written up to
    // the commit or rollback.
    const ActionMark mark(m_db, backwards ? QStringLiteral("Undo") : QStringLiteral("Redo"));
    // Every return below without commit() leaves the transaction uncommitted; the existing
    // comments call it rolled back.
    SerialisedTransaction transaction(m_db);
    bool moved = false;
    QList<ChangeEntry> rows = step.rows;
    // An undo replays the rows newest first, so each value goes back over the one written after
    // it.
    if (backwards)
        std::reverse(rows.begin(), rows.end());
    for (const ChangeEntry& row : std::as_const(rows)) {
        const bool present = m_db.scalar(QStringLiteral("SELECT 1 FROM Reservation WHERE ID = ?"),
                                         {row.reservationId})
                                 .isValid();
        // Bringing a booking back: the undo of a deletion uses the row's own old value, and the
        // redo of a making uses the row saved in removedRows when it was undone.
        if (backwards ? isDeletion(row) : isMaking(row)) {
            if (present)
                continue; // back already
            const QString refusal =
                restoreBooking(m_db, row.reservationId,
                               backwards ? row.oldRaw : step.removedRows.value(row.reservationId));
            if (!refusal.isEmpty()) {
                outcome.kind = Outcome::Kind::Refused;
                outcome.message = refusal.arg(row.booking(), verb);
                *forGood = true;
                return outcome; // rolled back
            }
            moved = true;
            continue;
        }
        // Any other row needs its booking. One deleted meanwhile refuses the step for good.
        if (!present) {
            outcome.kind = Outcome::Kind::Refused;
            outcome.message = QStringLiteral("The booking %1 has been deleted since: the change "
                                             "cannot be %2.")
                                  .arg(row.booking(), verb);
            *forGood = true;
            return outcome; // rolled back
        }
        // Taking a booking out: the undo of a making or the redo of a deletion. Its table links go
        // first, then the booking.
        if (backwards ? isMaking(row) : isDeletion(row)) {
            m_db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                        {row.reservationId});
            m_db.change(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"),
                        {row.reservationId});
            // Reads back the newest "Deleted" row this session logged for the booking, which is
            // the row the delete just wrote.
            if (backwards) // its row as the log keeps it now, to bring it back on a redo
                step.removedRows.insert(
                    row.reservationId,
                    m_db.scalar(QStringLiteral("SELECT OldRaw FROM ChangeLog WHERE Session = ? "
                                               "AND ReservationID = ? AND Kind = 'Deleted' "
                                               "ORDER BY ID DESC LIMIT 1"),
                                {m_session, row.reservationId})
                        .toString());
            continue;
        }
        const QString& raw = backwards ? row.oldRaw : row.newRaw;
        // A tables row replaces every link with the ids in its text. The text "3,7" leaves exactly
        // tables 3 and 7.
        if (row.kind == QLatin1String("Tables")) {
            m_db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                        {row.reservationId});
            for (qint64 table : idsOf(raw))
                m_db.insert(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) "
                                           "VALUES (?, ?)"),
                            {row.reservationId, table});
            moved = true;
            continue;
        }
        const ChangeLogSchema::Field* field = ChangeLogSchema::field(row.field);
        // A field the schema does not know is skipped, and the rest of the step still applies.
        if (!field)
            continue;
        QVariant value;
        // A null text gives a typed NULL, so a value that was empty before the change is put back
        // as NULL.
        if (!raw.isNull())
            value = field->integer ? QVariant(raw.toLongLong()) : QVariant(raw);
        else
            value = field->integer ? QVariant(QMetaType(QMetaType::LongLong))
                                   : QVariant(QMetaType(QMetaType::QString));
        // The column's name comes from the program's own list, never from the log.
        m_db.change(QStringLiteral("UPDATE Reservation SET %1 = ? WHERE ID = ?")
                        .arg(QLatin1String(field->column)),
                    {value, row.reservationId});
        // Date, end, status, venue and tables decide which tables a booking holds. Only these set
        // moved, so that clashes are tested again.
        const QString column = QLatin1String(field->column);
        if (column == QLatin1String("ReservationDate") ||
            column == QLatin1String("ReservationToDate") ||
            column == QLatin1String("ReservationStatusID") || column == QLatin1String("VenueID"))
            moved = true;
    }

    // The tables the bookings hold now are tested again, as any other write of them is.
    if (moved) {
        for (qint64 reservation : std::as_const(reservations)) {
            QList<qint64> tables;
            m_db.scan(QStringLiteral("SELECT TableID FROM ReservationTable WHERE "
                                     "ReservationID = ? ORDER BY TableID"),
                      {reservation}, [&](const Database::ScanRow& r) { tables << r.integer(0); });
            // The booking's tables are locked before its row is read and tested.
            transaction.lockTables(tables);
            QSqlQuery booking = m_db.exec(QStringLiteral("SELECT ReservationDate, "
                                                         "ReservationToDate, ReservationStatusID, "
                                                         "VenueID FROM Reservation WHERE ID = ?"),
                                          {reservation});
            // A booking now gone, or one holding no tables, has nothing to test.
            if (!booking.next() || tables.isEmpty())
                continue;
            const int status = booking.value(2).toInt();
            if (status == 5 || status == 6)
                continue; // holds nothing
            const QDateTime from = DateFormats::ParseDateTime(booking.value(0));
            const QDateTime to = DateFormats::ParseDateTime(booking.value(1));
            if (!from.isValid() || !to.isValid())
                continue;
            // The interval runs from the start to one minute past the end.
            const Occupancy::Interval interval{from, to.addSecs(60)};
            const QSet<qint64> taken =
                Occupancy::bookedTables(m_db, reservation, booking.value(3).toLongLong(), interval);
            QList<qint64> clash;
            for (qint64 table : std::as_const(tables))
                if (taken.contains(table))
                    clash << table;
            // Clash [3] with table 3 named T3 gives "Table T3 is taken at that time by another
            // booking: the change cannot be undone." forGood stays false, so the step stays on its
            // stack.
            if (!clash.isEmpty()) {
                outcome.kind = Outcome::Kind::Refused;
                outcome.message =
                    QStringLiteral("%1 %2 taken at that time by another booking: the change "
                                   "cannot be %3.")
                        .arg(clash.size() == 1 ? QStringLiteral("Table ") + tableNames(m_db, clash)
                                               : QStringLiteral("Tables ") + tableNames(m_db, clash),
                             clash.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                             verb);
                return outcome; // rolled back
            }
        }
    }
    transaction.commit();
    // This terminal's own rows of the undo are read past; other terminals' changes are
    // weighed from here on.
    const QVariant last = m_db.scalar(
        QStringLiteral("SELECT max(ID) FROM ChangeLog WHERE Session = ?"), {m_session});
    // max(ID) is NULL when the session has no rows yet, and then nothing moves.
    if (last.isValid() && !last.isNull()) {
        m_seen = std::max(m_seen, last.toLongLong());
        if (!step.rows.isEmpty())
            step.rows.last().id = std::max(step.rows.last().id, last.toLongLong());
    }
    outcome.kind = Outcome::Kind::Done;
    outcome.reservations = reservations;
    return outcome;
}

} // namespace mesalto
