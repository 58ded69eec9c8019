#pragma once

#include <QString>
#include <QStringList>

namespace mesalto::SystemInfo {

inline constexpr const char* Unavailable = "System Information Is Unavailable At This Time";

// System information programs we know, in the order they are preferred.
QStringList knownPrograms();
// The first known program found on the search path; empty when none is installed.
QString findProgram();
// Starts the program in its own process; false when it could not be started.
bool start(const QString& program);

} // namespace mesalto::SystemInfo
