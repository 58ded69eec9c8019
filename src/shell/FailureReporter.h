#pragma once

#include <QApplication>
#include <QDateTime>
#include <QString>
#include <functional>
#include <source_location>

namespace mesalto {

class DbError;
class StoredSettings;

// What is known of an unexpected failure.
struct Failure {
    QString module;    // class or file the failure happened in
    QString procedure; // function
    int lineNumber = 0;
    int number = 0; // error number (the database's own code, or a signal number)
    QString description;
    QString details; // the failing statement, without values
};

// Unexpected failures: reported once, in one way, then the process ends at once
// without running any shutdown step (so the book is not compacted; SQLite has
// committed everything that was committed).
class FailureReporter {
public:
    // Installs the log file (owner-only) in folder and the fatal-signal handlers.
    static void install(const QString& logFolder);
    static Failure fromLocation(const std::source_location& where, const QString& description,
                                int number = 0);
    // The text of the "Application Error" box.
    static QString messageText(const Failure& failure);
    // Appends the report to the log, and nothing else.
    static void log(const Failure& failure);
    // Shows the box, appends the report to the log and ends the process.
    [[noreturn]] static void report(const Failure& failure);
    static QString logFile();

    // A failed write (a full disk, a book that became read-only or that the disk refuses, a
    // lost server, any statement that writes): the words to show, naming the cause, while the
    // program goes on with the change rolled back; empty for any other failure.
    static QString writeRefusalText(const DbError& failure);

    // When the newest processor fault in the log after its first `from` bytes happened;
    // invalid when there is none.
    static QDateTime lastFault(qint64 from = 0);
    // "Mesalto closed unexpectedly at ..." when the log has gained a processor fault since
    // the last start, else empty. Remembers how far the log has been read, so the notice is
    // given once.
    static QString takeCrashNotice(StoredSettings& settings);

    // Tests replace the ending of the process (the default is _exit(1)).
    static void setTerminate(std::function<void(int)> terminate);
};

// The application object: an exception that escapes an event handler ends here.
class MesaltoApplication : public QApplication {
public:
    MesaltoApplication(int& argc, char** argv);
    ~MesaltoApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace mesalto
