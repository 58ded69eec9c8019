#include "data/BookCheck.h"

#include "data/Database.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace mesalto {

namespace BookCheck {

namespace {

constexpr int SqliteInterrupt = 9;

// The connection of the check that gives way, while it reads.
std::mutex g_yieldingMutex;
sqlite3* g_yielding = nullptr;
std::atomic<bool> g_interrupted{false};

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

// Registers the connection for yieldToWriters() while the check reads.
class Yielding {
public:
    explicit Yielding(sqlite3* handle) {
        const std::lock_guard lock(g_yieldingMutex);
        g_yielding = handle;
        g_interrupted = false;
    }
    ~Yielding() {
        const std::lock_guard lock(g_yieldingMutex);
        g_yielding = nullptr;
    }
    Yielding(const Yielding&) = delete;
    Yielding& operator=(const Yielding&) = delete;
};

QVariant scalar(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

// The lines of PRAGMA quick_check that are not "ok"; nullopt when the check was stopped to
// let a change through.
std::optional<QStringList> quickCheck(QSqlDatabase& db) {
    QStringList problems;
    QSqlQuery check(db);
    check.setForwardOnly(true);
    const bool ran = check.exec(QStringLiteral("PRAGMA quick_check"));
    while (ran && check.next()) {
        const QString line = check.value(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    if (check.lastError().isValid()) {
        if ((Database::nativeCode(check.lastError()) & 0xff) == SqliteInterrupt || g_interrupted)
            return std::nullopt;
        problems << check.lastError().text();
    }
    return problems;
}

Result inspectOpen(QSqlDatabase& db, bool yieldToWriters) {
    Result result;
    const QVariant applicationId = scalar(db, QStringLiteral("PRAGMA application_id"));
    if (!applicationId.isValid()) {
        // Not even the header could be read.
        result.problems << db.lastError().text();
        return result;
    }
    if (applicationId.toInt() == Database::ApplicationId)
        result.isBook = true;
    else if (applicationId.toInt() == 0)
        // Books from before the mark was set are known by their tables.
        result.isBook =
            scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                      "AND name IN ('Reservation', 'ReservationStatus', "
                                      "'Settings')"))
                .toInt() == 3;
    if (!result.isBook)
        return result;
    result.newer =
        scalar(db, QStringLiteral("PRAGMA user_version")).toInt() > Database::SchemaVersion;

    if (!yieldToWriters) {
        result.problems = quickCheck(db).value_or(QStringList{});
        return result;
    }
    // A reading check holds off every change to the book until it ends, which on a large
    // book takes seconds: it stops for any change that waits, and starts again once no
    // change has waited for a second.
    for (;;) {
        std::optional<QStringList> problems;
        {
            const Yielding yielding(handleOf(db));
            problems = quickCheck(db);
        }
        if (problems) {
            result.problems = *problems;
            return result;
        }
        do {
            g_interrupted = false;
            QThread::msleep(1000);
        } while (g_interrupted);
    }
}

} // namespace

Result inspect(const QString& filePath, bool yieldToWriters) {
    if (!QFileInfo(filePath).isFile())
        return {};
    const QString name =
        QStringLiteral("mesalto-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Result result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(filePath);
        // Read-only: the file being checked (a backup chosen for restoring, say) is never
        // changed by looking at it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open())
            result = inspectOpen(db, yieldToWriters);
        else
            result.problems << db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

void yieldToWriters() {
    const std::lock_guard lock(g_yieldingMutex);
    g_interrupted = true; // also keeps a check that gave way from starting again too soon
    if (g_yielding)
        sqlite3_interrupt(g_yielding);
}

} // namespace BookCheck

BackgroundBookCheck::BackgroundBookCheck(QObject* parent)
    : QObject(parent) {
    qRegisterMetaType<BookCheck::Result>();
}

BackgroundBookCheck::~BackgroundBookCheck() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundBookCheck::isRunning() const {
    return m_thread && m_thread->isRunning();
}

void BackgroundBookCheck::start(const QString& filePath) {
    if (isRunning())
        return;
    delete m_thread;
    m_thread = QThread::create([this, filePath] {
        const BookCheck::Result result = BookCheck::inspect(filePath, true);
        // Queued: the receiver lives in the thread that started the check.
        QMetaObject::invokeMethod(
            this, [this, result] { Q_EMIT finished(result); }, Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("book check"));
    m_thread->start(QThread::LowPriority);
}

} // namespace mesalto
