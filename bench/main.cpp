// mesalto_bench: builds a large synthetic restaurant in a temporary folder and times the
// operations staff wait for, printing one line per operation with the median of several runs.

#include "NaiveAvailability.h"
#include "SyntheticRestaurant.h"

#include "customers/CustomerSearch.h"
#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace mesalto;
using namespace mesalto::bench;

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

struct Timing {
    double medianMs = 0;
    qint64 rows = 0;
};

// One untimed warm-up call, then the median of `runs` timed calls.
Timing measure(int runs, const std::function<qint64()>& operation, bool warmUp = true) {
    if (warmUp)
        operation();
    std::vector<double> ms;
    qint64 rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        rows = operation();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], rows};
}

// The figure and, where the operation has a budget, whether it held.
void report(const QString& operation, const Timing& timing, double budgetMs = 0) {
    QString line = QStringLiteral("%1 %2 %3")
                       .arg(operation, -40)
                       .arg(timing.medianMs, 10, 'f', 2)
                       .arg(timing.rows, 8);
    if (budgetMs > 0)
        line += QStringLiteral("   target < %1 ms: %2")
                    .arg(budgetMs)
                    .arg(timing.medianMs < budgetMs ? QStringLiteral("held")
                                                    : QStringLiteral("MISSED"));
    out() << line << Qt::endl;
}

