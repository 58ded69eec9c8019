/*
 * Checks how reservations left in the Being Made state are recorded and cleared. A new one records
 * the terminal and process making it; start-up removal drops this terminal's ones whose process
 * has ended and anyone's begun over a day ago, with their table links, and writes each to the
 * failure log. addMade builds each case by inserting a reservation and then writing its maker and
 * submission time directly, and remaining lists what is left. Two connections removing at once
 * must each take distinct reservations, and an older book must gain the maker columns on opening.
 */
#include "data/Database.h"
#include "data/FailureLog.h"
#include "reservations/AbandonedReservations.h"
#include "reservations/ReservationEntry.h"
#include "support/TestBook.h"
#include "support/TwoTerminals.h"
#include "timekeeping/DateFormats.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;
using Maker = AbandonedReservations::Maker;

namespace {

// The slot every reservation here is booked for; the log quotes it back in each removal line.
const QDateTime Start(QDate(2024, 3, 7), QTime(19, 0));
constexpr qint64 Venue = 1;
// No process has this number (the kernel's limit is far below it).
constexpr qint64 EndedProcess = 2147483000;

// One row's maker, age in hours and status; a Maker with an empty terminal is the case the log
// calls an unknown terminal.
struct Made {
    Maker maker;
    int hoursAgo = 0;
    int status = ReservationEntry::StatusBeingMade;
};

// A reservation made by maker, begun hoursAgo before now, holding table.
qint64 addMade(TestBook& book, const Made& made, const QDateTime& now, qint64 table = 0) {
    // Inserted with the given status first; the maker columns and SubmittedDate are then
    // overwritten, so the row's age is exactly hoursAgo before now whatever the insert wrote.
    const qint64 id = book.addReservation(Start, 120, 2, Venue, made.status);
    // An empty terminal is written as NULL rather than an empty string, and SubmittedDate is now
    // minus hoursAgo × 3600 seconds.
    book.db.change(QStringLiteral("UPDATE Reservation SET MakingTerminal = ?, MakingProcess = ?, "
                                  "SubmittedDate = ? WHERE ID = ?"),
                   {made.maker.terminal.isEmpty() ? QVariant() : QVariant(made.maker.terminal),
                    made.maker.process,
                    DateFormats::MakeIntDateTime(now.addSecs(-3600 * made.hoursAgo)), id});
    // A table of 0 means no link, which the log reports as with no tables.
    if (table > 0)
        book.assignTable(id, table);
    return id;
}

// IDs in ascending order, so comparing with a list built in insertion order is exact.
QList<qint64> remaining(Database& db) {
    QList<qint64> ids;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT ID FROM Reservation ORDER BY ID"));
    while (rows.next())
        ids << rows.value(0).toLongLong();
    return ids;
}

} // namespace

class tst_abandoned_reservations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newReservationRecordsWhoIsMakingIt();
    void startRemovesOwnAbandonedAndDayOldOnesAndLogsThem();
    void twoTerminalsStartingTogetherRemoveEachOnce();
    void olderBookGainsTheMakerColumns();
};

void tst_abandoned_reservations::newReservationRecordsWhoIsMakingIt() {
    TestBook book;
    const qint64 id = ReservationEntry::CreateNewReservation(
        book.db, 1, Venue, Start, Start.addSecs(7140), ReservationEntry::StatusBeingMade);
    const Maker self = Maker::current();
    // The current maker's terminal contains '@' and its process is this run's own, so a live one.
    QVERIFY(self.terminal.contains(u'@'));
    QCOMPARE(self.process, QCoreApplication::applicationPid());
    // Read straight from the table, proving CreateNewReservation stored the current maker when
    // inserting.
    QSqlQuery row = book.db.exec(
        QStringLiteral("SELECT MakingTerminal, MakingProcess FROM Reservation WHERE ID = ?"), {id});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), self.terminal);
    QCOMPARE(row.value(1).toLongLong(), self.process);
}

