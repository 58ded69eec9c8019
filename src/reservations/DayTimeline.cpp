/*
 * Builds the day's timeline model from the database: lanes (an Unassigned lane, then each venue's
 * heading and its tables), one bar per booking per table it holds, and a covers row of
 * quarter-hour slots with pace limits. `load` reads the service period ends to fix the grid's
 * span, then reads tables, reservations and reservation tables with one shared set of SQL
 * conditions, places bars in lanes, packs each lane into sub-rows and counts covers. Lanes refer
 * to bars by their index in `bars`, so any code that copies or filters bars must renumber those
 * indices, as `ofVenue` does. The remaining helpers look up lanes and bars and turn bars into
 * clock text, spoken descriptions and status initials.
 */
#include "reservations/DayTimeline.h"

#include "configuration/TableCombinations.h"
#include "customers/CustomerName.h"
#include "data/Database.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/ServicePeriods.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace mesalto {

namespace {

// Minutes in a day; bar and slot positions are minutes from the shown day's midnight and can fall
// below 0 or reach past this.
constexpr int Day = 24 * 60;
// Stored ReservationStatusID values; the no-show literal 10 in the SQL of load must stay equal to
// StatusNoShow.
constexpr int StatusCancelled = 5;
constexpr int StatusDeparted = 6;
constexpr int StatusNoShow = 10;

// Minutes from midnight of the day (its Julian day) to a stored date-time, read from its
// text without a time-zone lookup; nullopt for a value that cannot be read.
std::optional<int> minutesFrom(qint64 dayJulian, const QString& text) {
    // Needs at least "yyyy-MM-dd HH:mm" (16 characters): the hour is read at offset 11 and the
    // minute at offset 14.
    if (text.size() < 16)
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = QStringView(text).mid(11, 2).toInt(&hourOk);
    const int minute = QStringView(text).mid(14, 2).toInt(&minuteOk);
    if (!date.isValid() || !hourOk || !minuteOk)
        return std::nullopt;
    // Whole days between the two dates are counted as 1440 minutes each, so a booking at 23:30 on
    // the day before the shown date gives -1440 + 1410 = -30.
    return int((date.toJulianDay() - dayJulian) * Day + hour * 60 + minute);
}

// An SQL fragment and its bound values, in placeholder order, appended after a WHERE by both
// queries of load.
struct Conditions {
    QString sql;
    QVariantList values;
};

// Bookings that start before the grid ends and end after it begins; none lasts a day, so
// the start is looked for from a day before (the date index leads).
// The limit of covers starting in each quarter hour, where one venue is shown.
void applyPaceLimits(DayTimeline& timeline) {
    // Each slot's limit is reset first, so a timeline cut to one venue and then widened again does
    // not keep old limits.
    for (CoversSlot& slot : timeline.covers) {
        slot.startLimit = 0;
        // Limits apply only when a single venue is shown (venueId not negative) and both the
        // period ends and the pace limits are known; otherwise the limit stays 0.
        if (timeline.venueId < 0 || !timeline.periodEnds || timeline.paceLimits.isEmpty())
            continue;
        // Slot minutes lie within the grid's span, which never passes 1440, so this only keeps the
        // QTime valid.
        const int minute = slot.minute % (24 * 60);
        const QTime time(minute / 60, minute % 60);
        const ServicePeriods::Period period = ServicePeriods::periodOf(time, *timeline.periodEnds);
        // The slot's time chooses the service period, and that period's per-quarter limit for the
        // venue becomes the slot's limit.
        slot.startLimit =
            KitchenPace::limitFor(timeline.paceLimits, timeline.venueId, period).perQuarter;
    }
}

// Turns the grid's minute span into date-time text relative to filter.date's midnight.
Conditions conditionsOf(const DaySheetFilter& filter, int from, int to) {
    const QDateTime midnight(filter.date, QTime(0, 0));
    const auto text = [&](int minute) {
        return DateFormats::MakeIntDateTime(midnight.addSecs(qint64(minute) * 60));
    };
    Conditions c;
    // A booking qualifies when it starts before the grid ends and ends at or after the grid
    // begins; the start is searched from a day before the grid's start so that a booking begun the
    // evening before is still found.
    c.sql = QStringLiteral(" r.ReservationDate >= ? AND r.ReservationDate < ? "
                           "AND r.ReservationToDate >= ?");
    // For a grid of 17:00 to 23:00 (1020 to 1380) the bounds are the previous day's 17:00 (-420
    // minutes), today's 23:00 and today's 17:00, in the order of the three placeholders.
    c.values = {text(from - Day), text(to), text(from)};
    // Cancelled bookings are left out unless the filter asks for them.
    if (!filter.showCancelled) {
        c.sql += QStringLiteral(" AND r.ReservationStatusID <> ?");
        c.values << StatusCancelled;
    }
    // A venue of -1 stands for all venues and adds no condition.
    if (filter.venueId != -1) {
        c.sql += QStringLiteral(" AND r.VenueID = ?");
        c.values << filter.venueId;
    }
    return c;
}

// The grid's span for the period entry, widened to whole hours.
std::pair<int, int> spanOf(const QString& timeOfDay, const ServicePeriods::Ends& ends) {
    // A time that cannot be read counts as midnight.
    const auto minuteOf = [](const QTime& t) {
        return t.isValid() ? t.hour() * 60 + t.minute() : 0;
    };
    int from = 0;
    int to = Day;
    using namespace ServicePeriods;
    // Breakfast runs from midnight to its end, lunch from the end of breakfast to its end, and
    // dinner from the end of lunch to midnight; any other entry shows the whole day.
    if (timeOfDay == periodName(Breakfast)) {
        to = minuteOf(ends.endBreakfast);
    } else if (timeOfDay == periodName(Lunch)) {
        from = minuteOf(ends.endBreakfast);
        to = minuteOf(ends.endLunch);
    } else if (timeOfDay == periodName(Dinner)) {
        from = minuteOf(ends.endLunch);
    }
    // The start is rounded down and the end up to whole hours: lunch ending breakfast at 10:30 and
    // itself at 14:45 gives 600 to 900 (10:00 to 15:00).
    from = from / 60 * 60;
    to = std::min(Day, (to + 59) / 60 * 60);
    // An unreadable end of breakfast gives a breakfast span of 0 to 0, which also falls back to
    // the whole day.
    if (to <= from) // periods set the wrong way round: the whole day
        return {0, Day};
    return {from, to};
}

// Stacks overlapping bars of a lane and marks them; bars are sorted by start.
void packLane(TimelineLane& lane, QList<TimelineBar>& bars, bool flagOverlaps) {
    // Start order, with the reservation id breaking ties, fixes the sub-rows and lets the overlap
    // scan below stop early.
    std::sort(lane.bars.begin(), lane.bars.end(), [&](int a, int b) {
        const TimelineBar& x = bars.at(a);
        const TimelineBar& y = bars.at(b);
        return x.start != y.start ? x.start < y.start : x.reservationId < y.reservationId;
    });
    QList<int> rowEnds;
    for (int index : std::as_const(lane.bars)) {
        TimelineBar& bar = bars[index];
        // Each bar takes the first sub-row whose last bar ended at or before its start; for
        // example, bars at 18:00–20:00, 19:00–21:00 and 20:00–22:00 take rows 0, 1 and 0.
        int row = 0;
        while (row < rowEnds.size() && rowEnds.at(row) > bar.start)
            ++row;
        if (row == rowEnds.size())
            rowEnds << bar.end;
        else
            rowEnds[row] = bar.end;
        bar.subRow = row;
    }
    // An empty lane still takes one row of height.
    lane.subRows = std::max<int>(1, int(rowEnds.size()));
    if (!flagOverlaps)
        return;
    // Only bars that hold their table (not cancelled or departed) count as double booked; both
    // bars of each overlapping pair are marked, along with the lane.
    for (int i = 0; i < lane.bars.size(); ++i) {
        TimelineBar& a = bars[lane.bars.at(i)];
        if (!a.holdsTable())
            continue;
        for (int j = i + 1; j < lane.bars.size(); ++j) {
            TimelineBar& b = bars[lane.bars.at(j)];
            // Bars are sorted by start, so once one starts at or after a's end, none of the later
            // ones overlap a.
            if (b.start >= a.end)
                break;
            if (!b.holdsTable())
                continue;
            a.overlaps = b.overlaps = true;
            lane.doubleBooked = true;
        }
    }
}

TimelineLane laneOf(TimelineLane::Kind kind, qint64 tableId, qint64 venueId, const QString& name,
                    int seats = 0) {
    TimelineLane lane;
    lane.kind = kind;
    lane.tableId = tableId;
    lane.venueId = venueId;
    lane.name = name;
    lane.seats = seats;
    return lane;
}

} // namespace

