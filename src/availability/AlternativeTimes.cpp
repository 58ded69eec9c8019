#include "availability/AlternativeTimes.h"

#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QLocale>

namespace mesalto::AlternativeTimes {

QList<int> rangeChoices() {
    QList<int> minutes;
    for (int m = 15; m <= 240; m += 15)
        minutes << m;
    return minutes;
}

QList<Found> search(Database& db, const StoredSettings& settings, const TableSearch& request,
                    int rangeMinutes) {
    QList<Found> found;
    const QDateTime requested =
        WallClock::at(request.date, QTime(request.time.hour(), request.time.minute()));
    TableSearch steps = request;
    steps.order = TableOrder::Standard;
    RepeatedTableSearch search(db, settings, steps);
    // Steps are counted from the requested time, not from the quarter hours.
    for (int offset = -rangeMinutes; offset <= rangeMinutes; offset += 15) {
        const QDateTime when = WallClock::addMinutes(requested, offset);
        const TableList tables = search.at(when.date(), when.time());
        if (tables.isEmpty())
            continue;
        int seats = 0;
        for (const AvailableTable& table : tables)
            seats += table.TotalCovers;
        found.append({when, seats});
    }
    return found;
}

QString timeText(const QTime& time) {
    return QLocale().toString(time, DateFormats::longTimeFormat());
}

QString stepText(const QDateTime& when, const QDate& requestedDate) {
    QString text = timeText(when.time());
    if (when.date() != requestedDate)
        text += QStringLiteral(" (") + DateFormats::dayMonthYear(when.date()) + u')';
    return text;
}

QTime parseTimeText(const QString& text) {
    return QLocale().toTime(text, DateFormats::longTimeFormat());
}

} // namespace mesalto::AlternativeTimes
