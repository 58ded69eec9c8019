#pragma once

#include "availability/CandidateSearch.h"

#include <QList>
#include <QString>
#include <QTime>

namespace mesalto {

class Database;
class StoredSettings;

// Nearby times at which the candidate search would offer a table.
namespace AlternativeTimes {

struct Found {
    QTime time;
    int seats = 0; // seats of every record the search offers then
};

// The range choices in minutes: 15, 30, ... 240.
QList<int> rangeChoices();
constexpr int DefaultRange = 60;

// Runs the candidate search every 15 minutes from the requested time less rangeMinutes up to
// the requested time plus rangeMinutes, each step on the request's own date and with its
// service period, and keeps the times at which something is offered, earliest first.
QList<Found> search(Database& db, const StoredSettings& settings, const TableSearch& request,
                    int rangeMinutes);

// A time in the locale's long form with seconds (7:15:00 PM), and back.
QString timeText(const QTime& time);
QTime parseTimeText(const QString& text);

} // namespace AlternativeTimes
} // namespace mesalto
