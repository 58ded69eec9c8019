#include "reservations/UndoHistory.h"

#include "availability/Occupancy.h"
#include "data/ChangeLogSchema.h"
#include "data/Database.h"
#include "data/SerialisedTransaction.h"
#include "timekeeping/DateFormats.h"

#include <QSet>

#include <algorithm>

namespace mesalto {

namespace {

// Kinds of change that belong to a booking's making: not taken back.
bool isLifecycle(const ChangeEntry& row) {
    return row.kind == QLatin1String("Made") || row.kind == QLatin1String("Completed") ||
           row.kind == QLatin1String("Deleted");
}

// Marks what the connection writes as an undo or redo for as long as it lives.
class ActionMark {
public:
    ActionMark(Database& db, const QString& action)
        : m_db(db) {
        m_db.setChangeAction(action);
    }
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

QList<qint64> idsOf(const QString& raw) {
    QList<qint64> ids;
    for (const QString& part : raw.split(u',', Qt::SkipEmptyParts))
        ids << part.toLongLong();
    return ids;
}

QString tableNames(Database& db, const QList<qint64>& ids) {
    QStringList names;
    for (qint64 id : ids)
        names << db.scalar(QStringLiteral("SELECT Name FROM \"Table\" WHERE ID = ?"), {id})
                     .toString();
    return names.join(QStringLiteral(", "));
}

} // namespace

UndoHistory::UndoHistory(Database& db)
    : m_db(db) {}

void UndoHistory::clear() {
    m_undo.clear();
    m_redo.clear();
    m_session.clear();
    m_seen = 0;
}

void UndoHistory::refresh() {
    if (!m_db.isOpen())
        return;
    if (m_session != m_db.changeSession()) {
        clear();
        m_session = m_db.changeSession();
    }
    const QList<ChangeEntry> rows = [&] {
        QList<ChangeEntry> found;
        // Read through the one reader of the log, one step at a time.
        QList<std::pair<qint64, qint64>> steps; // step, last id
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
    const auto finish = [&] {
        if (current.rows.isEmpty())
            return;
        const bool ordinary = current.rows.first().action.isEmpty();
        const bool lifecycle =
            std::any_of(current.rows.cbegin(), current.rows.cend(), isLifecycle);
        if (ordinary && !lifecycle) {
            m_undo.append(current);
            m_redo.clear();
        }
        current.rows.clear();
    };
    for (const ChangeEntry& row : rows) {
        if (!current.rows.isEmpty() && current.rows.first().step != row.step)
            finish();
        current.rows.append(row);
    }
    finish();
}

QString UndoHistory::describe(const QList<ChangeEntry>& rows) {
    if (rows.isEmpty())
        return {};
    const ChangeEntry& first = rows.first();
    QString what = first.label;
    if (first.kind == QLatin1String("Cancelled"))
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

UndoHistory::Outcome UndoHistory::undo(bool confirmed) {
    refresh();
    if (m_undo.isEmpty())
        return {};
    Outcome outcome = apply(m_undo.last(), true, confirmed);
    if (outcome.kind == Outcome::Kind::Done)
        m_redo.append(m_undo.takeLast());
    return outcome;
}

UndoHistory::Outcome UndoHistory::redo(bool confirmed) {
    refresh();
    if (m_redo.isEmpty())
        return {};
    Outcome outcome = apply(m_redo.last(), false, confirmed);
    if (outcome.kind == Outcome::Kind::Done)
        m_undo.append(m_redo.takeLast());
    return outcome;
}

UndoHistory::Outcome UndoHistory::apply(Step& step, bool backwards, bool confirmed) {
    Outcome outcome;
    QList<qint64> reservations;
    for (const ChangeEntry& row : std::as_const(step.rows))
        if (!reservations.contains(row.reservationId))
            reservations << row.reservationId;
    const QString verb = backwards ? QStringLiteral("undone") : QStringLiteral("done again");

    for (const ChangeEntry& row : std::as_const(step.rows))
        if (row.field == QLatin1String("CreditCardNo")) {
            outcome.kind = Outcome::Kind::Refused;
            outcome.message = QStringLiteral("A card number is not kept in the change log, so "
                                             "its change cannot be %1. Enter it on the booking.")
                                  .arg(verb);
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

    const ActionMark mark(m_db, backwards ? QStringLiteral("Undo") : QStringLiteral("Redo"));
    SerialisedTransaction transaction(m_db);
    bool moved = false;
    QList<ChangeEntry> rows = step.rows;
    if (backwards)
        std::reverse(rows.begin(), rows.end());
    for (const ChangeEntry& row : std::as_const(rows)) {
        if (!m_db.scalar(QStringLiteral("SELECT 1 FROM Reservation WHERE ID = ?"),
                         {row.reservationId})
                 .isValid()) {
            outcome.kind = Outcome::Kind::Refused;
            outcome.message = QStringLiteral("The booking %1 has been deleted since: the change "
                                             "cannot be %2.")
                                  .arg(row.booking(), verb);
            return outcome; // rolled back
        }
        const QString& raw = backwards ? row.oldRaw : row.newRaw;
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
        if (!field)
            continue;
        QVariant value;
        if (!raw.isNull())
            value = field->integer ? QVariant(raw.toLongLong()) : QVariant(raw);
        else
            value = field->integer ? QVariant(QMetaType(QMetaType::LongLong))
                                   : QVariant(QMetaType(QMetaType::QString));
        // The column's name comes from the program's own list, never from the log.
        m_db.change(QStringLiteral("UPDATE Reservation SET %1 = ? WHERE ID = ?")
                        .arg(QLatin1String(field->column)),
                    {value, row.reservationId});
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
            transaction.lockTables(tables);
            QSqlQuery booking = m_db.exec(QStringLiteral("SELECT ReservationDate, "
                                                         "ReservationToDate, ReservationStatusID, "
                                                         "VenueID FROM Reservation WHERE ID = ?"),
                                          {reservation});
            if (!booking.next() || tables.isEmpty())
                continue;
            const int status = booking.value(2).toInt();
            if (status == 5 || status == 6)
                continue; // holds nothing
            const QDateTime from = DateFormats::ParseDateTime(booking.value(0));
            const QDateTime to = DateFormats::ParseDateTime(booking.value(1));
            if (!from.isValid() || !to.isValid())
                continue;
            const Occupancy::Interval interval{from, to.addSecs(60)};
            const QSet<qint64> taken =
                Occupancy::bookedTables(m_db, reservation, booking.value(3).toLongLong(), interval);
            QList<qint64> clash;
            for (qint64 table : std::as_const(tables))
                if (taken.contains(table))
                    clash << table;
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
