#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace mesalto {

class Database;
class StoredSettings;
struct AppState;

// The general settings of the reservation book: four values of the Settings row and a set
// of stored options, some of which the running program also keeps in AppState.
namespace GeneralSettings {

inline constexpr const char* TimesOutOfOrder =
    "Breakfast or Lunch time is incorrect. Please enter the breakfast time before the lunch "
    "time and try again.";
inline constexpr const char* VersionTwo = "Version 2 (default)";
inline constexpr const char* VersionOne = "Version 1";

// The words a restaurant may use for one guest.
QStringList coverNames();
// Dining lengths: text shown and minutes, "30 minutes" first.
QList<QPair<QString, int>> dineLengths();
// 100 down to 5 in steps of 5.
QList<int> percentages();

struct Values {
    QString coverName; // empty: keep the stored name
    int dineLength = 30;
    QTime endBreakfast;
    QTime endLunch;
    bool phoneMandatory = false;
    bool takenByMandatory = false;
    bool hideBreakfastOnNew = false;
    int percentageTablesToShow = -1; // -1: keep the stored value
    bool hidePercentageTables = false;
    bool useVisualLayout = false;
    int visualLayoutVersion = 1;
    bool showSpecialOccassionOnResList = false;
    bool showToTimeOnResList = true;
    bool seatMatch = false;
};

// What the dialog shows: the Settings row, the three options the program holds in AppState,
// the rest from the stored options. nullopt when the book has no Settings row.
std::optional<Values> load(Database& db, const StoredSettings& settings, const AppState& state);

// Breakfast may not end after lunch (to the minute); equal ends are accepted.
bool timesInOrder(const QTime& endBreakfast, const QTime& endLunch);

// Stores everything at once; refuses with the message when the times are out of order, and
// stores nothing then. AppState takes the new cover name and options.
std::optional<QString> store(Database& db, StoredSettings& settings, AppState& state,
                             const Values& values);

// True when the version-1 floor plan has no picture set up yet.
bool visualLayoutPictureMissing(Database& db);
QString visualLayoutMissingMessage();

} // namespace GeneralSettings
} // namespace mesalto
