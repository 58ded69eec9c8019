#include "reports/ReportStatistics.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QLocale>

namespace mesalto {

namespace {

using DateFormats::MakeIntDate;

// A figure whose query fails is left out; the others are still worked out.
template <typename Step> void attempt(Step step) {
    try {
        step();
    } catch (const DbError&) {
    }
}

// Non-cancelled reservations starting on or after `from` and before `until` (dates).
qint64 countBetween(Database& db, const QDate& from, const QDate& until) {
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE ReservationStatusID <> 5 "
                               "AND ReservationDate >= ? AND ReservationDate < ?"),
                {MakeIntDate(from), MakeIntDate(until)})
        .toLongLong();
}

qint64 countInMonth(Database& db, const QDate& day) {
    const QDate first(day.year(), day.month(), 1);
    return countBetween(db, first, first.addMonths(1));
}

std::optional<QString> dateText(const QVariant& stored) {
    const QDate date = DateFormats::ParseDate(stored);
    if (!date.isValid())
        return std::nullopt;
    return DateFormats::dayMonthYear(date);
}

std::optional<QString> monthText(const QVariant& month) {
    if (month.isNull())
        return std::nullopt;
    const QString name = DateFormats::GetMonthName(month.toInt());
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// The earliest start with the largest or smallest figure in `column`; the indexes on the
// figures find it without reading every start.
std::optional<QString> earliestStartWith(Database& db, const char* column, bool largest) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT Start FROM ReservationStartFigures "
                       "WHERE %1 = (SELECT %2(%1) FROM ReservationStartFigures) "
                       "ORDER BY Start LIMIT 1")
            .arg(QLatin1String(column), largest ? QLatin1String("max") : QLatin1String("min")));
    if (!q.next())
        return std::nullopt;
    return dateText(q.value(0));
}

// The figures triggers keep as reservations are written: the busiest and quietest start
// times, the same for the guests of one start and party size (as the book has always
// counted customers), the months of all years, and the total of live reservations. Every
// status counts except in the total. A tie goes to the earlier start, or the earlier month
// of the year.
void readKeptFigures(Database& db, ReportStatistics& s) {
    std::array<qint64, 13> months{};
    qint64 live = 0;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Month, Reservations, Live FROM ReservationMonthFigures"));
    while (q.next()) {
        live += q.value(2).toLongLong();
        bool isNumber = false;
        const int month = q.value(0).toString().toInt(&isNumber);
        if (isNumber && month >= 1 && month <= 12)
            months[static_cast<size_t>(month)] += q.value(1).toLongLong();
    }
    // Live reservations without a start are in no month.
    live += db.scalar(QStringLiteral("SELECT count(*) FROM Reservation "
                                     "WHERE ReservationDate IS NULL AND ReservationStatusID <> 5"))
                .toLongLong();

    s.totalReservations = QString::number(live);
    s.mostReservationsOn = earliestStartWith(db, "Reservations", true);
    s.leastReservationsOn = earliestStartWith(db, "Reservations", false);
    s.mostCustomersOn = earliestStartWith(db, "MostGuests", true);
    s.leastCustomersOn = earliestStartWith(db, "LeastGuests", false);
    int most = 0;
    int least = 0;
    for (int month = 1; month <= 12; ++month) {
        const qint64 count = months[static_cast<size_t>(month)];
        if (count == 0) // a month without reservations never shows
            continue;
        if (most == 0 || count > months[static_cast<size_t>(most)])
            most = month;
        if (least == 0 || count < months[static_cast<size_t>(least)])
            least = month;
    }
    if (most > 0) {
        s.mostPopularMonth = monthText(most);
        s.leastPopularMonth = monthText(least);
    }
}

} // namespace

QString ReportStatistics::capacityText(qint64 linksInUse, qint64 tables) {
    if (linksInUse <= 0 || tables <= 0)
        return QStringLiteral("n/a");
    // Tenths of a percent, rounded a half to the even neighbour, in whole numbers.
    const qint64 scaled = linksInUse * 1000;
    qint64 tenths = scaled / tables;
    const qint64 rest = scaled % tables;
    if (2 * rest > tables || (2 * rest == tables && tenths % 2 != 0))
        ++tenths;
    const QLocale locale;
    QString text = locale.toString(tenths / 10);
    if (tenths % 10 != 0)
        text += locale.decimalPoint() + QString::number(tenths % 10);
    return text + u'%';
}

ReportStatistics ReportStatistics::compute(Database& db, const QDateTime& now) {
    ReportStatistics s;
    const QDate today = now.date();

    // Table links of live reservations whose span, start to end both included, holds the
    // current minute; a dinner that began yesterday and runs past midnight still counts.
    attempt([&] {
        const qint64 tables =
            db.scalar(QStringLiteral("SELECT count(*) FROM \"Table\"")).toLongLong();
        const QString minute = DateFormats::MakeIntDateTime(
            QDateTime(today, QTime(now.time().hour(), now.time().minute())));
        const qint64 inUse =
            db.scalar(QStringLiteral("SELECT count(*) FROM Reservation r "
                                     "JOIN ReservationTable rt ON rt.ReservationID = r.ID "
                                     "WHERE r.ReservationStatusID <> 5 AND r.ReservationDate >= ? "
                                     "AND r.ReservationDate <= ? AND r.ReservationToDate >= ?"),
                      {MakeIntDate(today.addDays(-1)), minute, minute})
                .toLongLong();
        s.capacityNow = capacityText(inUse, tables);
    });

    attempt([&] { s.totalToday = QString::number(countBetween(db, today, today.addDays(1))); });

    attempt([&] { readKeptFigures(db, s); });

    // The customer with the most reservations of any status, the lowest id of equals; never
    // the placeholder customer.
    attempt([&] {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT FirstName, LastName FROM Customer WHERE ID = ("
            "  SELECT CustomerID FROM CustomerReservationCount"
            "  WHERE CustomerID <> 1 AND Reservations > 0 AND Reservations = ("
            "    SELECT Reservations FROM CustomerReservationCount WHERE CustomerID <> 1"
            "    ORDER BY Reservations DESC LIMIT 1)"
            "  ORDER BY CustomerID LIMIT 1)"));
        if (q.next())
            s.mostRecurringCustomer =
                DateFormats::Nz(q.value(0)) + u' ' + DateFormats::Nz(q.value(1));
    });

    attempt([&] { s.thisMonth = QString::number(countInMonth(db, today)); });
    attempt(
        [&] { s.thisMonthYearEarlier = QString::number(countInMonth(db, today.addYears(-1))); });

    // Monday of this week up to today, counted in one pass; later days have no figure yet.
    attempt([&] {
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT substr(ReservationDate, 1, 10), count(*) FROM Reservation "
                           "WHERE ReservationStatusID <> 5 AND ReservationDate >= ? "
                           "AND ReservationDate < ? GROUP BY 1"),
            {MakeIntDate(monday), MakeIntDate(today.addDays(1))});
        std::array<qint64, 7> counts{};
        while (q.next()) {
            const QDate day = DateFormats::ParseDate(q.value(0));
            if (day.isValid())
                counts[static_cast<size_t>(day.dayOfWeek() - 1)] = q.value(1).toLongLong();
        }
        for (int i = 0; i < 7; ++i)
            s.week[static_cast<size_t>(i)] = i < today.dayOfWeek()
                                                 ? QString::number(counts[static_cast<size_t>(i)])
                                                 : QStringLiteral("-");
    });
    return s;
}

} // namespace mesalto
