/*
 * Reaches the throwaway PostgreSQL cluster of a test run through one shared admin connection kept
 * under a fixed name for the whole process. Environment variables give host, port and user;
 * cluster turns them into a StoreLocation for any database name. freshDatabase creates a uniquely
 * named database and dropDatabase removes it, both through run, which ends the process when a
 * statement fails.
 */
#include "support/TestServer.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace mesalto::test::TestServer {

namespace {

const QString AdminConnection = QStringLiteral("mesalto-test-admin");

StoreLocation cluster(const QString& database) {
    bool ok = false;
    // An unset or non-numeric port leaves ok false, and the store's default port is used.
    const int port = qEnvironmentVariableIntValue("MESALTO_TEST_PGPORT", &ok);
    const QString user = qEnvironmentVariable("MESALTO_TEST_PGUSER", QStringLiteral("postgres"));
    return StoreLocation::server(qEnvironmentVariable("MESALTO_TEST_PGHOST"),
                                 ok ? port : StoreLocation::DefaultPort, database, user);
}

// One connection to the cluster's maintenance database for the whole test process.
QSqlDatabase admin() {
    // Later calls reuse the named connection and reopen it if it was closed.
    if (QSqlDatabase::contains(AdminConnection)) {
        QSqlDatabase db = QSqlDatabase::database(AdminConnection, false);
        if (!db.isOpen())
            db.open();
        return db;
    }
    const StoreLocation location = cluster(QStringLiteral("postgres"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), AdminConnection);
    db.setHostName(location.host);
    db.setPort(location.port);
    db.setDatabaseName(location.database);
    db.setUserName(location.user);
    // Without a timeout an unreachable host could stall available() and with it every test.
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    // Set only after a successful open; a failed open returns the closed connection, which
    // available() reads as no cluster.
    if (db.open())
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
    return db;
}

void run(const QString& statement) {
    QSqlQuery query(admin());
    if (!query.exec(statement))
        qFatal("test cluster: %s: %s", qPrintable(statement),
               qPrintable(query.lastError().text()));
}

// Database names are made here, never taken from outside; they need no quoting beyond this.
QString quoted(const QString& name) {
    // Doubles each inner quote and wraps the name, so its case survives into the SQL.
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

bool available() {
    // With no host set nothing is contacted at all.
    if (qEnvironmentVariableIsEmpty("MESALTO_TEST_PGHOST"))
        return false;
    return admin().isOpen();
}

bool required() {
    return qEnvironmentVariableIsSet("MESALTO_TEST_TOOLS_REQUIRED");
}

bool storeIsServer() {
    return qEnvironmentVariable("MESALTO_TEST_STORE") == QLatin1String("server");
}

StoreLocation freshDatabase() {
    if (!available())
        qFatal("no PostgreSQL test cluster answers (MESALTO_TEST_PGHOST)");
    // The process id and twelve hex digits of a fresh UUID keep names apart between parallel test
    // processes and within one.
    const QString name = QStringLiteral("mesalto_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    run(QStringLiteral("CREATE DATABASE %1").arg(quoted(name)));
    return cluster(name);
}

void dropDatabase(const StoreLocation& location) {
    // A file location, an empty name or a vanished cluster leaves nothing to drop.
    if (!location.isServer() || location.database.isEmpty() || !available())
        return;
    // FORCE ends the connections still open on the database, so the drop does not wait for them.
    run(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(location.database)));
}

} // namespace mesalto::test::TestServer
