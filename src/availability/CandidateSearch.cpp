#include "availability/CandidateSearch.h"

#include "availability/TableBlockDates.h"

#include "availability/Occupancy.h"
#include "data/Database.h"
#include "data/StoredSettings.h"
#include "timekeeping/DateFormats.h"

#include <QSet>

namespace mesalto {

namespace CandidateSearch {

int quota(int candidateRows, int percentage) {
    const qint64 hundredths = qint64(candidateRows) * percentage;
    qint64 whole = hundredths / 100;
    const qint64 rest = hundredths % 100;
    if (rest > 50 || (rest == 50 && whole % 2 != 0))
        ++whole;
    return int(whole);
}

TableOrder orderForColumn(int column) {
    switch (column) {
    case 0:
        return TableOrder::Name;
    case 1:
        return TableOrder::TotalCovers;
    case 2:
        return TableOrder::Comments;
    case 3:
        return TableOrder::TableBlockName;
    default:
        return TableOrder::Standard;
    }
}

} // namespace CandidateSearch

namespace {

// Fixed pieces only: the period column and the order come from these lists, never from input.
QString periodCondition(ServicePeriods::Period period) {
    switch (period) {
    case ServicePeriods::Lunch:
        return QStringLiteral(" AND b.AvailLunch = 1");
    case ServicePeriods::Dinner:
        return QStringLiteral(" AND b.AvailDinner = 1");
    case ServicePeriods::Breakfast:
        break;
    }
    return QStringLiteral(" AND b.AvailBreak = 1");
}

QString orderClause(const SqlDialect& sql, TableOrder order) {
    // Equal values keep one steady order (by table, then block) from search to search.
    QString key;
    switch (order) {
    case TableOrder::Name:
        key = sql.caselessAscending(QStringLiteral("t.Name"));
        break;
    case TableOrder::Comments:
        key = sql.caselessAscending(QStringLiteral("t.Comments"));
        break;
    case TableOrder::TableBlockName:
        key = sql.caselessAscending(QStringLiteral("b.Name"));
        break;
    case TableOrder::TotalCovers:
    case TableOrder::Standard:
        key = QStringLiteral("t.TotalCovers");
        break;
    }
    return QStringLiteral(" ORDER BY ") + key + QStringLiteral(", t.ID, b.ID");
}

struct CandidateRow {
    qint64 id;
    QString name;
    int covers;
    QString comments;
    QString blockName;
};

QList<CandidateRow> candidateRows(Database& db, const StoredSettings& settings,
                                  const TableSearch& search) {
    QString sql = QStringLiteral("SELECT t.ID, t.Name, b.Name, t.Comments, t.TotalCovers "
                                 "FROM \"Table\" t "
                                 "JOIN Table_TableBlock tb ON tb.TableID = t.ID "
                                 "JOIN TableBlock b ON b.ID = tb.TableBlockID "
                                 "WHERE t.VenueID = ?");
    QVariantList values{search.venueId};

    // A party size that is not a number falls back to every table of the venue.
    bool numeric = false;
    const double party = search.covers.trimmed().toDouble(&numeric);
    if (settings.seatMatch() && numeric) {
        sql += QStringLiteral(" AND t.TotalCovers = ?");
        values << party;
    }

    sql +=
        QStringLiteral(" AND b.Enabled = 1 AND ") + TableBlockDates::condition(QStringLiteral("b"));
    values << TableBlockDates::values(search.date);
    sql += periodCondition(search.period);
    sql += orderClause(db.dialect(), search.order);

    QList<CandidateRow> rows;
    QSqlQuery query = db.exec(sql, values);
    while (query.next()) {
        QString blockName = DateFormats::Nz(query.value(2));
        if (blockName == QLatin1String("None"))
            blockName = QStringLiteral("Default");
        rows.append({query.value(0).toLongLong(), DateFormats::Nz(query.value(1)),
                     query.value(4).toInt(), DateFormats::Nz(query.value(3)), blockName});
    }
    return rows;
}

QSet<qint64> assignedTables(Database& db, qint64 reservationId) {
    QSet<qint64> assigned;
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ?"),
                {reservationId});
    while (query.next())
        assigned.insert(query.value(0).toLongLong());
    return assigned;
}

} // namespace

TableList GetAvailableTables(Database& db, const StoredSettings& settings,
                             const TableSearch& search) {
    TableList found;
    const QList<CandidateRow> rows = candidateRows(db, settings, search);
    if (rows.isEmpty())
        return found;

    const QSet<qint64> booked = Occupancy::bookedTables(
        db, search.reservationId, search.venueId,
        Occupancy::requestedInterval(search.date, search.time, search.diningMinutes));
    const QSet<qint64> assigned = assignedTables(db, search.reservationId);

    // The quota counts every candidate row, booked ones too, but only free tables use it up;
    // the reservation's own tables are listed even beyond it.
    int quota = CandidateSearch::quota(int(rows.size()), search.percentage);
    for (const CandidateRow& row : rows) {
        if (booked.contains(row.id))
            continue;
        const bool reserved = assigned.contains(row.id);
        --quota;
        if (quota >= 0 || reserved)
            found.append({row.id, row.name, row.covers, row.comments, row.blockName, reserved});
    }
    return found;
}

} // namespace mesalto
