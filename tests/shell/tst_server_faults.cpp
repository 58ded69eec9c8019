// Faults between a terminal and its book: a deadlock with another terminal, a server restarted
// or stopped under an open connection, a file held by another terminal. The windows are driven
// under the program's own application object, which turns a refused save into a message.
#include "customers/CustomerSearch.h"
#include "data/AppState.h"
#include "data/BookChanges.h"
#include "data/Database.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntry.h"
#include "reservations/ReservationEntryScreen.h"
#include "reservations/StatusCommands.h"
#include "shell/FailureReporter.h"
#include "support/Scripted.h"
#include "support/StoreChoice.h"
#include "support/TestBook.h"
#include "support/TestServer.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <future>
#include <memory>
#include <thread>

#include <sys/types.h>
#include <unistd.h>

using namespace mesalto;
using mesalto::test::ScriptedPrompter;

namespace {

// Short bounds, so that the cases take seconds; the program's own are a few seconds longer.
const Database::WaitBounds TestBounds{1000, 500, 2000};
const QDate Day(2027, 6, 4);

// A booking with a named customer, as the entry screen edits it.
qint64 seedBooking(Database& db) {
    const qint64 customer = CustomerSearch(db).createEmptyCustomer();
    db.change(QStringLiteral("UPDATE Customer SET FirstName = 'Ada', LastName = 'Byron', "
                             "Phone = '555 0100' WHERE ID = ?"),
              {customer});
    const QDateTime from(Day, QTime(19, 0));
    const qint64 id = ReservationEntry::CreateNewReservation(
        db, 1, 1, from, ReservationEntry::endOf(from, 120), ReservationEntry::StatusNotYetArrived);
    db.change(QStringLiteral("UPDATE Reservation SET CustomerID = ? WHERE ID = ?"), {customer, id});
    return id;
}

QString phoneOf(Database& db, qint64 reservationId) {
    return db
        .scalar(QStringLiteral("SELECT c.Phone FROM Customer c JOIN Reservation r ON "
                               "r.CustomerID = c.ID WHERE r.ID = ?"),
                {reservationId})
        .toString();
}

// The entry screen on a booking of db.
struct EntryScreen {
    EntryScreen(Database& book, const QString& settingsFolder, qint64 reservationId)
        : settings(settingsFolder)
        , screen(std::make_unique<ReservationEntryScreen>(book, settings, state))
        , back(screen.get(), &ReservationEntryScreen::returnToDaySheet) {
        screen->resize(1100, 760);
        screen->show();
        screen->ShowReservationEditScreen(reservationId);
    }
    template <typename T = QWidget> T* find(const char* name) {
        T* w = screen->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void typePhone(const QString& phone) {
        auto* field = find<QLineEdit>("txtResPhone");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, phone);
    }
    void complete() { QTest::mouseClick(find("cmdResComplete"), Qt::LeftButton); }
    StoredSettings settings;
    AppState state;
    std::unique_ptr<ReservationEntryScreen> screen;
    QSignalSpy back;
};

// A PostgreSQL cluster of this test's own (scripts/test-server), so that it can be stopped and
// started without disturbing the other tests on the shared one.
class OwnCluster {
public:
    OwnCluster()
        : m_folder(
              QStringLiteral("/tmp/mesalto-faults-%1").arg(QCoreApplication::applicationPid())) {
        QProcess start;
        start.start(QStringLiteral(MESALTO_SOURCE_DIR "/scripts/test-server"),
                    {QStringLiteral("start"), m_folder, QStringLiteral("54361")});
        if (!start.waitForFinished(120000) || start.exitCode() != 0) {
            m_error = QString::fromUtf8(start.readAllStandardError());
            return;
        }
        // Later starts without the script take the same socket folder and port.
        QFile conf(m_folder + QStringLiteral("/data/postgresql.conf"));
        if (!conf.open(QIODevice::Append)) {
            m_error = QStringLiteral("cannot write the cluster's configuration");
            return;
        }
        conf.write(QStringLiteral("listen_addresses = ''\nunix_socket_directories = '%1'\n"
                                  "port = 54361\n")
                       .arg(m_folder)
                       .toUtf8());
        m_location = StoreLocation::server(m_folder, 54361, QStringLiteral("postgres"),
                                           QStringLiteral("postgres"));
    }
    ~OwnCluster() {
        QProcess::execute(QStringLiteral(MESALTO_SOURCE_DIR "/scripts/test-server"),
                          {QStringLiteral("stop"), m_folder});
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    StoreLocation location() const { return m_location; }
    bool control(const QStringList& arguments) {
        QStringList command;
        if (::geteuid() == 0)
            command << QStringLiteral("runuser") << QStringLiteral("-u")
                    << QStringLiteral("postgres") << QStringLiteral("--");
        command << QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl") << QStringLiteral("-D")
                << m_folder + QStringLiteral("/data") << QStringLiteral("-l")
                << m_folder + QStringLiteral("/server.log") << QStringLiteral("-w") << arguments;
        return QProcess::execute(command.takeFirst(), command) == 0;
    }
    bool stop() {
        return control({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")});
    }
    bool start() { return control({QStringLiteral("start")}); }

private:
    QString m_folder;
    QString m_error;
    StoreLocation m_location;
};

// Sends SIGCONT to a stopped server process however the case ends.
struct Stopped {
    pid_t pid;
    explicit Stopped(pid_t process)
        : pid(process) {
        ::kill(pid, SIGSTOP);
    }
    ~Stopped() { resume(); }
    void resume() {
        if (pid > 0)
            ::kill(pid, SIGCONT);
        pid = 0;
    }
};

} // namespace

class tst_server_faults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Database::setWaitBounds(TestBounds);
    }
    void deadlockBetweenTwoConnectionsIsRetriedToSuccess();
    void serverRestartedUnderAnOpenScreenLosesNothingTyped();
    void stoppedServerGivesTheMessageWithinTheBound();
    void fileHeldByAnotherTerminalBeyondTheBoundSaysSo();
};

// Two connections take two rows in opposite orders; the server refuses this one for the
// deadlock (its wait is the shorter to be examined), the whole transaction runs again and
// both changes are kept.
void tst_server_faults::deadlockBetweenTwoConnectionsIsRetriedToSuccess() {
    MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(true);
    test::TestBook book;
    Database& db = book.db;
    db.exec(QStringLiteral("CREATE TABLE LockPair (ID integer PRIMARY KEY, V integer)"));
    db.exec(QStringLiteral("INSERT INTO LockPair VALUES (1, 0), (2, 0)"));
    db.exec(QStringLiteral("SELECT set_config('deadlock_timeout', '100ms', false)"));

    std::promise<qint64> otherHolds;
    std::promise<void> thisHolds;
    std::promise<QString> otherDone;
    std::thread other([&, location = book.location()] {
        Database second;
        QString error;
        if (!second.open(location, &error)) {
            otherHolds.set_value(0);
            otherDone.set_value(error);
            return;
        }
        try {
            second.exec(QStringLiteral("SELECT set_config('deadlock_timeout', '10s', false)"));
            Transaction transaction(second);
            second.change(QStringLiteral("UPDATE LockPair SET V = V + 10 WHERE ID = 2"));
            otherHolds.set_value(
                second.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
            thisHolds.get_future().wait();
            second.change(QStringLiteral("UPDATE LockPair SET V = V + 10 WHERE ID = 1"));
            transaction.commit();
            otherDone.set_value({});
        } catch (const DbError& failure) {
            otherDone.set_value(failure.message());
        }
    });
    const qint64 otherPid = otherHolds.get_future().get();
    QVERIFY(otherPid > 0);

    int attempts = 0;
    db.retryingRefused([&] {
        ++attempts;
        Transaction transaction(db);
        db.change(QStringLiteral("UPDATE LockPair SET V = V + 1 WHERE ID = 1"));
        if (attempts == 1) {
            thisHolds.set_value();
            // The other waits for row 1 before this one asks for row 2.
            QElapsedTimer waited;
            waited.start();
            while (db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ? "
                                            "AND wait_event_type = 'Lock'"),
                             {otherPid})
                           .toInt() == 0 &&
                   waited.elapsed() < 10000)
                QThread::msleep(10);
        }
        db.change(QStringLiteral("UPDATE LockPair SET V = V + 1 WHERE ID = 2"));
        transaction.commit();
    });
    const QString otherFailure = otherDone.get_future().get();
    other.join();
    QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
    QCOMPARE(attempts, 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT string_agg(V::text, ',' ORDER BY ID) FROM LockPair"))
                 .toString(),
             QStringLiteral("11,11"));
}

