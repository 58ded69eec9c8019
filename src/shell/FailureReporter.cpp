#include "shell/FailureReporter.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/FailureLog.h"
#include "data/PrivateFiles.h"
#include "data/StoredSettings.h"
#include "uikit/Prompter.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <QLocale>
#include <QRegularExpression>

#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace mesalto {

namespace {

QString g_logFile;
int g_logFd = -1;
std::function<void(int)> g_terminate;

// How long after its box was closed the same refusal is not shown again.
constexpr qint64 RepeatedRefusalMs = 1000;

void writeAll(int fd, const char* text) {
    if (fd < 0)
        return;
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

const char* signalName(int signalNumber) {
    switch (signalNumber) {
    case SIGSEGV:
        return "Invalid memory access";
    case SIGFPE:
        return "Division by zero or arithmetic fault";
    case SIGBUS:
        return "Bus error";
    case SIGILL:
        return "Illegal instruction";
    case SIGABRT:
        return "Aborted";
    default:
        return "Fatal signal";
    }
}

// A processor fault's entry in the log starts with "---- @" and the time in seconds since
// the epoch: no date formatting is safe inside a signal handler.
const char* const FaultMark = "---- @";

// Only async-signal-safe calls here: write to the already open log and stderr, then _exit.
extern "C" void onFatalSignal(int signalNumber) {
    const char* name = signalName(signalNumber);
    const char* head = "\nMesalto has encountered a problem. We are sorry for the inconvenience.\n"
                       "Module: (processor fault)\nDescription: ";
    char stamp[24];
    char* digit = stamp + sizeof stamp;
    *--digit = '\0';
    *--digit = '\n';
    auto seconds = static_cast<unsigned long long>(std::time(nullptr));
    do {
        *--digit = static_cast<char>('0' + seconds % 10);
        seconds /= 10;
    } while (seconds > 0 && digit > stamp);
    writeAll(g_logFd, "\n");
    writeAll(g_logFd, FaultMark);
    writeAll(g_logFd, digit);
    writeAll(g_logFd, head);
    writeAll(g_logFd, name);
    writeAll(g_logFd, "\n");
    writeAll(STDERR_FILENO, head);
    writeAll(STDERR_FILENO, name);
    writeAll(STDERR_FILENO, "\n");
    ::_exit(128 + signalNumber);
}

QString baseName(const char* path) {
    return QFileInfo(QString::fromUtf8(path)).completeBaseName();
}

} // namespace

void FailureReporter::install(const QString& logFolder) {
    // The data folder holds the book and this log: its owner's alone.
    PrivateFiles::makeFolder(logFolder);
    g_logFile = logFolder + QStringLiteral("/mesalto-errors.log");
    FailureLog::setFile(g_logFile);
    if (g_logFd >= 0)
        ::close(g_logFd);
    g_logFd = ::open(QFile::encodeName(g_logFile).constData(),
                     O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    for (int signalNumber : {SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT})
        std::signal(signalNumber, onFatalSignal);
}

QString FailureReporter::logFile() {
    return g_logFile;
}

QString FailureReporter::writeRefusalText(const DbError& failure) {
    const QString notSaved = QStringLiteral(" This change was not saved.");
    switch (failure.writeRefusal()) {
    case DbError::WriteRefusal::DiskFull:
        return QStringLiteral("The disk holding the reservation book is full.") + notSaved;
    case DbError::WriteRefusal::ReadOnly:
        return QStringLiteral("The reservation book can no longer be written to: it has become "
                              "read-only.") +
               notSaved;
    case DbError::WriteRefusal::DiskError:
        return QStringLiteral("The reservation book could not be written to: the disk or the "
                              "file refused it (%1).")
                   .arg(failure.cause()) +
               notSaved + QStringLiteral(" Check that the book can be written to, then try again.");
    case DbError::WriteRefusal::Busy:
        // Another terminal held what this change needed for longer than the wait allows; the
        // engine's own words ("database is locked") say nothing more to the user.
        return QStringLiteral("The reservation book is busy: another terminal is saving to it.") +
               notSaved + QStringLiteral(" Try again in a moment.");
    case DbError::WriteRefusal::ConnectionLost:
        if (failure.sqlState() == QLatin1String("08001"))
            return QStringLiteral("The server holding the reservation book cannot be reached "
                                  "(%1).")
                       .arg(failure.cause()) +
                   notSaved + QStringLiteral(" What you typed is still there: try again.");
        return QStringLiteral("The connection to the server holding the reservation book was "
                              "lost.") +
               notSaved +
               QStringLiteral(" What you typed is still there: try again, and the connection is "
                              "opened again.");
    case DbError::WriteRefusal::NotAnswering:
        return QStringLiteral("The server is not answering; nothing was saved. Try again.");
    case DbError::WriteRefusal::Refused:
        return QStringLiteral("The reservation book refused this change (%1).")
                   .arg(failure.cause()) +
               notSaved;
    case DbError::WriteRefusal::None:
        break;
    }
    return {};
}

QDateTime FailureReporter::lastFault(qint64 from) {
    QFile log(g_logFile);
    if (g_logFile.isEmpty() || !log.open(QIODevice::ReadOnly) || !log.seek(from))
        return {};
    static const QRegularExpression mark(QStringLiteral("^---- @(\\d+)$"),
                                         QRegularExpression::MultilineOption);
    QDateTime newest;
    auto found = mark.globalMatch(QString::fromUtf8(log.readAll()));
    while (found.hasNext()) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(found.next().captured(1).toLongLong());
        if (!newest.isValid() || at > newest)
            newest = at;
    }
    return newest;
}

QString FailureReporter::takeCrashNotice(StoredSettings& settings) {
    const qint64 size = QFileInfo(g_logFile).size();
    qint64 seen = settings.errorLogSeen();
    if (seen > size)
        seen = 0; // the log was emptied or replaced since
    settings.setErrorLogSeen(size);
    const QDateTime fault = lastFault(seen);
    if (!fault.isValid())
        return {};
    return QStringLiteral("Mesalto closed unexpectedly at ") +
           QLocale().toString(fault.toLocalTime(), QLocale::ShortFormat) +
           QStringLiteral(". The details are in ") + QDir::toNativeSeparators(g_logFile) + u'.';
}

void FailureReporter::setTerminate(std::function<void(int)> terminate) {
    g_terminate = std::move(terminate);
}

Failure FailureReporter::fromLocation(const std::source_location& where, const QString& description,
                                      int number) {
    Failure failure;
    failure.module = baseName(where.file_name());
    failure.procedure = QString::fromUtf8(where.function_name());
    failure.lineNumber = static_cast<int>(where.line());
    failure.number = number;
    failure.description = description;
    return failure;
}

QString FailureReporter::messageText(const Failure& failure) {
    return QStringLiteral(
               "Mesalto has encountered a problem. We are sorry for the inconvenience.") +
           QStringLiteral("\n\nModule: ") + failure.module + QStringLiteral("\nProcedure: ") +
           failure.procedure + QStringLiteral("\nLine Number: ") +
           QString::number(failure.lineNumber) + QStringLiteral("\n\n") + failure.description +
           QStringLiteral(" (") + QString::number(failure.number) + u')';
}

void FailureReporter::log(const Failure& failure) {
    if (g_logFd < 0)
        return;
    const QByteArray entry =
        (QStringLiteral("---- ") + QDateTime::currentDateTime().toString(Qt::ISODate) + u'\n' +
         messageText(failure) + (failure.details.isEmpty() ? QString() : u'\n' + failure.details) +
         u'\n')
            .toUtf8();
    writeAll(g_logFd, entry.constData());
}

void FailureReporter::report(const Failure& failure) {
    const QString text = messageText(failure);
    log(failure);
    try {
        Prompter::error(nullptr, text, QStringLiteral("Application Error"));
    } catch (...) {
        // A failure inside the report itself is ignored; the process still ends.
    }
    if (g_terminate)
        g_terminate(1);
    ::_exit(1);
}

MesaltoApplication::MesaltoApplication(int& argc, char** argv)
    : QApplication(argc, argv) {
    // A busy cursor while a window waits for a slow server. It is set from the server
    // watch's thread while this thread is held inside the statement (and cannot touch the
    // cursors), and taken away here as the statement returns.
    Database::setSlowAnswerHook([](bool slow) {
        if (slow)
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

MesaltoApplication::~MesaltoApplication() {
    Database::setSlowAnswerHook({});
}

bool MesaltoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& failure) {
        // A full disk or a book turned read-only is not the program's fault: the change has
        // been rolled back (the statement, or its transaction on the way out), and the user
        // can free space and try again with everything on screen still there.
        const QString refusal = FailureReporter::writeRefusalText(failure);
        if (!refusal.isEmpty()) {
            // A cause the user cannot see on the screen is kept in the log for whoever helps.
            if (failure.writeRefusal() != DbError::WriteRefusal::DiskFull &&
                failure.writeRefusal() != DbError::WriteRefusal::ReadOnly) {
                Failure note = FailureReporter::fromLocation(failure.where(), failure.message(),
                                                             failure.nativeCode());
                note.details = failure.statement();
                FailureReporter::log(note);
            }
            // One action can run into the same refusal twice (a field saved as it loses the
            // focus, then the command clicked): the user is told once.
            static QString lastShown;
            static QElapsedTimer sinceClosed;
            if (refusal != lastShown || !sinceClosed.isValid() ||
                sinceClosed.elapsed() > RepeatedRefusalMs) {
                Prompter::error(QApplication::activeWindow(), refusal);
                lastShown = refusal;
                sinceClosed.start();
            }
            return false;
        }
        Failure report =
            FailureReporter::fromLocation(failure.where(), failure.message(), failure.nativeCode());
        report.details = failure.statement();
        FailureReporter::report(report);
    } catch (const std::exception& failure) {
        Failure report;
        report.module = QString::fromLatin1(receiver ? receiver->metaObject()->className() : "");
        report.procedure = QStringLiteral("event %1").arg(static_cast<int>(event->type()));
        report.description = QString::fromUtf8(failure.what());
        FailureReporter::report(report);
    }
}

} // namespace mesalto