// No-show bookings still hold their table and so can be flagged as double booked.
bool TimelineBar::holdsTable() const {
    return statusId != StatusCancelled && statusId != StatusDeparted;
}

// Lanes, bars and covers stay empty and loaded stays false when the period ends cannot be read or
// the date is invalid.
DayTimeline DayTimeline::load(Database& db, const DaySheetFilter& filter,
                              const QString& venueName) {
    DayTimeline timeline;
    timeline.date = filter.date;
    timeline.venueId = filter.venueId;
    // The caller's venue name is kept as given, except that an empty name for all venues becomes
    // "All Venues".
    timeline.venueName =
        filter.venueId == -1 && venueName.isEmpty() ? QStringLiteral("All Venues") : venueName;
    const std::optional<ServicePeriods::Ends> ends = ServicePeriods::loadEnds(db);
    if (!ends || !filter.date.isValid())
        return timeline;
    timeline.loaded = true;
    std::tie(timeline.from, timeline.to) = spanOf(filter.timeOfDay, *ends);

    // The lanes: Unassigned first, then each venue's heading and tables.
    timeline.lanes.append(laneOf(TimelineLane::Unassigned, 0, 0, QStringLiteral("Unassigned")));
    {
        struct TableRow {
            qint64 id;
            QString name;
            int seats;
            qint64 venueId;
            QString venueName;
        };
        QList<TableRow> tables;
        QString sql = QStringLiteral("SELECT t.ID, t.Name, t.TotalCovers, t.VenueID, v.Name "
                                     "FROM \"Table\" t LEFT JOIN Venue v ON v.ID = t.VenueID");
        QVariantList values;
        if (filter.venueId != -1) {
            sql += QStringLiteral(" WHERE t.VenueID = ?");
            values << filter.venueId;
        }
        QSqlQuery q = db.exec(sql, values);
        while (q.next())
            tables.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(),
                           q.value(3).toLongLong(), DateFormats::Nz(q.value(4))});
        // Venues in their own order, tables by name as people count ("2" before "10").
        QCollator collator;
        // Numeric mode orders "2" before "10"; the table id settles names that compare equal.
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(tables.begin(), tables.end(), [&](const TableRow& a, const TableRow& b) {
            if (a.venueId != b.venueId)
                return a.venueId < b.venueId;
            const int order = collator.compare(a.name, b.name);
            return order != 0 ? order < 0 : a.id < b.id;
        });
        // -2 starts below any venue id read, so the first table always opens a heading; a table
        // without a venue reads as venue 0 and gets "(No venue)" when no venue name joins.
        qint64 venue = -2;
        for (const TableRow& t : std::as_const(tables)) {
            if (t.venueId != venue) {
                venue = t.venueId;
                timeline.lanes.append(
                    laneOf(TimelineLane::VenueHeading, 0, venue,
                           t.venueName.isEmpty() ? QStringLiteral("(No venue)") : t.venueName));
            }
            timeline.lanes.append(laneOf(TimelineLane::Table, t.id, t.venueId, t.name, t.seats));
        }
    }

    // The reservation query and the table query share these conditions, so they see the same
    // reservations.
    const Conditions cond = conditionsOf(filter, timeline.from, timeline.to);
    const qint64 dayJulian = filter.date.toJulianDay();

    // The bookings, then the tables each holds.
    struct Booking {
        TimelineBar bar;
        QList<qint64> tableIds;
        QStringList tableNames;
    };
    QList<Booking> bookings;
    QHash<qint64, int> bookingIndex;
    {
        // The two no-show bounds are bound first because the subquery's placeholders come before
        // the WHERE conditions in the text.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT r.ID, r.ReservationDate, r.ReservationToDate, r.NoGuests, "
                           "r.ReservationStatusID, s.Name, r.Notes, r.VenueID, c.Salutation, "
                           "c.FirstName, c.LastName, c.BusinessName, "
                           // The guest's latest no-show of the year before the date.
                           "(SELECT max(n.ReservationDate) FROM Reservation n "
                           "WHERE n.CustomerID = r.CustomerID AND n.ReservationStatusID = 10 "
                           "AND n.ReservationDate >= ? AND n.ReservationDate <= ? "
                           "AND n.ID <> r.ID AND r.CustomerID <> 1) "
                           "FROM Reservation r "
                           "LEFT JOIN Customer c ON c.ID = r.CustomerID "
                           "LEFT JOIN ReservationStatus s ON s.ID = r.ReservationStatusID WHERE") +
                cond.sql + QStringLiteral(" ORDER BY r.ReservationDate, r.ID"),
            QVariantList{QVariant(DateFormats::MakeIntDate(filter.date.addYears(-1)) +
                                  QStringLiteral(" 00:00:00")),
                         QVariant(DateFormats::MakeIntDate(filter.date) +
                                  QStringLiteral(" 23:59:59"))} +
                cond.values);
        while (q.next()) {
            const std::optional<int> start = minutesFrom(dayJulian, q.value(1).toString());
            const std::optional<int> storedEnd = minutesFrom(dayJulian, q.value(2).toString());
            // A row whose start or end cannot be read is dropped here, and its table rows are then
            // ignored below.
            if (!start || !storedEnd)
                continue;
            Booking b;
            TimelineBar& bar = b.bar;
            bar.reservationId = q.value(0).toLongLong();
            bar.start = *start;
            // The stored end is treated as the last minute held, so 19:59 draws to 20:00; an end
            // before the start still gives a one-minute bar.
            bar.end = std::max(*storedEnd + 1, *start + 1);
            bar.covers = q.value(3).toInt();
            bar.statusId = q.value(4).toInt();
            const QString status = DateFormats::Nz(q.value(5));
            // The status name is shown with the spelling "Cancelled" whatever spelling is stored.
            bar.status = status == QLatin1String("Canceled") ? QStringLiteral("Cancelled") : status;
            bar.notes = DateFormats::Nz(q.value(6)).trimmed();
            bar.venueId = q.value(7).toLongLong();
            const QString first = DateFormats::Nz(q.value(9)).trimmed();
            const QString last = DateFormats::Nz(q.value(10)).trimmed();
            const QString business = DateFormats::Nz(q.value(11)).trimmed();
            bar.name = CustomerName::guestName(DateFormats::Nz(q.value(8)).trimmed(), first, last,
                                               business)
                           .trimmed();
            if (bar.name.isEmpty())
                bar.name = QStringLiteral("No Name");
            // The short label prefers the last name, then the first, then the full guest name.
            bar.shortName = !last.isEmpty() ? last : !first.isEmpty() ? first : bar.name;
            if (!q.value(12).isNull())
                bar.recentNoShow = DateFormats::ParseDateTime(q.value(12)).date();
            // Maps the reservation id to its position in bookings so table rows can find their
            // booking.
            bookingIndex.insert(bar.reservationId, int(bookings.size()));
            bookings.append(b);
        }
    }
    if (!bookings.isEmpty()) {
        // Skipped when no booking was read, saving the query.
        QSqlQuery q = db.exec(QStringLiteral("SELECT rt.ReservationID, rt.TableID, t.Name "
                                             "FROM Reservation r "
                                             "JOIN ReservationTable rt ON rt.ReservationID = r.ID "
                                             "LEFT JOIN \"Table\" t ON t.ID = rt.TableID WHERE") +
                                  cond.sql + QStringLiteral(" ORDER BY rt.ID"),
                              cond.values);
        while (q.next()) {
            // Table rows of reservations that were dropped or not read are ignored.
            const int index = bookingIndex.value(q.value(0).toLongLong(), -1);
            if (index < 0)
                continue;
            Booking& b = bookings[index];
            const qint64 tableId = q.value(1).toLongLong();
            // A table listed twice for one booking gets one bar and one name.
            if (b.tableIds.contains(tableId))
                continue;
            b.tableIds << tableId;
            b.tableNames << DateFormats::Nz(q.value(2));
        }
    }

    // A bar on each table shown; a booking none of whose tables is shown stands unassigned
    // only when it has no table at all.
    QHash<qint64, int> laneIndex;
    // Heading lanes have table id 0 like the Unassigned lane, so they are left out, leaving id 0
    // to map to Unassigned.
    for (int i = 0; i < timeline.lanes.size(); ++i) {
        if (timeline.lanes.at(i).kind != TimelineLane::VenueHeading)
            laneIndex.insert(timeline.lanes.at(i).tableId, i);
    }
    // The tables a booking holds as a saved combination are drawn joined.
    const QList<TableCombination> combinations =
        bookings.isEmpty() ? QList<TableCombination>{} : TableCombinations::list(db);
    for (Booking& b : bookings) {
        b.bar.tables = b.tableNames.join(QStringLiteral(", "));
        QSet<qint64> joined;
        for (const TableCombination& combination : combinations) {
            // A combination counts only when it has at least two members and the booking holds all
            // of them: with tables 4, 5 and 7 and a combination of 4 and 5, only the bars on 4 and
            // 5 are drawn joined.
            bool whole = combination.members.size() > 1;
            for (qint64 member : combination.members)
                whole = whole && b.tableIds.contains(member);
            if (whole)
                joined.unite(QSet<qint64>(combination.members.cbegin(), combination.members.cend()));
        }
        QList<qint64> ids = b.tableIds;
        // A booking with no table goes to the Unassigned lane, whose table id is 0; a booking
        // whose tables have no lane gets no bar.
        if (ids.isEmpty())
            ids << 0;
        for (qint64 tableId : std::as_const(ids)) {
            const int lane = laneIndex.value(tableId, -1);
            if (lane < 0)
                continue;
            // Each table gets its own copy of the booking's bar, so a three-table booking has
            // three bars.
            TimelineBar bar = b.bar;
            bar.tableId = tableId;
            bar.combined = joined.contains(tableId);
            timeline.lanes[lane].bars << int(timeline.bars.size());
            timeline.bars << bar;
        }
    }
    // Double bookings are flagged only in table lanes.
    for (TimelineLane& lane : timeline.lanes)
        packLane(lane, timeline.bars, lane.kind == TimelineLane::Table);

    // The covers row: each booking once, however many tables it holds.
    for (int minute = timeline.from; minute < timeline.to; minute += Quarter)
        timeline.covers.append({minute, 0, 0});
    // Covers are counted per booking, so a booking over several tables, or one whose tables are
    // not shown, still counts once.
    for (const Booking& b : std::as_const(bookings)) {
        const TimelineBar& bar = b.bar;
        // Departed bookings still count; cancelled and no-show ones do not.
        if (bar.statusId == StatusCancelled || bar.statusId == StatusNoShow)
            continue;
        for (CoversSlot& slot : timeline.covers) {
            if (bar.start >= slot.minute && bar.start < slot.minute + Quarter)
                slot.starting += bar.covers;
            // Seated counts bookings under way at the slot's first minute, including ones that
            // started before the grid.
            if (bar.start <= slot.minute && slot.minute < bar.end)
                slot.seated += bar.covers;
        }
    }
    // These are kept on the timeline so ofVenue can apply the limits again for a single venue.
    timeline.paceLimits = KitchenPace::load(db);
    timeline.periodEnds = ServicePeriods::loadEnds(db);
    applyPaceLimits(timeline);
    return timeline;
}