// The server restarts while a booking is open on the entry screen: the save opens the
// connection again and works. Stopped, the day sheet soon says since when it is not refreshed,
// the save says so once and keeps what was typed, and works when the server is back, after
// which the day sheet follows the book again.
void tst_server_faults::serverRestartedUnderAnOpenScreenLosesNothingTyped() {
    MESALTO_REQUIRE_SERVER(); // the cluster tools are there
    OwnCluster cluster;
    QVERIFY2(cluster.ok(), qPrintable(cluster.error()));
    Database db;
    QString error;
    QVERIFY2(db.create(cluster.location(), &error), qPrintable(error));
    const qint64 id = seedBooking(db);
    QTemporaryDir settings;
    ScriptedPrompter prompter;
    EntryScreen entry(db, settings.path(), id);
    DaySheetScreen sheet(db, entry.settings, entry.state);
    BookChanges changes(db);
    connect(&changes, &BookChanges::followingLost, &sheet, &DaySheetScreen::showNotRefreshedSince);
    connect(&changes, &BookChanges::followingRestored, &sheet,
            [&sheet] { sheet.showNotRefreshedSince({}); });
    changes.start();
    auto* stale = sheet.findChild<QLabel*>(QStringLiteral("lblViewResStaleNotice"));
    QVERIFY(stale && stale->isHidden());

    entry.typePhone(QStringLiteral("555 0199"));
    QVERIFY(cluster.stop());
    QVERIFY(cluster.start());
    entry.complete();
    QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.lastText()));
    QCOMPARE(entry.back.size(), 1);
    QCOMPARE(phoneOf(db, id), QStringLiteral("555 0199"));
    QTRY_VERIFY(stale->isHidden());
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation WHERE ID = ?"), {id})
            .toInt(),
        ReservationEntry::StatusNotYetArrived);

    entry.screen->ShowReservationEditScreen(id);
    entry.typePhone(QStringLiteral("555 0200"));
    QVERIFY(cluster.stop());
    // Nothing is asked meanwhile, yet the day sheet says it is not following the book.
    QTRY_VERIFY_WITH_TIMEOUT(!stale->isHidden(), 5000);
    QVERIFY2(stale->text().startsWith(QStringLiteral("Not refreshed since")),
             qPrintable(stale->text()));
    entry.complete();
    QCOMPARE(prompter.shown().size(), 1);
    QVERIFY2(prompter.lastText().startsWith(
                 QStringLiteral("The server holding the reservation book cannot be reached")),
             qPrintable(prompter.lastText()));
    QCOMPARE(entry.back.size(), 1); // still on the booking
    QCOMPARE(entry.find<QLineEdit>("txtResPhone")->text(), QStringLiteral("555 0200"));

    QVERIFY(cluster.start());
    entry.complete();
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(entry.back.size(), 2);
    QCOMPARE(phoneOf(db, id), QStringLiteral("555 0200"));
    QTRY_VERIFY(stale->isHidden());
}

