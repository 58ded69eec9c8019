/*
 * Keeps the reservation figure tables in step with Reservation, where three triggers maintain
 * them, and checks them against counts taken from Reservation itself. BulkWrite sets the triggers
 * aside when constructed; finish() must follow the bulk changes, rebuilding the figures and, on a
 * server only, running the saved statements that enable the triggers again. firstDifference
 * reports the first table whose kept rows differ from the counted ones.
 */
#include "data/ReservationFigures.h"

#include "data/Database.h"
#include "data/TriggersAside.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace mesalto {

const QStringList& ReservationFigures::triggers() {
    static const QStringList names = {QStringLiteral("reservation_figures_insert"),
                                      QStringLiteral("reservation_figures_update"),
                                      QStringLiteral("reservation_figures_delete")};
    return names;
}

void ReservationFigures::rebuild(Database& db) {
    db.runResource(db.dialect().reservationFiguresScript());
    db.runResource(QStringLiteral(":/sql/reservation-figures-count.sql"));
}

ReservationFigures::BulkWrite::BulkWrite(Database& db)
    : m_db(db) {
    for (const QString& trigger : triggers()) {
        const QString restore = putTriggerAside(m_db, trigger, QStringLiteral("Reservation"));
        // The script in finish() lays a file's triggers out again; a server's are only disabled.
        if (m_db.isServer() && !restore.isEmpty())
            m_restore.append(restore);
    }
}

void ReservationFigures::BulkWrite::finish() {
    rebuild(m_db);
    // The saved statements run only after rebuild(), and the list is cleared, so a second finish()
    // rebuilds without running them again.
    for (const QString& statement : std::as_const(m_restore))
        m_db.exec(statement);
    m_restore.clear();
}

namespace {

// Each row becomes its cells joined by '|', with null as the text NULL, so two results compare as
// string lists; a row (3, null) gives "3|NULL".
QStringList rows(Database& db, const QString& sql) {
    QStringList lines;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.value(c).isNull() ? QStringLiteral("NULL") : q.value(c).toString());
        lines << cells.join(u'|');
    }
    return lines;
}

} // namespace

QString ReservationFigures::firstDifference(Database& db) {
    // Each pair is a kept table's query and the same figures counted from Reservation, both in the
    // same order; the zero rows of the kept tables are left out because the counted queries never
    // produce them.
    const std::pair<const char*, const char*> pairs[] = {
        {"SELECT Start, Reservations, MostGuests, LeastGuests FROM ReservationStartFigures "
         "ORDER BY Start",
         "SELECT Start, sum(Parties), max(Guests), min(Guests) FROM ("
         "  SELECT ReservationDate AS Start, count(*) AS Parties,"
         "         coalesce(NoGuests, 0) * count(*) AS Guests"
         "  FROM Reservation WHERE ReservationDate IS NOT NULL"
         "  GROUP BY ReservationDate, coalesce(NoGuests, 0)) AS p GROUP BY Start ORDER BY Start"},
        {"SELECT Month, Reservations, Live FROM ReservationMonthFigures "
         "WHERE Reservations <> 0 OR Live <> 0 ORDER BY Month",
         "SELECT substr(ReservationDate, 6, 2), count(*), "
         "sum(CASE WHEN ReservationStatusID <> 5 THEN 1 ELSE 0 END) FROM Reservation "
         "WHERE ReservationDate IS NOT NULL GROUP BY 1 ORDER BY 1"},
        {"SELECT CustomerID, Reservations FROM CustomerReservationCount "
         "WHERE Reservations <> 0 ORDER BY CustomerID",
         "SELECT CustomerID, count(*) FROM Reservation WHERE CustomerID IS NOT NULL "
         "GROUP BY CustomerID ORDER BY CustomerID"},
    };
    for (const auto& [kept, counted] : pairs) {
        const QStringList keptRows = rows(db, QString::fromLatin1(kept));
        const QStringList countedRows = rows(db, QString::fromLatin1(counted));
        // The message names the table by the query's first two words, for the first pair "SELECT
        // Start,".
        if (keptRows != countedRows)
            return QStringLiteral("%1\n kept:    %2\n counted: %3")
                .arg(QString::fromLatin1(kept).section(u' ', 0, 1),
                     keptRows.join(QStringLiteral(", ")), countedRows.join(QStringLiteral(", ")));
    }
    // Empty when all three pairs agree.
    return {};
}

} // namespace mesalto
