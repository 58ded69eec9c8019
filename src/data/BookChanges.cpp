#include "data/BookChanges.h"

#include "data/Database.h"
#include "data/TriggersAside.h"

#include <QSqlDriver>

namespace mesalto {

BookChanges::BookChanges(Database& db, QObject* parent)
    : QObject(parent)
    , m_db(db) {
    m_poll.setInterval(PollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &BookChanges::checkNow);
}

BookChanges::~BookChanges() {
    stop();
}

void BookChanges::start() {
    stop();
    if (!m_db.isOpen())
        return;
    m_following = true;
    if (m_db.isServer()) {
        subscribe();
        m_poll.start(ConnectionWatchMs);
        return;
    }
    m_version = dataVersion();
    m_poll.start(PollIntervalMs);
}

void BookChanges::subscribe() {
    QSqlDriver* driver = m_db.connection().driver();
    m_generation = m_db.connectionGeneration();
    disconnect(driver, nullptr, this, nullptr);
    m_subscribed = driver->subscribeToNotification(QString::fromLatin1(Channel));
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString& name, QSqlDriver::NotificationSource source,
                   const QVariant& payload) { notified(name, int(source), payload); });
}

void BookChanges::stop() {
    m_poll.stop();
    if (m_subscribed && m_db.isOpen()) {
        QSqlDriver* driver = m_db.connection().driver();
        if (driver->subscribedToNotifications().contains(QString::fromLatin1(Channel)))
            driver->unsubscribeFromNotification(QString::fromLatin1(Channel));
        disconnect(driver, nullptr, this, nullptr);
    }
    m_subscribed = false;
    m_following = false;
    m_lostSince = {};
}

// A lost connection is noticed without asking the server; it is opened again by the next
// statement of any screen, after which the notifications are listened to again and every
// screen reads the book anew, as changes made meanwhile went unheard.
void BookChanges::watchConnection() {
    if (m_db.connectionLost()) {
        if (!m_lostSince.isValid()) {
            m_lostSince = QDateTime::currentDateTime();
            Q_EMIT followingLost(m_lostSince);
        }
        return;
    }
    if (!m_db.isOpen() || m_db.connectionGeneration() == m_generation)
        return;
    subscribe();
    const bool wasLost = m_lostSince.isValid();
    m_lostSince = {};
    if (wasLost)
        Q_EMIT followingRestored();
    Q_EMIT changed({});
}

void BookChanges::checkNow() {
    if (!m_following)
        return;
    if (m_db.isServer()) {
        watchConnection();
        return;
    }
    if (!m_db.isOpen()) {
        stop();
        return;
    }
    const qint64 version = dataVersion();
    if (version == m_version)
        return;
    m_version = version;
    Q_EMIT changed({});
}

qint64 BookChanges::dataVersion() {
    try {
        return m_db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    } catch (const DbError&) {
        // The file is busy this moment: look again at the next interval.
        return m_version;
    }
}

void BookChanges::notified(const QString& name, int source, const QVariant& payload) {
    if (name != QLatin1String(Channel) || source == int(QSqlDriver::SelfSource))
        return;
    QList<QDate> dates;
    const QStringList texts = payload.toString().split(u',', Qt::SkipEmptyParts);
    for (const QString& text : texts) {
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        if (date.isValid() && !dates.contains(date))
            dates << date;
    }
    // A payload that names no date (sent by hand, say) may have touched any.
    Q_EMIT changed(dates);
}

BookChangesBulk::BookChangesBulk(Database& db)
    : m_db(db) {
    if (!m_db.isServer())
        return;
    const std::pair<const char*, const char*> triggers[] = {
        {"book_changed_reservation", "Reservation"},
        {"book_changed_table", "ReservationTable"},
    };
    for (const auto& [trigger, table] : triggers) {
        const QString restore =
            putTriggerAside(m_db, QLatin1String(trigger), QLatin1String(table));
        if (!restore.isEmpty())
            m_restore.append(restore);
    }
}

void BookChangesBulk::finish() {
    if (!m_db.isServer())
        return;
    for (const QString& statement : std::as_const(m_restore))
        m_db.exec(statement);
    m_restore.clear();
    // A notice that names no date: every terminal reads again whatever it shows.
    m_db.exec(QStringLiteral("SELECT pg_notify(?, '')"), {QLatin1String(BookChanges::Channel)});
}

} // namespace mesalto