// The server process of this connection stops answering in the middle of a save: within the
// bound the save gives up with the plain message, the window takes input again at once, and
// the next save, on a connection opened anew, works.
void tst_server_faults::stoppedServerGivesTheMessageWithinTheBound() {
    MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(true);
    test::TestBook book;
    // The book's own connection, so that the bounds of this test apply to it.
    book.db.close();
    Database db;
    QVERIFY(db.open(book.location()));
    const qint64 id = seedBooking(db);
    ScriptedPrompter prompter;
    EntryScreen entry(db, book.folder(), id);
    entry.typePhone(QStringLiteral("555 0300"));

    // The application's busy cursor, looked at as it is set.
    std::atomic<int> busyShown{0};
    const Database::SlowAnswerHook cursor = Database::setSlowAnswerHook({});
    QVERIFY(cursor);
    Database::setSlowAnswerHook([&](bool slow) {
        cursor(slow);
        if (slow && QGuiApplication::overrideCursor() &&
            QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor)
            ++busyShown;
    });
    const auto restoreHook = qScopeGuard([&] { Database::setSlowAnswerHook(cursor); });

    QElapsedTimer waited;
    {
        Stopped server(
            static_cast<pid_t>(db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong()));
        waited.start();
        entry.complete();
        const qint64 elapsed = waited.elapsed();
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.lastText(),
                 QStringLiteral("The server is not answering; nothing was saved. Try again."));
        QVERIFY2(elapsed >= TestBounds.answerMs - 100 && elapsed < TestBounds.answerMs + 1500,
                 qPrintable(QString::number(elapsed)));
        // A busy cursor while it waited, gone with the wait.
        QVERIFY(busyShown >= 1);
        QVERIFY(!QGuiApplication::overrideCursor());
        // The window answers: what was typed is there and takes more typing.
        QCOMPARE(entry.back.size(), 0);
        QTest::keyClicks(entry.find<QLineEdit>("txtResPhone"), QStringLiteral("1"));
        QCOMPARE(entry.find<QLineEdit>("txtResPhone")->text(), QStringLiteral("555 03001"));
    }
    entry.complete();
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(entry.back.size(), 1);
    QCOMPARE(phoneOf(db, id), QStringLiteral("555 03001"));
}

