/*
 * Checks how failures are reported: the wording built from a failed database statement, the fixed
 * layout of the error message, and what happens to a process when a statement fails inside an
 * event handler or a processor fault is raised. The whole-process cases relaunch this same
 * executable. main sees the child variables and calls runChild instead of the test runner. The
 * child prints every message box to stdout and writes its log into a shared folder.
 * runChildProcess then collects the exit code, the printed boxes, the log and the book's free-page
 * count for the test slots to check.
 */
#include "data/Database.h"
#include "data/StoredSettings.h"
#include "shell/FailureReporter.h"
#include "support/Scripted.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace mesalto;

namespace {

// Prints every box to stdout so that the parent test can read what a child showed.
class PrintingPrompter : public Prompter {
public:
    // Answers Ok at once so a failure box never blocks the child; the title sits inside BOX[...]
    // so the parent can count boxes and match the title and the text after it.
    Answer show(QWidget*, Kind, const QString& title, const QString& text) override {
        std::printf("BOX[%s]%s\n", qPrintable(title), qPrintable(text));
        // Flushed at each box so the line is already in the pipe when the process ends, however it
        // ends.
        std::fflush(stdout);
        return Ok;
    }
};

// A statement that fails in the database itself, inside an event handler.
class FailingObject : public QObject {
public:
    // Keeps a reference, so the database must outlive this object, as it does in runChild where
    // both are locals.
    explicit FailingObject(Database& db)
        : m_db(db) {}
    bool event(QEvent* event) override {
        // Only the User event posted by runChild runs the query. The table does not exist, so the
        // engine itself fails the statement, and the failure is raised from inside event dispatch.
        if (event->type() == QEvent::User)
            m_db.exec(QStringLiteral("SELECT * FROM Nowhere WHERE ID = ?"), {1});
        // Every event, the User one included, still goes on to the base handler.
        return QObject::event(event);
    }

private:
    Database& m_db;
};

// The child: a book with reclaimable pages, then a failure inside an event handler.
int runChild(const QString& mode, const QString& folder, int argc, char** argv) {
    // Exit codes the parent can tell apart: 3 if the book cannot be opened, 4 if the raised signal
    // returns, and 5 if the event loop outlives the failure. The tests expect 1 after a failed
    // statement and 128 plus SIGSEGV after the signal, both set outside this function.
    MesaltoApplication app(argc, argv);
    PrintingPrompter prompter;
    // The prompter is installed before the reporter, so any box the reporter shows goes to stdout.
    Prompter::install(&prompter);
    // The reporter gets the shared folder, where the parent later reads mesalto-errors.log.
    FailureReporter::install(folder);
    Database db;
    if (!db.open(folder + QStringLiteral("/db.sqlite")))
        return 3;
    // Removes all but the first of the 500 customers that runChildProcess inserted, leaving free
    // pages in the file. A compaction would take them away, so the parent's free-page count shows
    // whether one ran before the process ended.
    db.change(QStringLiteral("DELETE FROM Customer WHERE ID > 1"));
    if (mode == QLatin1String("signal")) {
        // The fault is raised before any event is posted, so this mode exercises only the fault
        // handling.
        std::raise(SIGSEGV);
        return 4;
    }
    FailingObject failing(db);
    // Posted, not sent, so the failure happens while QCoreApplication::exec is dispatching events,
    // as it would in a real handler.
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    // The zero timer is armed after the event was posted and runs only if the process is still
    // alive. Its compaction would empty the free list, and its exit code 5 would fail the parent's
    // check for 1.
    QTimer::singleShot(0, &app, [&] {
        // Reached only if the failure did not end the process.
        db.compactAndClose();
        QCoreApplication::exit(5);
    });
    return QCoreApplication::exec();
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name.
class tst_failure_reporting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageNamesModuleProcedureLineAndError();
    void everyFailedWriteIsARefusalNamingItsCause_data();
    void everyFailedWriteIsARefusalNamingItsCause();
    void failureInEventHandlerIsReportedOnceAndEndsWithoutCompaction();
    void processorFaultIsLogged();
    void processorFaultIsToldOnceAtTheNextStart();

private:
    // What one child run left behind: the exit code, everything printed to stdout, the log text,
    // and the free-page count, which is -1 when the book could not be reopened.
    struct ChildRun {
        int exitCode;
        QString output;
        QString log;
        qint64 freePages;
    };
    // With no folder given, the child works in a temporary folder removed when the call returns;
    // processorFaultIsToldOnceAtTheNextStart passes its own folder so its runs share a log.
    ChildRun runChildProcess(const QString& mode, const QString& folder = {});
};

void tst_failure_reporting::everyFailedWriteIsARefusalNamingItsCause_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("engineCode");
    QTest::addColumn<QString>("sqlState"); // a server's failure
    QTest::addColumn<QString>("text");     // the start of the words shown; empty: a report
    const QString insert = QStringLiteral("INSERT INTO Customer (FirstName) VALUES (?)");
    const QString select = QStringLiteral("SELECT * FROM Customer");
    const QString disk = QStringLiteral("The reservation book could not be written to: the disk "
                                        "or the file refused it (the cause).");
    // Rows with an engine code and no SQL state are failures of the local engine; rows with code 0
    // and a state are a server's. The expected text is matched only as a prefix.
    QTest::newRow("full disk") << insert << 13 << QString()
                               << QStringLiteral("The disk holding the reservation book is full.");
    QTest::newRow("read-only") << insert << 8 << QString()
                               << QStringLiteral("The reservation book can no longer be written "
                                                 "to: it has become read-only.");
    QTest::newRow("disk I/O error on a write") << insert << 778 << QString() << disk;
    QTest::newRow("disk I/O error on a read") << select << 266 << QString() << disk;
    QTest::newRow("file no longer permitted") << insert << 3 << QString() << disk;
    QTest::newRow("commit") << QStringLiteral("COMMIT") << 10 << QString() << disk;
    QTest::newRow("busy") << QStringLiteral("BEGIN") << 5 << QString()
                          << QStringLiteral("The reservation book is busy");
    // The statement begins with a space, so the write must be recognized after leading blanks.
    QTest::newRow("any other failed write")
        << QStringLiteral(" UPDATE Customer SET x = 1") << 19 << QString()
        << QStringLiteral("The reservation book refused "
                          "this change (the cause).");
    // A WITH that ends in DELETE counts as a write, so it gets a refusal even though it begins
    // like a read.
    QTest::newRow("a change in a WITH")
        << QStringLiteral("WITH t AS (SELECT 1) DELETE FROM x") << 1 << QString()
        << QStringLiteral("The reservation book refused");
    // A failed read with the same code gets no refusal text at all; the empty expected text means
    // the failure goes on to a full report.
    QTest::newRow("a read that is wrong is the program's fault")
        << select << 1 << QString() << QString();
    QTest::newRow("server disk full")
        << insert << 0 << QStringLiteral("53100") << QStringLiteral("The disk holding");
    QTest::newRow("server read-only") << insert << 0 << QStringLiteral("25006")
                                      << QStringLiteral("The reservation book can no longer");
    QTest::newRow("server connection lost")
        << select << 0 << QStringLiteral("08006") << QStringLiteral("The connection to the server");
    QTest::newRow("server deadlock")
        << insert << 0 << QStringLiteral("40P01") << QStringLiteral("The reservation book is busy");
    QTest::newRow("server lock wait bound")
        << insert << 0 << QStringLiteral("55P03") << QStringLiteral("The reservation book is busy");
    QTest::newRow("server cannot be reached again")
        << QStringLiteral("(connect)") << 0 << QStringLiteral("08001")
        << QStringLiteral("The server holding the reservation book cannot be reached (the cause)");
    QTest::newRow("server not answering on a read")
        << select << 0 << QStringLiteral("57014")
        << QStringLiteral("The server is not answering; nothing was saved. Try again.");
    // A server's code is no engine code: 23505 is not read as SQLITE_FULL and the like.
    QTest::newRow("server unique key on a write")
        << insert << 0 << QStringLiteral("23505") << QStringLiteral("The reservation book refused");
    QTest::newRow("server error in a read") << select << 0 << QStringLiteral("42P01") << QString();
}

