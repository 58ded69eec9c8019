#include "data/Database.h"

#include "data/BookCheck.h"
#include "data/ChangeLogSchema.h"
#include "data/LoginName.h"
#include "data/PrivateFiles.h"
#include "data/ReservationFigures.h"
#include "data/SearchFolding.h"
#include "data/ServerSearchFolding.h"
#include "data/ServerWire.h"
#include "data/SqliteBinding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>
#include <QUuid>

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

// The schema files are compiled into the core library; a static library must register
// its resources itself.
static void registerResources() {
    Q_INIT_RESOURCE(resources);
}

namespace mesalto {

namespace {

// How long a statement waits for a lock held elsewhere (another copy of the program, or the
// background check, which gives way at once) before it fails busy.
constexpr int BusyWaitMs = 2000;
constexpr int BusyStepMs = 10;

int waitWhileBusy(void*, int attempt) {
    BookCheck::yieldToWriters();
    if (attempt * BusyStepMs >= BusyWaitMs)
        return 0;
    sqlite3_sleep(BusyStepMs);
    return 1;
}

// Watches the statements that wait for the server's answer. One that gets none within its
// bound has its connection cut (the socket shut down), so that libpq gives up at once: a
// server that has stopped answering cannot hold a terminal for longer than the bound. One of
// the main thread that waits longer than Database::SlowAnswerMs is told to the slow-answer
// hook (a busy cursor), and its end too.
class AnswerWatch {
public:
    using Clock = std::chrono::steady_clock;

