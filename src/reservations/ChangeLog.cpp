/*
 * Reads ChangeLog rows into ChangeEntry values through one shared column list and turns them into
 * readable text. shown() formats a stored value by its field's schema. what() and booking() build
 * the words used by the text filter and the export. between builds its SQL from the filter's
 * dates, staff and terminal, then applies the text filter in memory on those words.
 */
#include "reservations/ChangeLog.h"

#include "data/ChangeLogSchema.h"
#include "data/Database.h"
#include "reservations/ReservationEntry.h"
#include "timekeeping/DateFormats.h"

#include <algorithm>

namespace mesalto {

namespace {

// The column order fixes the indexes read() uses, so the two must change together; the trailing
// space lets a WHERE clause follow directly.
const QString Columns = QStringLiteral(
    "SELECT ID, ChangedAt, Terminal, Staff, Session, Step, Action, ReservationID, "
    "ReservationDate, Guest, Kind, Field, Label, OldValue, NewValue, OldRaw, NewRaw "
    "FROM ChangeLog ");

QList<ChangeEntry> read(Database& db, const QString& sql, const QVariantList& values) {
    QList<ChangeEntry> entries;
    db.scan(sql, values, [&](const Database::ScanRow& row) {
        ChangeEntry e;
        e.id = row.integer(0);
        e.at = DateFormats::ParseDateTime(row.text(1));
        e.terminal = row.text(2);
        e.staff = row.text(3);
        e.session = row.text(4);
        e.step = row.integer(5);
        e.action = row.text(6);
        e.reservationId = row.integer(7);
        e.reservationStart = DateFormats::ParseDateTime(row.text(8));
        e.guest = row.text(9);
        e.kind = row.text(10);
        e.field = row.text(11);
        e.label = row.text(12);
        e.oldValue = row.text(13);
        e.newValue = row.text(14);
        // A NULL raw value becomes a null QString.
        e.oldRaw = row.isNull(15) ? QString() : row.text(15);
        e.newRaw = row.isNull(16) ? QString() : row.text(16);
        entries.append(e);
    });
    return entries;
}

// An empty value reads "(none)". A Date field is reformatted, or kept as stored if it does not
// parse. A Money field goes through formatPrice. A field unknown to the schema, or of another
// kind, is shown as stored.
QString shown(const ChangeEntry& entry, const QString& value) {
    if (value.isEmpty())
        return QStringLiteral("(none)");
    if (const ChangeLogSchema::Field* f = ChangeLogSchema::field(entry.field)) {
        switch (f->shown) {
        case ChangeLogSchema::Shown::Date: {
            const QDateTime at = DateFormats::ParseDateTime(value);
            if (at.isValid())
                return DateFormats::dayMonthYearTime(at);
            break;
        }
        case ChangeLogSchema::Shown::Money:
            // Text that is not a number converts to 0 and shows as that price.
            return ReservationEntry::formatPrice(value.toLongLong());
        default:
            break;
        }
    }
    return value;
}

} // namespace

QString ChangeEntry::shownOld() const {
    return shown(*this, oldValue);
}

QString ChangeEntry::shownNew() const {
    return shown(*this, newValue);
}

QString ChangeEntry::what() const {
    QString text;
    // "Made" shows only the new value; "Deleted" uses the stored old value without shown(), so an
    // empty one stays empty.
    if (kind == QLatin1String("Made"))
        text = QStringLiteral("Made: ") + shownNew();
    else if (kind == QLatin1String("Deleted"))
        text = label + QStringLiteral(": ") + oldValue;
    else if (kind == QLatin1String("Cancelled") || kind == QLatin1String("Reinstated") ||
             kind == QLatin1String("Completed"))
        text = kind + QStringLiteral(": ") + label + QStringLiteral(": ") + shownOld() +
               QStringLiteral(" -> ") + shownNew();
    else
        text = label + QStringLiteral(": ") + shownOld() + QStringLiteral(" -> ") + shownNew();
    // An undo or redo is prefixed with its action, such as "Redo: ".
    return action.isEmpty() ? text : action + QStringLiteral(": ") + text;
}

// Gives just the time and date without a guest, just the guest without a valid start, and empty
// when both are missing.
QString ChangeEntry::booking() const {
    QString when;
    if (reservationStart.isValid())
        when = DateFormats::hourMinute12(reservationStart.time()) + u' ' +
               DateFormats::dayMonthYear(reservationStart.date());
    if (guest.isEmpty())
        return when;
    return when.isEmpty() ? guest : guest + QStringLiteral(", ") + when;
}

namespace ChangeLog {

QList<ChangeEntry> ofReservation(Database& db, qint64 reservationId) {
    return read(db, Columns + QStringLiteral("WHERE ReservationID = ? ORDER BY ID DESC"),
                {reservationId});
}

QList<ChangeEntry> between(Database& db, const Filter& filter) {
    // The end bound is the day after `to`, so the last day is included: from = to = 3 March
    // selects ChangedAt from 3 March up to, but not including, 4 March.
    QString sql = Columns + QStringLiteral("WHERE ChangedAt >= ? AND ChangedAt < ?");
    QVariantList values{DateFormats::MakeIntDate(filter.from),
                        DateFormats::MakeIntDate(filter.to.addDays(1))};
    if (!filter.staff.isEmpty()) {
        sql += QStringLiteral(" AND Staff = ?");
        values << filter.staff;
    }
    if (!filter.terminal.isEmpty()) {
        sql += QStringLiteral(" AND Terminal = ?");
        values << filter.terminal;
    }
    sql += QStringLiteral(" ORDER BY ID DESC");
    QList<ChangeEntry> entries = read(db, sql, values);
    // The text filter runs after the query because what() is built here, not stored. Text that is
    // only spaces filters nothing.
    const QString text = filter.text.trimmed();
    if (!text.isEmpty())
        entries.removeIf([&](const ChangeEntry& e) {
            return !e.what().contains(text, Qt::CaseInsensitive) &&
                   !e.guest.contains(text, Qt::CaseInsensitive) &&
                   !e.staff.contains(text, Qt::CaseInsensitive) &&
                   !e.terminal.contains(text, Qt::CaseInsensitive);
        });
    return entries;
}

namespace {
// The column name is put into all four %1 places by arg(); only staffNames and terminals call
// this, each with a fixed name. NULL and empty names are left out, and the rest come sorted.
QStringList distinct(Database& db, const QString& column) {
    QStringList names;
    db.scan(QStringLiteral("SELECT DISTINCT %1 FROM ChangeLog WHERE %1 IS NOT NULL AND %1 <> '' "
                           "ORDER BY %1")
                .arg(column),
            {}, [&](const Database::ScanRow& row) { names << row.text(0); });
    return names;
}
} // namespace

QStringList staffNames(Database& db) {
    return distinct(db, QStringLiteral("Staff"));
}

QStringList terminals(Database& db) {
    return distinct(db, QStringLiteral("Terminal"));
}

int keepDays(Database& db) {
    return ChangeLogSchema::keepDays(db);
}

void setKeepDays(Database& db, int days) {
    ChangeLogSchema::setKeepDays(db, days);
}

int dropExpired(Database& db) {
    return ChangeLogSchema::dropExpired(db);
}

// Oldest first, the order the rows were written, unlike the other readers.
QList<ChangeEntry> step(Database& db, const QString& session, qint64 step) {
    return read(db, Columns + QStringLiteral("WHERE Session = ? AND Step = ? ORDER BY ID"),
                {session, step});
}

// "When" uses the book's date-time form rather than the screen's, and entries keep the order they
// are given in.
QList<QStringList> exportRows(const QList<ChangeEntry>& entries) {
    QList<QStringList> rows;
    rows.append({QStringLiteral("When"), QStringLiteral("Terminal"), QStringLiteral("Staff"),
                 QStringLiteral("Booking"), QStringLiteral("Change")});
    for (const ChangeEntry& e : entries)
        rows.append({DateFormats::MakeIntDateTime(e.at), e.terminal, e.staff, e.booking(),
                     e.what()});
    return rows;
}

} // namespace ChangeLog
} // namespace mesalto
