/*
 * Sets owner-only modes on folders and files, forces a path's data to disk, and checks the
 * PostgreSQL password file's mode.
 */
#include "data/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mesalto::PrivateFiles {

bool makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    // Only the last folder gets 0700; parents made by mkpath keep the usual mode.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

void restrictFile(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool sync(const QString& path) {
    // Opened read-only so that a folder can be synced as well as a file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString looselyReadablePgpass() {
    QString path = qEnvironmentVariable("PGPASSFILE");
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/.pgpass");
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Any group or other bit counts, execute included.
    return (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 ? path : QString();
}

} // namespace mesalto::PrivateFiles
