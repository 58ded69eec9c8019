#pragma once

#include "data/StoreLocation.h"

#include <QString>

namespace mesalto {

// A backup of a book on a PostgreSQL server: pg_dump in its custom format (read back by
// pg_restore). No password is passed: pg_dump, like the program, reads the user's ~/.pgpass
// or logs in over the Unix socket.
namespace ServerDump {

// The pg_dump to run: the newest of Debian's versioned client folders, else the one on PATH.
// Empty when none is installed.
QString program();

// Dumps the book at location into file (which is overwritten). True when pg_dump ended well
// and the file holds a custom-format dump; otherwise reason tells what went wrong.
bool write(const StoreLocation& location, const QString& file, QString* reason = nullptr);

} // namespace ServerDump
} // namespace mesalto
