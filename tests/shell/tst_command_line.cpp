/*
 * Checks the command line two ways: parse() is called directly on rows of arguments, and the built
 * program is run as a child process to see its exit status, output and what it leaves on disk.
 * Program gives each run a temporary home by pointing HOME and the XDG folders into it, so
 * settings and the book land there and can be inspected. Refusals must end with
 * CommandLine::UsageError and a single line on standard error, without creating settings or a
 * book. --quit-after-start lets a run start fully and exit, so the book it created can be reopened
 * here with Database.
 */
#include "data/Database.h"
#include "shell/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace mesalto;

namespace {

// The program at its command line, run as a child in a home of
// its own (settings and data folders inside a temporary folder).
struct Program {
    // Owns the temporary home; it is deleted with everything in it when Program is destroyed.
    QTemporaryDir home;
    // Stays -1 unless run() gets past its checks on the child.
    int status = -1;
    QString out;
    QString err;

    // Where the book and the error log are expected under XDG_DATA_HOME.
    QString dataFolder() const { return home.path() + QStringLiteral("/data/Orvane/Mesalto"); }
    QString settingsFile() const {
        return home.path() + QStringLiteral("/config/Orvane/Orvane Restaurant.ini");
    }

    void run(const QStringList& arguments) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        const QString runtime = home.path() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        // Owner-only permissions, as Qt requires of XDG_RUNTIME_DIR; with looser ones Qt prints a
        // warning on standard error, which the tests compare line for line.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // offscreen lets the child create windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(MESALTO_PROGRAM), arguments);
        // Two minutes for a full start. A QVERIFY failure returns only from run(), and the caller
        // then sees status -1 and empty output.
        QVERIFY(child.waitForFinished(120000));
        // A crash counts as a failure, so the exit code is read only after a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        status = child.exitCode();
        out = QString::fromLocal8Bit(child.readAllStandardOutput());
        err = QString::fromLocal8Bit(child.readAllStandardError());
    }
    QVariant setting(const QString& key) const {
        // A fresh QSettings on each call, so values the child wrote are read from the file; an
        // invalid QVariant means the key was never written.
        return QSettings(settingsFile(), QSettings::IniFormat).value(key);
    }
};