// Table id 0 finds the Unassigned lane; -1 means the table has no lane.
int DayTimeline::laneOfTable(qint64 tableId) const {
    for (int i = 0; i < lanes.size(); ++i) {
        const TimelineLane& lane = lanes.at(i);
        if (lane.kind != TimelineLane::VenueHeading && lane.tableId == tableId)
            return i;
    }
    return -1;
}

// Linear search; -1 when the reservation has no bar on that table.
int DayTimeline::barOf(qint64 reservationId, qint64 tableId) const {
    for (int i = 0; i < bars.size(); ++i) {
        if (bars.at(i).reservationId == reservationId && bars.at(i).tableId == tableId)
            return i;
    }
    return -1;
}

// Searches in lane order, top to bottom, so the result is the bar in the highest lane; bars within
// a lane are in start order after packing.
int DayTimeline::firstBarOf(qint64 reservationId) const {
    for (const TimelineLane& lane : lanes) {
        for (int index : lane.bars) {
            if (bars.at(index).reservationId == reservationId)
                return index;
        }
    }
    return -1;
}

// Venue ids in the order of their headings, which follow the venue id sort in load.
QList<qint64> DayTimeline::venues() const {
    QList<qint64> found;
    for (const TimelineLane& lane : lanes) {
        if (lane.kind == TimelineLane::VenueHeading)
            found << lane.venueId;
    }
    return found;
}

