/*
 * Holds the failure log's path under a mutex and appends dated entries to it, each as a single
 * write to a file opened for appending. Until setFile is given a path, append writes nothing and
 * returns false.
 */
#include "data/FailureLog.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>

#include <fcntl.h>
#include <unistd.h>

namespace mesalto::FailureLog {

namespace {

QMutex g_lock;
QString g_file;

} // namespace

void setFile(const QString& path) {
    const QMutexLocker locker(&g_lock);
    g_file = path;
}

QString file() {
    const QMutexLocker locker(&g_lock);
    return g_file;
}

bool append(const QString& text) {
    // Copied out under the lock, which is not held during the file work.
    const QString path = file();
    if (path.isEmpty())
        return false;
    // Owner-only, as the failure reporting creates it; appended whole so that entries of two
    // processes never interleave.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray entry = (QStringLiteral("---- ") +
                              QDateTime::currentDateTime().toString(Qt::ISODate) + u'\n' + text +
                              u'\n')
                                 .toUtf8();
    const ssize_t written = ::write(fd, entry.constData(), size_t(entry.size()));
    const bool closed = ::close(fd) == 0;
    // A short write counts as failure too.
    return written == entry.size() && closed;
}

} // namespace mesalto::FailureLog
