/*
 * Counts the covers starting in each quarter hour of a day and compares them with the pace limits
 * in the PaceLimit table. Limits are loaded, checked and replaced as a whole list, and limitFor
 * picks the most particular limit for a venue and period. figureAt gives one quarter's figures for
 * a booking being made, leaving that booking out. dayFigures builds every quarter for every venue
 * from one query, then fillHours sums each clock hour. busiest and the text helpers turn figures
 * into what staff see.
 */
#include "configuration/KitchenPace.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <limits>

namespace mesalto::KitchenPace {

namespace {

// Cancelled and no-show bookings leave their covers to others.
constexpr int StatusCancelled = 5;
constexpr int StatusNoShow = 10;

// A typed null int, so an absent period is stored as NULL and read back as every period.
QVariant nullInt() {
    return QVariant(QMetaType(QMetaType::Int));
}

// Every quarter's hourCovers is the sum of the four quarters of its clock hour. Example: 12:00,
// 12:15, 12:30 and 12:45 with 4, 0, 6 and 2 covers each get hourCovers 12.
void fillHours(std::array<Figure, QuartersPerDay>& quarters) {
    for (int hour = 0; hour < 24; ++hour) {
        int sum = 0;
        for (int q = 0; q < 4; ++q)
            sum += quarters[size_t(hour * 4 + q)].covers;
        for (int q = 0; q < 4; ++q)
            quarters[size_t(hour * 4 + q)].hourCovers = sum;
    }
}

} // namespace

// A limit of 0 means no limit. Example: covers 18, limit 20, adding 3 gives 21, which is over;
// with limit 0 only the hour limit is checked.
bool Figure::overWith(int adding) const {
    if (limit > 0 && covers + adding > limit)
        return true;
    return hourLimit > 0 && hourCovers + adding > hourLimit;
}

// A NULL venue or period leaves the optional empty, meaning every venue or every period.
QList<Limit> load(Database& db) {
    QList<Limit> limits;
    QSqlQuery q = db.exec(QStringLiteral("SELECT VenueID, Period, PerQuarter, PerHour "
                                         "FROM PaceLimit ORDER BY VenueID, Period, ID"));
    while (q.next()) {
        Limit limit;
        if (!q.value(0).isNull())
            limit.venueId = q.value(0).toLongLong();
        if (!q.value(1).isNull())
            limit.period = ServicePeriods::Period(q.value(1).toInt());
        limit.perQuarter = q.value(2).toInt();
        limit.perHour = q.value(3).toInt();
        limits.append(limit);
    }
    return limits;
}

void save(Database& db, const QList<Limit>& limits) {
    Transaction transaction(db);
    replace(db, limits);
    transaction.commit();
}

// Every stored limit is deleted before the list is inserted, so the list must be the full set.
void replace(Database& db, const QList<Limit>& limits) {
    db.exec(QStringLiteral("DELETE FROM PaceLimit"));
    for (const Limit& limit : limits) {
        db.insert(
            QStringLiteral("INSERT INTO PaceLimit (VenueID, Period, PerQuarter, PerHour) "
                           "VALUES (?, ?, ?, ?)"),
            {limit.venueId ? QVariant(*limit.venueId) : QVariant(QMetaType(QMetaType::LongLong)),
             limit.period ? QVariant(int(*limit.period)) : nullInt(), limit.perQuarter,
             limit.perHour});
    }
}

// Only the first problem is returned. A 0 turns that one limit off, but both 0 is refused. The
// duplicate test compares venue and period exactly, so a venue-wide limit and a venue-and-period
// limit may both exist.
QString problemWith(const QList<Limit>& limits) {
    for (int i = 0; i < limits.size(); ++i) {
        const Limit& limit = limits.at(i);
        const QString row = QStringLiteral("Row %1: ").arg(i + 1);
        if (limit.perQuarter < 0 || limit.perHour < 0)
            return row + QStringLiteral("a limit is a number of covers, 0 or more.");
        if (limit.perQuarter == 0 && limit.perHour == 0)
            return row + QStringLiteral("set covers per quarter hour, per hour or both.");
        for (int j = 0; j < i; ++j) {
            if (limits.at(j).venueId == limit.venueId && limits.at(j).period == limit.period)
                return row + QStringLiteral("row %1 already limits the same venue and period.")
                                 .arg(j + 1);
        }
    }
    return {};
}

// The scope order is venue and period, venue, period, then neither; the first limit of the first
// scope that has one wins, with no further test. With no match a default-constructed Limit is
// returned.
Limit limitFor(const QList<Limit>& limits, qint64 venueId, ServicePeriods::Period period) {
    for (int scope = 0; scope < 4; ++scope) {
        const bool byVenue = scope < 2;
        const bool byPeriod = scope % 2 == 0;
        for (const Limit& limit : limits) {
            if (limit.venueId.has_value() != byVenue || limit.period.has_value() != byPeriod)
                continue;
            if (byVenue && *limit.venueId != venueId)
                continue;
            if (byPeriod && *limit.period != period)
                continue;
            return limit;
        }
    }
    return {};
}

std::array<int, QuartersPerDay> quarterCovers(Database& db, qint64 venueId, const QDate& date,
                                              qint64 excluded) {
    // Value-initialised, so quarters without bookings stay 0.
    std::array<int, QuartersPerDay> covers{};
    // Starts are stored as 'YYYY-MM-DD HH:MM:SS', so the day is a range of text.
    const QString from = DateFormats::MakeIntDate(date) + QStringLiteral(" 00:00:00");
    const QString to = DateFormats::MakeIntDate(date.addDays(1)) + QStringLiteral(" 00:00:00");
    // excluded leaves out the booking being edited, so its own covers are not counted twice.
    // COALESCE counts a booking with no status as 0, so it is included.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT ReservationDate, NoGuests FROM Reservation "
                               "WHERE ReservationDate >= ? AND ReservationDate < ? AND VenueID = ? "
                               "AND ID <> ? AND COALESCE(ReservationStatusID, 0) NOT IN (?, ?)"),
                {from, to, venueId, excluded, StatusCancelled, StatusNoShow});
    while (q.next()) {
        const QString start = q.value(0).toString();
        // Hours and minutes are read from fixed positions 11–12 and 14–15 of the stored text, and
        // seconds are dropped. Example: 19:40 gives 1180 minutes, quarter 78.
        const int minutes = start.mid(11, 2).toInt() * 60 + start.mid(14, 2).toInt();
        // The clamp keeps an out-of-range time inside the array.
        covers[size_t(std::clamp(minutes / 15, 0, QuartersPerDay - 1))] += q.value(1).toInt();
    }
    return covers;
}