// At start this terminal removes what it left being made in an ended process, and anyone's
// begun more than a day ago, with their table links; each is written to the failure log.
// What is still being made, and what was finished, stays.
void tst_abandoned_reservations::startRemovesOwnAbandonedAndDayOldOnesAndLogsThem() {
    TestBook book;
    const QString log = book.folder() + QStringLiteral("/mesalto-errors.log");
    // The log goes to the book's folder; the guard sets the default back even when a failed check
    // returns early.
    FailureLog::setFile(log);
    const auto unset = qScopeGuard([] { FailureLog::setFile(QString()); });
    const QDateTime now = QDateTime::currentDateTime();
    const Maker self = Maker::current();
    // This terminal with a process that has ended, and another terminal with one; self keeps the
    // running process.
    const Maker selfEnded{self.terminal, EndedProcess};
    const Maker elsewhere{QStringLiteral("ann@front-desk"), EndedProcess};
    const qint64 t1 = book.addTable(QStringLiteral("T1"), 4, Venue);
    const qint64 t2 = book.addTable(QStringLiteral("T2"), 4, Venue);

    // Against the one-day limit: own abandoned (ended, 1 h) goes; own running at 30 h goes as
    // stale; another's at 23 h stays and at 25 h goes; an unknown maker at 48 h goes and at 2 h
    // stays, as it is not this terminal; finished or cancelled rows stay whatever their maker or
    // age. That makes 4.
    const qint64 ownAbandoned = addMade(book, {selfEnded, 1}, now, t1);
    const qint64 ownInProgress = addMade(book, {self, 30}, now, t2); // stale all the same
    const qint64 othersYoung = addMade(book, {elsewhere, 23}, now);
    const qint64 othersOld = addMade(book, {elsewhere, 25}, now, t2);
    const qint64 unknownOld = addMade(book, {Maker{}, 48}, now);
    const qint64 unknownYoung = addMade(book, {Maker{}, 2}, now);
    const qint64 ownFinished =
        addMade(book, {selfEnded, 1, ReservationEntry::StatusNotYetArrived}, now, t1);
    const qint64 othersOldFinished =
        addMade(book, {elsewhere, 50, ReservationEntry::StatusCancelled}, now);

    QCOMPARE(AbandonedReservations::removeAtStart(book.db), 4);
    QCOMPARE(remaining(book.db),
             (QList<qint64>{othersYoung, unknownYoung, ownFinished, othersOldFinished}));
    Q_UNUSED(ownAbandoned);
    Q_UNUSED(ownInProgress);
    Q_UNUSED(othersOld);
    Q_UNUSED(unknownOld);
    // Their tables are free again; the finished reservation keeps its own.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM ReservationTable")).toInt(), 1);

    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each log entry begins with '---- ', so four entries for the four removals.
    QCOMPARE(text.count(QStringLiteral("---- ")), 4);
    // A removal line names the reservation, its slot and how long it was left, then the maker with
    // its process and tables, and a reason that differs for an ended process and for age over a
    // day.
    QVERIFY2(text.contains(QStringLiteral("Removed reservation %1 for 2024-03-07 19:00:00, left "
                                          "\"Being Made\" since ")
                               .arg(ownAbandoned)),
             qPrintable(text));
    QVERIFY2(text.contains(selfEnded.terminal + QStringLiteral(" (process 2147483000), with "
                                                               "tables T1: that terminal stopped "
                                                               "while making it.")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("by ann@front-desk (process 2147483000), with tables "
                                          "T2: it was begun more than a day ago.")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("by an unknown terminal, with no tables: it was begun "
                                          "more than a day ago.")),
             qPrintable(text));

    // A second start finds nothing more and writes nothing.
    QCOMPARE(AbandonedReservations::removeAtStart(book.db), 0);
    // The file, still open, is compared by size with what was read earlier, so the second start
    // appended nothing.
    QCOMPARE(file.size(), qint64(text.toUtf8().size()));
}