QStringList lines(const QString& err) {
    // Empty pieces are dropped, so a trailing newline adds no line and an empty stream gives an
    // empty list.
    return err.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class tst_command_line : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Version set here so that the version row's expected text can be built from the same
        // MESALTO_VERSION.
        QCoreApplication::setApplicationName(QStringLiteral("Mesalto"));
        QCoreApplication::setApplicationVersion(QStringLiteral(MESALTO_VERSION));
    }

    void parsing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("text");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << int(A::Run) << QString() << false << QString();
        QTest::newRow("book") << QStringList{"--book", "/a/b.sqlite"} << int(A::Run)
                              << "/a/b.sqlite" << false << QString();
        QTest::newRow("book=") << QStringList{"--book=rel.sqlite", "--quit-after-start"}
                               << int(A::Run) << "rel.sqlite" << true << QString();
        QTest::newRow("one dash") << QStringList{"-book", "b.sqlite"} << int(A::Run) << "b.sqlite"
                                  << false << QString();
        QTest::newRow("help") << QStringList{"--help"} << int(A::ShowHelp) << QString() << false
                              << "Usage: mesalto [options]";
        // -h wins even after --book: the book stays empty and help is returned.
        QTest::newRow("-h wins over a book") << QStringList{"--book", "x", "-h"} << int(A::ShowHelp)
                                             << QString() << false << "--book <file>";
        QTest::newRow("version") << QStringList{"--version"} << int(A::ShowVersion) << QString()
                                 << false << "Mesalto " MESALTO_VERSION;
        QTest::newRow("unknown") << QStringList{"--bogus"} << int(A::Refuse) << QString() << false
                                 << "mesalto: Unknown option 'bogus'. Try 'mesalto --help'.";
        // Qt's own options are not read: the platform comes from QT_QPA_PLATFORM.
        QTest::newRow("qt option")
            << QStringList{"-platform", "offscreen"} << int(A::Refuse) << QString() << false
            << "mesalto: Unknown option 'platform'. Try 'mesalto --help'.";
        // --book as the last argument has no value to take; this message differs from the one for
        // --book= with nothing after it.
        QTest::newRow("book without file")
            << QStringList{"--book"} << int(A::Refuse) << QString() << false
            << "mesalto: Missing value after '--book'. Try 'mesalto --help'.";
        QTest::newRow("book empty") << QStringList{"--book="} << int(A::Refuse) << QString()
                                    << false << "mesalto: the option '--book' needs a file name.";
        QTest::newRow("argument") << QStringList{"db.sqlite"} << int(A::Refuse) << QString()
                                  << false
                                  << "mesalto: unexpected argument 'db.sqlite'. Try 'mesalto "
                                     "--help'.";
    }
    void parsing() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, book);
        QFETCH(bool, quit);
        QFETCH(QString, text);
        const CommandLine command =
            CommandLine::parse(QStringList{QStringLiteral("/usr/bin/mesalto")} + arguments);
        QCOMPARE(int(command.action), action);
        QCOMPARE(command.bookPath, book);
        QCOMPARE(command.quitAfterStart, quit);
        // Help text is long, so only a fragment is searched for; every other action must match its
        // text exactly, empty for Run.
        if (command.action == CommandLine::Action::ShowHelp)
            QVERIFY2(command.text.contains(text), qPrintable(command.text));
        else
            QCOMPARE(command.text, text);
    }

    void versionAndHelpNeedNoDisplay() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every display variable is removed so the child could not open a window; --version and
        // --help must still exit with 0.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(MESALTO_PROGRAM), {QStringLiteral("--version")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()),
                 QStringLiteral("Mesalto " MESALTO_VERSION "\n"));
        child.start(QStringLiteral(MESALTO_PROGRAM), {QStringLiteral("--help")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(child.readAllStandardOutput().contains("--quit-after-start"));
    }

    void refusalsEndWithStatusTwoAndOneLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line"); // the start of it
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << "mesalto: Unknown option 'bogus'. Try 'mesalto --help'.";
        QTest::newRow("missing book")
            << QStringList{"--book", "@/nothing.sqlite"}
            << "mesalto: Unable to open database @/nothing.sqlite: file not found";
        QTest::newRow("not a book")
            << QStringList{"--book", "@/other.sqlite"}
            << "mesalto: Unable to open database @/other.sqlite: the file holds no reservation "
               "book";
    }
    void refusalsEndWithStatusTwoAndOneLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        Program program;
        {
            // A database of another program.
            QSqlDatabase raw =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            // other.sqlite is a valid SQLite file with a table of its own and no book tables, for
            // the not-a-book row.
            raw.setDatabaseName(program.home.filePath(QStringLiteral("other.sqlite")));
            QVERIFY(raw.open());
            QVERIFY(QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE Notes (Text TEXT)")));
            raw.close();
        }
        // Removed only after raw has left scope, since removeDatabase warns while a QSqlDatabase
        // handle to the connection still exists.
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));

        // @ in a row is replaced by this run's home, in the arguments and in the expected line
        // alike.
        arguments.replaceInStrings(QStringLiteral("@"), program.home.path());
        line.replace(u'@', program.home.path());
        program.run(arguments);
        QCOMPARE(program.status, CommandLine::UsageError);
        QCOMPARE(lines(program.err), QStringList{line});
        QCOMPARE(program.out, QString());
        // Nothing of the program's own was written in its home.
        QVERIFY(!QFileInfo::exists(program.dataFolder() + QStringLiteral("/db.sqlite")));
        QVERIFY(!QFileInfo::exists(program.settingsFile()));
    }

    void firstStartCreatesTheBookAndQuits() {
        Program program;
        program.run({QStringLiteral("--quit-after-start")});
        QVERIFY2(program.status == 0, qPrintable(program.err));
        QVERIFY(lines(program.err).isEmpty());
        const QString book = program.dataFolder() + QStringLiteral("/db.sqlite");
        Database db;
        QVERIFY(db.open(book));
        // The first start filled the status table; the venue written next is looked for after the
        // second start.
        QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM ReservationStatus")).toInt() > 0);
        const qint64 venue = db.insert(QStringLiteral("INSERT INTO Venue (Name) VALUES (?)"),
                                       {QStringLiteral("Terrace")});
        db.close();
        // Size 0 holds whether the log is empty or absent.
        QCOMPARE(QFileInfo(program.dataFolder() + QStringLiteral("/mesalto-errors.log")).size(), 0);
        // The offers of the first start are left to the first real start.
        QVERIFY(!program.setting(QStringLiteral("Config/FirstRun")).isValid());
        // The next start opens the same book.
        program.run({QStringLiteral("--quit-after-start")});
        QVERIFY2(program.status == 0, qPrintable(program.err));
        // Reopened after the second start, the venue is still there, so that start used the
        // existing book instead of making a new one.
        QVERIFY(db.open(book));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT Name FROM Venue WHERE ID = ?"), {venue}).toString(),
            QStringLiteral("Terrace"));
    }

    void givenBookLeavesTheStoredFolderAlone() {
        Program program;
        // Always a book file, whichever store the other suites run on.
        QTemporaryDir folder;
        const QString bookPath = folder.filePath(QStringLiteral("db.sqlite"));
        Database given;
        QVERIFY(given.create(bookPath));
        const qint64 venue = given.insert(QStringLiteral("INSERT INTO Venue (Name) VALUES (?)"),
                                          {QStringLiteral("Terrace")});
        given.close();
        // A relative path is taken from the working folder.
        QVERIFY(QDir::setCurrent(folder.path()));
        program.run({QStringLiteral("--book"), QStringLiteral("db.sqlite"),
                     QStringLiteral("--quit-after-start")});
        QVERIFY2(program.status == 0, qPrintable(program.err));
        // Neither the stored folder nor the first start was touched: the stored book is
        // still created on the next plain start.
        QVERIFY(!program.setting(QStringLiteral("Config/DBPath")).isValid());
        QVERIFY(!program.setting(QStringLiteral("Config/Store")).isValid());
        QVERIFY(!program.setting(QStringLiteral("Config/FirstRun")).isValid());
        QVERIFY(!QFileInfo::exists(program.dataFolder() + QStringLiteral("/db.sqlite")));
        QVERIFY(given.open(bookPath));
        QCOMPARE(
            given.scalar(QStringLiteral("SELECT Name FROM Venue WHERE ID = ?"), {venue}).toString(),
            QStringLiteral("Terrace"));
        // A plain start afterwards creates the stored book, showing that the --book run left the
        // stored path and first-start handling untouched.
        program.run({QStringLiteral("--quit-after-start")});
        QVERIFY2(program.status == 0, qPrintable(program.err));
        QVERIFY(QFileInfo::exists(program.dataFolder() + QStringLiteral("/db.sqlite")));
    }

    void unattendedStartWritesMessagesToStandardError() {
        // A stored folder without a book: the box that would wait for OK becomes a line.
        Program program;
        QSettings settings(program.settingsFile(), QSettings::IniFormat);
        // DBPath points at the home, which holds no db.sqlite; FirstRun is False, so the start
        // reports the book missing instead of creating it.
        settings.setValue(QStringLiteral("Config/DBPath"), QString(program.home.path() + u'/'));
        settings.setValue(QStringLiteral("Config/FirstRun"), QStringLiteral("False"));
        settings.sync();
        program.run({QStringLiteral("--quit-after-start")});
        // Exit status 1, not UsageError, and exactly one line on standard error in place of the
        // message box.
        QCOMPARE(program.status, 1);
        QCOMPARE(lines(program.err).size(), 1);
        QVERIFY(lines(program.err).first().startsWith(
            QStringLiteral("Mesalto: Unable to open database ") + program.home.path() +
            QStringLiteral("/db.sqlite The reservation book is not there")));
    }
};

// The test itself needs only a QCoreApplication; the windows under test run in the child
// processes.
QTEST_GUILESS_MAIN(tst_command_line)
#include "tst_command_line.moc"
