// mesalto_bench: builds a large synthetic restaurant in a temporary folder and times the
// operations staff wait for, printing one line per operation with the median of several runs.

#include "LoadRun.h"
#include "NaiveAvailability.h"
#include "SyntheticRestaurant.h"

#include "availability/AlternativeTimes.h"
#include "availability/CandidateSearch.h"
#include "configuration/KitchenPace.h"
#include "configuration/TableCombinations.h"
#include "customers/CustomerGridModel.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListScreen.h"
#include "customers/CustomerSearch.h"
#include "customers/frmCustomerSearch.h"
#include "customers/GuestRecord.h"
#include "data/BookCheck.h"
#include "data/ChangeLogSchema.h"
#include "data/Database.h"
#include "data/StoredSettings.h"
#include "floorplan/FloorPlan.h"
#include "floorplan/FloorPlanWidget.h"
#include "floorplan/frmVisualLayout2.h"
#include "output/BookImport.h"
#include "output/ConfirmationRound.h"
#include "output/CustomExport.h"
#include "output/FixedExports.h"
#include "output/PrintedDocuments.h"
#include "reports/CustomerHistory.h"
#include "reports/GraphData.h"
#include "reports/ReportStatistics.h"
#include "reservations/ChangeLog.h"
#include "reservations/DaySheet.h"
#include "reservations/DaySheetModel.h"
#include "reservations/DayTimeline.h"
#include "reservations/ReservationEntry.h"
#include "reservations/StatusCommands.h"
#include "reservations/ReservationSearch.h"
#include "reservations/TimelineMove.h"
#include "reservations/TimelinePainter.h"
#include "reservations/Waitlist.h"
#include "timekeeping/DateFormats.h"

#include <QCommandLineParser>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QHash>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace mesalto;
using namespace mesalto::bench;

namespace {

// One QTextStream on standard output, made on first use and shared by every report, note and ratio
// line so their lines come out in order. Each writer ends with Qt::endl, which also flushes, so a
// parent process reading this output gets whole lines.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// One printed line's figures. medianMs and cpuMs are medians taken separately, so they may come
// from different runs. rows is whatever the last timed call returned as its result size.
struct Timing {
    double medianMs = 0;
    qint64 rows = 0;
    double cpuMs = 0; // this thread's processor time: what the figure would be on an idle machine
};

// Reads the POSIX per-thread CPU clock and converts it to milliseconds: 2 s and 500,000,000 ns
// give 2000 + 500 = 2500 ms. Only differences of two readings are used, so where the clock starts
// does not matter.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall-clock and processor time of one stretch of work.
class Stopwatch {
public:
    // The processor reading is taken before the wall clock starts. Both keep running, and wallMs
    // or cpuMs may be read more than once.
    Stopwatch()
        : m_cpuStart(threadCpuMs()) {
        m_wall.start();
    }
    // Dividing nanoseconds by a million keeps fractions of a millisecond: 1,234,567 ns gives
    // 1.234567 ms.
    double wallMs() const { return static_cast<double>(m_wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return threadCpuMs() - m_cpuStart; }

private:
    QElapsedTimer m_wall;
    double m_cpuStart;
};

// Sorts its own copy and returns the element at size/2. For seven runs that is the fourth, the
// true median; for an even count it is the upper of the two middle values, so {4, 1, 3, 2} gives
// 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One untimed warm-up call, then the median of `runs` timed calls.
Timing measure(int runs, const std::function<qint64()>& operation, bool warmUp = true) {
    // The warm-up call's result and time are thrown away, so the timed calls start after caches
    // and prepared statements have been filled. The naive alternative-times line passes false to
    // skip it.
    if (warmUp)
        operation();
    std::vector<double> wall;
    std::vector<double> cpu;
    qint64 rows = 0;
    // rows keeps only the last timed call's result, so an operation whose count changes from call
    // to call reports its final count.
    for (int i = 0; i < runs; ++i) {
        const Stopwatch watch;
        rows = operation();
        wall.push_back(watch.wallMs());
        cpu.push_back(watch.cpuMs());
    }
    return {median(wall), rows, median(cpu)};
}

// The medians of the same run at the default size, when the book is scaled (--scale): each
// line then says how many times its default-size figure it took.
QHash<QString, double>& baseline() {
    // Stays empty unless --scale above 1 made measureBaseline fill it. report looks up each
    // operation's name here, so a plain run prints no ratios.
    static QHash<QString, double> medians;
    return medians;
}

// Runs this bench again at the default size (the arguments less --scale, in a book of its
// own) and keeps its medians, by operation.
bool measureBaseline(const QStringList& arguments) {
    // Copies the arguments after the program's name, dropping --scale, --keep and
    // --server-database in both forms: "--scale 3" drops the option and skips its value, while
    // "--scale=3" drops one argument. If --keep were passed on, the child would create the kept
    // file and this run would then stop because the file exists. If --server-database were passed
    // on, both runs would build in the same database.
    QStringList unscaled;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        bool left = false;
        for (const char* option : {"--scale", "--keep", "--server-database"}) {
            const QString name = QString::fromLatin1(option);
            if (argument == name) {
                ++i; // and its value
                left = true;
            } else if (argument.startsWith(name + u'=')) {
                left = true;
            }
        }
        if (!left)
            unscaled << argument;
    }
    // The child runs this same executable. Its error output is forwarded to ours and its standard
    // output is captured for parsing. A crash, or a child that never finishes normally, makes the
    // baseline fail.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), unscaled);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return false;
    // Parses report's fixed columns: a name padded to 46 characters, a space at position 46, and
    // the median starting at 47. Notes start with '#', and the header's "median_ms" is not a
    // number, so both are skipped. A line shorter than 48 characters cannot hold a median.
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(u'#') || line.size() < 48)
            continue;
        bool ok = false;
        const double median =
            line.mid(47).section(u' ', 0, 0, QString::SectionSkipEmpty).toDouble(&ok);
        // The name is trimmed of its padding so it matches the string report is later given. Ratio
        // lines parse too, but report never looks up their names.
        if (ok)
            baseline().insert(line.left(46).trimmed(), median);
    }
    // Returns false when the child printed no timed line, for example when it stopped before
    // timing anything.
    return !baseline().isEmpty();
}

// The figure and, where the operation has a budget, whether it held.
void report(const QString& operation, const Timing& timing, double budgetMs = 0) {
    // A negative field width pads the name on the right to 46 characters. This lines the numbers
    // up under main's header and lets measureBaseline cut lines at fixed positions.
    QString line = QStringLiteral("%1 %2 %3 %4")
                       .arg(operation, -46)
                       .arg(timing.medianMs, 10, 'f', 2)
                       .arg(timing.rows, 8)
                       .arg(timing.cpuMs, 10, 'f', 2);
    // A budget is held only when the median is strictly below it, so a median of exactly 30 ms
    // against a budget of 30 is MISSED. A budget of 0 prints no verdict.
    if (budgetMs > 0)
        line += QStringLiteral("   target < %1 ms: %2")
                    .arg(budgetMs)
                    .arg(timing.medianMs < budgetMs ? QStringLiteral("held")
                                                    : QStringLiteral("MISSED"));
    // A baseline of 20 ms and a scaled median of 60 ms add "x3.00 of default size". A name with no
    // baseline, or a zero baseline, adds nothing, which also avoids dividing by zero.
    if (const auto base = baseline().constFind(operation);
        base != baseline().constEnd() && *base > 0)
        line += QStringLiteral("   x%1 of default size").arg(timing.medianMs / *base, 0, 'f', 2);
    out() << line << Qt::endl;
}

// The "# " prefix is what keeps notes out of measureBaseline's parse.
void note(const QString& text) {
    out() << "# " << text << Qt::endl;
}

// "Find Reservation..." by the guest: names, business names, e-mail addresses and phone
// digits through the folded search indexes, every date, the latest first.
void timeGuestLines(Database& db, int runs) {
    // Four typed texts: a surname, a fragment with an apostrophe, a run of digits and a full name.
    // Each gets its own line with a 30 ms budget, and the rows column is the number of bookings
    // found.
    for (const char* typed : {"Smith", "o'b", "0123", "John Smith"}) {
        const QString text = QString::fromUtf8(typed);
        report(QStringLiteral("find booking by guest \"") + text + u'"',
               measure(runs,
                       [&] {
                           return static_cast<qint64>(
                               ReservationSearch::searchGuest(db, text).size());
                       }),
               30);
    }
}