void note(const QString& text) {
    out() << "# " << text << Qt::endl;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mesalto_bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times Mesalto's interactive operations on a large synthetic restaurant."));
    parser.addHelpOption();
    const QCommandLineOption tinyOption(
        QStringLiteral("tiny"), QStringLiteral("A month of a small restaurant: proves the bench runs."));
    const QCommandLineOption daysOption(QStringLiteral("days"), QStringLiteral("Days of history."),
                                        QStringLiteral("n"));
    const QCommandLineOption perDayOption(QStringLiteral("per-day"),
                                          QStringLiteral("Reservations on an average day."),
                                          QStringLiteral("n"));
    const QCommandLineOption customersOption(QStringLiteral("customers"),
                                             QStringLiteral("Customers in the file."),
                                             QStringLiteral("n"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Generator seed."),
                                        QStringLiteral("n"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Timed runs per operation (median)."),
                                        QStringLiteral("n"));
    const QCommandLineOption keepOption(
        QStringLiteral("keep"), QStringLiteral("Write the book to this file and keep it."),
        QStringLiteral("file"));
    parser.addOptions({tinyOption, daysOption, perDayOption, customersOption, seedOption,
                       runsOption, keepOption});
    parser.process(app);

    RestaurantSize size;
    int runs = 7;
    if (parser.isSet(tinyOption)) {
        size.days = 30;
        size.customers = 2000;
        runs = 3;
    }
    auto intOption = [&](const QCommandLineOption& option, auto& target) {
        if (parser.isSet(option)) {
            bool ok = false;
            const qlonglong value = parser.value(option).toLongLong(&ok);
            if (!ok || value < 0) {
                std::fprintf(stderr, "not a number: %s\n", qPrintable(parser.value(option)));
                std::exit(2);
            }
            target = static_cast<std::remove_reference_t<decltype(target)>>(value);
        }
    };
    intOption(daysOption, size.days);
    intOption(perDayOption, size.reservationsPerDay);
    intOption(customersOption, size.customers);
    intOption(seedOption, size.seed);
    intOption(runsOption, runs);
    runs = std::max(1, runs);
    size.days = std::max(2, size.days);

    QTemporaryDir folder;
    const QString path = parser.isSet(keepOption) ? parser.value(keepOption)
                                                  : folder.filePath(QString::fromLatin1(Database::FileName));
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists; give a new file name\n", qPrintable(path));
        return 2;
    }

    int failures = 0;
    try {
        Database db;
        QString error;
        if (!db.create(path, &error)) {
            std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }

        QElapsedTimer timer;
        timer.start();
        const GeneratedRestaurant made = generateRestaurant(db, size);
        const double generationMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        note(QStringLiteral("%1 venues, %2 tables, %3 table blocks, %4 days from %5, seed %6")
                 .arg(size.venues)
                 .arg(size.tables)
                 .arg(size.tableBlocks)
                 .arg(size.days)
                 .arg(DateFormats::MakeIntDate(size.firstDay))
                 .arg(size.seed));
        note(QStringLiteral("%1 reservations, %2 table links, %3 customers, %4 requests turned away")
                 .arg(made.reservations)
                 .arg(made.tableLinks)
                 .arg(made.customers)
                 .arg(made.turnedAway));
        note(QStringLiteral("today %1, busiest day %2 (%3 reservations), busy evening %4")
                 .arg(DateFormats::MakeIntDate(made.today), DateFormats::MakeIntDate(made.busiestDay))
                 .arg(made.busiestDayCount)
                 .arg(DateFormats::MakeIntDate(made.busyEvening)));
        note(QStringLiteral("median of %1 runs after one warm-up run; file %2 MB")
                 .arg(runs)
                 .arg(static_cast<double>(QFileInfo(path).size()) / 1048576.0, 0, 'f', 1));
        out() << QStringLiteral("%1 %2 %3")
                     .arg(QStringLiteral("operation"), -40)
                     .arg(QStringLiteral("median_ms"), 10)
                     .arg(QStringLiteral("rows"), 8)
              << Qt::endl;
        report(QStringLiteral("generate (one run)"), {generationMs, made.reservations}, 30000);

        // A reservation being made on the busy evening, as "Make Reservation" leaves it:
        // the searches run on its behalf.
        const qint64 beingMade = db.insert(
            QStringLiteral("INSERT INTO Reservation (ReservationDate, ReservationToDate, "
                           "BookedUserID, CustomerID, NoGuests, ReservationStatusID, "
                           "SpecialOccassionID, MealPlanID, Price, VenueID) "
                           "VALUES (?, ?, 1, 1, 2, 4, 1, 1, 0, ?)"),
            {QString(DateFormats::MakeIntDate(made.busyEvening) + QStringLiteral(" 19:30:00")),
             QString(DateFormats::MakeIntDate(made.busyEvening) + QStringLiteral(" 21:29:00")),
             made.firstVenue});

        NaiveRequest request;
        request.reservationId = beingMade;
        request.date = made.busyEvening;
        request.time = QTime(19, 30);
        request.covers = 2;
        request.venueId = made.firstVenue;
        request.period = 2;

        const Timing naiveSearch = measure(runs, [&] {
            return static_cast<qint64>(naiveAvailableTables(db, request).size());
        });
        report(QStringLiteral("candidate search, table by table"), naiveSearch);
        // Tens of seconds a run at full size: one run, the cache already warm.
        const Timing naiveAlternatives = measure(1, [&] {
            return static_cast<qint64>(naiveAlternativeTimes(db, request, 240).size());
        }, false);
        report(QStringLiteral("alternative times 240 min, table by table"), naiveAlternatives);

        CustomerSearch search(db);
        report(QStringLiteral("customer search \"Smith\""),
               measure(runs, [&] { return static_cast<qint64>(search.DoSearch(QStringLiteral("Smith")).size()); }),
               50);
        report(QStringLiteral("customer search \"o'b\""),
               measure(runs, [&] { return static_cast<qint64>(search.DoSearch(QStringLiteral("o'b")).size()); }),
               50);

        // Start-up without the window: open the file on a new connection.
        db.close();
        report(QStringLiteral("open"), measure(runs, [&] {
                   Database opened;
                   QString openError;
                   if (!opened.open(path, &openError))
                       throw DbError(openError, QString());
                   return qint64(1);
               }),
               300);

        // Compaction of the whole file: each run first frees some pages, as deleting a few
        // old customers with their reservations would.
        std::vector<double> compactMs;
        const int compactRuns = std::min(runs, 3);
        qint64 reservationsLeft = 0;
        for (int i = 0; i < compactRuns; ++i) {
            if (!db.open(path, &error))
                throw DbError(error, QString());
            {
                Transaction transaction(db);
                const QVariantList range{DateFormats::MakeIntDate(size.firstDay.addDays(i * 7)),
                                         DateFormats::MakeIntDate(size.firstDay.addDays(i * 7 + 7))};
                db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID IN "
                                         "(SELECT ID FROM Reservation WHERE ReservationDate >= ? "
                                         "AND ReservationDate < ?)"),
                          range);
                db.change(QStringLiteral("DELETE FROM Reservation WHERE ReservationDate >= ? "
                                         "AND ReservationDate < ?"),
                          range);
                transaction.commit();
            }
            reservationsLeft = db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong();
            QElapsedTimer compactTimer;
            compactTimer.start();
            if (!db.compactAndClose()) {
                note(QStringLiteral("compaction failed"));
                ++failures;
            }
            compactMs.push_back(static_cast<double>(compactTimer.nsecsElapsed()) / 1e6);
        }
        std::sort(compactMs.begin(), compactMs.end());
        report(QStringLiteral("compaction"), {compactMs[compactMs.size() / 2], reservationsLeft}, 5000);
    } catch (const DbError& failure) {
        std::fprintf(stderr, "database failure: %s\n%s\n", qPrintable(failure.message()),
                     qPrintable(failure.statement()));
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
