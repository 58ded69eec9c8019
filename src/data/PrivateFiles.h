#pragma once

#include <QString>

namespace mesalto::PrivateFiles {

// Makes the folder (and any missing parents) and keeps it readable by its owner only.
bool makeFolder(const QString& path);
// Keeps an existing file readable and writable by its owner only.
void restrictFile(const QString& path);

// Makes the data written to a file, or to a folder's list of names, lasting.
bool sync(const QString& path);

// The PostgreSQL password file ($PGPASSFILE, else ~/.pgpass) when it is there and others may
// read it, which makes libpq pass over it; empty otherwise.
QString looselyReadablePgpass();

} // namespace mesalto::PrivateFiles
