/*
 * Finds reservations still "Being Made" that this terminal made, or that anyone began before a day
 * ago. Each one is removed only if it is stale or its maker's process has ended. Each removal runs
 * in its own transaction that deletes the row, reads its table names and deletes its table links.
 * removeAtStart runs this for the current program and writes one failure-log line per removed
 * reservation.
 */
#include "reservations/AbandonedReservations.h"

#include "data/Database.h"
#include "data/FailureLog.h"
#include "reservations/ReservationEntry.h"
#include "timekeeping/DateFormats.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

namespace mesalto::AbandonedReservations {

namespace {

// kill() with signal 0 sends nothing; success or EPERM both mean the process exists. Ids of 0 or
// less count as not running, so a row with no recorded process is treated as ended.
bool processRuns(qint64 process) {
    if (process <= 0)
        return false;
    // Signal 0 only asks whether the process exists; one of another user exists all the same.
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

// A fetched row plus whether this terminal left it behind.
struct Candidate {
    Removed row;
    bool own = false;
};

} // namespace

Maker Maker::current() {
    // The terminal name comes from USER, else LOGNAME, else the home directory's name.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    if (user.isEmpty())
        user = QDir::home().dirName();
    return {user + u'@' + QSysInfo::machineHostName(), QCoreApplication::applicationPid()};
}

QList<Removed> remove(Database& db, const Maker& self, const QDateTime& now) {
    // Cutoff of one day before `now`. It is compared as text both in SQL and below, so the book's
    // form must sort in time order.
    const QString dayBefore = DateFormats::MakeIntDateTime(now.addDays(-1));
    QList<Candidate> candidates;
    {
        // Rows made by this terminal, of any age, and anyone's rows older than the cutoff; nothing
        // is deleted while this query is open.
        QSqlQuery rows = db.exec(
            QStringLiteral("SELECT ID, MakingTerminal, MakingProcess, SubmittedDate, "
                           "ReservationDate FROM Reservation WHERE ReservationStatusID = ? "
                           "AND (MakingTerminal = ? OR SubmittedDate < ?) ORDER BY ID"),
            {ReservationEntry::StatusBeingMade, self.terminal, dayBefore});
        while (rows.next()) {
            Candidate c;
            c.row.id = rows.value(0).toLongLong();
            c.row.terminal = DateFormats::Nz(rows.value(1));
            c.row.process = rows.value(2).toLongLong();
            c.row.since = DateFormats::Nz(rows.value(3));
            c.row.start = DateFormats::Nz(rows.value(4));
            // A row with no SubmittedDate is never stale.
            c.row.stale = !c.row.since.isEmpty() && c.row.since < dayBefore;
            // A row made by this very program, whose process runs, is never its own abandoned row.
            // A row made in an earlier run, whose process has ended, is.
            c.own = c.row.terminal == self.terminal && !processRuns(c.row.process);
            candidates << c;
        }
    }

    QList<Removed> removed;
    for (Candidate& c : candidates) {
        if (!c.row.stale && !c.own)
            continue; // still being made, here or elsewhere
        Transaction transaction(db);
        // Only while it is still being made: another terminal may have removed or finished it.
        if (db.change(QStringLiteral("DELETE FROM Reservation WHERE ID = ? AND "
                                     "ReservationStatusID = ?"),
                      {c.row.id, ReservationEntry::StatusBeingMade}) != 1)
            continue;
        // Table names are read before the links are deleted, inside the same transaction.
        QSqlQuery tables =
            db.exec(QStringLiteral("SELECT t.Name FROM ReservationTable rt JOIN \"Table\" t ON "
                                   "t.ID = rt.TableID WHERE rt.ReservationID = ? ORDER BY rt.ID"),
                    {c.row.id});
        while (tables.next())
            c.row.tables << tables.value(0).toString();
        db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                  {c.row.id});
        transaction.commit();
        removed << c.row;
    }
    return removed;
}

QString logText(const Removed& removed) {
    const QString maker =
        removed.terminal.isEmpty()
            ? QStringLiteral("an unknown terminal")
            : removed.terminal + QStringLiteral(" (process ") + QString::number(removed.process) +
                  u')';
    const QString why = removed.stale ? QStringLiteral("it was begun more than a day ago")
                                      : QStringLiteral("that terminal stopped while making it");
    const QString tables = removed.tables.isEmpty()
                               ? QStringLiteral("no tables")
                               : QStringLiteral("tables ") + removed.tables.join(QStringLiteral(", "));
    return QStringLiteral("Removed reservation %1 for %2, left \"Being Made\" since %3 by %4, "
                          "with %5: %6.")
        .arg(QString::number(removed.id), removed.start, removed.since, maker, tables, why);
}

int removeAtStart(Database& db) {
    const QList<Removed> removed = remove(db, Maker::current(), QDateTime::currentDateTime());
    for (const Removed& row : removed)
        FailureLog::append(logText(row));
    return int(removed.size());
}

} // namespace mesalto::AbandonedReservations