void tst_failure_reporting::everyFailedWriteIsARefusalNamingItsCause() {
    QFETCH(QString, statement);
    QFETCH(int, engineCode);
    QFETCH(QString, sqlState);
    QFETCH(QString, text);
    // The failure carries the driver's words, the statement, this line's location and the engine
    // code. The SQL state and the cause are added afterwards, which is how "(the cause)" can
    // appear in the shown text.
    DbError failure(QStringLiteral("the driver's words"), statement,
                    std::source_location::current(), engineCode);
    failure.withEngineDetail(sqlState, QStringLiteral("the cause"));
    const QString shown = FailureReporter::writeRefusalText(failure);
    // An empty expected text demands no refusal; otherwise the shown text must start with the
    // row's words, and it is printed when the check fails.
    QVERIFY2(text.isEmpty() ? shown.isEmpty() : shown.startsWith(text), qPrintable(shown));
    // Every refusal must also say that nothing was kept, in one of two wordings.
    if (!text.isEmpty())
        QVERIFY(shown.contains(QStringLiteral("This change was not saved.")) ||
                shown.contains(QStringLiteral("nothing was saved")));
    // A lock held by another terminal is told in plain words, not the engine's.
    if (shown.contains(QStringLiteral("busy")))
        QVERIFY(!shown.contains(QStringLiteral("the cause")));
}

