/*
 * Builds the SQL test for whether a TableBlock row applies on a date, together with the two values
 * it binds: the day's first minute and its 23:59 minute.
 */
#include "availability/TableBlockDates.h"

#include "timekeeping/DateFormats.h"

namespace mesalto::TableBlockDates {

// An empty alias leaves the column names unqualified. The values must be bound in the order of the
// two placeholders, the start of the day first.
QString condition(const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("(") + a + QStringLiteral("AllDates = 1 OR (") + a +
           QStringLiteral("FromDate <= ? AND ") + a + QStringLiteral("ToDate >= ?))");
}

QVariantList values(const QDate& date) {
    const QString day = DateFormats::MakeIntDate(date);
    return {QString(day + QStringLiteral(" 00:00:00")), QString(day + QStringLiteral(" 23:59:00"))};
}

} // namespace mesalto::TableBlockDates
