#include "data/Database.h"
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
    Answer show(QWidget*, Kind, const QString& title, const QString& text) override {
        std::printf("BOX[%s]%s\n", qPrintable(title), qPrintable(text));
        std::fflush(stdout);
        return Ok;
    }
};

class FailingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw DbError(QStringLiteral("no such table: Nowhere"),
                          QStringLiteral("SELECT * FROM Nowhere WHERE ID = ?"));
        return QObject::event(event);
    }
};

// The child: a book with reclaimable pages, then a failure inside an event handler.
int runChild(const QString& mode, const QString& folder, int argc, char** argv) {
    MesaltoApplication app(argc, argv);
    PrintingPrompter prompter;
    Prompter::install(&prompter);
    FailureReporter::install(folder);
    Database db;
    if (!db.open(folder + QStringLiteral("/db.sqlite")))
        return 3;
    db.change(QStringLiteral("DELETE FROM Customer WHERE ID > 1"));
    if (mode == QLatin1String("signal")) {
        std::raise(SIGSEGV);
        return 4;
    }
    FailingObject failing;
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QTimer::singleShot(0, &app, [&] {
        // Reached only if the failure did not end the process.
        db.compactAndClose();
        QCoreApplication::exit(5);
    });
    return QCoreApplication::exec();
}

} // namespace

class tst_failure_reporting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageNamesModuleProcedureLineAndError();
    void failureInEventHandlerIsReportedOnceAndEndsWithoutCompaction();
    void processorFaultIsLogged();

private:
    struct ChildRun {
        int exitCode;
        QString output;
        QString log;
        qint64 freePages;
    };
    ChildRun runChildProcess(const QString& mode);
};

void tst_failure_reporting::messageNamesModuleProcedureLineAndError() {
    Failure failure;
    failure.module = QStringLiteral("DaySheet");
    failure.procedure = QStringLiteral("RefreshReservationScreen");
    failure.lineNumber = 42;
    failure.number = 1;
    failure.description = QStringLiteral("no such table: Reservation");
    QCOMPARE(FailureReporter::messageText(failure),
             QStringLiteral("Mesalto has encountered a problem. We are sorry for the inconvenience."
                            "\n\nModule: DaySheet\nProcedure: RefreshReservationScreen\n"
                            "Line Number: 42\n\nno such table: Reservation (1)"));

    const Failure located =
        FailureReporter::fromLocation(std::source_location::current(), QStringLiteral("boom"));
    QCOMPARE(located.module, QStringLiteral("tst_failure_reporting"));
    QVERIFY(located.procedure.contains(QStringLiteral("messageNamesModuleProcedureLineAndError")));
    QVERIFY(located.lineNumber > 0);
}

tst_failure_reporting::ChildRun tst_failure_reporting::runChildProcess(const QString& mode) {
    QTemporaryDir folder;
    {
        Database db;
        const bool created = db.create(folder.path() + QStringLiteral("/db.sqlite"));
        Q_ASSERT(created);
        Transaction transaction(db);
        for (int i = 0; i < 500; ++i)
            db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName) VALUES (?, ?)"),
                      {QStringLiteral("Guest"), QString(300, u'x')});
        transaction.commit();
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MESALTO_FAILURE_CHILD"), mode);
    environment.insert(QStringLiteral("MESALTO_FAILURE_FOLDER"), folder.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    child.waitForFinished(60000);

    ChildRun run;
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    QFile log(folder.path() + QStringLiteral("/mesalto-errors.log"));
    if (log.open(QIODevice::ReadOnly))
        run.log = QString::fromUtf8(log.readAll());
    const QFileDevice::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (QFile::permissions(log.fileName()) & others)
        run.log = QStringLiteral("log readable by others");
    Database db;
    run.freePages = db.open(folder.path() + QStringLiteral("/db.sqlite"))
                        ? db.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong()
                        : -1;
    return run;
}

void tst_failure_reporting::failureInEventHandlerIsReportedOnceAndEndsWithoutCompaction() {
    const ChildRun run = runChildProcess(QStringLiteral("event"));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.output.count(QStringLiteral("BOX[")), 1);
    QVERIFY2(run.output.startsWith(QStringLiteral(
                 "BOX[Application Error]Mesalto has encountered a problem. We are sorry for the "
                 "inconvenience.\n\nModule: tst_failure_reporting\nProcedure: ")),
             qPrintable(run.output));
    QVERIFY(run.output.contains(QStringLiteral("no such table: Nowhere (0)")));
    QVERIFY(run.log.contains(QStringLiteral("Module: tst_failure_reporting")));
    QVERIFY(run.log.contains(QStringLiteral("SELECT * FROM Nowhere WHERE ID = ?")));
    // Not compacted: the freed pages are still in the file, and the deletion was kept.
    QVERIFY(run.freePages > 0);
}

void tst_failure_reporting::processorFaultIsLogged() {
    const ChildRun run = runChildProcess(QStringLiteral("signal"));
    QCOMPARE(run.exitCode, 128 + SIGSEGV);
    QVERIFY2(run.log.contains(QStringLiteral("Invalid memory access")), qPrintable(run.log));
    QVERIFY(run.freePages > 0);
}

int main(int argc, char** argv) {
    const QString mode = qEnvironmentVariable("MESALTO_FAILURE_CHILD");
    if (!mode.isEmpty())
        return runChild(mode, qEnvironmentVariable("MESALTO_FAILURE_FOLDER"), argc, argv);
    QApplication app(argc, argv);
    tst_failure_reporting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_failure_reporting.moc"
