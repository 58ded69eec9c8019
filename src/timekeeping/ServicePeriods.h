#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace mesalto {

class Database;

// The day's three service periods, divided by the two times in the Settings row.
namespace ServicePeriods {

enum Period { Breakfast = 0, Lunch = 1, Dinner = 2 };

struct Ends {
    QTime endBreakfast;
    QTime endLunch;
};

// The Settings row's period ends; nullopt when there is no Settings row.
std::optional<Ends> loadEnds(Database& db);

// The period a reservation time falls into, to the minute; each period's end belongs to
// the next period.
Period periodOf(const QTime& time, const Ends& ends);

// GetTimeOfDay: the period of a reservation time, read against the stored ends.
// nullopt when there is no Settings row (the caller shows "frmAvailableTables internal error."
// and uses Breakfast).
std::optional<Period> GetTimeOfDay(Database& db, const QTime& time);

// The day-sheet period entry for a time, to the hour: the whole hour in which lunch ends
// still counts as "Lunch". Empty text when there is no Settings row.
QString dayListEntryForHour(Database& db, const QTime& time);
QString dayListEntryForHour(const QTime& time, const Ends& ends);

// "Breakfast/Brunch", "Lunch", "Dinner".
QString periodName(Period period);
// The day sheet's list: "All Day", "Breakfast/Brunch", "Lunch", "Dinner".
QStringList dayListEntries();
// The default-period choices: "Use system clock", then the three period names.
QStringList defaultPeriodChoices();

} // namespace ServicePeriods
} // namespace mesalto
