#pragma once

#include <QString>

namespace mesalto {

// The failure log (mesalto-errors.log in the data folder) for what the program puts right by
// itself but an administrator should be able to find later. The log's place is set once at
// start, by the failure reporting that owns the file.
namespace FailureLog {

void setFile(const QString& path);
QString file();

// Appends "---- <date and time>" and the text as one entry; false when no log is set or it
// cannot be written (nothing else depends on it).
bool append(const QString& text);

} // namespace FailureLog
} // namespace mesalto
