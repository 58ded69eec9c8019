#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mesalto {

class Database;

// One graph of the reports screen as plain values: categories along the horizontal axis
// (rows, each with a label) and one or more series (columns, each with a name).
struct GraphData {
    // The "View Graph:" entries, in list order.
    enum Graph {
        ReservationsThisMonth = 0,
        ReferralsThisMonth = 1,
        ReservationsPerMonth = 2,
        GuestsThisMonth = 3,
        ConfirmedThisMonth = 4,
        NotConfirmedThisMonth = 5,
    };
    static constexpr int GraphCount = 6;
    static QStringList graphNames();

    int graph = ReservationsThisMonth;
    QString title;
    QString categoryCaption; // heads the category column of the copied table
    QStringList series;
    QStringList categories;
    QList<QList<qint64>> values; // values[series][category]; a category without data is 0
    bool legend = false;

    qint64 largestValue() const;
    // A header row (the category caption, then the series names) and a row per category,
    // cells separated by tabs: what a spreadsheet takes from the clipboard.
    QString toTabSeparated() const;

    // The graph numbered as in the "View Graph:" list, for the month of `today` (graph 2:
    // that month and the eleven before it). Empty for any other number.
    static std::optional<GraphData> build(Database& db, int graph, const QDate& today);
};

} // namespace mesalto
