#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace mesalto {

class Database;

namespace bench {

// How big a restaurant to make. The defaults are the size the timings are quoted for.
struct RestaurantSize {
    int venues = 3;
    int tables = 60;
    int tableBlocks = 5; // the default block included
    int days = 3653;     // ten years
    int reservationsPerDay = 150;
    int customers = 120000;
    quint64 seed = 20161;
    QDate firstDay = QDate(2016, 1, 1);
    int futureDays = 28; // bookings after "today", the last days of the range

    // A month of a small restaurant (--tiny): proves the bench runs, and gives the tests a
    // whole book of every kind of row.
    static RestaurantSize tiny() {
        RestaurantSize size;
        size.days = 30;
        size.customers = 2000;
        return size;
    }
};

// What the generator made, and the days worth timing.
struct GeneratedRestaurant {
    qint64 reservations = 0;
    qint64 tableLinks = 0;
    qint64 customers = 0;  // the placeholder not counted
    qint64 turnedAway = 0; // requests no table could take
    QDate today;           // the last day with history; later days are future bookings
    QDate busiestDay;      // most reservations of any day
    int busiestDayCount = 0;
    QDate busyEvening; // the future day with the most dinner bookings in the first venue
    qint64 firstVenue = 1;
};

// Fills a freshly created book (schema and reference rows in place) with venues, tables,
// table blocks, customers and years of reservations with their tables. The same size and
// seed always give the same rows. Runs in one transaction with statements prepared once.
GeneratedRestaurant generateRestaurant(Database& db, const RestaurantSize& size);
// What generateRestaurant told of a book it made earlier with this size (kept with --keep),
// read back from the book.
GeneratedRestaurant describeRestaurant(Database& db, const RestaurantSize& size);

} // namespace bench
} // namespace mesalto