// A copy keeping the Unassigned lane and the given venue's heading and table lanes, with bars
// copied and their indices renumbered to the new bars list.
DayTimeline DayTimeline::ofVenue(qint64 venue) const {
    DayTimeline part = *this;
    part.venueId = venue;
    part.lanes.clear();
    part.bars.clear();
    for (const TimelineLane& lane : lanes) {
        // Lanes of other venues are dropped; the Unassigned lane is always kept.
        if (lane.kind != TimelineLane::Unassigned && lane.venueId != venue)
            continue;
        if (lane.kind == TimelineLane::VenueHeading)
            part.venueName = lane.name;
        TimelineLane copy = lane;
        copy.bars.clear();
        for (int index : lane.bars) {
            // Only the Unassigned lane is filtered by the booking's venue; bars on the venue's
            // tables are kept as they are.
            if (bars.at(index).venueId != venue && lane.kind == TimelineLane::Unassigned)
                continue;
            copy.bars << int(part.bars.size());
            part.bars << bars.at(index);
        }
        part.lanes << copy;
    }
    // The covers row of the venue alone, from its bars (each booking once).
    for (CoversSlot& slot : part.covers)
        slot.starting = slot.seated = 0;
    // Counts each reservation once across its bars, with the same status exclusions as load.
    QList<qint64> counted;
    for (const TimelineBar& bar : std::as_const(part.bars)) {
        if (counted.contains(bar.reservationId) || bar.statusId == StatusCancelled ||
            bar.statusId == StatusNoShow)
            continue;
        counted << bar.reservationId;
        for (CoversSlot& slot : part.covers) {
            if (bar.start >= slot.minute && bar.start < slot.minute + Quarter)
                slot.starting += bar.covers;
            if (bar.start <= slot.minute && slot.minute < bar.end)
                slot.seated += bar.covers;
        }
    }
    // With a single venue set, slots now get that venue's pace limits.
    applyPaceLimits(part);
    return part;
}