void tst_failure_reporting::messageNamesModuleProcedureLineAndError() {
    Failure failure;
    failure.module = QStringLiteral("DaySheet");
    failure.procedure = QStringLiteral("RefreshReservationScreen");
    failure.lineNumber = 42;
    failure.number = 1;
    failure.description = QStringLiteral("no such table: Reservation");
    // The layout traced with this failure: the fixed apology, a blank line, then Module, Procedure
    // and Line Number on a line each. Another blank line follows, then the description with the
    // number in parentheses, giving "no such table: Reservation (1)".
    QCOMPARE(FailureReporter::messageText(failure),
             QStringLiteral("Mesalto has encountered a problem. We are sorry for the inconvenience."
                            "\n\nModule: DaySheet\nProcedure: RefreshReservationScreen\n"
                            "Line Number: 42\n\nno such table: Reservation (1)"));

    // fromLocation fills the fields from a source location. The module is the source file's base
    // name, tst_failure_reporting here, and the procedure contains the enclosing function's name.
    const Failure located =
        FailureReporter::fromLocation(std::source_location::current(), QStringLiteral("boom"));
    QCOMPARE(located.module, QStringLiteral("tst_failure_reporting"));
    QVERIFY(located.procedure.contains(QStringLiteral("messageNamesModuleProcedureLineAndError")));
    QVERIFY(located.lineNumber > 0);
}

tst_failure_reporting::ChildRun tst_failure_reporting::runChildProcess(const QString& mode,
                                                                       const QString& logFolder) {
    // The temporary folder is removed only when this function returns, after the child has
    // finished and the log and book have been read.
    QTemporaryDir temporary;
    const QString folder = logFolder.isEmpty() ? temporary.path() : logFolder;
    // A book left by an earlier run in a shared folder is removed, so each run starts from the
    // same 500 customers.
    QFile::remove(folder + QStringLiteral("/db.sqlite"));
    {
        // Built in its own scope, so this connection is closed before the child opens the file.
        Database db;
        const bool created = db.create(folder + QStringLiteral("/db.sqlite"));
        Q_ASSERT(created);
        // One transaction for all 500 inserts. Each 300-character last name makes the rows span
        // many pages, so the later deletion frees whole pages.
        Transaction transaction(db);
        for (int i = 0; i < 500; ++i)
            db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName) VALUES (?, ?)"),
                      {QStringLiteral("Guest"), QString(300, u'x')});
        transaction.commit();
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These two variables turn the relaunched executable into a child in main; offscreen lets it
    // build its application without a display.
    environment.insert(QStringLiteral("MESALTO_FAILURE_CHILD"), mode);
    environment.insert(QStringLiteral("MESALTO_FAILURE_FOLDER"), folder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    // Waits up to 60 seconds; the exit code and output are read afterwards.
    child.waitForFinished(60000);

    ChildRun run;
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    QFile log(folder + QStringLiteral("/mesalto-errors.log"));
    if (log.open(QIODevice::ReadOnly))
        run.log = QString::fromUtf8(log.readAll());
    const QFileDevice::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // Any group or other read or write bit on the log replaces its text with a sentinel, so every
    // later check of the log's contents fails.
    if (QFile::permissions(log.fileName()) & others)
        run.log = QStringLiteral("log readable by others");
    Database db;
    // freelist_count is SQLite's count of unused pages in the file. It is 0 after a compaction and
    // stays above 0 after runChild's deletion when none ran.
    run.freePages = db.open(folder + QStringLiteral("/db.sqlite"))
                        ? db.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong()
                        : -1;
    return run;
}

