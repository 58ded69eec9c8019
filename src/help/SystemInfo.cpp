/*
 * Finds a system information program by trying a fixed list in order of preference on the search
 * path, and starts the first one found in a detached process.
 */
#include "help/SystemInfo.h"

#include <QProcess>
#include <QStandardPaths>

namespace mesalto::SystemInfo {

QStringList knownPrograms() {
    return {QStringLiteral("hardinfo2"),           QStringLiteral("hardinfo"),
            QStringLiteral("kinfocenter"),         QStringLiteral("gnome-system-monitor"),
            QStringLiteral("mate-system-monitor"), QStringLiteral("xfce4-taskmanager")};
}

QString findProgram() {
    for (const QString& name : knownPrograms()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool start(const QString& program) {
    // An empty path returns false without trying to start anything; otherwise the program runs
    // without arguments and is not waited for.
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

} // namespace mesalto::SystemInfo