QString timelineClock(int minute) {
    // Wraps any minute into one day, so -30 shows as 23:30 and 1440 as midnight.
    const int m = ((minute % Day) + Day) % Day;
    return DateFormats::hourMinute12(QTime(m / 60, m % 60));
}

QString spokenBar(const TimelineBar& bar, const QString& coverName) {
    // The cover word is lowercased and gets an "s" unless there is exactly one cover, so 0 gives
    // "covers".
    const QString cover = (coverName.isEmpty() ? QStringLiteral("cover") : coverName).toLower();
    QString text = timelineClock(bar.start) + QStringLiteral(" to ") + timelineClock(bar.end) +
                   QStringLiteral(", ") + bar.name +
                   (bar.recentNoShow.isValid()
                        ? QStringLiteral(", no-show on ") + DateFormats::dayMonthYear(bar.recentNoShow)
                        : QString()) +
                   QStringLiteral(", ") +
                   QString::number(bar.covers) + u' ' + cover + (bar.covers == 1 ? "" : "s") +
                   QStringLiteral(", ") + bar.status;
    // Table id 0 marks a bar in the Unassigned lane; a comma in the table list means several
    // tables.
    if (bar.tableId == 0)
        text += QStringLiteral(", no table");
    else if (bar.tables.contains(u','))
        text += QStringLiteral(", tables ") + bar.tables;
    else
        text += QStringLiteral(", table ") + bar.tables;
    if (bar.overlaps)
        text += QStringLiteral(", double booked");
    if (!bar.notes.isEmpty())
        text += QStringLiteral(", notes: ") + bar.notes;
    return text;
}

QString statusInitials(int statusId) {
    // Status ids 1 to 11 have fixed initials; any other id shows "?".
    switch (statusId) {
    case 1:
        return QStringLiteral("CF");
    case 2:
        return QStringLiteral("NYA");
    case 3:
        return QStringLiteral("AR");
    case 4:
        return QStringLiteral("BM");
    case StatusCancelled:
        return QStringLiteral("CX");
    case StatusDeparted:
        return QStringLiteral("DP");
    case 7:
        return QStringLiteral("ST");
    case 8:
        return QStringLiteral("BAR");
    case 9:
        return QStringLiteral("NC");
    case StatusNoShow:
        return QStringLiteral("NS");
    case 11:
        return QStringLiteral("MSG");
    default:
        return QStringLiteral("?");
    }
}

} // namespace mesalto
