/*
 * Runs a timed load of several simulated terminals against one book, then checks what the book
 * holds. Each Terminal opens its own Database and runs each operation once untimed. It then draws
 * weighted random operations until a shared deadline, timing each one and keeping in m_told how
 * every booking it was told was stored should now stand. LoadRun::run starts the terminals as
 * threads, or as child processes of this same program that enter through runTerminalProcess and
 * write their TerminalResult as text lines, which readResult parses back. Once all terminals have
 * finished, run merges the latencies into percentiles and checks the book against the told
 * bookings and itself.
 */
#include "LoadRun.h"

#include "availability/CandidateSearch.h"
#include "availability/TableAssignment.h"
#include "customers/CustomerSearch.h"
#include "customers/frmCustomerSearch.h"
#include "data/Database.h"
#include "data/ReservationFigures.h"
#include "data/StoredSettings.h"
#include "reservations/Cancellation.h"
#include "reservations/Completion.h"
#include "reservations/DaySheet.h"
#include "reservations/ReservationEntry.h"
#include "reservations/StatusCommands.h"
#include "timekeeping/ServicePeriods.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace mesalto::bench {

namespace {

// What a host does, and how often, out of every hundred actions in a busy service.
enum Operation {
    DaySheetRefresh,
    CandidateSearchOp,
    Booking,
    StatusChange,
    CustomerSearchOp,
    TableMove,
    CancellationOp,
    // Not an operation but the number of them: it sizes Weights, Names and the latency arrays, and
    // an enumerator's position is its index into all three.
    OperationCount
};
// The weights sum to 100, so a roll from 0 to 99 lands on one operation; a day sheet refresh is
// drawn about 30 times in a hundred.
constexpr std::array<int, OperationCount> Weights{30, 18, 16, 12, 10, 8, 6};
const std::array<const char*, OperationCount> Names{
    "day sheet refresh", "candidate search", "booking with tables", "status change",
    "customer search",   "move of tables",   "cancellation"};

// Every search, booking and move in the load spans this many minutes, so a move searches for the
// same span the booking was made with.
constexpr int DiningMinutes = 120;

// A booking a terminal was told was stored, as it should now stand.
struct Told {
    // The id of the Reservation row; status and tables follow this terminal's own later changes,
    // so that at the end they can be compared with what the book holds.
    qint64 id = 0;
    int status = StatusCommands::NotYetArrived;
    QSet<qint64> tables;
};

// One terminal's outcome, filled during run and, in process mode, carried to the parent through
// writeResult and readResult.
struct TerminalResult {
    // Milliseconds per timed call, one vector per Operation; the untimed warm-up calls add nothing
    // here.
    std::array<std::vector<double>, OperationCount> latencies;
    int refusedTables = 0; // another terminal was first
    int busy = 0;          // a wait on another terminal ran out and reached the user
    QStringList failures;  // any other failure that reached the user
    std::vector<Told> told;
};

// Expects a vector sorted ascending and returns the value at the one-based rank ceil(share ×
// size): for ten values, 0.95 gives rank 10, the largest, and 0.5 gives rank 5. An empty vector
// gives 0.
double percentile(std::vector<double>& sorted, double share) {
    if (sorted.empty())
        return 0;
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    // A rank of 0, from a share of 0, is clamped to the first value, and the min keeps a share
    // above 1 inside the vector.
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// One simulated host: it owns its random stream, its result and its record of told bookings. The
// Database it works on is opened inside run, on the thread or process that calls it.
class Terminal {
public:
    Terminal(const LoadRun& plan, const StoreLocation& book, int number,
             const QList<qint64>& venues)
        : m_plan(plan)
        , m_book(book)
        , m_venues(venues)
        , m_random(plan.seed * 7919 + static_cast<quint64>(number)) {}

    TerminalResult run(std::chrono::steady_clock::time_point until) {
        Database db;
        QString error;
        if (!db.open(m_book, &error)) {
            m_result.failures << QStringLiteral("cannot open the book: ") + error;
            return std::move(m_result);
        }
        StoredSettings settings(m_plan.settingsFolder);
        // With the weights as they stand, total is 100 and pick yields 0 to 99.
        const int total = std::accumulate(Weights.begin(), Weights.end(), 0);
        std::uniform_int_distribution<int> pick(0, total - 1);
        // At a set pace each terminal acts at moments of its own, as hosts do: the gaps are
        // drawn at random around the pace (a Poisson stream), not ticks shared by every
        // terminal, which would have them all start their operation in the same instant.
        std::exponential_distribution<double> gapSeconds(m_plan.pace > 0 ? m_plan.pace : 1.0);
        // Turns a drawn gap in seconds into steady_clock ticks; at a pace of 2, gaps average 0.5
        // s.
        const auto gap = [&] {
            return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(gapSeconds(m_random)));
        };
        // A failure that reaches the user: a wait on another terminal that ran out, or any other.
        const auto attempt = [&](int operation) {
            // Only DbError is caught. A write refused as busy is counted apart; any other database
            // failure is kept with the operation's name. Warm-up failures count the same way.
            try {
                act(db, settings, static_cast<Operation>(operation));
            } catch (const DbError& failure) {
                if (failure.writeRefusal() == DbError::WriteRefusal::Busy)
                    ++m_result.busy;
                else
                    m_result.failures << QString::fromLatin1(Names[operation]) +
                                             QStringLiteral(": ") + failure.message();
            }
        };
        // A terminal in service has long been open: its connection's first use of each kind of
        // operation (the server compiles the trigger functions and loads its catalogue for a
        // new session, a few hundred milliseconds at the first booking) is done before the
        // clock starts, as the bench's other lines run once untimed first.
        for (int operation = 0; operation < OperationCount; ++operation)
            attempt(operation);
        // The schedule advances from the previous target, not from when the operation ended. A
        // slow operation therefore does not push later ones back: sleep_until returns at once for
        // a past target, and the terminal catches up. The first timed operation also waits one
        // drawn gap, so paced terminals do not all start together.
        auto next = std::chrono::steady_clock::now();
        if (m_plan.pace > 0) {
            next += gap();
            std::this_thread::sleep_until(next);
        }
        while (std::chrono::steady_clock::now() < until) {
            // Subtracting weights in order picks the operation: a roll of 50 passes refresh
            // (50−30=20) and candidate search (20−18=2), then 2 < 16 selects Booking.
            int roll = pick(m_random);
            int operation = 0;
            while (roll >= Weights[operation])
                roll -= Weights[operation++];
            QElapsedTimer watch;
            watch.start();
            attempt(operation);
            // nsecsElapsed divided by 1e6 gives fractional milliseconds; the time includes
            // catching and recording a DbError.
            m_result.latencies[operation].push_back(static_cast<double>(watch.nsecsElapsed()) /
                                                    1e6);
            if (m_plan.pace > 0) {
                next += gap();
                std::this_thread::sleep_until(next);
            }
        }
        // Told bookings are handed over in ascending id, the map's order.
        for (const auto& [id, told] : m_told)
            m_result.told.push_back(told);
        return std::move(m_result);
    }

private:
    // Uniform over firstDay and the days−1 days after it; days of zero or less still gives
    // firstDay.
    QDate someDay() {
        return m_plan.firstDay.addDays(
            std::uniform_int_distribution<int>(0, std::max(0, m_plan.days - 1))(m_random));
    }
    QTime someTime() {
        // Lunch and dinner starts on the quarter hour.
        static const std::array<int, 14> starts{
            12 * 60, 12 * 60 + 15, 12 * 60 + 30, 13 * 60, 13 * 60 + 30, 18 * 60, 18 * 60 + 30,
            19 * 60, 19 * 60 + 15, 19 * 60 + 30, 20 * 60, 20 * 60 + 30, 21 * 60, 21 * 60 + 15};
        // One of the fourteen listed starts, each equally likely.
        const int minutes =
            starts[std::uniform_int_distribution<size_t>(0, starts.size() - 1)(m_random)];
        return QTime(minutes / 60, minutes % 60);
    }
    qint64 someVenue() {
        // Uniform over the venues read from the book; an empty list leaves no valid range for the
        // distribution.
        return m_venues.at(
            std::uniform_int_distribution<qsizetype>(0, m_venues.size() - 1)(m_random));
    }
    TableSearch searchFor(qint64 reservationId, const QDate& date, const QTime& time,
                          qint64 venue) {
        TableSearch search;
        search.reservationId = reservationId;
        search.date = date;
        search.time = time;
        // Covers are drawn from 2 to 4 and passed as text.
        search.covers = QString::number(std::uniform_int_distribution<int>(2, 4)(m_random));
        search.diningMinutes = DiningMinutes;
        search.venueId = venue;
        // A start before 16:00 searches lunch, any later one dinner: 13:30 is lunch, 18:00 dinner.
        search.period = time.hour() < 16 ? ServicePeriods::Lunch : ServicePeriods::Dinner;
        return search;
    }
    // One of the single tables offered, as a host picks one: any of the first few.
    std::optional<TableAssignment::PickedTable> pickTable(const TableList& offered) {
        // Combinations and tables already marked Reserved are skipped. Of the rest, one of the
        // first three in the offered order is chosen, so with five singles the fourth and fifth
        // are never picked.
        QList<TableAssignment::PickedTable> singles;
        for (const AvailableTable& table : offered)
            if (!table.isCombination() && !table.Reserved)
                singles.append({table.ID, table.Name});
        if (singles.isEmpty())
            return std::nullopt;
        const qsizetype within = std::min<qsizetype>(singles.size(), 3);
        return singles.at(std::uniform_int_distribution<qsizetype>(0, within - 1)(m_random));
    }
    // Returns a pointer into m_told that stays valid as bookings are added, since std::map nodes
    // do not move; std::advance walks the map, so the cost grows with the count told.
    Told* someTold() {
        if (m_told.empty())
            return nullptr;
        auto it = m_told.begin();
        std::advance(it, std::uniform_int_distribution<size_t>(0, m_told.size() - 1)(m_random));
        return &it->second;
    }
    // Tables the call reports as released no longer belong to the booking: each leaves the
    // expected set and counts as a refusal.
    void forgetReleased(Told& told, const QList<TableAssignment::PickedTable>& released) {
        for (const TableAssignment::PickedTable& table : released)
            told.tables.remove(table.id);
        m_result.refusedTables += int(released.size());
    }

    // Runs one operation with random arguments. The operations that need an earlier booking do
    // nothing until this terminal has been told of one; a DbError passes on to attempt.
    void act(Database& db, const StoredSettings& settings, Operation operation) {
        switch (operation) {
        case DaySheetRefresh:
            DaySheet::load(db, {-1, someDay(), QStringLiteral("All Day"), false}, {});
            return;
        case CandidateSearchOp:
            // Reservation id 0 and the result dropped: only the search's time counts.
            GetAvailableTables(db, settings, searchFor(0, someDay(), someTime(), someVenue()));
            return;
        case Booking:
            book(db, settings);
            return;
        case StatusChange:
            if (Told* told = someTold()) {
                // A cancelled booking is left as it is, so its expected status stays Cancelled.
                if (told->status == StatusCommands::Cancelled)
                    return;
                static const std::array<int, 3> statuses{
                    StatusCommands::Confirmed, StatusCommands::Arrived, StatusCommands::Seated};
                const int status = statuses[std::uniform_int_distribution<size_t>(0, 2)(m_random)];
                // The expected status changes only after setStatus returns; if it throws, Told
                // keeps the old status.
                forgetReleased(*told, StatusCommands::setStatus(db, told->id, status));
                told->status = status;
            }
            return;
        case CustomerSearchOp: {
            static const std::array<const char*, 8> typed{"sm",  "jo",    "mar", "lee",
                                                          "ann", "brown", "o'b", "kel"};
            // What the search window waits for on a keystroke: its first screen of matches
            // (the rest is filled in behind it, between keystrokes) and the rows in sight.
            const CustomerSearch customers(db);
            const std::vector<qint64> firstScreen = customers.searchSlice(
                QString::fromUtf8(
                    typed[std::uniform_int_distribution<size_t>(0, typed.size() - 1)(m_random)]),
                0, frmCustomerSearch::FirstScreen);
            // Rows are fetched for at most the first 40 ids of the first screen.
            customers.rowsFor(std::vector<qint64>(
                firstScreen.begin(),
                firstScreen.begin() + std::min<ptrdiff_t>(ptrdiff_t(firstScreen.size()), 40)));
            return;
        }
        case TableMove:
            if (Told* told = someTold())
                move(db, settings, *told);
            return;
        case CancellationOp:
            if (Told* told = someTold()) {
                // Cancels whatever status the booking has; from then on its tables are no longer
                // compared at the end.
                StatusCommands::cancel(db, told->id);
                told->status = StatusCommands::Cancelled;
            }
            return;
        case OperationCount:
            return;
        }
    }

    // As the entry screen makes one: the row being made, a table from the chooser, then the
    // completed booking. A table taken meanwhile by another terminal is a refusal; the
    // booking being made is then given up.
    void book(Database& db, const StoredSettings& settings) {
        const QDate date = someDay();
        const QTime time = someTime();
        const qint64 venue = someVenue();
        const QDateTime from = ReservationEntry::startOf(date, time);
        // The row exists in StatusBeingMade before any table is chosen, and its id goes into the
        // search.
        const qint64 id = ReservationEntry::CreateNewReservation(
            db, 1, venue, from, ReservationEntry::endOf(from, DiningMinutes),
            ReservationEntry::StatusBeingMade);
        try {
            const auto table =
                pickTable(GetAvailableTables(db, settings, searchFor(id, date, time, venue)));
            if (!table) {
                // No free single table: the half-made row is cancelled so that it is not left
                // being made.
                Cancellation::cancel(db, id, true);
                return;
            }
            // replaceAllOrNone stores the picked table only if none is refused; a refusal counts
            // once and the booking is given up.
            const TableAssignment::Result assigned = TableAssignment::replaceAllOrNone(
                db, id, {date, time, DiningMinutes, venue}, {*table});
            if (!assigned.refused.isEmpty()) {
                ++m_result.refusedTables;
                Cancellation::cancel(db, id, true);
                return;
            }
            Completion::Input input;
            input.reservationId = id;
            input.date = date;
            input.time = time;
            input.minutes = DiningMinutes;
            // Tables that complete reports as released are dropped from the expected set by
            // forgetReleased.
            const QList<TableAssignment::PickedTable> released = Completion::complete(db, input);
            Told told{id, StatusCommands::NotYetArrived, {table->id}};
            forgetReleased(told, released);
            // The booking is recorded as told stored only after completion has succeeded.
            m_told.emplace(id, told);
        } catch (const DbError&) {
            // As the entry screen does when its save fails: the booking being made is given
            // up (the host tries again), so that it holds no table.
            try {
                // A failure of this cancel is swallowed so that the original error is rethrown and
                // counted by attempt.
                Cancellation::cancel(db, id, true);
            } catch (const DbError&) {
            }
            throw;
        }
    }

    void move(Database& db, const StoredSettings& settings, Told& told) {
        // A cancelled booking is not moved, which keeps its expected tables out of the final
        // check.
        if (told.status == StatusCommands::Cancelled)
            return;
        // The start and venue are read back from the book, so the move searches at the booking's
        // stored start.
        QSqlQuery row = db.exec(QStringLiteral("SELECT ReservationDate, VenueID FROM Reservation "
                                               "WHERE ID = ?"),
                                {told.id});
        if (!row.next())
            return;
        // Only the first 19 characters are parsed, cutting anything after the seconds; a value
        // that does not parse ends the move without a change.
        const QDateTime start = QDateTime::fromString(row.value(0).toString().left(19),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const qint64 venue = row.value(1).toLongLong();
        // Releases the query before the search issues further statements on the same connection.
        row.finish();
        if (!start.isValid())
            return;
        const auto table = pickTable(GetAvailableTables(
            db, settings, searchFor(told.id, start.date(), start.time(), venue)));
        if (!table)
            return;
        // replace may store only part of the pick: the expected tables become exactly those
        // stored, and each refused one counts.
        const TableAssignment::Result moved = TableAssignment::replace(
            db, told.id, {start.date(), start.time(), DiningMinutes, venue}, {*table});
        told.tables.clear();
        for (const TableAssignment::PickedTable& stored : moved.stored)
            told.tables.insert(stored.id);
        m_result.refusedTables += int(moved.refused.size());
    }

    const LoadRun& m_plan;
    StoreLocation m_book;
    QList<qint64> m_venues;
    std::mt19937_64 m_random;
    TerminalResult m_result;
    std::map<qint64, Told> m_told;
};

// Ordered by ID, so a random index names the same venue in every process and thread.
QList<qint64> venuesOf(Database& db) {
    QList<qint64> venues;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT ID FROM Venue ORDER BY ID"));
    while (rows.next())
        venues << rows.value(0).toLongLong();
    return venues;
}

// A terminal process's result as lines of text, and back.
void writeResult(const TerminalResult& result, QTextStream& out) {
    // Each operation gets a line, "latencies <op>" followed by values with four decimals, even
    // when it was never timed.
    for (int op = 0; op < OperationCount; ++op) {
        out << "latencies " << op;
        for (const double ms : result.latencies[op])
            out << ' ' << QString::number(ms, 'f', 4);
        out << '\n';
    }
    out << "refused " << result.refusedTables << '\n' << "busy " << result.busy << '\n';
    for (const QString& failure : result.failures)
        out << "failure " << QString(failure).replace(u'\n', u' ') << '\n';
    for (const Told& told : result.told) {
        QStringList tables;
        for (const qint64 table : told.tables)
            tables << QString::number(table);
        // "told <id> <status> <tables joined by commas>"; with no tables the line ends in a space,
        // which readResult sees as three words.
        out << "told " << told.id << ' ' << told.status << ' ' << tables.join(u',') << '\n';
    }
    out.flush();
}

TerminalResult readResult(const QString& text) {
    TerminalResult result;
    // Each line is read by its first word. Unknown kinds, wrong word counts and an out-of-range
    // operation index are skipped.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString kind = line.section(u' ', 0, 0);
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (kind == QLatin1String("latencies") && words.size() >= 2) {
            const int op = words.at(1).toInt();
            if (op < 0 || op >= OperationCount)
                continue;
            for (qsizetype i = 2; i < words.size(); ++i)
                result.latencies[op].push_back(words.at(i).toDouble());
        } else if (kind == QLatin1String("refused") && words.size() == 2) {
            result.refusedTables = words.at(1).toInt();
        } else if (kind == QLatin1String("busy") && words.size() == 2) {
            result.busy = words.at(1).toInt();
        } else if (kind == QLatin1String("failure")) {
            // mid(8) drops "failure " and keeps the rest with its spaces.
            result.failures << line.mid(8);
        } else if (kind == QLatin1String("told") && words.size() >= 3) {
            Told told{words.at(1).toLongLong(), words.at(2).toInt(), {}};
            if (words.size() > 3)
                for (const QString& table : words.at(3).split(u',', Qt::SkipEmptyParts))
                    told.tables.insert(table.toLongLong());
            result.told.push_back(told);
        }
    }
    return result;
}

// Until when, as the steady clock of this process, from a wall-clock time in ms.
std::chrono::steady_clock::time_point steadyAt(qint64 wallMs) {
    // Steady clocks of separate processes need not share an origin, so the deadline travels as
    // wall-clock ms and each process converts it against its own now.
    return std::chrono::steady_clock::now() +
           std::chrono::milliseconds(wallMs - QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// Returns 2 when the argument lacks exactly eight fields. It returns 1 when the book cannot open,
// after writing a failure line the parent reads back, and 0 once the result is written.
int LoadRun::runTerminalProcess(const QString& argument, QTextStream& out) {
    // terminal;book;until (wall-clock ms);pace;first day;days;seed;settings folder
    const QStringList parts = argument.split(u';');
    if (parts.size() != 8)
        return 2;
    LoadRun plan;
    plan.pace = parts.at(3).toDouble();
    plan.firstDay = QDate::fromString(parts.at(4), Qt::ISODate);
    plan.days = parts.at(5).toInt();
    plan.seed = parts.at(6).toULongLong();
    plan.settingsFolder = parts.at(7);
    // Always opened as a file: run starts processes only for a book that is not a server.
    const StoreLocation book = StoreLocation::file(parts.at(1));
    QList<qint64> venues;
    {
        // The venue list comes from a connection that closes before the terminal opens its own.
        Database db;
        QString error;
        if (!db.open(book, &error)) {
            out << "failure cannot open the book: " << error << '\n';
            return 1;
        }
        venues = venuesOf(db);
    }
    // plan outlives terminal.run, as Terminal keeps only a reference to it.
    Terminal terminal(plan, book, parts.at(0).toInt(), venues);
    writeResult(terminal.run(steadyAt(parts.at(2).toLongLong())), out);
    return 0;
}

bool LoadRun::run(const StoreLocation& book, QTextStream& out) const {
    Database db;
    QString error;
    if (!db.open(book, &error)) {
        out << "# load run: cannot open the book: " << error << Qt::endl;
        return false;
    }
    const QList<qint64> venues = venuesOf(db);
    // For a server book, processes is ignored and threads are used.
    const bool useProcesses = processes && !book.isServer();
    // Rows with ids above this maximum are the load's own, which bounds the double-booking and
    // being-made checks.
    const qint64 before =
        db.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) FROM Reservation")).toLongLong();

    out << "# load run: " << terminals << " terminals for " << seconds << " s, "
        << (pace > 0 ? QStringLiteral("%1 operations per second each").arg(pace)
                     : QStringLiteral("as fast as they can"))
        << ", on " << days << " days from " << firstDay.toString(Qt::ISODate)
        << (useProcesses ? ", each terminal a process" : ", each terminal a thread") << Qt::endl;

    // Each terminal writes only its own slot, so the threads need no lock.
    std::vector<TerminalResult> results(static_cast<size_t>(terminals));
    // A moment for every terminal process to start and open the book before the clock runs.
    const qint64 untilMs =
        QDateTime::currentMSecsSinceEpoch() + (useProcesses ? 1000 : 0) + seconds * 1000LL;
    // The machine's own share of every latency: how late a thread that sleeps 100 ms wakes,
    // measured beside the terminals for the whole run. On a virtual machine whose processors
    // are shared with others this is far from nothing, and each round trip to the book pays it.
    std::vector<double> lateness;
    // lateness is touched only by this thread until the join, so the later reading needs no lock.
    std::thread sleeper([&] {
        const auto end = steadyAt(untilMs);
        while (std::chrono::steady_clock::now() < end) {
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            lateness.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                          start)
                    .count() -
                100.0);
        }
    });
    if (useProcesses) {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int t = 0; t < terminals; ++t) {
            auto child = std::make_unique<QProcess>();
            // The child's stderr goes straight to this process's, so stdout carries only the
            // result lines.
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            const QStringList plan{QString::number(t),
                                   book.filePath,
                                   QString::number(untilMs),
                                   QString::number(pace),
                                   firstDay.toString(Qt::ISODate),
                                   QString::number(days),
                                   QString::number(seed),
                                   settingsFolder};
            // This same program is started with --load-terminal and the plan joined by semicolons,
            // in the field order runTerminalProcess reads.
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--load-terminal"), plan.join(u';')});
            children.push_back(std::move(child));
        }
        for (int t = 0; t < terminals; ++t) {
            QProcess& child = *children[static_cast<size_t>(t)];
            TerminalResult& result = results[static_cast<size_t>(t)];
            // Waits without a time limit. A crash or a failed start leaves only a failure for that
            // terminal; a nonzero exit still reads back whatever the child wrote.
            if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
                result.failures << QStringLiteral("terminal process %1 did not finish").arg(t);
                continue;
            }
            result = readResult(QString::fromUtf8(child.readAllStandardOutput()));
            if (child.exitCode() != 0)
                result.failures << QStringLiteral("terminal process %1 failed").arg(t);
        }
    } else {
        std::vector<std::thread> threads;
        const auto until = steadyAt(untilMs);
        for (int t = 0; t < terminals; ++t)
            threads.emplace_back([&, t] {
                Terminal terminal(*this, book, t, venues);
                results[static_cast<size_t>(t)] = terminal.run(until);
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    sleeper.join();

    // A negative field width pads on the right, so operation names line up left in 30 columns.
    out << QStringLiteral("%1 %2 %3 %4 %5 %6")
               .arg(QStringLiteral("load operation"), -30)
               .arg(QStringLiteral("count"), 8)
               .arg(QStringLiteral("median_ms"), 10)
               .arg(QStringLiteral("p95_ms"), 10)
               .arg(QStringLiteral("p99_ms"), 10)
               .arg(QStringLiteral("worst_ms"), 10)
        << Qt::endl;
    int refused = 0;
    int busy = 0;
    QStringList failures;
    for (int op = 0; op < OperationCount; ++op) {
        // All terminals' latencies for one operation are pooled and sorted, as percentile expects.
        std::vector<double> all;
        for (TerminalResult& result : results)
            all.insert(all.end(), result.latencies[op].begin(), result.latencies[op].end());
        std::sort(all.begin(), all.end());
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(QString::fromLatin1(Names[op]), -30)
                   .arg(all.size(), 8)
                   .arg(percentile(all, 0.5), 10, 'f', 2)
                   .arg(percentile(all, 0.95), 10, 'f', 2)
                   .arg(percentile(all, 0.99), 10, 'f', 2)
                   .arg(all.empty() ? 0.0 : all.back(), 10, 'f', 2)
            << Qt::endl;
    }
    // Each entry is elapsed minus 100 ms, so a sleep that woke on time reads near zero.
    std::sort(lateness.begin(), lateness.end());
    out << QStringLiteral("# the machine itself: a thread sleeping 100 ms beside the terminals "
                          "woke late by %1 ms (median), %2 ms (95th percentile), %3 ms (worst) "
                          "over %4 sleeps")
               .arg(percentile(lateness, 0.5), 0, 'f', 2)
               .arg(percentile(lateness, 0.95), 0, 'f', 2)
               .arg(lateness.empty() ? 0.0 : lateness.back(), 0, 'f', 2)
               .arg(lateness.size())
        << Qt::endl;
    for (const TerminalResult& result : results) {
        refused += result.refusedTables;
        busy += result.busy;
        failures += result.failures;
    }

    // Any two of the load's bookings, or one of them and an older one, holding one table at
    // overlapping times (each interval from its start to its last minute held).
    const int doubles =
        db.scalar(QStringLiteral(
                      "SELECT count(*) FROM ReservationTable a "
                      "JOIN ReservationTable b ON b.TableID = a.TableID AND b.ReservationID > "
                      "a.ReservationID "
                      "JOIN Reservation ra ON ra.ID = a.ReservationID "
                      "JOIN Reservation rb ON rb.ID = b.ReservationID "
                      "WHERE (a.ReservationID > ? OR b.ReservationID > ?) "
                      "AND ra.ReservationStatusID NOT IN (5, 6) AND rb.ReservationStatusID NOT IN "
                      "(5, 6) "
                      "AND ra.ReservationDate <= rb.ReservationToDate "
                      "AND rb.ReservationDate <= ra.ReservationToDate"),
                  {before, before})
            .toInt();
    int told = 0;
    int lost = 0;
    for (const TerminalResult& result : results) {
        for (const Told& booking : result.told) {
            ++told;
            const QVariant status = db.scalar(
                QStringLiteral("SELECT ReservationStatusID FROM Reservation WHERE ID = ?"),
                {booking.id});
            QSet<qint64> tables;
            QSqlQuery rows = db.exec(
                QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ?"),
                {booking.id});
            while (rows.next())
                tables.insert(rows.value(0).toLongLong());
            // Lost when the row is gone or its status differs, or, unless the booking is
            // cancelled, when its tables differ from the expected set.
            if (!status.isValid() || status.toInt() != booking.status ||
                (booking.status != StatusCommands::Cancelled && tables != booking.tables))
                ++lost;
        }
    }
    // Rows made during the load that are still in the being-made status.
    const int beingMade =
        db.scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID > ? AND "
                                 "ReservationStatusID = ?"),
                  {before, ReservationEntry::StatusBeingMade})
            .toInt();
    // firstDifference returning an empty string is taken as the running figures matching a fresh
    // count.
    const bool figures = ReservationFigures::firstDifference(db).isEmpty();

    out << "# refused table assignments (another terminal was first): " << refused << Qt::endl;
    out << "# bookings told stored: " << told << "; double booked: " << doubles
        << "; lost or changed: " << lost << "; left being made: " << beingMade
        << "; running figures " << (figures ? "equal a fresh count" : "DIFFER from a fresh count")
        << Qt::endl;
    out << "# waits on another terminal that ran out (\"busy\" shown): " << busy << Qt::endl;
    for (const QString& failure : std::as_const(failures).mid(0, 10))
        out << "# failure: " << failure << Qt::endl;
    if (failures.size() > 10)
        out << "# ... and " << failures.size() - 10 << " more failures" << Qt::endl;
    // Refused table assignments do not fail the run; every other check must hold.
    return doubles == 0 && lost == 0 && beingMade == 0 && figures && busy == 0 &&
           failures.isEmpty();
}

} // namespace mesalto::bench
