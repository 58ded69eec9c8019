#pragma once

#include <QString>

namespace mesalto {

// Where the reservation book lives: a SQLite file, or a database on a PostgreSQL server.
// No password is part of it: libpq reads the user's ~/.pgpass, or the server lets the
// user in over its Unix socket.
struct StoreLocation {
    enum class Kind { File, Server };
    Kind kind = Kind::File;
    QString filePath;
    // A host name or address, or a Unix-socket folder (a text starting with "/"). Empty:
    // libpq's default socket folder.
    QString host;
    int port = 5432;
    QString database;
    QString user;

    static constexpr int DefaultPort = 5432;

    static StoreLocation file(const QString& path);
    static StoreLocation server(const QString& host, int port, const QString& database,
                                const QString& user);

    bool isServer() const { return kind == Kind::Server; }
    // The words a message names the store by: the file path, or for example
    // "database mesalto on host db1, port 5432".
    QString describe() const;

    bool operator==(const StoreLocation& other) const = default;
};

} // namespace mesalto
