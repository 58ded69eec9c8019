#pragma once

#include "availability/CandidateSearch.h"
#include "configuration/KitchenPace.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace mesalto {

class Database;
class StoredSettings;

// Nearby times at which the candidate search would offer a table.
namespace AlternativeTimes {

struct Found {
    QDateTime when; // a wall-clock reading: past midnight it is the next (or previous) day's
    int seats = 0;  // seats of every record the search offers then
    // The covers already starting in its quarter hour and the limit there; overPace when the
    // party would take it over.
    KitchenPace::Figure pace;
    bool overPace = false;
};

// The range choices in minutes: 15, 30, ... 240.
QList<int> rangeChoices();
constexpr int DefaultRange = 60;

// Runs the candidate search every 15 minutes from the requested time less rangeMinutes up to
// the requested time plus rangeMinutes, all with the service period of the request, and keeps
// the times at which something is offered, earliest first. A step past midnight searches the
// date it falls on.
QList<Found> search(Database& db, const StoredSettings& settings, const TableSearch& request,
                    int rangeMinutes);

// A time in the locale's long form with seconds (7:15:00 PM), and back.
QString timeText(const QTime& time);
// A found time as listed and asked about: its long time, followed by its date in brackets
// when that is not the requested date ("12:15:00 AM (08-Mar-2024)").
QString stepText(const QDateTime& when, const QDate& requestedDate);
QTime parseTimeText(const QString& text);

} // namespace AlternativeTimes
} // namespace mesalto
