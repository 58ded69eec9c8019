#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace mesalto {

class Database;

// Tells when another terminal has changed the book, so that what is shown can be read again.
//
// On a file it asks SQLite every interval whether another connection has committed since
// (PRAGMA data_version); it cannot say what changed, so every date counts as touched. On a
// server it listens for the notification the book sends with each change of a reservation or
// its tables, naming the dates touched (the changes of this terminal's own connection are
// not reported).
class BookChanges : public QObject {
    Q_OBJECT
public:
    static constexpr int PollIntervalMs = 250;
    // The notification channel of the server book.
    static constexpr const char* Channel = "mesalto_book_changed";

    explicit BookChanges(Database& db, QObject* parent = nullptr);
    ~BookChanges() override;

    // Starts following the open book from its present state; again after the book was
    // replaced or reopened. Stops following a book opened before.
    void start();
    void stop();
    bool isFollowing() const { return m_following; }

    // On a file: looks at once instead of waiting for the next interval. On a server: looks
    // whether the connection was lost or opened again.
    void checkNow();

    // On a server: how often the connection is looked at (no question goes to the server).
    static constexpr int ConnectionWatchMs = 1000;
    // When changes stopped being heard (the connection to the server was lost); invalid while
    // they are.
    QDateTime lostSince() const { return m_lostSince; }

Q_SIGNALS:
    // Another terminal changed the book. dates: the reservation dates touched, or empty when
    // any date may have been.
    void changed(const QList<QDate>& dates);
    // The connection to the server was lost at since: other terminals' changes are not heard
    // until it is opened again (at the next statement any screen runs).
    void followingLost(const QDateTime& since);
    // The connection was opened again and changes are heard again (changed() follows, every
    // date touched, as some were missed).
    void followingRestored();

private:
    void notified(const QString& name, int source, const QVariant& payload);
    void subscribe();
    void watchConnection();
    qint64 dataVersion();

    Database& m_db;
    QTimer m_poll;
    qint64 m_version = -1;
    bool m_following = false;
    bool m_subscribed = false;
    int m_generation = 0;
    QDateTime m_lostSince;
};

// Many reservations written in one transaction (an import), on a server: from construction
// the notices each row would send stand aside, and finish() sends one notice that any date may
// have changed (a notice per row cost the server more than the row itself). Inside the
// caller's transaction, so a rollback brings the notices back and sends nothing. Nothing on a
// file, whose terminals notice any commit.
class BookChangesBulk {
public:
    explicit BookChangesBulk(Database& db);
    void finish();

private:
    Database& m_db;
    QStringList m_restore; // the statements bringing the triggers back
};

} // namespace mesalto
