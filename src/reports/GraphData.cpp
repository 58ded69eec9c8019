/*
 * Builds the data for one of six named graphs: category labels, one named series per plotted line,
 * and a values list per series parallel to the categories. Each builder runs a single grouped
 * query over a half-open date range, keeps the figures in a hash keyed by the date text the query
 * produced, then walks every day or month of the range so gaps come out as 0. build() picks the
 * builder and filter for a graph number; largestValue() and toTabSeparated() read the result
 * afterwards.
 */
#include "reports/GraphData.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QHash>

#include <algorithm>

namespace mesalto {

namespace {

using DateFormats::MakeIntDate;

QDate firstOfMonth(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

// One row per day of the month of `today`, labelled in the locale's short date form.
GraphData dayGraph(int graph, const QDate& today) {
    GraphData data;
    data.graph = graph;
    // graph is used as an index into graphNames(), so it must be one of its six positions.
    data.title = GraphData::graphNames().at(graph);
    data.categoryCaption = QStringLiteral("Date");
    const QDate first = firstOfMonth(today);
    // One category per day: any day in February 2024 gives 29 labels.
    for (int day = 0; day < DateFormats::DaysInMonth(today); ++day)
        data.categories << DateFormats::shortDate(first.addDays(day));
    return data;
}

// Spreads "yyyy-MM-dd" keyed figures over the days of the month (0 where a day has none).
QList<qint64> perDay(const QHash<QString, qint64>& byDay, const QDate& today) {
    const QDate first = firstOfMonth(today);
    QList<qint64> values;
    for (int day = 0; day < DateFormats::DaysInMonth(today); ++day)
        values << byDay.value(MakeIntDate(first.addDays(day)), 0);
    return values;
}

// A one-series day graph: `figure` over the reservations that pass `filter`, grouped by day
// in one query.
GraphData simpleDayGraph(Database& db, int graph, const QDate& today, const QString& figure,
                         const QString& filter) {
    GraphData data = dayGraph(graph, today);
    const QDate first = firstOfMonth(today);
    // figure and filter are spliced into the SQL text; build() passes only fixed strings. The
    // range is half-open and compared as text: for 15 March 2024 it runs from 2024-03-01 up to but
    // not including 2024-04-01.
    QSqlQuery q = db.exec(QStringLiteral("SELECT substr(ReservationDate, 1, 10) AS day, ") +
                              figure + QStringLiteral(" FROM Reservation WHERE ") + filter +
                              QStringLiteral(" AND ReservationDate >= ? AND ReservationDate < ? "
                                             "GROUP BY day"),
                          {MakeIntDate(first), MakeIntDate(first.addMonths(1))});
    QHash<QString, qint64> byDay;
    while (q.next())
        byDay.insert(q.value(0).toString(), q.value(1).toLongLong());
    data.series << data.title;
    data.values << perDay(byDay, today);
    return data;
}

// One series per referral, in the order the referrals were entered, counted by day and
// referral in one query.
GraphData referralGraph(Database& db, const QDate& today) {
    GraphData data = dayGraph(GraphData::ReferralsThisMonth, today);
    data.legend = true;
    QList<qint64> referralIds;
    // Series names and referralIds are filled in the same order, so each values list lines up with
    // its name.
    QSqlQuery referrals = db.exec(QStringLiteral("SELECT ID, Name FROM Referral ORDER BY ID"));
    while (referrals.next()) {
        referralIds << referrals.value(0).toLongLong();
        data.series << DateFormats::Nz(referrals.value(1));
    }
    const QDate first = firstOfMonth(today);
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT substr(r.ReservationDate, 1, 10) AS day, c.ReferralID, count(*) "
                       "FROM Reservation r JOIN Customer c ON c.ID = r.CustomerID "
                       "WHERE r.ReservationStatusID <> 5 AND r.ReservationDate >= ? "
                       "AND r.ReservationDate < ? GROUP BY day, c.ReferralID"),
        {MakeIntDate(first), MakeIntDate(first.addMonths(1))});
    // Counts are kept per referral ID, then per day; a referral with no reservations gets an empty
    // hash and so a row of zeros, and counts under an ID missing from Referral are never shown.
    QHash<qint64, QHash<QString, qint64>> byReferral;
    while (q.next())
        byReferral[q.value(1).toLongLong()].insert(q.value(0).toString(), q.value(2).toLongLong());
    for (const qint64 id : std::as_const(referralIds))
        data.values << perDay(byReferral.value(id), today);
    return data;
}

// The month of `today` and the eleven before it, oldest first, counted in one query.
GraphData monthGraph(Database& db, const QDate& today) {
    GraphData data;
    data.graph = GraphData::ReservationsPerMonth;
    data.title = GraphData::graphNames().at(data.graph);
    data.categoryCaption = QStringLiteral("Month");
    // Eleven months back from today's month: for 15 March 2024 the range is 2023-04-01 up to
    // 2024-04-01, labelled April 2023 to March 2024.
    const QDate first = firstOfMonth(today).addMonths(-11);
    QSqlQuery q = db.exec(QStringLiteral("SELECT substr(ReservationDate, 1, 7) AS month, count(*) "
                                         "FROM Reservation WHERE ReservationStatusID <> 5 "
                                         "AND ReservationDate >= ? AND ReservationDate < ? "
                                         "GROUP BY month"),
                          {MakeIntDate(first), MakeIntDate(first.addMonths(12))});
    QHash<QString, qint64> byMonth;
    while (q.next())
        byMonth.insert(q.value(0).toString(), q.value(1).toLongLong());
    QList<qint64> values;
    for (int i = 0; i < 12; ++i) {
        const QDate month = first.addMonths(i);
        data.categories << DateFormats::monthYear(month);
        // The query's substr(..., 1, 7) key is matched by formatting the month the same way, as
        // yyyy-MM.
        values << byMonth.value(month.toString(QStringLiteral("yyyy-MM")), 0);
    }
    data.series << data.title;
    data.values << values;
    return data;
}

} // namespace

