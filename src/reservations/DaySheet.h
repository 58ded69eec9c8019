#pragma once

#include "timekeeping/ServicePeriods.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace mesalto {

class Database;

// What the day sheet is asked to show.
struct DaySheetFilter {
    qint64 venueId = -1; // -1 = "All Venues"
    QDate date;
    QString timeOfDay; // "All Day", "Breakfast/Brunch", "Lunch" or "Dinner"
    bool showCancelled = false;
};

// The two display options of the list (stored settings).
struct DaySheetOptions {
    bool showToTime = true;
    bool showSpecialOccasion = false;
};

// One grid row. reservationId is -1 for the empty-day row and 0 for a counted reservation
// that cannot be listed (its customer or status row is missing).
struct DaySheetRow {
    qint64 reservationId = 0;
    QString time;
    QString name;
    QString covers;
    QString tables;
    QString status;
    QString preferences;
    // The latest no-show of the guest in the year before this date, another booking than
    // this one; null when there is none.
    QDate recentNoShow;
};

// The reservations of one date, venue and service period, with the totals under the list.
struct DaySheet {
    static constexpr const char* EmptyDayText = "No reservations exist for this date.";

    // False when the book has no Settings row: the screen keeps what it shows.
    bool loaded = false;
    QString instructions;
    int tablesAllocated = 0;
    int guests = 0;
    int tablesAvailable = 0;
    int reservationCount = 0; // counted in the window, listed or not
    QList<DaySheetRow> rows;  // at least one row once loaded

    static DaySheet load(Database& db, const DaySheetFilter& filter,
                         const DaySheetOptions& options);

    // The row that becomes current: the row listing selectId if there is one, else selectRow.
    // Rows are numbered from 1 as on screen.
    int rowToSelect(int selectRow, qint64 selectId) const;
};

// The span of a day-sheet period entry on a date, as stored date-time values; both bounds
// belong to it and are compared with a reservation's start. "All Day" and unknown entries
// span the whole day.
struct PeriodWindow {
    QString from;
    QString to;
};
PeriodWindow periodWindow(const QDate& date, const QString& timeOfDay,
                          const ServicePeriods::Ends& ends);

// "Instructions - you are currently viewing ..." for the period entry and date.
QString dayInstructionText(const QString& timeOfDay, const QDate& date);

// Names of the tables assigned to a reservation, joined by ", " (empty when none).
QString GetReservedTableList(Database& db, qint64 reservationId);
// The same for every reservation a condition on "Reservation r" picks (a WHERE clause of the
// program's own text, its values bound), in one statement rather than one per reservation;
// reservations without tables have no entry.
QHash<qint64, QString> reservedTableLists(Database& db, const QString& condition,
                                          const QVariantList& values);

} // namespace mesalto