    static AnswerWatch& instance() {
        static AnswerWatch watch;
        return watch;
    }
    // Starts watching a call: the socket is cut at boundMs (0: never), the hook told at
    // slowMs (0: never). The token ends the watch.
    quint64 arm(int socket, int boundMs, int slowMs) {
        const std::lock_guard lock(m_mutex);
        const quint64 token = m_next++;
        const auto now = Clock::now();
        m_entries[token] = {
            socket,
            boundMs > 0 ? now + std::chrono::milliseconds(boundMs) : Clock::time_point::max(),
            slowMs > 0 ? now + std::chrono::milliseconds(slowMs) : Clock::time_point::max(), false,
            false};
        m_wake.notify_all();
        return token;
    }
    // Ends a watch, on the thread that armed it: a slow call is told to the hook as ended.
    // True when the connection was cut for want of an answer.
    bool disarm(quint64 token) {
        const std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(token);
        if (found == m_entries.end())
            return false;
        const bool cut = found->second.cut;
        if (found->second.slow && m_hook)
            m_hook(false);
        m_entries.erase(found);
        return cut;
    }
    Database::SlowAnswerHook setHook(Database::SlowAnswerHook hook) {
        const std::lock_guard lock(m_mutex);
        std::swap(hook, m_hook);
        return hook;
    }
    bool hasHook() {
        const std::lock_guard lock(m_mutex);
        return bool(m_hook);
    }

private:
    struct Entry {
        int socket;
        Clock::time_point deadline;
        Clock::time_point slowAt;
        bool cut;
        bool slow;
    };
    AnswerWatch()
        : m_thread([this] { run(); }) {}
    ~AnswerWatch() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void run() {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            auto next = Clock::time_point::max();
            for (const auto& [token, entry] : m_entries) {
                if (!entry.cut)
                    next = std::min(next, entry.deadline);
                if (!entry.slow)
                    next = std::min(next, entry.slowAt);
            }
            if (next == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
            const auto now = Clock::now();
            for (auto& [token, entry] : m_entries) {
                if (!entry.cut && entry.deadline <= now) {
                    ::shutdown(entry.socket, SHUT_RDWR);
                    entry.cut = true;
                }
                // The thread that armed the watch is waiting inside the call, and cannot leave
                // it (disarm) while this holds the lock: the hook acts for it.
                if (!entry.slow && entry.slowAt <= now) {
                    entry.slow = true;
                    if (m_hook)
                        m_hook(true);
                }
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<quint64, Entry> m_entries;
    quint64 m_next = 1;
    bool m_stopping = false;
    Database::SlowAnswerHook m_hook;
    std::thread m_thread;
};

std::mutex g_boundsMutex;
Database::WaitBounds g_bounds;

PGconn* pgConnection(const QSqlDriver* driver) {
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // Qt names the type after the struct behind libpq's typedef.
    if (!handle.isValid() || (qstrcmp(handle.metaType().name(), "pg_conn*") != 0 &&
                              qstrcmp(handle.metaType().name(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// SQLSTATEs of a transaction the server refused because of another terminal's: it may run
// again and succeed.
bool refusedByAnother(const DbError& failure) {
    return failure.sqlState() == QLatin1String("40001") ||
           failure.sqlState() == QLatin1String("40P01");
}

constexpr int RetryAttempts = 4;

// A short random wait before trying again, longer with each attempt, so that two terminals
// refused together do not meet again at once.
void pauseBeforeRetry(int attempt) {
    thread_local std::minstd_rand random(std::random_device{}());
    std::uniform_int_distribution<int> spread(10, 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(spread(random) * attempt));
}

QString readResource(const QString& path) {
    registerResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("missing resource ") + path, QString());
    return QString::fromUtf8(file.readAll());
}

// Statements of a script file: split at ';' ending a line where the statement is complete
// (a trigger's body holds several), comments dropped.
QStringList splitScript(const QString& script) {
    QStringList statements;
    QString current;
    const QStringList lines = script.split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';') && sqlite3_complete(current.toUtf8().constData()) != 0) {
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// search_fold(text): the stored, searchable form of a name (see foldedForSearch). The
// triggers that keep CustomerSearchName current call it on every write of a name.
void searchFold(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const QByteArray folded = foldedForSearch(QString::fromUtf8(text, bytes)).toUtf8();
    // An empty name stays an empty text, never NULL: NULL would stop it matching an empty
    // search.
    sqlite3_result_text(context, folded.isNull() ? "" : folded.constData(),
                        static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// phone_digits(text): the digits of a phone number alone, so that a number is found however it
// was written ("020 7946-0123", "(020) 79460123"). NULL gives an empty text.
void phoneDigits(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    QByteArray digits;
    digits.reserve(bytes);
    for (int i = 0; text != nullptr && i < bytes; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits += text[i];
    }
    sqlite3_result_text(context, digits.constData(), static_cast<int>(digits.size()),
                        SQLITE_TRANSIENT);
}

sqlite3* nativeHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.metaType().name(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// change_staff() and its kin: who writes through this connection, for the change log's
// triggers (ChangeLogSchema).
template <QByteArray Database::ChangeContext::*Member>
void changeText(sqlite3_context* context, int /*argc*/, sqlite3_value** /*argv*/) {
    const auto* change = static_cast<const Database::ChangeContext*>(sqlite3_user_data(context));
    const QByteArray& text = change->*Member;
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void changeStep(sqlite3_context* context, int /*argc*/, sqlite3_value** /*argv*/) {
    const auto* change = static_cast<const Database::ChangeContext*>(sqlite3_user_data(context));
    sqlite3_result_int64(context, change->step);
}

// Functions the book's schema relies on; without them a write to a customer's name or to a
// reservation fails.
bool registerFunctions(const QSqlDatabase& db, Database::ChangeContext* change) {
    sqlite3* handle = nativeHandle(db);
    if (handle == nullptr)
        return false;
    using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
    const std::pair<const char*, Function> contextFunctions[] = {
        {"change_staff", &changeText<&Database::ChangeContext::staffText>},
        {"change_terminal", &changeText<&Database::ChangeContext::terminalText>},
        {"change_session", &changeText<&Database::ChangeContext::sessionText>},
        {"change_action", &changeText<&Database::ChangeContext::actionText>},
        {"change_step", &changeStep},
    };
    for (const auto& [name, function] : contextFunctions)
        if (sqlite3_create_function(handle, name, 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, change,
                                    function, nullptr, nullptr) != SQLITE_OK)
            return false;
    return ChangeLogSchema::registerLoggedSwitch(handle) &&
           sqlite3_create_function(handle, "search_fold", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   &searchFold, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "phone_digits", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   &phoneDigits, nullptr, nullptr) == SQLITE_OK;
}

class SqliteRow final : public Database::ScanRow {
public:
    explicit SqliteRow(sqlite3_stmt* statement)
        : m_statement(statement) {}
    bool isNull(int column) const override {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QByteArrayView utf8(int column) const override {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt* m_statement;
};

} // namespace

Database::Database()
    : m_connectionName(QStringLiteral("mesalto-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    m_change.staff = loginName();
    m_change.terminal = QSysInfo::machineHostName();
    m_change.staffText = m_change.staff.toUtf8();
    m_change.terminalText = m_change.terminal.toUtf8();
    m_change.sessionText = QByteArray("");
    m_change.actionText = QByteArray("");
}

void Database::setChangeAuthor(const QString& staff, const QString& terminal) {
    m_change.staff = staff;
    m_change.terminal = terminal;
    m_change.staffText = staff.toUtf8();
    m_change.terminalText = terminal.toUtf8();
    if (isOpen() && isServer())
        applyChangeContext();
}

void Database::setChangeAction(const QString& action) {
    m_change.action = action;
    m_change.actionText = action.toUtf8();
    if (isOpen() && isServer())
        exec(QStringLiteral("SELECT set_config('mesalto.action', ?, false)"), {action});
}

// A server reads who writes from the session's settings; a file from the context itself.
void Database::applyChangeContext() {
    exec(QStringLiteral("SELECT set_config('mesalto.session', ?, false), "
                        "set_config('mesalto.staff', ?, false), "
                        "set_config('mesalto.terminal', ?, false), "
                        "set_config('mesalto.action', ?, false)"),
         {m_change.session, m_change.staff, m_change.terminal, m_change.action});
}

void Database::countStep() {
    if (m_sqlite && sqlite3_get_autocommit(m_sqlite) != 0)
        ++m_change.step;
}

Database::~Database() {
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const {
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

QSqlDatabase Database::prepareConnection(const QString& driver) {
    close();
    if (QSqlDatabase::contains(m_connectionName)) {
        if (QSqlDatabase::database(m_connectionName, false).driverName() == driver)
            return QSqlDatabase::database(m_connectionName, false);
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    return QSqlDatabase::addDatabase(driver, m_connectionName);
}

bool Database::openConnection(const QString& filePath, QString* error) {
    QSqlDatabase db = prepareConnection(QStringLiteral("QSQLITE"));
    db.setDatabaseName(filePath);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    m_change.session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_change.sessionText = m_change.session.toUtf8();
    if (!registerFunctions(db, &m_change)) {
        if (error)
            *error = QStringLiteral("the database engine refused the search functions");
        db.close();
        return false;
    }
    m_location = StoreLocation::file(filePath);
    m_dialect = &SqlDialect::sqlite();
    m_sqlite = nativeHandle(db);
    applyPragmas();
    return true;
}

bool Database::openServerConnection(const StoreLocation& location, QString* error) {
    QSqlDatabase db = prepareConnection(QStringLiteral("QPSQL"));
    if (!db.isValid()) {
        if (error)
            *error = QStringLiteral("%1: the PostgreSQL driver of Qt (libqt6sql6-psql) is not "
                                    "installed")
                         .arg(location.describe());
        return false;
    }
    // No password is ever given here: libpq reads ~/.pgpass, or the server trusts the
    // user's Unix-socket login.
    db.setHostName(location.host);
    db.setPort(location.port);
    db.setDatabaseName(location.database);
    db.setUserName(location.user);
    // Keepalives find a server that has vanished from the network while nothing is asked.
    db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=mesalto;"
                                        "keepalives=1;keepalives_idle=10;"
                                        "keepalives_interval=3;keepalives_count=3"));
    m_cut = false;
    if (!db.open()) {
        if (error) {
            const QString reason = db.lastError().databaseText().trimmed();
            *error = location.describe() + QStringLiteral(": ") +
                     (reason.isEmpty() ? db.lastError().text() : reason);
        }
        db.close();
        return false;
    }
    m_location = location;
    m_dialect = &SqlDialect::postgres();
    ++m_generation;
    m_bounded = false;
    m_change.session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_change.sessionText = m_change.session.toUtf8();
    try {
        applySessionSettings();
        applyChangeContext();
    } catch (const DbError& failure) {
        if (error)
            *error = location.describe() + QStringLiteral(": ") + failure.message();
        close();
        return false;
    }
    return true;
}

// The server works in this computer's time zone, so that a row's SubmittedDate reads as the
// file's would; its notices about statements that had nothing to do stay unsent.
void Database::applySessionSettings() {
    const int version =
        scalar(QStringLiteral("SELECT current_setting('server_version_num')")).toString().toInt();
    if (version < 150000)
        throw DbError(QStringLiteral("the server runs PostgreSQL %1; Mesalto needs version 15 "
                                     "or later")
                          .arg(version / 10000),
                      QString());
    if (scalar(QStringLiteral("SELECT current_setting('server_encoding')")).toString() !=
        QLatin1String("UTF8"))
        throw DbError(QStringLiteral("the database does not use the UTF8 encoding"), QString());
    exec(QStringLiteral("SELECT set_config('client_min_messages', 'warning', false)"));
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!zone.isEmpty() &&
        scalar(QStringLiteral("SELECT count(*) FROM pg_timezone_names WHERE name = ?"), {zone})
                .toInt() > 0)
        exec(QStringLiteral("SELECT set_config('TimeZone', ?, false)"), {zone});
}

void Database::setWaitBounds(const WaitBounds& bounds) {
    const std::lock_guard lock(g_boundsMutex);
    g_bounds = bounds;
}

Database::SlowAnswerHook Database::setSlowAnswerHook(SlowAnswerHook hook) {
    return AnswerWatch::instance().setHook(std::move(hook));
}

Database::WaitBounds Database::waitBounds() {
    const std::lock_guard lock(g_boundsMutex);
    return g_bounds;
}

void Database::applyWaitBounds(bool bounded) {
    if (!isServer())
        return;
    const WaitBounds bounds = waitBounds();
    m_bounded = bounded;
    exec(QStringLiteral("SELECT set_config('statement_timeout', ?, false), "
                        "set_config('lock_timeout', ?, false)"),
         {QString::number(bounded ? bounds.statementMs : 0),
          QString::number(bounded ? bounds.lockMs : 0)});
}

Database::LongWork::LongWork(Database& db)
    : m_db(db) {
    if (m_db.isServer() && m_db.m_bounded && !m_db.connectionLost()) {
        m_db.applyWaitBounds(false);
        m_lifted = true;
    }
}

Database::LongWork::~LongWork() {
    if (!m_lifted || !m_db.isOpen())
        return;
    try {
        if (m_db.connectionLost())
            m_db.m_bounded = true; // taken again with the connection
        else
            m_db.applyWaitBounds(true);
    } catch (const DbError&) {
        m_db.m_bounded = true;
    }
}

bool Database::connectionLost() const {
    if (!isServer())
        return false;
    if (m_cut)
        return true;
    const QSqlDatabase db = connection();
    if (!db.isOpen())
        return false; // closed on purpose, not lost
    PGconn* handle = pgConnection(db.driver());
    if (handle == nullptr)
        return false;
    if (PQstatus(handle) == CONNECTION_BAD)
        return true;
    // libpq learns of a server that closed the connection (a restart, a terminated session)
    // only when it next reads; the socket tells at once, without reading what is waiting on
    // it (the driver reads the notifications from it).
    const int socket = PQsocket(handle);
    if (socket < 0)
        return false;
    pollfd watch{socket, POLLRDHUP, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void Database::reopenIfLost(std::source_location where) {
    if (m_inTransaction || !connectionLost())
        return;
    const bool bounded = m_bounded;
    const StoreLocation location = m_location;
    // The same terminal goes on: its changes keep their session, so its undo history stands.
    const QString session = m_change.session;
    QString error;
    if (!openServerConnection(location, &error)) {
        m_cut = true; // still lost: tried again at the next statement
        throw DbError(error, QStringLiteral("(connect)"), where)
            .withEngineDetail(QStringLiteral("08001"), error);
    }
    m_change.session = session;
    m_change.sessionText = session.toUtf8();
    applyChangeContext();
    applyWaitBounds(bounded);
}

// On the server every call waits at most the answer bound. Outside a transaction a call is
// tried again where that cannot do anything twice: a statement the server refused for a
// deadlock or a serialisation failure (it changed nothing), and a read or the start of a
// transaction that found the connection lost (on a connection opened again).
void Database::guarded(const QString& sql, std::source_location where,
                       const std::function<void()>& call) {
    if (!isServer()) {
        call();
        return;
    }
    // The connection is handing on a pass's rows: they come off it first, to go on from memory.
    if (m_reading) {
        m_reading->keepRest();
        m_reading = nullptr;
    }
    for (int attempt = 1;; ++attempt) {
        reopenIfLost(where);
        const bool outside = !m_inTransaction;
        PGconn* handle = pgConnection(connection().driver());
        const int socket = handle ? PQsocket(handle) : -1;
        const int boundMs = m_bounded && socket >= 0 ? waitBounds().answerMs : 0;
        // Only the main thread (the windows') shows that it waits.
        const QCoreApplication* application = QCoreApplication::instance();
        const int slowMs = application && QThread::currentThread() == application->thread() &&
                                   AnswerWatch::instance().hasHook()
                               ? SlowAnswerMs
                               : 0;
        const quint64 token =
            boundMs > 0 || slowMs > 0 ? AnswerWatch::instance().arm(socket, boundMs, slowMs) : 0;
        bool watching = token != 0;
        // Ends the watch once, however the call ends; true when it cut the connection.
        const auto endWatch = [&] {
            const bool cut = watching && AnswerWatch::instance().disarm(token);
            watching = false;
            return cut;
        };
        const auto endWatchOnAnyWayOut = qScopeGuard([&] { endWatch(); });
        try {
            call();
            if (endWatch())
                m_cut = true; // answered just as the bound ran out
            return;
        } catch (const DbError& failure) {
            if (endWatch()) {
                m_cut = true;
                const QString reason = QStringLiteral("the server did not answer within %1 s")
                                           .arg(boundMs / 1000.0, 0, 'f', 1);
                throw DbError(reason, sql, where).withEngineDetail(QStringLiteral("57014"), reason);
            }
            // A connection the server ended (a restart, an administrator) is given up even
            // before libpq has seen it close.
            const QString state = failure.sqlState();
            if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P0")))
                m_cut = true;
            if (!outside || attempt >= RetryAttempts)
                throw;
            if (refusedByAnother(failure)) {
                pauseBeforeRetry(attempt);
                continue;
            }
            const bool harmless = !failure.isWrite() || sql == QLatin1String("BEGIN");
            if (attempt == 1 && harmless && connectionLost())
                continue;
            throw;
        }
    }
}

void Database::applyPragmas() {
    QSqlQuery query(connection());
    query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (sqlite3* handle = nativeHandle(connection()))
        sqlite3_busy_handler(handle, waitWhileBusy, nullptr);
    query.exec(QStringLiteral("PRAGMA cache_size = -32000"));
}

bool Database::refuse(OpenFailure failure, const QString& reason, QString* error) {
    m_openFailure = failure;
    if (error)
        *error = reason;
    close();
    return false;
}

bool Database::open(const QString& filePath, QString* error) {
    m_openFailure = OpenFailure::None;
    // SQLite would silently create a missing file; a missing book is an error here.
    if (!QFileInfo(filePath).isFile())
        return refuse(OpenFailure::Missing, QStringLiteral("file not found"), error);
    if (!openConnection(filePath, error)) {
        m_openFailure = OpenFailure::Unreadable;
        return false;
    }
    return admitOpenedBook(error);
}

bool Database::open(const StoreLocation& location, QString* error) {
    if (!location.isServer())
        return open(location.filePath, error);
    m_openFailure = OpenFailure::None;
    if (!openServerConnection(location, error)) {
        m_openFailure = OpenFailure::Unreachable;
        return false;
    }
    // An upgrade may take longer than any statement afterwards: the bounds come after it.
    if (!admitOpenedBook(error))
        return false;
    try {
        applyWaitBounds(true);
    } catch (const DbError& failure) {
        return refuse(OpenFailure::Unreachable,
                      location.describe() + QStringLiteral(": ") + failure.message(), error);
    }
    return true;
}

void Database::close() {
    m_inTransaction = false;
    m_cut = false;
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    m_sqlite = nullptr;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
}

namespace {
// A failed statement as DbError, with what the engine says of it: its result code on a file,
// the server's SQLSTATE on a server (a code of another kind, never read as the file's).
DbError errorOf(const QSqlError& error, const QString& sql, std::source_location where, bool server,
                bool broken = false) {
    if (!server)
        return DbError(error.text(), sql, where, Database::nativeCode(error))
            .withEngineDetail(QString(), error.databaseText());
    DbError failure(error.text(), sql, where);
    // A connection that broke has no SQLSTATE; it is told by the kind of error, or by libpq's
    // state of the connection.
    const QString state =
        error.nativeErrorCode().isEmpty() && (error.type() == QSqlError::ConnectionError || broken)
            ? QStringLiteral("08006")
            : error.nativeErrorCode();
    return failure.withEngineDetail(state, error.databaseText());
}

// MESALTO_TRACE_SQL=1 writes every failing statement to the debug output (development only).
[[noreturn]] void fail(const QSqlQuery& query, const QString& sql, std::source_location where) {
    static const bool trace = qEnvironmentVariableIsSet("MESALTO_TRACE_SQL");
    if (trace)
        qDebug("failed: %s\n  %s", qPrintable(query.lastError().text()), qPrintable(sql));
    PGconn* handle = pgConnection(query.driver());
    throw errorOf(query.lastError(), sql, where,
                  query.driver()->dbmsType() == QSqlDriver::PostgreSQL,
                  handle != nullptr && PQstatus(handle) == CONNECTION_BAD);
}
} // namespace

namespace {
// Runs one statement on query, prepared with its values bound in order.
void run(QSqlQuery& query, bool server, const QString& sql, const QVariantList& values,
         std::source_location where) {
    if (values.isEmpty() && server) {
        // The server prepares only queries and row changes, not schema statements; without
        // values there is nothing to prepare for.
        if (!query.exec(sql))
            fail(query, sql, where);
        return;
    }
    if (!query.prepare(sql))
        fail(query, sql, where);
    for (const QVariant& value : values)
        // Yes/no columns hold 0 and 1 on both stores; the server takes no bool for them.
        query.addBindValue(value.typeId() == QMetaType::Bool ? QVariant(value.toInt()) : value);
    if (!query.exec())
        fail(query, sql, where);
}
} // namespace

QSqlQuery Database::exec(const QString& sql, const QVariantList& values,
                         std::source_location where) {
    countStep();
    QSqlQuery query;
    guarded(sql, where, [&] {
        query = QSqlQuery(connection());
        // The server's driver streams a forward-only result row by row and drops what is left
        // of it as soon as the next statement runs on the connection; callers read one result
        // while they run others, so on the server the rows are fetched whole.
        query.setForwardOnly(!isServer());
        run(query, isServer(), sql, values, where);
    });
    return query;
}

QVariant Database::scalar(const QString& sql, const QVariantList& values,
                          std::source_location where) {
    QSqlQuery query = exec(sql, values, where);
    if (!query.next())
        return {};
    return query.value(0);
}

qint64 Database::insert(const QString& sql, const QVariantList& values,
                        std::source_location where) {
    if (isServer()) {
        QSqlQuery query = exec(dialect().insertReturningId(sql), values, where);
        return query.next() ? query.value(0).toLongLong() : 0;
    }
    QSqlQuery query = exec(sql, values, where);
    return query.lastInsertId().toLongLong();
}

int Database::change(const QString& sql, const QVariantList& values, std::source_location where) {
    QSqlQuery query = exec(sql, values, where);
    return query.numRowsAffected();
}

void Database::scan(const QString& sql, const QVariantList& values,
                    const std::function<void(const ScanRow&)>& onRow, std::source_location where) {
    sqlite3* connectionHandle = nativeHandle(connection());
    if (!connectionHandle) {
        // The server: row by row as they come (onRow runs no statement of its own). The wait
        // for the first row is watched and may be tried again; rows once handed on are not.
        std::optional<ServerRows> rows;
        bool more = false;
        guarded(sql, where, [&] {
            rows.reset();
            rows.emplace(pgConnection(connection().driver()), sql, values, where);
            more = rows->next();
        });
        m_reading = &*rows;
        const auto readingDone = qScopeGuard([this] { m_reading = nullptr; });
        while (more) {
            onRow(*rows);
            more = rows->next();
        }
        return;
    }
    countStep();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connectionHandle, text.constData(), static_cast<int>(text.size()),
                           &prepared, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(connectionHandle)), sql, where,
                      sqlite3_extended_errcode(connectionHandle));
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared,
                                                                               sqlite3_finalize);
    for (int i = 0; i < values.size(); ++i)
        bindSqliteValue(prepared, i + 1, values.at(i));
    const SqliteRow row(prepared);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(prepared)) == SQLITE_ROW)
        onRow(row);
    if (step != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(connectionHandle)), sql, where,
                      sqlite3_extended_errcode(connectionHandle));
}

void Database::copyIn(const QString& table, const QStringList& columns, const QByteArray& rows,
                      std::source_location where) {
    const QString sql = QStringLiteral("COPY %1 (%2) FROM STDIN")
                            .arg(table, columns.join(QStringLiteral(", ")));
    guarded(sql, where,
            [&] { ServerWire::copyIn(pgConnection(connection().driver()), sql, rows, where); });
}

void Database::runResource(const QString& path, std::source_location where) {
    runScript(readResource(path), where);
}

void Database::runScript(const QString& script, std::source_location where) {
    if (isServer()) {
        // The server takes a whole script at once (and keeps a function's body whole).
        guarded(script, where, [&] {
            QSqlQuery query(connection());
            if (!query.exec(script))
                fail(query, script, where);
        });
        return;
    }
    const QStringList statements = splitScript(script);
    for (const QString& statement : statements) {
        QSqlQuery query(connection());
        if (!query.exec(statement))
            throw errorOf(query.lastError(), statement, where, false);
    }
}

namespace {
DbError connectionError(const QSqlDatabase& db, const QString& sql, std::source_location where,
                        bool server) {
    PGconn* handle = pgConnection(db.driver());
    return errorOf(db.lastError(), sql, where, server,
                   handle != nullptr && PQstatus(handle) == CONNECTION_BAD);
}
} // namespace

void Database::beginTransaction(std::source_location where) {
    ++m_change.step;
    guarded(QStringLiteral("BEGIN"), where, [&] {
        if (!connection().transaction())
            throw connectionError(connection(), QStringLiteral("BEGIN"), where, isServer());
    });
    m_inTransaction = true;
}

void Database::commit(std::source_location where) {
    // Whatever the answer, the transaction is over: the server ends one whose commit fails.
    struct Ended {
        bool& inTransaction;
        ~Ended() { inTransaction = false; }
    } ended{m_inTransaction};
    guarded(QStringLiteral("COMMIT"), where, [&] {
        if (!connection().commit())
            throw connectionError(connection(), QStringLiteral("COMMIT"), where, isServer());
    });
}

void Database::rollback() {
    m_inTransaction = false;
    if (!isServer()) {
        connection().rollback();
        return;
    }
    // A connection that is lost has no transaction left to end; one that does not answer is
    // cut like any statement.
    try {
        if (connectionLost())
            return;
        guarded(QStringLiteral("ROLLBACK"), std::source_location::current(),
                [&] { connection().rollback(); });
    } catch (const DbError&) {
    }
}

bool Database::retryAfterRefusal(const DbError& failure, int attempt) {
    if (!isServer() || m_inTransaction || attempt >= RetryAttempts || !refusedByAnother(failure))
        return false;
    pauseBeforeRetry(attempt);
    return true;
}

bool Database::compactAndClose() {
    if (!isOpen())
        return false;
    // The change log keeps its stored number of days; what is older goes now.
    try {
        ChangeLogSchema::dropExpired(*this);
    } catch (const DbError&) {
        // Kept for the next close: nothing is lost by keeping it longer.
    }
    // A copy left by an interrupted close of an earlier release is of no use any more.
    if (isServer()) {
        close();
        return true;
    }
    const QString stale = QFileInfo(filePath()).absolutePath() + QStringLiteral("/db.tmp");
    if (QFileInfo::exists(stale))
        QFile::remove(stale);
    bool ok = true;
    try {
        // VACUUM rebuilds the file in place under SQLite's journal: a crash leaves the old
        // or the new book, never a broken one, and a book another copy of the program is
        // using is left alone (the statement fails busy).
        // A damaged book is not rebuilt: VACUUM could carry the damage into every page or
        // drop rows it cannot read, and the file is what a repair would start from.
        if (scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong() > 0) {
            if (quickCheck().isEmpty())
                exec(QStringLiteral("VACUUM"));
            else
                ok = false;
        }
    } catch (const DbError&) {
        ok = false;
    }
    close();
    return ok;
}

QStringList Database::quickCheck() {
    QStringList problems;
    if (isServer())
        return problems;
    try {
        QSqlQuery rows = exec(QStringLiteral("PRAGMA quick_check"));
        while (rows.next()) {
            const QString line = rows.value(0).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
    } catch (const DbError& failure) {
        // A page too damaged to read at all stops the check itself.
        problems << failure.message();
    }
    return problems;
}

int Database::nativeCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : 0;
}

Transaction::Transaction(Database& db, std::source_location where)
    : m_db(db) {
    m_db.beginTransaction(where);
}

Transaction::~Transaction() {
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit() {
    m_db.commit();
    m_done = true;
}

} // namespace mesalto