// The customer list and the customer search, as the windows show them.
void timeCustomerLines(Database& db, int runs) {
    // The customer list as the View Customers screen shows it: the first screen of
    // customers in order and the texts of the rows a maximised window shows; the count and
    // the rest follow behind them, a part per turn of the event loop (timed apart).
    CustomerList customerList(db);
    // One model is reused by every listing below. Each setIds replaces its ids, so successive
    // lines do not pile up rows.
    CustomerGridModel customerGrid({QStringLiteral("Name"), QStringLiteral("Address"),
                                    QStringLiteral("Postcode"), QStringLiteral("Phone")});
    // setIds gets the first screen's ids and a callback that fetches the rows for a page of ids.
    // Reading data() in every column of the first 45 rows (fewer if the list is shorter) makes the
    // model ask for those rows, so the timing includes their texts and not just the ids.
    auto listCustomers = [&](CustomerList::Order order) {
        CustomerList::Slice first =
            customerList.orderedSlice(order, {}, CustomerListScreen::FirstScreen);
        customerGrid.setIds(std::move(first.ids), [&](const std::vector<qint64>& page) {
            return customerList.rowsFor(page);
        });
        const int visible = std::min(45, customerGrid.rowCount());
        for (int row = 0; row < visible; ++row)
            for (int column = 0; column < customerGrid.columnCount(); ++column)
                customerGrid.data(customerGrid.index(row, column));
        return static_cast<qint64>(customerGrid.rowCount());
    };
    // No row callback is given here, so only ids are handled. Each further FillSlice starts at the
    // previous slice's end and is appended until a slice is marked last; the result is the whole
    // list's row count.
    auto fillBehind = [&](CustomerList::Order order) {
        CustomerList::Slice part =
            customerList.orderedSlice(order, {}, CustomerListScreen::FirstScreen);
        customerGrid.setIds(std::move(part.ids), {});
        while (!part.last) {
            part = customerList.orderedSlice(order, part.end, CustomerListScreen::FillSlice);
            customerGrid.appendIds(part.ids);
        }
        return static_cast<qint64>(customerGrid.rowCount());
    };
    report(QStringLiteral("customer list, first screen"),
           measure(runs, [&] { return listCustomers(CustomerList::Order::Name); }), 100);
    report(QStringLiteral("customer list, re-sort by address"),
           measure(runs, [&] { return listCustomers(CustomerList::Order::Address); }), 100);
    report(QStringLiteral("customer list, re-sort by postcode"),
           measure(runs, [&] { return listCustomers(CustomerList::Order::Postcode); }), 100);
    report(QStringLiteral("customer list, count after the first screen"),
           measure(runs, [&] { return qint64(customerList.totalCustomers()); }), 100);
    report(QStringLiteral("customer list, rest filled in behind"),
           measure(runs, [&] { return fillBehind(CustomerList::Order::Name); }));
    {
        // The longest the window is held by one part: a part from the middle.
        const CustomerList::Slice half = customerList.orderedSlice(
            CustomerList::Order::Name, {}, std::max(1, customerList.totalCustomers() / 2));
        // half.end is a position in the middle of the name order, taken from a slice of half the
        // customers. std::max keeps that slice at least 1, so an empty or one-customer book still
        // asks for one. Each timed call reads one fill slice from there.
        report(QStringLiteral("customer list, one part behind"),
               measure(runs, [&] {
                   return static_cast<qint64>(customerList
                                                  .orderedSlice(CustomerList::Order::Name,
                                                                half.end,
                                                                CustomerListScreen::FillSlice)
                                                  .ids.size());
               }));
    }

    // One keystroke of the search dialog. From three letters on the trigram index finds
    // the names; one or two letters read every customer's folded names.
    CustomerSearch customers(db);
    // Each entry is a text and its budget: "a", "jo" and "Jo Sm" get 30 ms, the rest 5 ms. Both
    // loops below use the same list, so every text is timed as a bare search and as a first
    // screen.
    const std::array<std::pair<const char*, double>, 7> searches{{{"a", 30},
                                                                  {"jo", 30},
                                                                  {"Smith", 5},
                                                                  {"o'b", 5},
                                                                  {"muller", 5},
                                                                  {"John Smith", 5},
                                                                  {"Jo Sm", 30}}};
    // The rows column is the number of customers DoSearch returns for the text.
    for (const auto& [typed, budget] : searches) {
        const QString text = QString::fromUtf8(typed);
        report(
            QStringLiteral("customer search \"") + text + u'"',
            measure(runs, [&] { return static_cast<qint64>(customers.DoSearch(text).size()); }),
            budget);
    }
    // What the search window shows at once for a keystroke: the last rows of the list,
    // read and laid into the model; the rest is filled in behind them.
    for (const auto& [typed, budget] : searches) {
        const QString text = QString::fromUtf8(typed);
        report(QStringLiteral("search first screen \"") + text + u'"',
               measure(runs,
                       [&] {
                           // The slice of ids is reversed and laid into a fresh one-column model.
                           // The model's last rows, up to 20 (all of them when there are fewer),
                           // are then read through rowAt, which goes through the rowsFor callback.
                           // The reported count is the slice's size, not the number of rows read.
                           std::vector<qint64> ids = customers.searchSlice(
                               text, 0, frmCustomerSearch::FirstScreen);
                           std::reverse(ids.begin(), ids.end());
                           CustomerGridModel model({QStringLiteral("Name")});
                           model.setIds(ids, [&](const std::vector<qint64>& page) {
                               return customers.rowsFor(page);
                           });
                           for (int row = std::max(0, model.rowCount() - 20);
                                row < model.rowCount(); ++row)
                               model.rowAt(row);
                           return static_cast<qint64>(ids.size());
                       }),
               30);
    }
}


// The tables offered, in an order that does not depend on how ties were broken.
QStringList offeredKeys(const TableList& tables) {
    // Each key joins a table's id, block name, covers and Reserved value with slashes. Sorting the
    // keys makes two searches that offer the same tables compare equal whatever order each
    // returned them in.
    QStringList keys;
    for (const AvailableTable& t : tables)
        keys << QStringLiteral("%1/%2/%3/%4")
                    .arg(t.ID)
                    .arg(t.TableBlockName)
                    .arg(t.TotalCovers)
                    .arg(t.Reserved);
    keys.sort();
    return keys;
}

// Builds exactly the same text as the TableList overload, from the naive result's matching fields,
// so that compare reports only real differences and not differences of formatting.
QStringList offeredKeys(const QList<NaiveTable>& tables) {
    QStringList keys;
    for (const NaiveTable& t : tables)
        keys << QStringLiteral("%1/%2/%3/%4")
                    .arg(t.id)
                    .arg(t.tableBlockName)
                    .arg(t.totalCovers)
                    .arg(t.reserved);
    keys.sort();
    return keys;
}

// Each key is the time in DateFormats::MakeIntTime's form, then "=" and the seat count. Unlike
// offeredKeys these lists are not sorted, so both searches must also list their times in the same
// order to compare equal.
QStringList timeKeys(const QList<AlternativeTimes::Found>& times) {
    QStringList keys;
    for (const AlternativeTimes::Found& f : times)
        keys << DateFormats::MakeIntTime(f.when.time()) + u'=' + QString::number(f.seats);
    return keys;
}

// Builds the same form from the naive result, whose time is a plain QTime and whose count is named
// covers.
QStringList timeKeys(const QList<NaiveAlternative>& times) {
    QStringList keys;
    for (const NaiveAlternative& f : times)
        keys << DateFormats::MakeIntTime(f.time) + u'=' + QString::number(f.covers);
    return keys;
}

} // namespace

// A database of the bench's own on the server, made through the server's maintenance database
// and dropped again at the end, when no empty database is named with --server-database.
class ThrowawayDatabase {
public:
    // Does nothing for a file store, or when --server-database named a database; the book then
    // goes where the caller said and nothing is dropped. The location is taken by non-const
    // reference because the constructor writes the new database's name into it.
    explicit ThrowawayDatabase(StoreLocation& location) {
        if (!location.isServer() || !location.database.isEmpty())
            return;
        // The statements run on the server's "postgres" maintenance database, because PostgreSQL
        // cannot drop the database a connection is using.
        m_location = location;
        m_location.database = QStringLiteral("postgres");
        // The name joins the process id and the first eight hex digits of a random UUID; the Id128
        // form has no braces or dashes. Concurrent runs, such as the baseline child and its
        // parent, therefore get different names.
        location.database = QStringLiteral("mesalto_bench_%1_%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        // m_made is set only when CREATE succeeded, so the destructor drops only a database this
        // object made. If creation fails, location still carries the new name, and opening it
        // fails later.
        if (run(QStringLiteral("CREATE DATABASE \"%1\"").arg(location.database)))
            m_made = location.database;
    }
    // Runs after main's Database has been destroyed, because that object lives inside the try
    // block and this one outside it. WITH (FORCE) ends any other connection still open to the
    // database. Several objects share the "bench-admin" connection name; once one removes it, the
    // next run() adds it again.
    ~ThrowawayDatabase() {
        if (!m_made.isEmpty())
            run(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_made));
        QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    }
    ThrowawayDatabase(const ThrowawayDatabase&) = delete;
    ThrowawayDatabase& operator=(const ThrowawayDatabase&) = delete;

private:
    // Reuses the "bench-admin" connection if it is registered, and otherwise adds one with the
    // QPSQL driver. Host, port, database and user are set from this object's copy of the location
    // on every call.
    bool run(const QString& statement) {
        QSqlDatabase admin = QSqlDatabase::contains(QStringLiteral("bench-admin"))
                                 ? QSqlDatabase::database(QStringLiteral("bench-admin"))
                                 : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"),
                                                             QStringLiteral("bench-admin"));
        admin.setHostName(m_location.host);
        admin.setPort(m_location.port);
        admin.setDatabaseName(m_location.database);
        admin.setUserName(m_location.user);
        // Opens the connection only when it is not already open. A failure to connect or to run
        // the statement is printed to standard error and returns false, which leaves m_made empty
        // in the constructor.
        if (!admin.isOpen() && !admin.open()) {
            std::fprintf(stderr, "cannot reach the server: %s\n",
                         qPrintable(admin.lastError().text()));
            return false;
        }
        QSqlQuery query(admin);
        if (!query.exec(statement)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(statement),
                         qPrintable(query.lastError().text()));
            return false;
        }
        return true;
    }
    // The caller's location with the maintenance database in place of its own. It stays default
    // for a file store, where run is never called.
    StoreLocation m_location;
    // The name of the database this object created; empty when it created none.
    QString m_made;
};