QStringList GraphData::graphNames() {
    return {QStringLiteral("Reservations this month"), QStringLiteral("Referrals this month"),
            QStringLiteral("Reservations per month"),  QStringLiteral("Guests this month"),
            QStringLiteral("Confirmed this month"),    QStringLiteral("Not Confirmed this month")};
}

qint64 GraphData::largestValue() const {
    // Starting at 0 means an empty graph, or one with only negative values, reports 0.
    qint64 largest = 0;
    for (const QList<qint64>& column : values)
        for (const qint64 value : column)
            largest = std::max(largest, value);
    return largest;
}

QString GraphData::toTabSeparated() const {
    QStringList lines;
    // The header is the category caption then one name per series; each later line is a category
    // label then that row's value from each series, with QList::value giving 0 past a short list.
    // A day graph with two referrals thus gives Date, A, B, then a date and two counts per line,
    // tab separated, the text ending in a newline.
    lines << (QStringList{categoryCaption} + series).join(u'\t');
    for (int row = 0; row < categories.size(); ++row) {
        QStringList cells{categories.at(row)};
        for (const QList<qint64>& column : values)
            cells << QString::number(column.value(row));
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

std::optional<GraphData> GraphData::build(Database& db, int graph, const QDate& today) {
    switch (graph) {
    // Status 5 is left out of the counts, the status CustomerHistory calls CancelledStatus; the
    // Confirmed and Not Confirmed graphs count only status 1 and 9.
    case ReservationsThisMonth:
        return simpleDayGraph(db, graph, today, QStringLiteral("count(*)"),
                              QStringLiteral("ReservationStatusID <> 5"));
    case ReferralsThisMonth:
        return referralGraph(db, today);
    case ReservationsPerMonth:
        return monthGraph(db, today);
    case GuestsThisMonth:
        return simpleDayGraph(db, graph, today, QStringLiteral("coalesce(sum(NoGuests), 0)"),
                              QStringLiteral("ReservationStatusID <> 5"));
    case ConfirmedThisMonth:
        return simpleDayGraph(db, graph, today, QStringLiteral("count(*)"),
                              QStringLiteral("ReservationStatusID = 1"));
    case NotConfirmedThisMonth:
        return simpleDayGraph(db, graph, today, QStringLiteral("count(*)"),
                              QStringLiteral("ReservationStatusID = 9"));
    // Any other graph number yields no data.
    default:
        return std::nullopt;
    }
}

} // namespace mesalto