// Two terminals start at the same moment over many day-old reservations and each one's own
// abandoned ones: every reservation is removed, and reported, exactly once.
void tst_abandoned_reservations::twoTerminalsStartingTogetherRemoveEachOnce() {
    TestBook book;
    const QDateTime now = QDateTime::currentDateTime();
    // Both terminals run under this live process, so a row counts as its own abandoned one only
    // when it carries that terminal's name with EndedProcess.
    const qint64 running = QCoreApplication::applicationPid();
    const std::array<Maker, 2> terminals = {Maker{QStringLiteral("a@one"), running},
                                            Maker{QStringLiteral("b@two"), running}};
    const std::array<Maker, 2> ended = {Maker{terminals[0].terminal, EndedProcess},
                                        Maker{terminals[1].terminal, EndedProcess}};
    const qint64 table = book.addTable(QStringLiteral("T1"), 4, Venue);
    QSet<qint64> stale;
    std::array<QSet<qint64>, 2> own;
    {
        // All 80 rows and their links to the one table are committed together, so both terminals
        // start from the same full book.
        Transaction fixture(book.db);
        // Sixty rows 30 hours old alternate between the two ended makers; twenty rows an hour old
        // go to own[0] and own[1] in turn, each removable early only by its own terminal.
        for (int i = 0; i < 60; ++i)
            stale << addMade(book, {ended[i % 2], 30}, now, table);
        for (int i = 0; i < 20; ++i)
            own[i % 2] << addMade(book, {ended[i % 2], 1}, now, table);
        fixture.commit();
    }

    std::array<QList<AbandonedReservations::Removed>, 2> removed;
    // Each terminal calls remove with its own maker on its own connection at the same now; the
    // lambda keeps the returned list and reports its length.
    const auto outcomes = test::TwoTerminals::race(
        book.location(), 1, [&](Database& db, int terminal, int) {
            removed[terminal] = AbandonedReservations::remove(db, terminals[terminal], now);
            return test::TwoTerminals::Outcome{int(removed[terminal].size()), 0, {}};
        });
    // Any failure text from either terminal fails the slot and is printed.
    QVERIFY2(outcomes[0][0].failure.isEmpty() && outcomes[0][1].failure.isEmpty(),
             qPrintable(outcomes[0][0].failure + outcomes[0][1].failure));

    QSet<qint64> seen;
    for (int terminal = 0; terminal < 2; ++terminal) {
        for (const AbandonedReservations::Removed& row : removed[terminal]) {
            // Across both terminals' lists no id may appear twice.
            QVERIFY2(!seen.contains(row.id), "a reservation was reported removed twice");
            seen << row.id;
            QCOMPARE(row.tables, QStringList{QStringLiteral("T1")});
            // Only its own young ones, or anyone's stale ones.
            QVERIFY(row.stale ? stale.contains(row.id) : own[terminal].contains(row.id));
        }
    }
    // Together the lists hold all 60 stale and 20 young rows, and nothing is left, not even a
    // table link.
    QCOMPARE(seen, stale + own[0] + own[1]);
    QVERIFY(remaining(book.db).isEmpty());
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM ReservationTable")).toInt(), 0);
}

// A book of the previous release has no maker columns: opening it adds them, and the
// reservations already there were made by no known terminal.
void tst_abandoned_reservations::olderBookGainsTheMakerColumns() {
    TestBook book;
    const qint64 id = book.addReservation(Start, 120, 2, Venue);
    // Dropping both columns and setting the stored version back to 5 makes the book look like one
    // from before them; a server book keeps its version in BookInfo, a local one in SQLite's
    // user_version.
    book.db.exec(QStringLiteral("ALTER TABLE Reservation DROP COLUMN MakingTerminal"));
    book.db.exec(QStringLiteral("ALTER TABLE Reservation DROP COLUMN MakingProcess"));
    const bool server = book.location().isServer();
    book.db.exec(server ? QStringLiteral("UPDATE BookInfo SET SchemaVersion = 5")
                        : QStringLiteral("PRAGMA user_version = 5"));
    book.db.close();

    QString error;
    // Opening runs the upgrade: the version is current again and the old row's maker is NULL.
    QVERIFY2(book.db.open(book.location(), &error), qPrintable(error));
    QCOMPARE(book.db
                 .scalar(server ? QStringLiteral("SELECT SchemaVersion FROM BookInfo")
                                : QStringLiteral("PRAGMA user_version"))
                 .toInt(),
             Database::SchemaVersion);
    QVERIFY(book.db
                .scalar(QStringLiteral("SELECT MakingTerminal FROM Reservation WHERE ID = ?"),
                        {id})
                .isNull());
    // Creating a reservation works after the upgrade and gets a larger id than the old row.
    QVERIFY(ReservationEntry::CreateNewReservation(book.db, 1, Venue, Start, Start.addSecs(60),
                                                   ReservationEntry::StatusBeingMade) > id);

    // The step may run again over a book that has the columns already.
    book.db.exec(server ? QStringLiteral("UPDATE BookInfo SET SchemaVersion = 5")
                        : QStringLiteral("PRAGMA user_version = 5"));
    // Reopening at version 5 with the columns already present must succeed, so the upgrade step
    // has to cope with columns that exist.
    book.db.close();
    QVERIFY2(book.db.open(book.location(), &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_abandoned_reservations)
#include "tst_abandoned_reservations.moc"