Figure figureAt(Database& db, qint64 venueId, const QDateTime& start, qint64 excluded) {
    Figure figure;
    const QTime time = start.time();
    // Example: 19:40 gives 1180 / 15 = index 78, and the quarter is 19:30 (78 / 4 = 19, 78 % 4 =
    // 2).
    const int index = (time.hour() * 60 + time.minute()) / 15;
    figure.quarter = QTime(index / 4, (index % 4) * 15);
    const QList<Limit> limits = load(db);
    // Without limits, or when the time lies in no period, limit and hourLimit keep the values
    // Figure starts with.
    if (!limits.isEmpty()) {
        if (const std::optional<ServicePeriods::Period> period =
                ServicePeriods::GetTimeOfDay(db, time)) {
            const Limit limit = limitFor(limits, venueId, *period);
            figure.limit = limit.perQuarter;
            figure.hourLimit = limit.perHour;
        }
    }
    const std::array<int, QuartersPerDay> covers =
        quarterCovers(db, venueId, start.date(), excluded);
    figure.covers = covers[size_t(index)];
    // The hour is the clock hour containing the quarter: index 78 sums indexes 76 to 79, which are
    // 19:00 to 19:45.
    for (int q = (index / 4) * 4; q < (index / 4) * 4 + 4; ++q)
        figure.hourCovers += covers[size_t(q)];
    return figure;
}

