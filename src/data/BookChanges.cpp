#include "data/BookChanges.h"

#include "data/Database.h"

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
        QSqlDriver* driver = m_db.connection().driver();
        m_subscribed = driver->subscribeToNotification(QString::fromLatin1(Channel));
        connect(driver, &QSqlDriver::notification, this,
                [this](const QString& name, QSqlDriver::NotificationSource source,
                       const QVariant& payload) { notified(name, int(source), payload); });
        return;
    }
    m_version = dataVersion();
    m_poll.start();
}

void BookChanges::stop() {
    m_poll.stop();
    if (m_subscribed && m_db.isOpen()) {
        QSqlDriver* driver = m_db.connection().driver();
        driver->unsubscribeFromNotification(QString::fromLatin1(Channel));
        disconnect(driver, nullptr, this, nullptr);
    }
    m_subscribed = false;
    m_following = false;
}

void BookChanges::checkNow() {
    if (!m_following || m_subscribed)
        return;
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

} // namespace mesalto