void tst_failure_reporting::failureInEventHandlerIsReportedOnceAndEndsWithoutCompaction() {
    const ChildRun run = runChildProcess(QStringLiteral("event"));
    // Exit code 1 means the process ended after the box, so the timer that would exit with 5 never
    // ran.
    QCOMPARE(run.exitCode, 1);
    // Exactly one box: the failure is reported once, not again by an outer handler.
    QCOMPARE(run.output.count(QStringLiteral("BOX[")), 1);
    QVERIFY2(run.output.startsWith(QStringLiteral(
                 "BOX[Application Error]Mesalto has encountered a problem. We are sorry for the "
                 "inconvenience.\n\nModule: tst_failure_reporting\nProcedure: ")),
             qPrintable(run.output));
    // The number is the database's own result code (1: an SQL error), not 0.
    QVERIFY2(run.output.contains(QStringLiteral("no such table: Nowhere")) &&
                 run.output.contains(QStringLiteral("(1)\n")),
             qPrintable(run.output));
    // The log names this file as the module and holds the failing statement's text.
    QVERIFY(run.log.contains(QStringLiteral("Module: tst_failure_reporting")));
    QVERIFY(run.log.contains(QStringLiteral("SELECT * FROM Nowhere WHERE ID = ?")));
    // Not compacted: the freed pages are still in the file, and the deletion was kept.
    QVERIFY(run.freePages > 0);
}

void tst_failure_reporting::processorFaultIsLogged() {
    const ChildRun run = runChildProcess(QStringLiteral("signal"));
    // The child ends with 128 plus the signal number, the code a shell gives to a death by signal,
    // and the log names the fault.
    QCOMPARE(run.exitCode, 128 + SIGSEGV);
    QVERIFY2(run.log.contains(QStringLiteral("Invalid memory access")), qPrintable(run.log));
    // No compaction ran on this path either.
    QVERIFY(run.freePages > 0);
}

void tst_failure_reporting::processorFaultIsToldOnceAtTheNextStart() {
    QTemporaryDir folder;
    StoredSettings settings(folder.path() + QStringLiteral("/settings"));
    // This process's reporter points at the same folder as the children, so takeCrashNotice reads
    // the log they write.
    FailureReporter::install(folder.path());
    // A fault of some earlier run, already told.
    const ChildRun earlier = runChildProcess(QStringLiteral("signal"), folder.path());
    QCOMPARE(earlier.exitCode, 128 + SIGSEGV);
    // The first notice is taken and its text dropped, which marks the earlier fault as already
    // told in the settings.
    FailureReporter::takeCrashNotice(settings);
    // A start with nothing new to tell.
    QCOMPARE(FailureReporter::takeCrashNotice(settings), QString());

    const ChildRun run = runChildProcess(QStringLiteral("signal"), folder.path());
    QCOMPARE(run.exitCode, 128 + SIGSEGV);
    const QString log = folder.path() + QStringLiteral("/mesalto-errors.log");
    // A fault newer than the last notice gives exactly one notice, naming when it happened and the
    // full log path.
    const QString notice = FailureReporter::takeCrashNotice(settings);
    QVERIFY2(notice.startsWith(QStringLiteral("Mesalto closed unexpectedly at ")) &&
                 notice.endsWith(QStringLiteral(". The details are in ") + log + u'.'),
             qPrintable(notice));
    // The recorded fault time must be within two minutes of now, which leaves room for the child's
    // start and the wait.
    QVERIFY(qAbs(FailureReporter::lastFault().secsTo(QDateTime::currentDateTimeUtc())) < 120);
    // The start after that one says nothing more.
    QCOMPARE(FailureReporter::takeCrashNotice(settings), QString());
}

int main(int argc, char** argv) {
    // Set only by runChildProcess. In a child, runChild replaces the whole test run, and its
    // return value is the exit code the parent checks.
    const QString mode = qEnvironmentVariable("MESALTO_FAILURE_CHILD");
    if (!mode.isEmpty())
        return runChild(mode, qEnvironmentVariable("MESALTO_FAILURE_FOLDER"), argc, argv);
    QApplication app(argc, argv);
    tst_failure_reporting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_failure_reporting.moc"