QList<VenueDay> dayFigures(Database& db, const QDate& date) {
    QList<VenueDay> days;
    const QList<Limit> limits = load(db);
    // Each quarter's period comes from these ends; with no ends or no limits every quarter keeps
    // its starting limits.
    const std::optional<ServicePeriods::Ends> ends = ServicePeriods::loadEnds(db);
    QList<qint64> venues;
    QSqlQuery v = db.exec(QStringLiteral("SELECT ID FROM Venue ORDER BY ID"));
    while (v.next())
        venues.append(v.value(0).toLongLong());
    // One pass over the day's bookings for every venue.
    QHash<qint64, int> venueIndex;
    // venueIndex maps a venue id to its position in days, so each booking row finds its day with
    // one lookup.
    for (qint64 venueId : venues) {
        venueIndex.insert(venueId, int(days.size()));
        VenueDay day;
        day.venueId = venueId;
        for (int i = 0; i < QuartersPerDay; ++i) {
            Figure& figure = day.quarters[size_t(i)];
            figure.quarter = QTime(i / 4, (i % 4) * 15);
            if (ends && !limits.isEmpty()) {
                const Limit limit =
                    limitFor(limits, venueId, ServicePeriods::periodOf(figure.quarter, *ends));
                figure.limit = limit.perQuarter;
                figure.hourLimit = limit.perHour;
            }
        }
        days.append(day);
    }
    const QString from = DateFormats::MakeIntDate(date) + QStringLiteral(" 00:00:00");
    const QString to = DateFormats::MakeIntDate(date.addDays(1)) + QStringLiteral(" 00:00:00");
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT VenueID, ReservationDate, NoGuests FROM Reservation "
                               "WHERE ReservationDate >= ? AND ReservationDate < ? "
                               "AND COALESCE(ReservationStatusID, 0) NOT IN (?, ?)"),
                {from, to, StatusCancelled, StatusNoShow});
    while (q.next()) {
        const auto found = venueIndex.constFind(q.value(0).toLongLong());
        // Bookings whose venue is not in the Venue table are skipped.
        if (found == venueIndex.constEnd())
            continue;
        const QString start = q.value(1).toString();
        const int minutes = start.mid(11, 2).toInt() * 60 + start.mid(14, 2).toInt();
        days[*found].quarters[size_t(std::clamp(minutes / 15, 0, QuartersPerDay - 1))].covers +=
            q.value(2).toInt();
    }
    // Hour totals are filled only after every booking is counted, because each needs its complete
    // quarter counts.
    for (VenueDay& day : days)
        fillHours(day.quarters);
    return days;
}

// A venueId below 0 searches every venue, and an invalid until means no end; from is inclusive,
// until exclusive. Only quarters with a quarter limit take part. The busiest has the largest
// covers minus limit, so a quarter 2 over its limit beats one at its limit, and on a tie the first
// one found stays.
std::optional<Figure> busiest(const QList<VenueDay>& days, qint64 venueId, const QTime& from,
                              const QTime& until) {
    std::optional<Figure> found;
    for (const VenueDay& day : days) {
        if (venueId >= 0 && day.venueId != venueId)
            continue;
        for (const Figure& figure : day.quarters) {
            if (figure.limit <= 0 || figure.quarter < from ||
                (until.isValid() && figure.quarter >= until))
                continue;
            if (!found || figure.covers - figure.limit > found->covers - found->limit)
                found = figure;
        }
    }
    return found;
}

// Example: 12 covers with limit 20 gives "12 of 20"; with limit 0 it gives "12".
QString shortText(const Figure& figure) {
    if (figure.limit > 0)
        return QStringLiteral("%1 of %2").arg(figure.covers).arg(figure.limit);
    return QString::number(figure.covers);
}

QString figureText(const Figure& figure) {
    QString text = QStringLiteral("Covers starting at %1: %2")
                       .arg(DateFormats::hourMinute12(figure.quarter), shortText(figure));
    if (figure.hourLimit > 0)
        text +=
            QStringLiteral(", %1 of %2 in the hour").arg(figure.hourCovers).arg(figure.hourLimit);
    return text;
}

// The hour limit is described whenever the quarter limit would not be exceeded, so the message
// fits only when overWith(adding) is true.
QString overQuestion(const Figure& figure, int adding) {
    const QString time = DateFormats::hourMinute12(figure.quarter);
    const QString these =
        adding == 1 ? QStringLiteral("this cover") : QStringLiteral("these %1 covers").arg(adding);
    if (figure.limit > 0 && figure.covers + adding > figure.limit)
        return QStringLiteral("%1 already has %2 of %3 covers starting. Book %4 anyway?")
            .arg(time)
            .arg(figure.covers)
            .arg(figure.limit)
            .arg(these);
    return QStringLiteral("The hour of %1 already has %2 of %3 covers starting. Book %4 anyway?")
        .arg(time)
        .arg(figure.hourCovers)
        .arg(figure.hourLimit)
        .arg(these);
}

} // namespace mesalto::KitchenPace
