#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace mesalto {

class Database;

// The figures of the statistics panel, as the texts their labels show. A figure that could
// not be worked out (an empty book, a failed query) is empty, and its label keeps what it
// showed before.
struct ReportStatistics {
    std::optional<QString> capacityNow;
    std::optional<QString> totalToday;
    std::optional<QString> mostReservationsOn;
    std::optional<QString> leastReservationsOn;
    std::optional<QString> mostPopularMonth;
    std::optional<QString> leastPopularMonth;
    std::optional<QString> mostCustomersOn;
    std::optional<QString> leastCustomersOn;
    std::optional<QString> mostRecurringCustomer;
    std::optional<QString> thisMonth;
    std::optional<QString> thisMonthYearEarlier;
    std::optional<QString> totalReservations;
    // Monday to Sunday: the day's count up to today, "-" after today.
    std::array<std::optional<QString>, 7> week;

    // Works out every figure as of `now`. Cancelled reservations count in no total but do
    // count in the most/least figures and for the most recurring customer.
    static ReportStatistics compute(Database& db, const QDateTime& now);

    // The share of tables in use: "n/a" when none is, else the percentage to one decimal
    // (a half to the even neighbour), without trailing zeros, in the locale's number form.
    static QString capacityText(qint64 linksInUse, qint64 tables);
};

} // namespace mesalto
