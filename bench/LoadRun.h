#pragma once

#include "data/StoreLocation.h"

#include <QDate>
#include <QString>
#include <QTextStream>

namespace mesalto::bench {

// A service on several terminals at once: each terminal its own connection in its own thread,
// doing what hosts do (day sheet refreshes, candidate searches, bookings with tables, status
// changes, customer searches, moves of tables, cancellations) in a host's proportions, flat
// out or at a set pace, on the future days of a generated book. Afterwards the book is
// checked: no table held twice at once, every booking the terminals were told was stored is
// there with its tables, and the running figures equal a fresh count.
struct LoadRun {
    int terminals = 2;
    int seconds = 5;
    double pace = 0; // operations per second per terminal; 0: as fast as they can
    QDate firstDay;  // the days booked: firstDay and the days after it
    int days = 14;
    quint64 seed = 1;
    QString settingsFolder; // where each terminal's settings live
    // On a file: each terminal a process of its own (this program run again with
    // --load-terminal), as terminals on one computer are; else threads of this process.
    bool processes = false;

    // Prints the per-operation figures and the checks; true when every check held (no
    // double booking, nothing lost, figures right, no failure reaching a user).
    bool run(const StoreLocation& book, QTextStream& out) const;

    // In a terminal's own process: runs the terminal the argument of --load-terminal
    // describes and writes what it did to out, for the run that started it. Exit status.
    static int runTerminalProcess(const QString& argument, QTextStream& out);
};

} // namespace mesalto::bench
