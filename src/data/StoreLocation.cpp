/*
 * Builds file and server locations and turns a location into the words a message names the store
 * by.
 */
#include "data/StoreLocation.h"

namespace mesalto {

// Kind stays File and port keeps its default.
StoreLocation StoreLocation::file(const QString& path) {
    StoreLocation location;
    location.filePath = path;
    return location;
}

StoreLocation StoreLocation::server(const QString& host, int port, const QString& database,
                                    const QString& user) {
    StoreLocation location;
    location.kind = Kind::Server;
    location.host = host;
    location.port = port;
    location.database = database;
    location.user = user;
    return location;
}

QString StoreLocation::describe() const {
    if (!isServer())
        return filePath;
    const QString where =
        host.isEmpty()         ? QStringLiteral("this computer")
        : host.startsWith(u'/') ? QStringLiteral("this computer (socket folder %1)").arg(host)
                                : QStringLiteral("host ") + host;
    // The first arg fills %1 and %2, the second fills %3: database res, an empty host and port
    // 5433 give "database res on this computer, port 5433".
    return QStringLiteral("database %1 on %2, port %3").arg(database, where).arg(port);
}

} // namespace mesalto
