/*
 * Decides which tables and saved combinations a party may be given at a date and time.
 * `candidateRows` builds one positional-parameter query over tables, their block links and blocks,
 * filtered by venue, seats, block dates and service period and sorted by the requested order.
 * `freeAmong` drops booked tables and applies the percentage quota, and `Combinations` adds saved
 * combinations whose members are all usable and free. `GetAvailableTables` does all of this at
 * once; `RepeatedTableSearch` keeps the candidates and combinations per date and the reservation's
 * own tables across calls, and rereads only the bookings at each time.
 */
#include "availability/CandidateSearch.h"

#include "availability/TableBlockDates.h"

#include "availability/Occupancy.h"
#include "configuration/TableCombinations.h"
#include "data/Database.h"
#include "data/StoredSettings.h"
#include "timekeeping/DateFormats.h"

#include <QSet>

namespace mesalto {

namespace CandidateSearch {

int quota(int candidateRows, int percentage) {
    // The product is taken in 64 bits so a large row count times a percentage cannot overflow int.
    const qint64 hundredths = qint64(candidateRows) * percentage;
    qint64 whole = hundredths / 100;
    const qint64 rest = hundredths % 100;
    // Halves go to the even number: 7 rows at 50% give 350, whole 3 and rest 50; 3 is odd, so 4.
    // Five rows at 50% give 250, whole 2, which stays 2. Three rows at 33% give 99, rounding up to
    // 1.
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
        // Any column outside 0 to 3 falls back to the standard order.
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
    // Breakfast, and any period value not listed above, selects the breakfast flag.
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
        // Seats sort numerically, not caselessly; the standard order is the seat order.
        key = QStringLiteral("t.TotalCovers");
        break;
    }
    return QStringLiteral(" ORDER BY ") + key + QStringLiteral(", t.ID, b.ID");
}

// The candidate tables, in the search's order, none marked Reserved yet.
TableList candidateRows(Database& db, bool seatMatch, const TableSearch& search) {
    QString sql = QStringLiteral("SELECT t.ID, t.Name, b.Name, t.Comments, t.TotalCovers "
                                 "FROM \"Table\" t "
                                 "JOIN Table_TableBlock tb ON tb.TableID = t.ID "
                                 "JOIN TableBlock b ON b.ID = tb.TableBlockID "
                                 "WHERE t.VenueID = ?");
    // Placeholders are positional, so every value below must be appended in the same order as its
    // piece of SQL.
    QVariantList values{search.venueId};

    // A party size that is not a number falls back to every table of the venue.
    bool numeric = false;
    const double party = search.covers.trimmed().toDouble(&numeric);
    // `usableTables` and the combination check pass false here, so there every table counts
    // whatever it seats.
    if (seatMatch && numeric) {
        sql += QStringLiteral(" AND t.TotalCovers = ?");
        // The value is bound as a double, so a fractional party such as 4.5 is kept as a number
        // and filters on it rather than falling back to every table.
        values << party;
    }

    sql +=
        QStringLiteral(" AND b.Enabled = 1 AND ") + TableBlockDates::condition(QStringLiteral("b"));
    // The block-date values follow the block-date condition and come before anything later in the
    // query.
    values << TableBlockDates::values(search.date);
    sql += periodCondition(search.period);
    sql += orderClause(db.dialect(), search.order);

    TableList rows;
    QSqlQuery query = db.exec(sql, values);
    // The joins give one row per table and qualifying block, so the same table ID can recur.
    while (query.next()) {
        QString blockName = DateFormats::Nz(query.value(2));
        if (blockName == QLatin1String("None"))
            blockName = QStringLiteral("Default");
        AvailableTable row;
        row.ID = query.value(0).toLongLong();
        row.Name = DateFormats::Nz(query.value(1));
        row.TotalCovers = query.value(4).toInt();
        row.Comments = DateFormats::Nz(query.value(3));
        row.TableBlockName = blockName;
        rows.append(row);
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

// The candidates free over the search's interval, cut to its percentage. The quota counts
// every candidate row, booked ones too, but only free tables use it up; the reservation's
// own tables are listed even beyond it.
TableList freeAmong(const TableList& candidates, const QSet<qint64>& booked,
                    const QSet<qint64>& assigned, int percentage) {
    TableList found;
    int quota = CandidateSearch::quota(int(candidates.size()), percentage);
    for (const AvailableTable& row : candidates) {
        if (booked.contains(row.ID))
            continue;
        const bool reserved = assigned.contains(row.ID);
        // A reserved row inside the quota uses up a slot like any free row; only past the quota
        // does being reserved alone keep it.
        --quota;
        if (quota >= 0 || reserved) {
            found.append(row);
            found.last().Reserved = reserved;
        }
    }
    return found;
}

QSet<qint64> bookedTables(Database& db, const TableSearch& search) {
    return Occupancy::bookedTables(
        db, search.reservationId, search.venueId,
        Occupancy::requestedInterval(search.date, search.time, search.diningMinutes));
}

} // namespace

// The saved combinations that may seat the party on a date, and the tables of the venue that
// may be used then (in an enabled block applying on the date and in the period).
struct RepeatedTableSearch::Combinations {
    QList<TableCombination> offered;
    QSet<qint64> usable;

    // Returns nothing offered when combinations are not asked for, or when the party is not a
    // whole number of at least 1.
    static Combinations read(Database& db, const TableSearch& search) {
        Combinations found;
        if (!search.withCombinations)
            return found;
        bool whole = false;
        const int party = search.covers.trimmed().toInt(&whole);
        if (!whole || party < 1)
            return found;
        for (const TableCombination& combination :
             TableCombinations::list(db, search.venueId)) {
            // Combinations with no members are dropped, so none is later counted free and held on
            // an empty member list.
            if (combination.minParty <= party && party <= combination.maxParty &&
                !combination.members.isEmpty())
                found.offered.append(combination);
        }
        if (found.offered.isEmpty())
            return found;
        for (const AvailableTable& table : candidateRows(db, false, search))
            found.usable.insert(table.ID);
        return found;
    }

    // The offered combinations whose every member is usable and free, as rows of the list.
    TableList freeRows(const QSet<qint64>& booked, const QSet<qint64>& assigned) const {
        TableList rows;
        for (const TableCombination& combination : offered) {
            bool free = true;
            bool held = true;
            for (qint64 member : combination.members) {
                free = free && usable.contains(member) && !booked.contains(member);
                // `held` marks the row Reserved only when every member is already assigned to the
                // reservation.
                held = held && assigned.contains(member);
            }
            if (!free)
                continue;
            AvailableTable row;
            row.Name = combination.tablesText();
            row.TotalCovers = combination.seats;
            row.Comments = combination.name;
            row.TableBlockName = QStringLiteral("Combination");
            row.Reserved = held;
            row.CombinationID = combination.id;
            row.MemberIDs = combination.members;
            row.MemberNames = combination.memberNames;
            rows.append(row);
        }
        return rows;
    }
};

TableList CandidateSearch::usableTables(Database& db, const TableSearch& search) {
    TableList usable;
    QSet<qint64> seen;
    for (const AvailableTable& table : candidateRows(db, false, search)) {
        // The first record of each table wins, so its block name is the one that comes first in
        // the search's order.
        if (seen.contains(table.ID))
            continue;
        seen.insert(table.ID);
        usable.append(table);
    }
    return usable;
}

TableList GetAvailableTables(Database& db, const StoredSettings& settings,
                             const TableSearch& search) {
    const TableList candidates = candidateRows(db, settings.seatMatch(), search);
    const RepeatedTableSearch::Combinations combinations =
        RepeatedTableSearch::Combinations::read(db, search);
    // With no candidates and no combinations the booking and assignment queries are skipped.
    if (candidates.isEmpty() && combinations.offered.isEmpty())
        return {};
    const QSet<qint64> booked = bookedTables(db, search);
    const QSet<qint64> assigned = assignedTables(db, search.reservationId);
    // Single tables come first, and the percentage applies to them alone.
    return freeAmong(candidates, booked, assigned, search.percentage) +
           combinations.freeRows(booked, assigned);
}

RepeatedTableSearch::RepeatedTableSearch(Database& db, const StoredSettings& settings,
                                         const TableSearch& search)
    : m_db(db)
    , m_settings(settings)
    , m_search(search) {}

TableList RepeatedTableSearch::at(const QDate& date, const QTime& time) {
    TableSearch step = m_search;
    step.date = date;
    step.time = time;
    // `m_candidatesDate` starts as a null date, so the first call with a valid date reads the
    // candidates and sets `m_combinations`, which the next check dereferences.
    if (m_candidatesDate != date) {
        m_candidates = candidateRows(m_db, m_settings.seatMatch(), step);
        m_combinations = std::make_shared<Combinations>(Combinations::read(m_db, step));
        m_candidatesDate = date;
    }
    if (m_candidates.isEmpty() && m_combinations->offered.isEmpty())
        return {};
    // Read once for the whole run; the reservation's assignments do not depend on the step's date
    // or time.
    if (!m_assigned)
        m_assigned = assignedTables(m_db, m_search.reservationId);
    // The requested interval moves with each step's time, so bookings cannot be cached like the
    // candidates.
    const QSet<qint64> booked = bookedTables(m_db, step);
    return freeAmong(m_candidates, booked, *m_assigned, step.percentage) +
           m_combinations->freeRows(booked, *m_assigned);
}

} // namespace mesalto