// Another terminal holds the file for writing longer than a save waits: the save says so in
// plain words, keeps what was typed and writes nothing; once the book is free it works.
void tst_server_faults::fileHeldByAnotherTerminalBeyondTheBoundSaysSo() {
    test::TestBook book;
    const qint64 id = seedBooking(book.db);
    ScriptedPrompter prompter;
    EntryScreen entry(book.db, book.folder(), id);
    entry.typePhone(QStringLiteral("555 0400"));

    Database other;
    QVERIFY(other.open(book.bookPath()));
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    QElapsedTimer waited;
    waited.start();
    entry.complete();
    const qint64 elapsed = waited.elapsed();
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.lastText(),
             QStringLiteral("The reservation book is busy: another terminal is saving to it. This "
                            "change was not saved. Try again in a moment."));
    QVERIFY2(elapsed < 6000, qPrintable(QString::number(elapsed)));
    QCOMPARE(entry.back.size(), 0);
    QCOMPARE(entry.find<QLineEdit>("txtResPhone")->text(), QStringLiteral("555 0400"));
    QCOMPARE(phoneOf(book.db, id), QStringLiteral("555 0100"));

    other.exec(QStringLiteral("ROLLBACK"));
    entry.complete();
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(entry.back.size(), 1);
    QCOMPARE(phoneOf(book.db, id), QStringLiteral("555 0400"));
}

int main(int argc, char** argv) {
    // The program's own application object: its event handling turns a refused save into a
    // message and keeps the window.
    MesaltoApplication app(argc, argv);
    tst_server_faults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_server_faults.moc"
