/*
 * Looks for other times near a requested one at which the candidate search still offers something,
 * and rates each against the kitchen's pace limits. `search` runs one `RepeatedTableSearch` at
 * fixed 15-minute offsets around the request and keeps only the steps that return records, with
 * their seats summed. `addPace` then fills each kept step's pace figures from the covers per
 * quarter hour of its date and the limit of its service period. The text helpers write and read
 * times in the locale's long format, so a listed step can be parsed back.
 */
#include "availability/AlternativeTimes.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QHash>
#include <QLocale>

namespace mesalto::AlternativeTimes {

QList<int> rangeChoices() {
    QList<int> minutes;
    // Sixteen choices, 15 through 240 in quarter-hour steps.
    for (int m = 15; m <= 240; m += 15)
        minutes << m;
    return minutes;
}

namespace {

// Each time's pace, the day's starts read once per date the steps touch.
void addPace(Database& db, const TableSearch& request, QList<Found>& found) {
    const QList<KitchenPace::Limit> limits = KitchenPace::load(db);
    // Without pace limits or period ends every step keeps the empty pace and `overPace` false that
    // `search` gave it.
    if (limits.isEmpty())
        return;
    const std::optional<ServicePeriods::Ends> ends = ServicePeriods::loadEnds(db);
    if (!ends)
        return;
    // A party that is not a number reads as 0 here.
    const int party = request.covers.trimmed().toInt();
    QHash<QDate, std::array<int, KitchenPace::QuartersPerDay>> days;
    for (Found& step : found) {
        const QDate date = step.when.date();
        // A range that crosses midnight touches two dates, so at most two day reads happen for a
        // range up to 240 minutes.
        if (!days.contains(date))
            days.insert(
                date, KitchenPace::quarterCovers(db, request.venueId, date, request.reservationId));
        const std::array<int, KitchenPace::QuartersPerDay>& covers = days[date];
        const QTime time = step.when.time();
        // Steps keep the requested minute, so they need not fall on a quarter: 19:37 gives (1140 +
        // 37) / 15 = 78, the quarter starting 19:30.
        const int index = (time.hour() * 60 + time.minute()) / 15;
        KitchenPace::Figure& pace = step.pace;
        pace.quarter = QTime(index / 4, (index % 4) * 15);
        pace.covers = covers[size_t(index)];
        // Sums the four quarters of the clock hour holding the step: index 78 adds indices 76 to
        // 79, i.e. 19:00 to 19:59.
        for (int q = index / 4 * 4; q < index / 4 * 4 + 4; ++q)
            pace.hourCovers += covers[size_t(q)];
        const KitchenPace::Limit limit =
            KitchenPace::limitFor(limits, request.venueId, ServicePeriods::periodOf(time, *ends));
        pace.limit = limit.perQuarter;
        pace.hourLimit = limit.perHour;
        step.overPace = pace.overWith(party);
    }
}

} // namespace

QList<Found> search(Database& db, const StoredSettings& settings, const TableSearch& request,
                    int rangeMinutes) {
    QList<Found> found;
    const QDateTime requested =
        WallClock::at(request.date, QTime(request.time.hour(), request.time.minute()));
    TableSearch steps = request;
    // Fixed so that the percentage cut, which keeps rows in list order, does not depend on the
    // header the chooser is sorted by.
    steps.order = TableOrder::Standard;
    RepeatedTableSearch search(db, settings, steps);
    // Steps are counted from the requested time, not from the quarter hours.
    for (int offset = -rangeMinutes; offset <= rangeMinutes; offset += 15) {
        const QDateTime when = WallClock::addMinutes(requested, offset);
        const TableList tables = search.at(when.date(), when.time());
        if (tables.isEmpty())
            continue;
        int seats = 0;
        // Every record counts, so a table listed through two blocks adds its seats twice and
        // combination rows add theirs too.
        for (const AvailableTable& table : tables)
            seats += table.TotalCovers;
        found.append({when, seats, {}, false});
    }
    addPace(db, request, found);
    return found;
}

QString timeText(const QTime& time) {
    return QLocale().toString(time, DateFormats::longTimeFormat());
}

QString stepText(const QDateTime& when, const QDate& requestedDate) {
    QString text = timeText(when.time());
    // Only steps that moved onto another date carry the date, so the text stays unambiguous when
    // parsed with the requested date.
    if (when.date() != requestedDate)
        text += QStringLiteral(" (") + DateFormats::dayMonthYear(when.date()) + u')';
    return text;
}

QTime parseTimeText(const QString& text) {
    return QLocale().toTime(text, DateFormats::longTimeFormat());
}

} // namespace mesalto::AlternativeTimes
