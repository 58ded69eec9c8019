#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mesalto {

class Database;

// One change to a booking as the change log holds it (the book writes it: ChangeLogSchema).
struct ChangeEntry {
    qint64 id = 0;
    QDateTime at;
    QString terminal;
    QString staff;
    QString session;
    qint64 step = 0;
    QString action; // "", "Undo" or "Redo"
    qint64 reservationId = 0;
    QDateTime reservationStart;
    QString guest;
    QString kind;
    QString field;
    QString label;
    QString oldValue; // as stored (dates in the book's form); see shownOld()
    QString newValue;
    QString oldRaw;
    QString newRaw;

    QString shownOld() const;
    QString shownNew() const;
    // What changed as a person reads it: "Status: Confirmed -> Arrived", "Tables: 4 -> 4, 5",
    // "Made", "Deleted with its customer: Confirmed, 4 guests, tables 4, 5"; an undo or redo
    // says so first ("Undo: Status: Arrived -> Confirmed").
    QString what() const;
    // The booking as a person names it: "Smith, 7:30 PM 13-Dec-2026".
    QString booking() const;
};

namespace ChangeLog {

// A booking's changes, newest first.
QList<ChangeEntry> ofReservation(Database& db, qint64 reservationId);

// The changes made on the days from..to (both included), newest first; staff and terminal
// when not empty keep only those of that person or computer; text keeps the changes whose
// words (what changed, the guest, staff or terminal) hold it, without regard to case.
struct Filter {
    QDate from;
    QDate to;
    QString staff;
    QString terminal;
    QString text;
};
QList<ChangeEntry> between(Database& db, const Filter& filter);

// The names found in the log, for the filters' lists.
QStringList staffNames(Database& db);
QStringList terminals(Database& db);

// How many days the log keeps (0 = for ever); the default is 400.
int keepDays(Database& db);
void setKeepDays(Database& db, int days);
// Drops the changes older than the book keeps (at compaction); how many went.
int dropExpired(Database& db);

// The rows of one step of a session (one change), in the order they were written.
QList<ChangeEntry> step(Database& db, const QString& session, qint64 step);

// A delimited table of entries for the export: a header line and one line per entry.
QList<QStringList> exportRows(const QList<ChangeEntry>& entries);

} // namespace ChangeLog
} // namespace mesalto
