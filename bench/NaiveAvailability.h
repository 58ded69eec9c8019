#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace mesalto {

class Database;

namespace bench {

// One table offered by the table-at-a-time search.
struct NaiveTable {
    qint64 id = 0;
    QString name;
    int totalCovers = 0;
    QString comments;
    QString tableBlockName;
    bool reserved = false;
};

struct NaiveRequest {
    qint64 reservationId = 0;
    int percentage = 100;
    int covers = 2;
    bool seatMatch = false;
    QDate date;
    QTime time;
    int dineLength = 120;
    qint64 venueId = 1;
    int period = 2; // 0 breakfast, 1 lunch, 2 dinner
    // Test each table with today's single-table occupancy test (led by the date index)
    // instead of the first release's statement (led by the table's whole history).
    bool dateLedTest = false;
};

// One time of the alternative-times list and the seats free then.
struct NaiveAlternative {
    QTime time;
    int covers = 0;
};

// The way the first release searched: the candidate query, then for every candidate table
// one occupancy query and, when free, one assignment query, each statement prepared anew
// and nothing kept between calls. Kept only as the yardstick for the real search.
QList<NaiveTable> naiveAvailableTables(Database& db, const NaiveRequest& request);

// The candidate search repeated every 15 minutes within rangeMinutes either side of the
// requested time; a step with at least one table is listed with the seats offered.
QList<NaiveAlternative> naiveAlternativeTimes(Database& db, const NaiveRequest& request,
                                              int rangeMinutes);

} // namespace bench
} // namespace mesalto