int main(int argc, char* argv[]) {
    // The floor plan's window is timed too; it is built, never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen when QApplication is constructed, so the variable must be set
    // before this line. A platform already set in the environment is kept.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mesalto_bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times Mesalto's interactive operations on a large synthetic restaurant."));
    parser.addHelpOption();
    const QCommandLineOption tinyOption(
        QStringLiteral("tiny"),
        QStringLiteral("A month of a small restaurant: proves the bench runs."));
    const QCommandLineOption daysOption(QStringLiteral("days"), QStringLiteral("Days of history."),
                                        QStringLiteral("n"));
    const QCommandLineOption perDayOption(QStringLiteral("per-day"),
                                          QStringLiteral("Reservations on an average day."),
                                          QStringLiteral("n"));
    const QCommandLineOption customersOption(
        QStringLiteral("customers"), QStringLiteral("Customers in the file."), QStringLiteral("n"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Generator seed."),
                                        QStringLiteral("n"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Timed runs per operation (median)."),
                                        QStringLiteral("n"));
    const QCommandLineOption keepOption(QStringLiteral("keep"),
                                        QStringLiteral("Write the book to this file and keep it."),
                                        QStringLiteral("file"));
    const QCommandLineOption generateOnlyOption(
        QStringLiteral("generate-only"),
        QStringLiteral("Only make the book (with --keep, to study it afterwards)."));
    const QCommandLineOption noNaiveOption(
        QStringLiteral("no-naive"),
        QStringLiteral("Skip the table-by-table searches (over a minute at full size)."));
    const QCommandLineOption storeOption(
        QStringLiteral("store"),
        QStringLiteral("Where the book is kept: file (SQLite, the default) or server "
                       "(PostgreSQL)."),
        QStringLiteral("file|server"), QStringLiteral("file"));
    const QCommandLineOption hostOption(
        QStringLiteral("server-host"),
        QStringLiteral("The server's host or Unix-socket folder (default: PGHOST, else "
                       "libpq's socket)."),
        QStringLiteral("host"), qEnvironmentVariable("PGHOST"));
    const QCommandLineOption portOption(QStringLiteral("server-port"),
                                        QStringLiteral("The server's port (default: PGPORT, "
                                                       "else 5432)."),
                                        QStringLiteral("n"),
                                        qEnvironmentVariable("PGPORT", QStringLiteral("5432")));
    const QCommandLineOption userOption(QStringLiteral("server-user"),
                                        QStringLiteral("The user to log in as (default: PGUSER, "
                                                       "else the login name)."),
                                        QStringLiteral("user"), qEnvironmentVariable("PGUSER"));
    const QCommandLineOption databaseOption(
        QStringLiteral("server-database"),
        QStringLiteral("An empty database to build the book in (default: one of the bench's "
                       "own, dropped at the end)."),
        QStringLiteral("name"));
    const QCommandLineOption terminalsOption(
        QStringLiteral("terminals"),
        QStringLiteral("A load run instead of the timed operations: this many terminals, each "
                       "its own connection, booking the coming days at once."),
        QStringLiteral("n"));
    const QCommandLineOption customerLinesOption(
        QStringLiteral("customer-lines"),
        QStringLiteral("Time only the customer list, the customer search and the search of "
                       "bookings by guest; with --book, on a kept book."));
    const QCommandLineOption processesOption(
        QStringLiteral("processes"),
        QStringLiteral("On a file, each terminal of the load run a process of its own."));
    const QCommandLineOption loadTerminalOption(
        QStringLiteral("load-terminal"),
        QStringLiteral("(Used by the load run itself) one terminal in this process."),
        QStringLiteral("plan"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("How long the load run lasts (10)."),
                                           QStringLiteral("n"));
    const QCommandLineOption paceOption(
        QStringLiteral("pace"),
        QStringLiteral("Operations per second of each terminal in the load run (default: as "
                       "fast as they can)."),
        QStringLiteral("n"));
    const QCommandLineOption scaleOption(
        QStringLiteral("scale"),
        QStringLiteral("Multiplies the book (days of history and customers) and prints each "
                       "line's ratio to the same run at the unscaled size, run first."),
        QStringLiteral("k"));
    // The scale option is registered apart from the rest; everything is added before process()
    // reads the command line.
    parser.addOption(scaleOption);
    const QCommandLineOption exportsOnlyOption(
        QStringLiteral("exports-only"),
        QStringLiteral("Time only the exports and the imports of their files."));
    const QCommandLineOption bookOption(
        QStringLiteral("book"),
        QStringLiteral("Time an existing book file (made with --keep, give the same size) "
                       "instead of making one. The lines that change a book change it: time a "
                       "copy."),
        QStringLiteral("file"));
    const QCommandLineOption keepExportsOption(
        QStringLiteral("keep-exports"),
        QStringLiteral("Copy each export's file into this folder, to compare them."),
        QStringLiteral("folder"));
    const QCommandLineOption reuseOption(
        QStringLiteral("reuse"),
        QStringLiteral("With --store server: time the book already in --server-database (made "
                       "by an earlier run with --generate-only) instead of making one."));
    const QCommandLineOption noImportOption(
        QStringLiteral("no-import"),
        QStringLiteral("With --exports-only: time the exports alone."));
    parser.addOptions({tinyOption, daysOption, perDayOption, customersOption, seedOption,
                       runsOption, keepOption, generateOnlyOption, noNaiveOption, storeOption,
                       hostOption, portOption, userOption, databaseOption, terminalsOption,
                       secondsOption, paceOption, exportsOnlyOption, bookOption,
                       keepExportsOption, processesOption, loadTerminalOption, reuseOption,
                       noImportOption, customerLinesOption});
    // process() prints help, or rejects unknown options, and exits by itself. After it, isSet and
    // value reflect the command line.
    parser.process(app);
    // A single terminal of a load run, started in its own process, runs its plan and exits here,
    // before the store is checked or any book is made.
    if (parser.isSet(loadTerminalOption))
        return LoadRun::runTerminalProcess(parser.value(loadTerminalOption), out());
    const QString store = parser.value(storeOption);
    if (store != QLatin1String("file") && store != QLatin1String("server")) {
        std::fprintf(stderr, "--store is file or server\n");
        return 2;
    }

    // The defaults are the full size with 7 timed runs. --tiny shrinks the book and lowers the
    // runs to 3, and explicit options such as --days or --runs still override those values
    // afterwards.
    RestaurantSize size;
    int runs = 7;
    if (parser.isSet(tinyOption)) {
        size = RestaurantSize::tiny();
        runs = 3;
    }
    // A generic lambda: it parses the value as a long long and casts it to the target's own type,
    // int for most options and quint64 for the seed. Text that is not a number, or a negative
    // value, exits with status 2. An option that was not given leaves the target untouched.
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
    // At least one timed run, so median always has a value to pick; the history is raised to at
    // least 2 days.
    runs = std::max(1, runs);
    size.days = std::max(2, size.days);
    // The baseline runs before size is multiplied, and the child gets the original arguments
    // without --scale, so it builds the unscaled book. Only days and customers grow: --scale 3 on
    // the defaults gives 10959 days and 360000 customers at 150 reservations a day. A scale of 0
    // or 1 changes nothing.
    if (parser.isSet(scaleOption)) {
        int scale = 1;
        intOption(scaleOption, scale);
        if (scale > 1) {
            note(QStringLiteral("the unscaled book first, for the ratios"));
            if (!measureBaseline(QCoreApplication::arguments())) {
                std::fprintf(stderr, "the run at the unscaled size failed\n");
                return 1;
            }
            size.days *= scale;
            size.customers *= scale;
            note(QStringLiteral("scaled %1 times: %2 days, %3 customers")
                     .arg(scale)
                     .arg(size.days)
                     .arg(size.customers));
        }
    }

    // QTemporaryDir deletes itself and its contents when main returns. That takes the default
    // book, the export files, the import books and the settings folder with it.
    QTemporaryDir folder;
    // --book wins over --keep; with neither, the book is a new file named Database::FileName
    // inside the temporary folder.
    const QString path = parser.isSet(bookOption)   ? parser.value(bookOption)
                         : parser.isSet(keepOption) ? parser.value(keepOption)
                                                    : folder.filePath(
                                                          QString::fromLatin1(Database::FileName));
    StoreLocation location = StoreLocation::file(path);
    // For a server store the location is rebuilt from the server options. path then serves only
    // the file-only steps, which a server run returns before reaching.
    if (store == QLatin1String("server")) {
        int port = 0;
        intOption(portOption, port);
        location = StoreLocation::server(parser.value(hostOption), port,
                                         parser.value(databaseOption), parser.value(userOption));
    } else if (parser.isSet(bookOption)) {
        location = StoreLocation::file(path);
    } else if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s exists; give a new file name\n", qPrintable(path));
        return 2;
    }
    // Declared before the try block so it outlives the Database inside it. Its destructor
    // therefore drops a throwaway server database only after main's book connection has gone.
    const ThrowawayDatabase throwaway(location);
    const bool onServer = location.isServer();

    int failures = 0;
    try {
        Database db;
        QString error;
        // given means an existing book is opened and described rather than created and generated.
        // On a file that needs --book; on a server it needs both --reuse and --server-database,
        // since a throwaway database would be empty.
        const bool given = onServer ? parser.isSet(reuseOption) && parser.isSet(databaseOption)
                                    : parser.isSet(bookOption);
        if (given ? !db.open(location, &error) : !db.create(location, &error)) {
            std::fprintf(stderr, "cannot %s %s: %s\n", given ? "open" : "create",
                         qPrintable(location.describe()), qPrintable(error));
            return 1;
        }

        // The generation line's time covers the generating or describing, and on a new server book
        // also the id restart and VACUUM ANALYZE.
        const Stopwatch generation;
        // Making or describing a whole book runs past a server's everyday statement bound.
        std::optional<Database::LongWork> generating(std::in_place, db);
        // A kept book is described as it was made (give the size it was made with); the
        // lines that change the book change it.
        const GeneratedRestaurant made =
            given ? describeRestaurant(db, size) : generateRestaurant(db, size);
        // A book reused with --reuse went through this step in the --generate-only run that made
        // it, because that run only stops after the generation line.
        if (onServer && !given) {
            // The generator gives its rows their ids; new rows continue after them. The
            // server's autovacuum would soon vacuum and analyse the new rows (statistics for
            // the planner, the search indexes' pending entries merged); the bench does it at
            // once, past the everyday bound too (a large book takes minutes).
            db.restartIdCounters();
            db.exec(QStringLiteral("VACUUM ANALYZE"));
        }
        // Ends the long-work scope before any timing starts, so every timed operation runs under
        // the everyday bound again.
        generating.reset();
        // The generation line's rows column is the number of reservations.
        const Timing generated{generation.wallMs(), made.reservations, generation.cpuMs()};
        note(QStringLiteral("%1 venues, %2 tables, %3 table blocks, %4 days from %5, seed %6")
                 .arg(size.venues)
                 .arg(size.tables)
                 .arg(size.tableBlocks)
                 .arg(size.days)
                 .arg(DateFormats::MakeIntDate(size.firstDay))
                 .arg(size.seed));
        note(
            QStringLiteral("%1 reservations, %2 table links, %3 customers, %4 requests turned away")
                .arg(made.reservations)
                .arg(made.tableLinks)
                .arg(made.customers)
                .arg(made.turnedAway));
        note(QStringLiteral("today %1, busiest day %2 (%3 reservations), busy evening %4")
                 .arg(DateFormats::MakeIntDate(made.today),
                      DateFormats::MakeIntDate(made.busiestDay))
                 .arg(made.busiestDayCount)
                 .arg(DateFormats::MakeIntDate(made.busyEvening)));
        // On a server the size comes from pg_database_size; on a file it is the file's size.
        // Dividing by 1048576 (2^20) gives megabytes, printed with one decimal.
        const double megabytes =
            onServer ? db.scalar(QStringLiteral("SELECT pg_database_size(current_database())"))
                               .toDouble() /
                           1048576.0
                     : static_cast<double>(QFileInfo(path).size()) / 1048576.0;
        note(QStringLiteral("median of %1 runs after one warm-up run; %2 %3, %4 MB")
                 .arg(runs)
                 .arg(onServer ? QStringLiteral("server") : QStringLiteral("file"))
                 .arg(location.describe())
                 .arg(megabytes, 0, 'f', 1));
        // The header uses report's widths of 46, 10, 8 and 10 so each title sits over its column.
        out() << QStringLiteral("%1 %2 %3 %4")
                     .arg(QStringLiteral("operation"), -46)
                     .arg(QStringLiteral("median_ms"), 10)
                     .arg(QStringLiteral("rows"), 8)
                     .arg(QStringLiteral("cpu_ms"), 10)
              << Qt::endl;
        report(QStringLiteral("generate (one run)"), generated, 30000);
        // With --generate-only nothing is timed. The book is left in the kept file or the named
        // server database, while a throwaway server database is still dropped as main returns.
        if (parser.isSet(generateOnlyOption))
            return 0;
        // Only the customer and guest lines are timed, on the generated or the described book.
        if (parser.isSet(customerLinesOption)) {
            timeCustomerLines(db, runs);
            timeGuestLines(db, runs);
            return 0;
        }
        // A load run replaces every timed line. The terminals book the future part of the
        // generated range: with the default 28 future days, 27 days starting the day after today.
        // An empty --pace value converts to 0.
        if (parser.isSet(terminalsOption)) {
            LoadRun load;
            intOption(terminalsOption, load.terminals);
            load.seconds = 10;
            intOption(secondsOption, load.seconds);
            load.terminals = std::max(1, load.terminals);
            load.seconds = std::max(1, load.seconds);
            load.pace = parser.value(paceOption).toDouble();
            load.processes = parser.isSet(processesOption);
            load.firstDay = made.today.addDays(1);
            load.days = std::max(1, size.futureDays - 1);
            load.seed = size.seed;
            load.settingsFolder = folder.filePath(QStringLiteral("settings"));
            // The bench's own connection is closed before the terminals open theirs. A throwaway
            // server database is dropped only after load.run returns.
            db.close();
            return load.run(location, out()) ? 0 : 1;
        }

        // The File menu's exports, each into a file in the bench's folder.
        const auto timeExports = [&] {
            const QString keptExports = parser.value(keepExportsOption);
            // QFile::copy never overwrites, hence the remove first. Every export writes the same
            // export.csv, so each copy has to follow its own export before the next export
            // overwrites the file.
            const auto keepExport = [&](const QString& name) {
                if (keptExports.isEmpty())
                    return;
                const QString copy = QDir(keptExports).filePath(name);
                QFile::remove(copy);
                QFile::copy(folder.filePath(QStringLiteral("export.csv")), copy);
            };
            const QString exportFile = folder.filePath(QStringLiteral("export.csv"));
            // The counts are read once, before any timing. Each export line's rows column is this
            // count, not a count of the lines written.
            const qint64 reservationCount =
                db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong();
            const qint64 customerCount =
                db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toLongLong();
            // A failed export throws DbError. The outer catch turns that into status 1 and ends
            // the whole bench.
            auto exported = [&](const ExportResult& result, qint64 rows) {
                if (!result.ok())
                    throw DbError(QStringLiteral("export failed: ") + result.errorText, exportFile);
                return rows;
            };
            report(QStringLiteral("export reservations"),
                   measure(runs,
                           [&] {
                               return exported(FixedExports::exportReservations(db, exportFile),
                                               reservationCount);
                           }),
                   1000);
            keepExport(QStringLiteral("reservations.csv"));
            report(QStringLiteral("export customers"),
                   measure(runs,
                           [&] {
                               return exported(FixedExports::exportCustomers(db, exportFile),
                                               customerCount);
                           }),
                   500);
            keepExport(QStringLiteral("customers.csv"));
            // Every field and extra, with cancelled bookings kept: the widest custom export there
            // is.
            CustomExport::Choices everything;
            everything.fields.fill(true);
            everything.extras.fill(true);
            everything.skipCancelled = false;
            report(QStringLiteral("custom export, every field and extra"),
                   measure(runs,
                           [&] {
                               return exported(CustomExport::write(db, everything,
                                                                   QStringLiteral("Cover"), exportFile),
                                               reservationCount);
                           }),
                   3000);
            keepExport(QStringLiteral("custom.csv"));

            // Moving a restaurant in: its guests and 100,000 of its bookings, from files made
            // by our own exports, into an empty book with the same venues and tables.
            if (parser.isSet(noImportOption))
                return;
            // The import's input comes from the bench's own exports: every customer, and a custom
            // export of the listed field numbers with cancelled bookings kept. Which fields those
            // numbers name is set by CustomExport's catalogue.
            const QString guestsFile = folder.filePath(QStringLiteral("guests.csv"));
            exported(FixedExports::exportCustomers(db, guestsFile), customerCount);
            CustomExport::Choices bookingFields;
            for (int field : {2, 3, 10, 13, 26, 27, 28, 29, 31, 35, 43})
                bookingFields.fields[size_t(field)] = true;
            bookingFields.skipCancelled = false;
            const QString allBookings = folder.filePath(QStringLiteral("all-bookings.csv"));
            exported(CustomExport::write(db, bookingFields, QStringLiteral("Cover"), allBookings),
                     reservationCount);
            // Both files are read whole into sheets before any import starts. A read failure of
            // either one throws DbError.
            DelimitedReader::Sheet guests;
            DelimitedReader::Sheet bookings;
            QString readError;
            if (!DelimitedReader::read(guestsFile, guests, &readError) ||
                !DelimitedReader::read(allBookings, bookings, &readError))
                throw DbError(readError, guestsFile);
            constexpr qsizetype ImportedBookings = 100000;
            // Bookings of guests in the customer file (the placeholder's are left out). The
            // custom export also writes a line for each guest without bookings, its reservation
            // cells empty: such a line is no booking, and the guest came in with the customers.
            const qsizetype bookingNumber = bookings.header.indexOf(QString::fromLatin1(
                CustomExport::catalogue()[CustomExport::ReservationNumber].friendlyName));
            qsizetype kept = 0;
            // Filters in place, keeping a row whose first cell is a number above 1 and whose
            // reservation number is not empty. A kept row moves down to position kept, with its
            // rowNumbers entry beside it. If only the rows at index 1 and 3 qualify, they end at 0
            // and 1 and kept is 2. The loop stops at 100,000 kept rows.
            for (qsizetype i = 0; i < bookings.rows.size() && kept < ImportedBookings; ++i) {
                if (bookings.rows[i].value(0).toLongLong() > 1 &&
                    !bookings.rows[i].value(bookingNumber).isEmpty()) {
                    bookings.rows[kept] = bookings.rows[i];
                    bookings.rowNumbers[kept++] = bookings.rowNumbers[i];
                }
            }
            // Cuts both lists to the kept rows so rows and rowNumbers stay the same length.
            bookings.rows.resize(kept);
            bookings.rowNumbers.resize(kept);
            // The column mappings are guessed once from the two headers and reused for the trial
            // and every import run.
            const auto guestMapping =
                BookImport::guessMapping(BookImport::Kind::Customers, guests.header);
            const auto bookingMapping =
                BookImport::guessMapping(BookImport::Kind::Reservations, bookings.header);
            int bookNumber = 0;
            // On a server each empty book is a database of its own, dropped at the end.
            std::vector<std::unique_ptr<ThrowawayDatabase>> serverBooks;
            // Each call makes a numbered new book: import-1.sqlite, import-2.sqlite and so on in
            // the temporary folder. On a server it is instead a new throwaway database, whose name
            // ThrowawayDatabase writes into place because its database was cleared. The source's
            // venues and tables are copied with their ids in one transaction, so imported bookings
            // refer to the same ones.
            const auto emptyBook = [&](Database& target) {
                StoreLocation place = StoreLocation::file(
                    folder.filePath(QStringLiteral("import-%1.sqlite").arg(++bookNumber)));
                if (onServer) {
                    place = location;
                    place.database.clear();
                    serverBooks.push_back(std::make_unique<ThrowawayDatabase>(place));
                }
                QString openError;
                if (!target.create(place, &openError))
                    throw DbError(openError, place.describe());
                Transaction copy(target);
                QSqlQuery venues = db.exec(QStringLiteral("SELECT ID, Name FROM Venue"));
                while (venues.next()) {
                    // A newly created book may already hold a venue with this id. An update that
                    // changed no row shows the venue is missing, and only then is it inserted.
                    if (target.change(QStringLiteral("UPDATE Venue SET Name = ? WHERE ID = ?"),
                                      {venues.value(1), venues.value(0)}) == 0)
                        target.change(QStringLiteral("INSERT INTO Venue (ID, Name) VALUES (?, ?)"),
                                      {venues.value(0), venues.value(1)});
                }
                QSqlQuery tables = db.exec(
                    QStringLiteral("SELECT ID, Name, TotalCovers, VenueID FROM \"Table\""));
                while (tables.next())
                    target.change(QStringLiteral("INSERT INTO \"Table\" (ID, Name, TotalCovers, "
                                                 "VenueID) VALUES (?, ?, ?, ?)"),
                                  {tables.value(0), tables.value(1), tables.value(2),
                                   tables.value(3)});
                copy.commit();
                // The ids were given explicitly above, so on a server the id counters are
                // restarted to continue after them before the import adds rows.
                if (onServer)
                    target.restartIdCounters();
            };
            {
                // The trial runs runs+1 times, warm-up included, on the same target. The rows
                // column is the sum of the added counts the two trials return.
                Database target;
                emptyBook(target);
                report(QStringLiteral("import trial run, customers and bookings"),
                       measure(runs,
                               [&] {
                                   const auto a = BookImport::trial(target, BookImport::Kind::Customers,
                                                                    guests, guestMapping, {});
                                   const auto b = BookImport::trial(
                                       target, BookImport::Kind::Reservations, bookings,
                                       bookingMapping, {});
                                   return static_cast<qint64>(a.added + b.added);
                               }),
                       10000);
            }
            // The empty books are made before the clock runs.
            std::vector<std::unique_ptr<Database>> targets;
            // A real import changes its target, so each of the runs+1 calls gets a book of its
            // own: 7 runs need 8 empty books. All of them are made here, before measure starts, so
            // their creation is not timed.
            for (int i = 0; i <= runs; ++i) {
                targets.push_back(std::make_unique<Database>());
                emptyBook(*targets.back());
            }
            size_t nextTarget = 0;
            report(QStringLiteral("import customers and bookings"),
                   measure(runs,
                           [&] {
                               // nextTarget advances once per call, and the warm-up takes the
                               // first book.
                               Database& target = *targets.at(nextTarget++);
                               const auto a = BookImport::run(target, BookImport::Kind::Customers,
                                                              guests, guestMapping, {});
                               const auto b = BookImport::run(target, BookImport::Kind::Reservations,
                                                              bookings, bookingMapping, {});
                               // One refused guest passes silently, but any refused booking or any
                               // guest added along with the bookings is printed. These notes are
                               // not counted as failures.
                               if (a.refused > 1 || b.refused > 0 || b.customersAdded > 0)
                                   note(QStringLiteral("import: %1 guests refused, %2 bookings "
                                                       "refused, %3 guests added with bookings")
                                            .arg(a.refused)
                                            .arg(b.refused)
                                            .arg(b.customersAdded));
                               return static_cast<qint64>(a.added + b.added);
                           }),
                   20000);
        };
        // --exports-only times the exports, and imports unless --no-import, then stops.
        if (parser.isSet(exportsOnlyOption)) {
            timeExports();
            return 0;
        }

        // The day sheet as a refresh builds it: the rows, then the grid's model.
        DaySheetModel daySheetModel;
        // The book is a parameter so the start-up line can run the same refresh on a freshly
        // opened connection.
        auto refreshDaySheet = [&](Database& book, const DaySheetFilter& filter) {
            const DaySheet sheet = DaySheet::load(book, filter, DaySheetOptions{});
            daySheetModel.setRows(sheet.rows);
            return static_cast<qint64>(sheet.rows.size());
        };
        // -1 in the venue place and "All Day" select every venue across the whole busiest day.
        // busiestCancelled differs only in its last field, which the line's name says shows
        // cancelled bookings.
        const DaySheetFilter busiest{-1, made.busiestDay, QStringLiteral("All Day"), false};
        report(QStringLiteral("day sheet, busiest day, all venues"),
               measure(runs, [&] { return refreshDaySheet(db, busiest); }), 50);
        const DaySheetFilter busiestCancelled{-1, made.busiestDay, QStringLiteral("All Day"), true};
        report(QStringLiteral("day sheet, same, cancelled shown"),
               measure(runs, [&] { return refreshDaySheet(db, busiestCancelled); }), 50);

        // The timeline of the busiest day as the window builds it: read, laid out and painted
        // (offscreen, at a window's size, scrolled to the evening).
        QImage timelineCanvas(1366, 700, QImage::Format_ARGB32_Premultiplied);
        const QFont timelineFont = QApplication::font();
        // The canvas and font are made once, and each run paints onto the same image. A run reads
        // the day, lays it out at the canvas width, and paints scrolled to the x the layout gives
        // for minute 1140 (19 × 60).
        report(QStringLiteral("timeline, busiest day, all venues"),
               measure(runs,
                       [&] {
                           const DayTimeline timeline =
                               DayTimeline::load(db, busiest, QStringLiteral("All Venues"));
                           const TimelineLayout layout(timeline, timelineFont,
                                                       timelineCanvas.width());
                           QPainter painter(&timelineCanvas);
                           painter.setFont(timelineFont);
                           TimelinePainter::View view;
                           view.size = timelineCanvas.size();
                           view.scroll = QPoint(int(layout.xOf(19 * 60)), 0);
                           TimelinePainter::paint(painter, layout, view);
                           return static_cast<qint64>(timeline.bars.size());
                       }),
               50);
        // A keyboard move (Shift+Ctrl+Left, then Right): tested on its tables and stored in
        // one serialised transaction. The booking gets its own times back afterwards.
        {
            // The first bar that has a table, holds it, and spans more than 30 is the one moved;
            // if the day has none, the line is not printed. moved points into timeline.bars, which
            // stays alive for the whole block.
            const DayTimeline timeline = DayTimeline::load(db, busiest);
            const TimelineBar* moved = nullptr;
            for (const TimelineBar& bar : timeline.bars) {
                if (bar.tableId != 0 && bar.holdsTable() && bar.end - bar.start > 30) {
                    moved = &bar;
                    break;
                }
            }
            if (moved) {
                // The reservation's stored start and end are read before any move, so they can be
                // written back afterwards.
                const QVariantList before = [&] {
                    QSqlQuery q = db.exec(QStringLiteral("SELECT ReservationDate, "
                                                         "ReservationToDate FROM Reservation "
                                                         "WHERE ID = ?"),
                                          {moved->reservationId});
                    q.next();
                    return QVariantList{q.value(0), q.value(1)};
                }();
                // step flips sign after every call, so the moves go back and forth by 15. With 7
                // runs there are 8 calls counting the warm-up, and the moves cancel in pairs. With
                // an odd count the booking would end 15 earlier, which the restore below undoes
                // either way.
                int step = -15;
                report(QStringLiteral("timeline move by keys, tested and stored"),
                       measure(runs,
                               [&] {
                                   const TimelineMove::Result result =
                                       TimelineMove::apply(db, {moved->reservationId, 0, step,
                                                                moved->tableId, moved->tableId});
                                   step = -step;
                                   return static_cast<qint64>(result.stored() ? 1 : 0);
                               }),
                       20);
                // Writes the saved start and end back directly, whatever state the moves left the
                // booking in.
                db.change(QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                                         "ReservationToDate = ? WHERE ID = ?"),
                          {before.value(0), before.value(1), moved->reservationId});
            }
        }

        // The reports screen at dinner time on the book's "today": the whole statistics panel,
        // then each graph (one grouped query each).
        const QDateTime reportTime(made.today, QTime(19, 30));
        // The rows column is the total-reservations figure, parsed from its optional text. A
        // missing figure, or text that is not a number, gives 0.
        report(QStringLiteral("statistics panel"),
               measure(runs,
                       [&] {
                           const ReportStatistics statistics =
                               ReportStatistics::compute(db, reportTime);
                           return statistics.totalReservations.value_or(QString()).toLongLong();
                       }),
               300);
        const QStringList graphNames = GraphData::graphNames();
        // One line for each graph index from 0 to GraphCount-1, named from graphNames. The rows
        // column is the sum of every value in every series.
        for (int graph = 0; graph < GraphData::GraphCount; ++graph)
            report(QStringLiteral("graph \"%1\"").arg(graphNames.at(graph)),
                   measure(runs,
                           [&] {
                               const std::optional<GraphData> data =
                                   GraphData::build(db, graph, made.today);
                               qint64 total = 0;
                               for (const QList<qint64>& series : data->values)
                                   for (const qint64 value : series)
                                       total += value;
                               return total;
                           }),
                   150);

        // The change log: a status change and a field store with the row the book logs for
        // each, against the same without the log's triggers; and one busy day's log read.
        {
            // Picks the first reservation from the busiest day onward whose status is 1 or 3, the
            // two values the status change toggles between. If there is none, only the log read
            // below is timed.
            const QVariant changed = db.scalar(
                QStringLiteral("SELECT ID FROM Reservation WHERE ReservationDate >= ? AND "
                               "ReservationStatusID IN (1, 3) ORDER BY ReservationDate LIMIT 1"),
                {DateFormats::MakeIntDate(made.busiestDay)});
            if (changed.isValid()) {
                const qint64 id = changed.toLongLong();
                // status starts at 1, so the first call (the warm-up) sets 3, and each later call
                // flips it; every call is a real change. The notes counter gives every store new
                // text: "bench 1", "bench 2" and so on.
                int status = 1;
                int notes = 0;
                const auto statusChange = [&] {
                    status = status == 1 ? 3 : 1;
                    StatusCommands::setStatus(db, id, status);
                    return qint64(1);
                };
                const auto fieldStore = [&] {
                    ReservationEntry::storeNotes(db, id, QStringLiteral("bench %1").arg(++notes));
                    return qint64(1);
                };
                const Timing statusLogged = measure(runs, statusChange);
                const Timing fieldLogged = measure(runs, fieldStore);
                // Both commands are timed with the triggers, then both without them. The triggers
                // are installed again before anything is reported or timed.
                ChangeLogSchema::dropTriggers(db);
                const Timing statusBare = measure(runs, statusChange);
                const Timing fieldBare = measure(runs, fieldStore);
                ChangeLogSchema::install(db);
                report(QStringLiteral("status change, with its log row"), statusLogged);
                report(QStringLiteral("status change, without the log"), statusBare);
                // The cost is the difference of the two medians. For example, 1.40 ms with the log
                // and 1.10 ms without gives 0.30 ms against a 1 ms budget. Processor times are
                // subtracted the same way.
                report(QStringLiteral("status change, cost of the log row"),
                       {statusLogged.medianMs - statusBare.medianMs, 1,
                        statusLogged.cpuMs - statusBare.cpuMs},
                       1);
                report(QStringLiteral("field store, with its log row"), fieldLogged);
                report(QStringLiteral("field store, without the log"), fieldBare);
                report(QStringLiteral("field store, cost of the log row"),
                       {fieldLogged.medianMs - fieldBare.medianMs, 1,
                        fieldLogged.cpuMs - fieldBare.cpuMs},
                       1);
            }
            // The log of one day, with the busiest day as both the start and the end; the three
            // other filter fields are left empty.
            report(QStringLiteral("change log, busiest day"), measure(runs, [&] {
                       return static_cast<qint64>(
                           ChangeLog::between(db, {made.busiestDay, made.busiestDay, {}, {}, {}})
                               .size());
                   }),
                   100);
        }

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

        // The same booking as the TableSearch below: this reservation's id, the busy evening at
        // 19:30, two covers and the first venue. The naive side gives the period as the number 2.
        NaiveRequest request;
        request.reservationId = beingMade;
        request.date = made.busyEvening;
        request.time = QTime(19, 30);
        request.covers = 2;
        request.venueId = made.firstVenue;
        request.period = 2;

        // Settings in the bench's own folder: the stored defaults (all seat counts, 100 %).
        StoredSettings settings(folder.filePath(QStringLiteral("settings")));
        // The search our code runs: two covers as text, 120 minutes at the table, 100 percent,
        // dinner. Copies of it change the time or the party below.
        TableSearch search;
        search.reservationId = beingMade;
        search.date = made.busyEvening;
        search.time = QTime(19, 30);
        search.covers = QStringLiteral("2");
        search.diningMinutes = 120;
        search.venueId = made.firstVenue;
        search.percentage = 100;
        search.period = ServicePeriods::Dinner;

        // Our search and the table-by-table one must offer the same tables and times.
        auto compare = [&](const QString& what, const QStringList& ours, const QStringList& naive) {
            // Equal lists return quietly. A difference is printed with both lists and counted in
            // failures, which makes the bench exit with status 1.
            if (ours == naive)
                return;
            ++failures;
            note(what + QStringLiteral(" differs from the table-by-table result:"));
            note(QStringLiteral("  ours:  ") + ours.join(u' '));
            note(QStringLiteral("  naive: ") + naive.join(u' '));
        };
        // Several evening times, so that both full and half-full hours are compared.
        for (const QTime& time : {QTime(17, 0), QTime(19, 30), QTime(21, 45), QTime(12, 30)}) {
            TableSearch at = search;
            at.time = time;
            // Times before 16:00 count as lunch, so 12:30 is compared as lunch and 17:00, 19:30
            // and 21:45 as dinner; the naive request takes the same period.
            at.period = time.hour() < 16 ? ServicePeriods::Lunch : ServicePeriods::Dinner;
            NaiveRequest naiveAt = request;
            naiveAt.time = time;
            naiveAt.period = at.period;
            compare(QStringLiteral("candidate search at ") + DateFormats::MakeIntTime(time),
                    offeredKeys(GetAvailableTables(db, settings, at)),
                    offeredKeys(naiveAvailableTables(db, naiveAt)));
        }

        // Kept as a Timing, not only reported, because the ratio lines further down reuse it.
        const Timing candidates = measure(runs, [&] {
            return static_cast<qint64>(GetAvailableTables(db, settings, search).size());
        });
        report(QStringLiteral("candidate search, busy evening"), candidates, 5);
        const Timing alternatives = measure(runs, [&] {
            return static_cast<qint64>(AlternativeTimes::search(db, settings, search, 240).size());
        });
        report(QStringLiteral("alternative times, 240 min"), alternatives, 100);

        // Twenty saved combinations of neighbouring tables, a party of ten: the search offers
        // the free ones after the single tables. They are taken out again afterwards.
        {
            QList<qint64> tables;
            QSqlQuery venueTables = db.exec(
                QStringLiteral("SELECT ID FROM \"Table\" WHERE VenueID = ? ORDER BY ID"),
                {made.firstVenue});
            while (venueTables.next())
                tables << venueTables.value(0).toLongLong();
            QList<qint64> saved;
            // Pairs tables in id order, first with second and third with fourth, up to 20 pairs
            // and only while both members exist; a venue with 7 tables gives 3 pairs. Each is
            // saved as a 10-seat combination for parties of 7 to 10, and its id is kept so it can
            // be removed.
            for (int pair = 0; pair < 20 && pair * 2 + 1 < tables.size(); ++pair) {
                TableCombination combination;
                combination.name = QStringLiteral("Bench %1").arg(pair + 1);
                combination.venueId = made.firstVenue;
                combination.members = {tables.at(pair * 2), tables.at(pair * 2 + 1)};
                combination.seats = 10;
                combination.minParty = 7;
                combination.maxParty = 10;
                saved << TableCombinations::save(db, combination);
            }
            // The copy asks for ten covers with combinations turned on; the single-table search
            // above is left as it was.
            TableSearch large = search;
            large.covers = QStringLiteral("10");
            large.withCombinations = true;
            report(QStringLiteral("candidate search, 20 combinations, party of ten"),
                   measure(runs, [&] {
                       return static_cast<qint64>(GetAvailableTables(db, settings, large).size());
                   }),
                   5);
            report(QStringLiteral("alternative times, 20 combinations, party of ten"),
                   measure(runs, [&] {
                       return static_cast<qint64>(
                           AlternativeTimes::search(db, settings, large, 240).size());
                   }),
                   100);
            // Removes exactly the combinations saved above, so the later searches see the book
            // without them.
            for (qint64 id : std::as_const(saved))
                TableCombinations::remove(db, id);
        }

        // The kitchen's pace under a limit everywhere: every quarter hour of the busy day in
        // every venue, and the alternative times that show it. The limit goes again after.
        {
            // Ten covers a quarter hour and forty an hour, saved as the only limit. Saving an
            // empty list at the end takes it out again, so later lines run with no pace limit.
            KitchenPace::Limit limit;
            limit.perQuarter = 10;
            limit.perHour = 40;
            KitchenPace::save(db, {limit});
            report(QStringLiteral("pace figures, busy day, every venue"), measure(runs, [&] {
                       return static_cast<qint64>(
                           KitchenPace::dayFigures(db, made.busyEvening).size());
                   }),
                   5);
            // Same search and window as the earlier 240-minute line, so the gap between the two
            // figures is what the pace limit adds.
            report(QStringLiteral("alternative times with pace, 240 min"), measure(runs, [&] {
                       return static_cast<qint64>(
                           AlternativeTimes::search(db, settings, search, 240).size());
                   }),
                   100);
            KitchenPace::save(db, {});
        }

        // The waitlist of the busy evening at 7:30 PM: thirty walk-ins of 2 to 8 waiting in the
        // first venue, each given the table that frees up first for it in turn. They are taken
        // out again afterwards.
        {
            // All thirty parties are added in one transaction, which is not timed.
            Transaction adding(db);
            for (int party = 0; party < 30; ++party) {
                Waitlist::NewParty p;
                p.venueId = made.firstVenue;
                p.name = QStringLiteral("Bench %1").arg(party + 1);
                // Party sizes cycle from 2 to 8 (2 + party % 7) and quoted waits run from 15 to 44
                // minutes. Arrivals are 19:00 to 19:29, one a minute, all before the 19:30 the
                // list is read at.
                p.covers = 2 + party % 7;
                p.quotedMinutes = 15 + party;
                Waitlist::add(db, p, QDateTime(made.busyEvening, QTime(19, party)));
            }
            adding.commit();
            const QDateTime now(made.busyEvening, QTime(19, 30));
            report(QStringLiteral("waitlist, 30 parties with next free tables"), measure(runs, [&] {
                       return static_cast<qint64>(
                           Waitlist::waiting(db, made.firstVenue, now).size());
                   }),
                   30);
            // Deletes every waiting party in the book, not only the thirty added here.
            db.exec(QStringLiteral("DELETE FROM WaitingParty"));
        }

        // The drawn floor plan with every table on it, opened for the same reservation: its
        // shapes, its tables and one batched occupancy test.
        FloorPlan::placeNewTables(db);
        // The floor plan's request carries the same booking, evening, time, covers, dining minutes
        // and venue as the searches above.
        const AvailabilityRequest planRequest{beingMade,   made.busyEvening, QTime(19, 30),
                                              QStringLiteral("2"), 120, made.firstVenue,
                                              true,        QStringLiteral("Cover")};
        // A chooser window is built and destroyed on every call and never shown. The rows column
        // is the number of tables on its canvas.
        report(QStringLiteral("floor plan chooser opening, busy evening"), measure(runs, [&] {
                   frmVisualLayout2 chooser(db, planRequest);
                   return static_cast<qint64>(chooser.canvas()->tables().size());
               }),
               50);

        if (!parser.isSet(noNaiveOption)) {
            // The table-by-table search is timed like ours, with a warm-up, so the ratio line
            // compares like with like.
            const Timing naiveSearch = measure(runs, [&] {
                return static_cast<qint64>(naiveAvailableTables(db, request).size());
            });
            report(QStringLiteral("candidate search, table by table"), naiveSearch);
            // Tens of seconds a run at full size: one run, the cache already warm.
            QList<NaiveAlternative> naiveTimes;
            // A single run with no warm-up, so medianMs is simply that run's time.
            const Timing naiveAlternatives = measure(
                1,
                [&] {
                    naiveTimes = naiveAlternativeTimes(db, request, 240);
                    return static_cast<qint64>(naiveTimes.size());
                },
                false);
            report(QStringLiteral("alternative times 240 min, table by table"), naiveAlternatives);
            // Our alternative times are searched once more, outside any timing, to compare with
            // the naive list.
            const QList<AlternativeTimes::Found> ourTimes =
                AlternativeTimes::search(db, settings, search, 240);
            compare(QStringLiteral("alternative times"), timeKeys(ourTimes), timeKeys(naiveTimes));
            // Divides the naive figures by ours, wall-clock and processor time separately, with
            // ours floored at 0.001 ms so a zero median cannot divide by zero; 800 ms against 20
            // ms gives 40.0. The rows column is blank, and since the line bypasses report it gets
            // no baseline ratio. Only the alternative-times ratio is checked against the target of
            // 5.
            const auto ratio = [](const QString& what, const Timing& naive, const Timing& ours,
                                  bool withTarget) {
                const double wall = naive.medianMs / std::max(ours.medianMs, 0.001);
                const double cpu = naive.cpuMs / std::max(ours.cpuMs, 0.001);
                QString line = QStringLiteral("%1 %2 %3 %4")
                                   .arg(what, -46)
                                   .arg(wall, 10, 'f', 1)
                                   .arg(QString(), 8)
                                   .arg(cpu, 10, 'f', 1);
                if (withTarget)
                    line += QStringLiteral("   target >= 5: %1")
                                .arg(wall >= 5 ? QStringLiteral("held") : QStringLiteral("MISSED"));
                out() << line << Qt::endl;
            };
            ratio(QStringLiteral("ratio naive/ours, candidate search"), naiveSearch, candidates,
                  false);
            ratio(QStringLiteral("ratio naive/ours, alternative times"), naiveAlternatives,
                  alternatives, true);

            // The same table-at-a-time loop with today's single-table test: what batching
            // the occupancy test into one query gains on its own.
            NaiveRequest dateLed = request;
            // The same naive request with dateLedTest set. Both of its searches get a warm-up, and
            // its times are compared with ours like the naive ones.
            dateLed.dateLedTest = true;
            const Timing dateLedSearch = measure(runs, [&] {
                return static_cast<qint64>(naiveAvailableTables(db, dateLed).size());
            });
            report(QStringLiteral("candidate search, table by table, date-led"), dateLedSearch);
            QList<NaiveAlternative> dateLedTimes;
            const Timing dateLedAlternatives = measure(runs, [&] {
                dateLedTimes = naiveAlternativeTimes(db, dateLed, 240);
                return static_cast<qint64>(dateLedTimes.size());
            });
            report(QStringLiteral("alternative times, table by table, date-led"),
                   dateLedAlternatives);
            compare(QStringLiteral("alternative times (date-led)"), timeKeys(ourTimes),
                    timeKeys(dateLedTimes));
            ratio(QStringLiteral("ratio date-led/ours, alternative times"), dateLedAlternatives,
                  alternatives, false);
        }

        // A full run includes the same customer and guest lines that --customer-lines prints on
        // its own.
        timeCustomerLines(db, runs);
        timeGuestLines(db, runs);

        // The guest's record (visits, cancellations, no-shows) of the most faithful guest, and
        // the confirmation round of the busiest day.
        {
            // The customer with the most reservations, leaving out customer 1 as the import filter
            // does. With a tie, the query does not fix which customer is picked.
            const qint64 faithful =
                db.scalar(QStringLiteral("SELECT CustomerID FROM Reservation WHERE CustomerID <> 1 "
                                         "GROUP BY CustomerID ORDER BY count(*) DESC LIMIT 1"))
                    .toLongLong();
            report(QStringLiteral("guest's record, most reservations"),
                   measure(runs,
                           [&] {
                               // The rows column is visits plus no-shows from the record.
                               const GuestRecord record = GuestRecord::of(db, faithful);
                               return static_cast<qint64>(record.visits + record.noShows);
                           }),
                   5);
            // The rows column is the number of entries the confirmation round loads for the
            // busiest day.
            report(QStringLiteral("confirmation round, busiest day"),
                   measure(runs,
                           [&] {
                               return static_cast<qint64>(
                                   ConfirmationRound::load(db, made.busiestDay).size());
                           }),
                   50);
        }

        // The printed day's list and a regular's history, as their commands build the text.
        report(
            QStringLiteral("daily list text, busiest day, all venues"),
            measure(runs,
                    [&] {
                        // The rows column counts the "\n---" separators in the text, or 0 when no
                        // text is built.
                        const std::optional<QString> text = PrintedDocuments::displayedReservations(
                            db, busiest, QStringLiteral("All Venues"));
                        return static_cast<qint64>(text ? text->count(QStringLiteral("\n---")) : 0);
                    }),
            300);
        // The same query as for the guest's record, run again for the customer history.
        const qint64 regular =
            db.scalar(QStringLiteral("SELECT CustomerID FROM Reservation WHERE CustomerID <> 1 "
                                     "GROUP BY CustomerID ORDER BY count(*) DESC LIMIT 1"))
                .toLongLong();
        report(QStringLiteral("customer history, most reservations"),
               measure(runs,
                       [&] {
                           // The caption and the reservations text are built only so their time is
                           // counted; their results are thrown away.
                           CustomerHistory::caption(db, regular);
                           const auto rows = CustomerHistory::rows(db, regular);
                           CustomerHistory::reservationsText(db, regular);
                           return static_cast<qint64>(rows.size());
                       }),
               100);

        timeExports();

        // Start-up without the window: open the file on a new connection, read the lists
        // the main window fills, build the day sheet of today for the first venue.
        db.close();
        // The first venue only, on the book's today, the whole day, without cancelled bookings.
        const DaySheetFilter firstSheet{made.firstVenue, made.today, QStringLiteral("All Day"),
                                        false};
        report(QStringLiteral("open + first day sheet"),
               measure(runs,
                       [&] {
                           // Each run opens the book afresh through location, steps through every
                           // venue row, reads the cover name and builds the day sheet. The
                           // connection closes when opened goes out of scope at the end of the
                           // call.
                           Database opened;
                           QString openError;
                           if (!opened.open(location, &openError))
                               throw DbError(openError, QString());
                           QSqlQuery venuesQuery = opened.exec(
                               QStringLiteral("SELECT ID, Name FROM Venue ORDER BY ID"));
                           while (venuesQuery.next()) {
                           }
                           opened.scalar(QStringLiteral("SELECT CoverName FROM Settings"));
                           return refreshDaySheet(opened, firstSheet);
                       }),
               300);

        // The file's own work: the server checks its pages and reclaims space itself.
        if (onServer) {
            // A server run ends here. The book check and compaction below work on the file at
            // path.
            note(QStringLiteral("book check and compaction: the file's alone"));
            return failures == 0 ? 0 : 1;
        }

        // The check after start-up: the whole book read on a connection of its own in a
        // worker thread while this thread goes on handling events; a 10 ms timer stands in
        // for the window, and the longest gap between its ticks is what staff would feel.
        {
            std::vector<double> checkMs;
            std::vector<double> checkCpuMs;
            std::vector<double> pauseMs;
            qint64 problems = 0;
            // Each run uses a new check, event loop and timer. The tick handler records the
            // longest time since the previous tick, or since the start for the first tick. With a
            // 10 ms interval, a tick arriving 85 ms after the last one records 85.
            for (int i = 0; i < runs; ++i) {
                BackgroundBookCheck check;
                QEventLoop loop;
                QTimer ticks;
                ticks.setInterval(10);
                QElapsedTimer sinceTick;
                double longest = 0;
                QObject::connect(&ticks, &QTimer::timeout, [&] {
                    longest =
                        std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
                    sinceTick.restart();
                });
                QObject::connect(&check, &BackgroundBookCheck::finished, &loop,
                                 [&](const BookCheck::Result& result) {
                                     // Counts the problems found, plus one if the file is not a
                                     // book at all. The value from the last run becomes the rows
                                     // column.
                                     problems = result.problems.size() + (result.isBook ? 0 : 1);
                                     loop.quit();
                                 });
                // The stopwatch spans the whole check, until finished quits the loop. Its
                // processor time is this thread's only, not the worker's.
                const Stopwatch watch;
                sinceTick.start();
                ticks.start();
                check.start(path);
                loop.exec();
                checkMs.push_back(watch.wallMs());
                checkCpuMs.push_back(watch.cpuMs());
                pauseMs.push_back(longest);
            }
            report(QStringLiteral("book check in the background"),
                   {median(checkMs), problems, median(checkCpuMs)});
            report(QStringLiteral("longest pause of the window during the check"),
                   {median(pauseMs), 0, 0}, 100);

            // A save made while the check reads: it waits for the check's read lock.
            Database saving;
            // A second connection to the same file, opened by path, so the save runs alongside the
            // worker's read.
            if (!saving.open(path, &error))
                throw DbError(error, QString());
            BackgroundBookCheck check;
            QEventLoop loop;
            QObject::connect(&check, &BackgroundBookCheck::finished, &loop, &QEventLoop::quit);
            check.start(path);
            QThread::msleep(50); // let the worker take its read lock first
            // Starts after the pause, so only the save's wait and write are timed. A DbError from
            // the save is noted and counted as a failure instead of ending the bench.
            const Stopwatch save;
            try {
                // The column is set to itself: no value changes, but the statement is still a
                // write.
                saving.change(QStringLiteral("UPDATE Settings SET CoverName = CoverName"));
                report(QStringLiteral("one save during the check"),
                       {save.wallMs(), 1, save.cpuMs()});
            } catch (const DbError& busy) {
                note(QStringLiteral("a save during the check failed: ") + busy.message());
                ++failures;
            }
            // Waits for the check to finish before check and loop go out of scope at the end of
            // the block.
            loop.exec();
        }

        // Compaction of the whole file: each run first frees some pages, as deleting a few
        // old customers with their reservations would.
        std::vector<double> compactMs;
        std::vector<double> compactCpuMs;
        // At most three compactions, each rewriting the whole file; fewer when runs is below 3.
        const int compactRuns = std::min(runs, 3);
        qint64 reservationsLeft = 0;
        for (int i = 0; i < compactRuns; ++i) {
            // compactAndClose leaves the book closed, so each run opens it again first.
            if (!db.open(path, &error))
                throw DbError(error, QString());
            {
                Transaction transaction(db);
                // Run i deletes days 7i to 7i+6 after the first day, the end date excluded: run 0
                // deletes days 0 to 6, run 1 days 7 to 13. Each compaction so has freshly freed
                // pages. Table links are deleted before their reservations, in one transaction.
                const QVariantList range{
                    DateFormats::MakeIntDate(size.firstDay.addDays(i * 7)),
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
            // The compaction line's rows column: the reservations left after the last run's
            // deletion.
            reservationsLeft =
                db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong();
            // Only the compaction is timed, not the deletion before it.
            const Stopwatch compaction;
            if (!db.compactAndClose()) {
                note(QStringLiteral("compaction failed"));
                ++failures;
            }
            compactMs.push_back(compaction.wallMs());
            compactCpuMs.push_back(compaction.cpuMs());
        }
        report(QStringLiteral("compaction"),
               {median(compactMs), reservationsLeft, median(compactCpuMs)}, 5000);
    } catch (const DbError& failure) {
        // A DbError from anywhere in the try block, the exports and imports included, prints its
        // message and statement and exits with status 1. The temporary folder is still removed,
        // and a throwaway server database dropped, as main returns.
        std::fprintf(stderr, "database failure: %s\n%s\n", qPrintable(failure.message()),
                     qPrintable(failure.statement()));
        return 1;
    }
    // Status 0 only when no comparison differed, the save during the check succeeded, and every
    // compaction succeeded.
    return failures == 0 ? 0 : 1;
}
