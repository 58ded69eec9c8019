/*
 * Decides whether a table may be deleted, then deletes it along with everything that depends on
 * it. check() collects the combinations the table belongs to and then the reservations from
 * today's midnight on whose status is not 5. Any such reservation makes the result Blocked and
 * ends the check before past reservations are counted. Otherwise a count of earlier reservations
 * chooses NeedsConfirm or Free. After agreement the caller runs removeTable(), or
 * deleteTableRows() inside its own transaction.
 */
#include "configuration/TableRemoval.h"

#include "configuration/TableCombinations.h"
#include "data/Database.h"
#include "data/SerialisedTransaction.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

namespace mesalto::TableRemoval {

QString Check::blockedMessage() const {
    QString text = QStringLiteral(
        "This table is used in future reservations and so can not be deleted. To delete this "
        "table first delete all reservations that use it in the future, these reservations "
        "are:\n");
    for (const QString& line : futureLines)
        text += line + u'\n';
    return text;
}

QString Check::combinationsQuestion() const {
    return QStringLiteral("This table is part of the table combination(s) ") +
           combinations.join(QStringLiteral(", ")) +
           QStringLiteral(". Deleting the table will also remove these combinations. Are you "
                          "sure you want to delete this table?");
}

Check check(Database& db, qint64 tableId, const QDate& today) {
    Check result;
    result.combinations = TableCombinations::namesForTable(db, tableId);
    // Today counts as future from midnight on.
    QSqlQuery future = db.exec(
        QStringLiteral("SELECT Reservation.ID, Reservation.ReservationDate, Reservation.NoGuests "
                       "FROM ReservationTable, Reservation "
                       "WHERE Reservation.ReservationStatusID <> 5 "
                       "AND Reservation.ID = ReservationTable.ReservationID "
                       "AND ReservationTable.TableID = ? AND Reservation.ReservationDate >= ? "
                       "ORDER BY Reservation.ReservationDate, Reservation.ID"),
        {tableId, DateFormats::MakeIntDateTime(WallClock::at(today, QTime(0, 0)))});
    // Each blocking reservation becomes one "date (guests)" line, in date order and then id order.
    while (future.next()) {
        const QDate date = DateFormats::ParseDate(future.value(1));
        result.futureLines << DateFormats::shortDate(date) + QStringLiteral(" (") +
                                  future.value(2).toString() + u')';
    }
    if (!result.futureLines.isEmpty()) {
        result.kind = Check::Blocked;
        return result;
    }

    // This count has no status filter and is bounded at 23:59 today. So a reservation earlier
    // today with status 5, which the future query skipped, still counts as past and asks for
    // confirmation.
    const qint64 past =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM ReservationTable, Reservation "
                                 "WHERE Reservation.ID = ReservationTable.ReservationID "
                                 "AND ReservationTable.TableID = ? "
                                 "AND Reservation.ReservationDate < ?"),
                  {tableId, DateFormats::MakeIntDateTime(WallClock::at(today, QTime(23, 59)))})
            .toLongLong();
    // A table with no reservations at all comes back Free, with any combination names still filled
    // in.
    result.kind = past > 0 ? Check::NeedsConfirm : Check::Free;
    return result;
}

void removeTable(Database& db, qint64 tableId) {
    db.retryingRefused([&] {
        Transaction transaction(db);
        deleteTableRows(db, tableId);
        transaction.commit();
    });
}

void deleteTableRows(Database& db, qint64 tableId) {
    // The reservations go with all their table links, not only the link to this table,
    // so no link is left pointing at a reservation that no longer exists.
    const QString used =
        QStringLiteral("SELECT ReservationID FROM ReservationTable WHERE TableID = ?");
    // The reservations are locked before any row goes. The lock and each delete below reuse the
    // same subquery on this table's links.
    lockReservationsInOrder(db, QStringLiteral("ID IN (") + used + u')', {tableId});
    // The reservations must be deleted while this table's links still name them. Once the next
    // statement runs, the subquery finds nothing.
    db.change(QStringLiteral("DELETE FROM Reservation WHERE ID IN (") + used + u')', {tableId});
    // This removes every link of those reservations, including the links to other tables and to
    // this one.
    db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID IN (") + used + u')',
              {tableId});
    db.change(QStringLiteral("DELETE FROM ReservationTable WHERE TableID = ?"), {tableId});
    db.change(QStringLiteral("DELETE FROM Table_TableBlock WHERE TableID = ?"), {tableId});
    // A combination without one of its tables cannot seat anyone.
    TableCombinations::deleteForTable(db, tableId);
    // The table row goes last, after every row that refers to it has been removed.
    db.change(QStringLiteral("DELETE FROM \"Table\" WHERE ID = ?"), {tableId});
}

} // namespace mesalto::TableRemoval
