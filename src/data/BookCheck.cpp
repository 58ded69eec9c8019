#include "data/BookCheck.h"

#include "data/Database.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace mesalto {

namespace BookCheck {

namespace {

QVariant scalar(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

Result inspectOpen(QSqlDatabase& db) {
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

    QSqlQuery check(db);
    check.setForwardOnly(true);
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        result.problems << check.lastError().text();
        return result;
    }
    while (check.next()) {
        const QString line = check.value(0).toString();
        if (line != QLatin1String("ok"))
            result.problems << line;
    }
    if (check.lastError().isValid())
        result.problems << check.lastError().text();
    return result;
}

} // namespace

Result inspect(const QString& filePath) {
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
            result = inspectOpen(db);
        else
            result.problems << db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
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
        const BookCheck::Result result = BookCheck::inspect(filePath);
        // Queued: the receiver lives in the thread that started the check.
        QMetaObject::invokeMethod(
            this, [this, result] { Q_EMIT finished(result); }, Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("book check"));
    m_thread->start(QThread::LowPriority);
}

} // namespace mesalto
