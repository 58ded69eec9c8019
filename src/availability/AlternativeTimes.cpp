#include "availability/AlternativeTimes.h"

#include "timekeeping/DateFormats.h"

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
    const QTime requested(request.time.hour(), request.time.minute());
    TableSearch step = request;
    step.order = TableOrder::Standard;
    // Steps are counted from the requested time, not from the quarter hours; a step past
    // midnight either way keeps only its time of day.
    for (int offset = -rangeMinutes; offset <= rangeMinutes; offset += 15) {
        step.time = requested.addSecs(60 * offset);
        const TableList tables = GetAvailableTables(db, settings, step);
        if (tables.isEmpty())
            continue;
        int seats = 0;
        for (const AvailableTable& table : tables)
            seats += table.TotalCovers;
        found.append({step.time, seats});
    }
    return found;
}

QString timeText(const QTime& time) {
    return QLocale().toString(time, DateFormats::longTimeFormat());
}

QTime parseTimeText(const QString& text) {
    return QLocale().toTime(text, DateFormats::longTimeFormat());
}

} // namespace mesalto::AlternativeTimes
