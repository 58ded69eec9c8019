/*
 * Sorts a time into Breakfast, Lunch or Dinner using the breakfast and lunch end times from the
 * settings table. periodOf works to the minute, and dayListEntryForHour works to the hour. The
 * Database overloads read the ends on every call and give nothing, or empty text, when the query
 * returns no row.
 */
#include "timekeeping/ServicePeriods.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

namespace mesalto::ServicePeriods {

std::optional<Ends> loadEnds(Database& db) {
    // Only the first row the query returns is used.
    QSqlQuery query = db.exec(QStringLiteral("SELECT endbreakfastat, endlunchat FROM settings"));
    if (!query.next())
        return std::nullopt;
    return Ends{DateFormats::ParseTime(query.value(0)), DateFormats::ParseTime(query.value(1))};
}

// With ends 11:00 and 15:00, 10:59 gives Breakfast, 11:00 gives Lunch and 15:00 gives Dinner.
// Seconds are dropped, so 10:59:59 is still Breakfast.
Period periodOf(const QTime& time, const Ends& ends) {
    // Whole minutes: seconds never decide a period.
    const int minute = time.hour() * 60 + time.minute();
    const int breakfastEnd = ends.endBreakfast.hour() * 60 + ends.endBreakfast.minute();
    const int lunchEnd = ends.endLunch.hour() * 60 + ends.endLunch.minute();
    if (minute - breakfastEnd < 0)
        return Breakfast;
    if (minute - lunchEnd < 0)
        return Lunch;
    return Dinner;
}

std::optional<Period> GetTimeOfDay(Database& db, const QTime& time) {
    const std::optional<Ends> ends = loadEnds(db);
    if (!ends)
        return std::nullopt;
    return periodOf(time, *ends);
}

// Compares hours only. With ends 11:00 and 15:00, 15:45 has hour 15, which is not past 15, so it
// gives "Lunch" where periodOf gives Dinner. 10:30 gives Breakfast.
QString dayListEntryForHour(const QTime& time, const Ends& ends) {
    const int hour = time.hour();
    if (hour < ends.endBreakfast.hour())
        return periodName(Breakfast);
    if (hour <= ends.endLunch.hour())
        return periodName(Lunch);
    return periodName(Dinner);
}

QString dayListEntryForHour(Database& db, const QTime& time) {
    const std::optional<Ends> ends = loadEnds(db);
    return ends ? dayListEntryForHour(time, *ends) : QString();
}

QString periodName(Period period) {
    switch (period) {
    case Breakfast:
        return QStringLiteral("Breakfast/Brunch");
    case Lunch:
        return QStringLiteral("Lunch");
    case Dinner:
        return QStringLiteral("Dinner");
    }
    // Reached only for a value outside the three periods; it gives empty text.
    return {};
}

QStringList dayListEntries() {
    return {QStringLiteral("All Day"), periodName(Breakfast), periodName(Lunch),
            periodName(Dinner)};
}

QStringList defaultPeriodChoices() {
    return {QStringLiteral("Use system clock"), periodName(Breakfast), periodName(Lunch),
            periodName(Dinner)};
}

} // namespace mesalto::ServicePeriods
