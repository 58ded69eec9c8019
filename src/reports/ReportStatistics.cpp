#include "reports/ReportStatistics.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QLocale>

#include <string>

namespace mesalto {

namespace {

using DateFormats::MakeIntDate;

// A figure whose query fails is left out; the others are still worked out.
template <typename Step>
void attempt(Step step) {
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

// A largest or smallest figure and the start of the group that has it.
struct Extreme {
    qint64 figure = -1;
    std::string start;
    void offer(qint64 candidate, const std::string& at, bool largest) {
        if (figure < 0 || (largest ? candidate > figure : candidate < figure)) {
            figure = candidate;
            start = at;
        }
    }
    std::optional<QString> text() const {
        if (figure < 0)
            return std::nullopt;
        return dateText(QString::fromStdString(start));
    }
};

// One pass over the whole book in start and party-size order (an index holds that order):
// the busiest and quietest start times, the same for groups of one start and one party size
// (as the book has always counted customers), the months of all years, and the total of
// live reservations. Every status counts except in the total. A tie goes to the earlier
// start, or the earlier month of the year.
void scanBook(Database& db, ReportStatistics& s) {
    Extreme mostStart;
    Extreme leastStart;
    Extreme mostParty;
    Extreme leastParty;
    std::array<qint64, 13> months{};
    qint64 live = 0;

    std::string at;
    bool started = false;
    qint64 startCount = 0;
    qint64 partySize = 0;
    qint64 partyCount = 0;
    auto closeParty = [&] {
        mostParty.offer(partySize * partyCount, at, true);
        leastParty.offer(partySize * partyCount, at, false);
    };
    auto closeStart = [&] {
        closeParty();
        mostStart.offer(startCount, at, true);
        leastStart.offer(startCount, at, false);
    };
    db.scan(QStringLiteral("SELECT ReservationDate, NoGuests, ReservationStatusID FROM Reservation "
                           "ORDER BY ReservationDate, NoGuests"),
            {}, [&](const Database::ScanRow& row) {
                if (!row.isNull(2) && row.integer(2) != 5)
                    ++live;
                if (row.isNull(0))
                    return;
                const QByteArrayView start = row.text(0);
                const qint64 party = row.isNull(1) ? 0 : row.integer(1);
                if (!started || start != QByteArrayView(at.data(), qsizetype(at.size()))) {
                    if (started)
                        closeStart();
                    at.assign(start.data(), static_cast<size_t>(start.size()));
                    started = true;
                    startCount = 0;
                    partySize = party;
                    partyCount = 0;
                } else if (party != partySize) {
                    closeParty();
                    partySize = party;
                    partyCount = 0;
                }
                ++startCount;
                ++partyCount;
                if (start.size() >= 7) {
                    const int month = (start[5] - '0') * 10 + (start[6] - '0');
                    if (month >= 1 && month <= 12)
                        ++months[static_cast<size_t>(month)];
                }
            });
    if (started)
        closeStart();

    s.totalReservations = QString::number(live);
    s.mostReservationsOn = mostStart.text();
    s.leastReservationsOn = leastStart.text();
    s.mostCustomersOn = mostParty.text();
    s.leastCustomersOn = leastParty.text();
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
        const qint64 tables = db.scalar(QStringLiteral("SELECT count(*) FROM \"Table\"")).toLongLong();
        const QString minute =
            DateFormats::MakeIntDateTime(QDateTime(today, QTime(now.time().hour(), now.time().minute())));
        const qint64 inUse =
            db.scalar(QStringLiteral("SELECT count(*) FROM Reservation r "
                                     "JOIN ReservationTable rt ON rt.ReservationID = r.ID "
                                     "WHERE r.ReservationStatusID <> 5 AND r.ReservationDate >= ? "
                                     "AND r.ReservationDate <= ? AND r.ReservationToDate >= ?"),
                      {MakeIntDate(today.addDays(-1)), minute, minute})
                .toLongLong();
        s.capacityNow = capacityText(inUse, tables);
    });

    attempt([&] {
        s.totalToday = QString::number(countBetween(db, today, today.addDays(1)));
    });

    attempt([&] { scanBook(db, s); });

    attempt([&] {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT FirstName, LastName FROM Customer WHERE ID = ("
            "  SELECT CustomerID FROM Reservation WHERE CustomerID <> 1"
            "  GROUP BY CustomerID ORDER BY count(*) DESC, CustomerID LIMIT 1)"));
        if (q.next())
            s.mostRecurringCustomer =
                DateFormats::Nz(q.value(0)) + u' ' + DateFormats::Nz(q.value(1));
    });

    attempt([&] { s.thisMonth = QString::number(countInMonth(db, today)); });
    attempt([&] {
        s.thisMonthYearEarlier = QString::number(countInMonth(db, today.addYears(-1)));
    });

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
