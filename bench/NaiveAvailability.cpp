/*
 * Finds free tables row by row. One query lists a venue's tables whose enabled block covers the
 * whole requested day and offers the requested period, optionally with an exact seat count,
 * ordered by covers. Each table then gets its own clash query and a check of whether the
 * reservation already holds it. Only a quota of the free tables, a whole percentage of the
 * candidate count, is kept, plus any table the reservation already holds. naiveAlternativeTimes
 * repeats the whole search at quarter-hour steps around the requested time.
 */
#include "NaiveAvailability.h"

#include "availability/Occupancy.h"
#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QSqlQuery>

#include <algorithm>

namespace mesalto::bench {

namespace {

// Whole percentage of the candidate rows, halves to the even number.
int quotaOf(int rows, int percentage) {
    // Example: 7 rows at 50% gives 350, quota 3 with rest 50; 3 is odd, so 4. 5 rows at 50% gives
    // 250, quota 2 stays even, so 2.
    const int scaled = rows * percentage;
    int quota = scaled / 100;
    const int rest = scaled % 100;
    if (rest > 50 || (rest == 50 && quota % 2 == 1))
        ++quota;
    return quota;
}

// A table clashes when another reservation of the venue holding it contains the start, contains
// the end, or lies wholly between them; the reservation itself is excluded.
bool tableIsFree(Database& db, qint64 selfId, qint64 tableId, const QDate& date, const QTime& from,
                 const QTime& to, qint64 venueId) {
    const QString day = DateFormats::MakeIntDate(date) + u' ';
    // Seconds are dropped, so clash times compare to the minute.
    const QString fromText = day + DateFormats::MakeIntTime(QTime(from.hour(), from.minute()));
    const QString toText = day + DateFormats::MakeIntTime(QTime(to.hour(), to.minute()));
    const QVariant booked = db.scalar(
        QStringLiteral(
            "SELECT Reservation.ID FROM Reservation, ReservationTable "
            "WHERE Reservation.ID <> ? AND ReservationTable.TableID = ? "
            "AND Reservation.VenueID = ? "
            "AND Reservation.ReservationStatusID <> 5 AND Reservation.ReservationStatusID <> 6 "
            "AND ReservationTable.ReservationID = Reservation.ID "
            "AND ((? >= ReservationDate AND ? <= ReservationToDate) "
            "OR (? >= ReservationDate AND ? <= ReservationToDate) "
            "OR (ReservationDate >= ? AND ReservationToDate <= ?))"),
        {selfId, tableId, venueId, fromText, fromText, toText, toText, fromText, toText});
    return !booked.isValid();
}

} // namespace

QList<NaiveTable> naiveAvailableTables(Database& db, const NaiveRequest& request) {
    // A period outside 0 to 2 is clamped to the nearest column.
    static const char* const periodColumn[] = {"AvailBreak", "AvailLunch", "AvailDinner"};
    QString sql = QStringLiteral(
        "SELECT \"Table\".ID, \"Table\".Name, TableBlock.Name, Comments, TotalCovers "
        "FROM \"Table\", Table_TableBlock, TableBlock WHERE ");
    QVariantList values;
    if (request.seatMatch) {
        sql += QStringLiteral("\"Table\".TotalCovers = ? AND ");
        values << request.covers;
    }
    const QString day = DateFormats::MakeIntDate(request.date);
    sql += QStringLiteral("\"Table\".VenueID = ? AND \"Table\".ID = Table_TableBlock.TableID "
                          "AND Table_TableBlock.TableBlockID = TableBlock.ID "
                          "AND TableBlock.Enabled = 1 AND (TableBlock.AllDates = 1 "
                          "OR (? >= FromDate AND ? <= ToDate)) AND ");
    sql += QLatin1String(periodColumn[std::clamp(request.period, 0, 2)]);
    sql += QStringLiteral(" = 1 ORDER BY TotalCovers");
    // The values follow the placeholder order: covers when seat matching, then venue, then the
    // day's start and its last minute, which the block's range must both include.
    values << request.venueId << QString(day + QStringLiteral(" 00:00:00"))
           << QString(day + QStringLiteral(" 23:59:00"));

    struct Row {
        qint64 id;
        QString name;
        QString block;
        QString comments;
        int covers;
    };
    QList<Row> rows;
    QSqlQuery query = db.exec(sql, values);
    while (query.next())
        rows << Row{query.value(0).toLongLong(), DateFormats::Nz(query.value(1)),
                    DateFormats::Nz(query.value(2)), DateFormats::Nz(query.value(3)),
                    query.value(4).toInt()};

    int quota = quotaOf(static_cast<int>(rows.size()), request.percentage);
    const QTime from = request.time;
    // addSecs wraps past midnight, so a late start ends early the same day.
    const QTime to = request.time.addSecs(request.dineLength * 60);
    QList<NaiveTable> tables;
    for (const Row& row : rows) {
        // dateLedTest switches to the shared availability check in place of the local clash query.
        const bool free =
            request.dateLedTest
                ? IsTableAvailable_IgnoreSelf(db, request.reservationId, row.id, request.date,
                                              request.time, request.dineLength, request.venueId)
                : tableIsFree(db, request.reservationId, row.id, request.date, from, to,
                              request.venueId);
        if (!free)
            continue;
        const bool reserved =
            db.scalar(
                  QStringLiteral(
                      "SELECT ID FROM ReservationTable WHERE ReservationID = ? AND TableID = ?"),
                  {request.reservationId, row.id})
                .isValid();
        // A free table uses up one place whether or not it is kept: with quota 2, the first two
        // free tables are kept and a third only if the reservation already holds it.
        --quota;
        if (quota >= 0 || reserved) {
            NaiveTable table;
            table.id = row.id;
            table.name = row.name;
            table.totalCovers = row.covers;
            table.comments = row.comments;
            // A block named None is shown as Default.
            table.tableBlockName =
                row.block == QLatin1String("None") ? QStringLiteral("Default") : row.block;
            table.reserved = reserved;
            tables << table;
        }
    }
    return tables;
}

QList<NaiveAlternative> naiveAlternativeTimes(Database& db, const NaiveRequest& request,
                                              int rangeMinutes) {
    QList<NaiveAlternative> times;
    NaiveRequest step = request;
    // Example: a range of 30 searches at −30, −15, 0, +15 and +30 minutes, five full searches.
    for (int offset = -rangeMinutes; offset <= rangeMinutes; offset += 15) {
        step.time = request.time.addSecs(offset * 60);
        const QList<NaiveTable> tables = naiveAvailableTables(db, step);
        if (tables.isEmpty())
            continue;
        // Times with no free table are skipped; each kept time carries the covers summed over its
        // tables.
        int covers = 0;
        for (const NaiveTable& table : tables)
            covers += table.totalCovers;
        times << NaiveAlternative{step.time, covers};
    }
    return times;
}

} // namespace mesalto::bench
