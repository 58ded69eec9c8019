/*
 * Checks the log kept of reservation changes and the undo history built on it, each slot running
 * on a local book and, where the check allows, on a server. Fixture makes three tables and one
 * booking on table 4, whose making and table are already the log's first two entries; giveTables
 * moves tables through TableAssignment on this or another connection, said reads the log oldest
 * first, and allLogText flattens every value column. The slots change bookings through the
 * program's own commands, then compare what the log says and names, what rollback and cascades
 * leave, and what UndoHistory takes back, redoes or refuses.
 */
#include "availability/TableAssignment.h"
#include "configuration/TableRemoval.h"
#include "customers/CustomerList.h"
#include "data/ChangeLogSchema.h"
#include "data/Database.h"
#include "output/BookImport.h"
#include "output/DelimitedReader.h"
#include "reservations/ChangeLog.h"
#include "reservations/ReservationEntry.h"
#include "reservations/StatusCommands.h"
#include "reservations/UndoHistory.h"
#include "support/StoreChoice.h"
#include "support/TestBook.h"
#include "support/TestServer.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

const QDate Day(2026, 12, 13);
constexpr qint64 Venue = 1;

// A booking at 7:30 PM for Smith, confirmed, on tables "4" (and others by name).
struct Fixture {
    TestBook book;
    qint64 customer = 0;
    QHash<QString, qint64> tables;
    qint64 booking = 0;

    // Tables named 4, 5 and 12 are kept by name; the booking is status 1 (Confirmed in the log),
    // four guests for 120 minutes at 19:30, on table 4.
    Fixture() {
        for (const char* name : {"4", "5", "12"})
            tables.insert(QLatin1String(name), book.addTable(QLatin1String(name), 4, Venue));
        customer = book.addCustomer(QStringLiteral("John"), QStringLiteral("Smith"));
        booking = book.addReservation(QDateTime(Day, QTime(19, 30)), 120, 4, Venue, 1, customer);
        book.assignTable(booking, tables.value(QStringLiteral("4")));
    }
    // Replaces all of the booking's tables with the named ones at the fixture's slot; a name not
    // in the map gives id 0. Passing db lets another terminal's connection make the change.
    TableAssignment::Result giveTables(qint64 id, const QStringList& names, Database* db = nullptr) {
        QList<TableAssignment::PickedTable> picked;
        for (const QString& name : names)
            picked.append({tables.value(name), name});
        return TableAssignment::replace(db ? *db : book.db, id, {Day, QTime(19, 30), 120, Venue},
                                        picked, false);
    }
    // What the log says of the booking, oldest first.
    QStringList said(qint64 id) {
        // ofReservation lists newest first; walking it backwards gives the order in which the
        // changes were made.
        QStringList lines;
        const QList<ChangeEntry> entries = ChangeLog::ofReservation(book.db, id);
        for (auto e = entries.crbegin(); e != entries.crend(); ++e)
            lines << e->what();
        return lines;
    }
    QString allLogText() {
        // Old and new values, shown and raw, of every log row joined with '|', NULLs as empty
        // text, so a search finds a string anywhere in the log.
        QStringList cells;
        QSqlQuery q = book.db.exec(QStringLiteral(
            "SELECT coalesce(OldValue, ''), coalesce(NewValue, ''), coalesce(OldRaw, ''), "
            "coalesce(NewRaw, '') FROM ChangeLog"));
        while (q.next())
            for (int c = 0; c < 4; ++c)
                cells << q.value(c).toString();
        return cells.join(u'|');
    }
};

} // namespace

class tst_change_log : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each slot starts in US English, so logged times read like 7:30 PM.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // addRows gives each slot a local and a server row; on the server row MESALTO_REQUIRE_SERVER
    // runs first, and the StoreChoice, declared before Fixture, lasts the whole slot.
    void eachKindOfChangeIsLogged_data() { test::StoreChoice::addRows(); }
    void eachKindOfChangeIsLogged() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        // Every later change carries this staff name and terminal, read back from the newest entry
        // at the end.
        f.book.db.setChangeAuthor(QStringLiteral("Maria"), QStringLiteral("front-desk"));
        // Status 3, which the log reads as Arrived.
        StatusCommands::setStatus(f.book.db, f.booking, 3);
        // Both tables are stored, and the entry lists the old and new table names.
        QCOMPARE(f.giveTables(f.booking, {QStringLiteral("4"), QStringLiteral("5")}).stored.size(),
                 2);
        // Tables given back as they were are no change.
        f.giveTables(f.booking, {QStringLiteral("5"), QStringLiteral("4")});
        // Notes and Taken By were empty, so each entry starts from (none).
        QVERIFY(ReservationEntry::storeNotes(f.book.db, f.booking, QStringLiteral("window")));
        ReservationEntry::storeTakenBy(f.book.db, f.booking, QStringLiteral("Ann"));
        // Moving the start to 20:00 with 120 minutes logs two entries, start and end; the end is
        // start plus 119 minutes, so 9:29 PM becomes 9:59 PM.
        ReservationEntry::writeStartEnd(f.book.db, f.booking, QDateTime(Day, QTime(20, 0)), 120);
        // Cancel logs as its own action wrapping the status change, and setting status 1 afterward
        // logs as Reinstated.
        StatusCommands::cancel(f.book.db, f.booking);
        StatusCommands::setStatus(f.book.db, f.booking, 1);
        QCOMPARE(f.said(f.booking),
                 QStringList({QStringLiteral("Made: Confirmed"),
                              QStringLiteral("Tables: (none) -> 4"),
                              QStringLiteral("Status: Confirmed -> Arrived"),
                              QStringLiteral("Tables: 4 -> 4, 5"),
                              QStringLiteral("Notes: (none) -> window"),
                              QStringLiteral("Taken By: (none) -> Ann"),
                              QStringLiteral("Date: 13-Dec-2026 7:30 PM -> 13-Dec-2026 8:00 PM"),
                              QStringLiteral("Until: 13-Dec-2026 9:29 PM -> 13-Dec-2026 9:59 PM"),
                              QStringLiteral("Cancelled: Status: Arrived -> Canceled"),
                              QStringLiteral("Reinstated: Status: Canceled -> Confirmed")}));
        // ofReservation's first entry is the newest, the reinstatement: it names the author, the
        // booking's guest by last name, and a time stored to whole seconds.
        const ChangeEntry latest = ChangeLog::ofReservation(f.book.db, f.booking).first();
        QCOMPARE(latest.staff, QStringLiteral("Maria"));
        QCOMPARE(latest.terminal, QStringLiteral("front-desk"));
        QCOMPARE(latest.guest, QStringLiteral("Smith"));
        QVERIFY(latest.at.isValid());
        QCOMPARE(latest.at.time().msec(), 0);
    }

    // A booking being made is on record from its completion; a walk-in from its making.
    void makingIsOneChange_data() { test::StoreChoice::addRows(); }
    void makingIsOneChange() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        // Status 4 is Being Made: notes and a table written while making are not logged, and the
        // update to status 2 logs one Completed entry, two entries in all.
        const qint64 made = f.book.addReservation(QDateTime(Day, QTime(12, 0)), 90, 2, Venue, 4);
        ReservationEntry::storeNotes(f.book.db, made, QStringLiteral("typed while making"));
        f.giveTables(made, {QStringLiteral("12")});
        f.book.db.change(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 2 "
                                        "WHERE ID = ?"),
                         {made});
        QCOMPARE(f.said(made), QStringList({QStringLiteral("Made: Being Made"),
                                            QStringLiteral("Completed: Status: Being Made -> "
                                                           "Not Yet Arrived")}));
    }

    void deletesThatCascadeAreLogged_data() { test::StoreChoice::addRows(); }
    void deletesThatCascadeAreLogged() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        const qint64 other =
            f.book.addReservation(QDateTime(Day, QTime(12, 0)), 60, 2, Venue, 2, f.customer);
        f.book.assignTable(other, f.tables.value(QStringLiteral("12")));
        // Deleting the customer deletes both its bookings; each logs its last status, guests and
        // tables, and the second has just three entries.
        CustomerList(f.book.db).deleteCustomer(f.customer);
        QCOMPARE(f.said(f.booking).last(),
                 QStringLiteral("Deleted with its customer: Confirmed, 4 guests, tables 4"));
        QCOMPARE(f.said(other).last(),
                 QStringLiteral("Deleted with its customer: Not Yet Arrived, 2 guests, tables 12"));
        QCOMPARE(f.said(other).size(), 3); // made, tables, deleted

        const qint64 third = f.book.addReservation(QDateTime(Day, QTime(13, 0)), 60, 3, Venue, 1);
        f.book.assignTable(third, f.tables.value(QStringLiteral("5")));
        f.book.assignTable(third, f.tables.value(QStringLiteral("12")));
        // Removing table 12 deletes the booking on it, logged with every table it had, 5 as well
        // as 12.
        TableRemoval::removeTable(f.book.db, f.tables.value(QStringLiteral("12")));
        QCOMPARE(f.said(third).last(),
                 QStringLiteral("Deleted with table 12: Confirmed, 3 guests, tables 5, 12"));
    }

    void secondTerminalAndRollback_data() { test::StoreChoice::addRows(); }
    void secondTerminalAndRollback() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        // A second connection to the same book acts as another terminal with its own author.
        Database other;
        QVERIFY(other.open(f.book.location()));
        other.setChangeAuthor(QStringLiteral("Tom"), QStringLiteral("bar-till"));
        // Status 7 reads as Seated; the first connection sees the entry with the other's author
        // and a change session not its own.
        StatusCommands::setStatus(other, f.booking, 7);
        const ChangeEntry seen = ChangeLog::ofReservation(f.book.db, f.booking).first();
        QCOMPARE(seen.what(), QStringLiteral("Status: Confirmed -> Seated"));
        QCOMPARE(seen.staff, QStringLiteral("Tom"));
        QCOMPARE(seen.terminal, QStringLiteral("bar-till"));
        QVERIFY(seen.session != f.book.db.changeSession());

        const int before = f.said(f.booking).size();
        {
            // Left without commit, the transaction rolls back at the end of the block and takes
            // the log rows written inside it with it.
            Transaction transaction(f.book.db);
            ReservationEntry::storeNotes(f.book.db, f.booking, QStringLiteral("never kept"));
            StatusCommands::cancel(f.book.db, f.booking);
        } // rolled back
        QCOMPARE(f.said(f.booking).size(), before);
        // Searches two thousand days around the day for the notes text; no hit shows the notes
        // never reached the log.
        QCOMPARE(ChangeLog::between(f.book.db, {Day.addDays(-1000), Day.addDays(1000), {}, {},
                                                QStringLiteral("never kept")})
                     .size(),
                 0);
    }

    void cardNumbersAreMasked_data() { test::StoreChoice::addRows(); }
    void cardNumbersAreMasked() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        // The card number is written straight by SQL, yet the log keeps only three groups of four
        // stars and the last four digits; spaces and dashes in the input make no difference.
        f.book.db.change(QStringLiteral("UPDATE Reservation SET CreditCardNo = ? WHERE ID = ?"),
                         {QStringLiteral("4111 1111 1111 1234"), f.booking});
        f.book.db.change(QStringLiteral("UPDATE Reservation SET CreditCardNo = ? WHERE ID = ?"),
                         {QStringLiteral("5500-0000-0000-0004"), f.booking});
        QCOMPARE(f.said(f.booking).mid(2),
                 QStringList({QStringLiteral("Card Number: (none) -> **** **** **** 1234"),
                              QStringLiteral("Card Number: **** **** **** 1234 -> **** **** **** "
                                             "0004")}));
        // The deletion entry also carries the booking's state; no column of any row may hold the
        // card's leading digits.
        CustomerList(f.book.db).deleteCustomer(f.customer);
        const QString everything = f.allLogText();
        QVERIFY(!everything.contains(QStringLiteral("4111")));
        QVERIFY(!everything.contains(QStringLiteral("5500")));
        QCOMPARE(ChangeLogSchema::maskedCardNumber(QStringLiteral("4111-1111 1111 1234")),
                 QStringLiteral("**** **** **** 1234"));
        // Fewer than four digits masks to four stars alone.
        QCOMPARE(ChangeLogSchema::maskedCardNumber(QStringLiteral("123")), QStringLiteral("****"));
    }

    void logIsOnlyAddedToAndKeptForItsDays_data() { test::StoreChoice::addRows(); }
    void logIsOnlyAddedToAndKeptForItsDays() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        // The log only grows: updating or deleting its rows through change() raises DbError, while
        // the insert below through exec() goes in.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 f.book.db.change(QStringLiteral("UPDATE ChangeLog SET Staff = 'x'")));
        QVERIFY_THROWS_EXCEPTION(DbError, f.book.db.change(QStringLiteral("DELETE FROM ChangeLog")));
        // A row for booking 99, which does not exist, far older than any keep period.
        f.book.db.exec(QStringLiteral("INSERT INTO ChangeLog (ChangedAt, Kind, ReservationID) "
                                      "VALUES ('2001-01-01 10:00:00', 'Made', 99)"));
        // The keep period defaults to 400 days. A keep of 0 drops nothing, so the old row stays;
        // 30 drops it, while the booking's two entries from today are kept.
        QCOMPARE(ChangeLog::keepDays(f.book.db), 400);
        ChangeLog::setKeepDays(f.book.db, 0);
        QCOMPARE(ChangeLog::dropExpired(f.book.db), 0);
        QCOMPARE(f.said(99).size(), 1);
        ChangeLog::setKeepDays(f.book.db, 30);
        QCOMPARE(ChangeLog::dropExpired(f.book.db), 1);
        QCOMPARE(f.said(99).size(), 0);
        QCOMPARE(f.said(f.booking).size(), 2); // today's stay
    }

    // Many bookings written as one change (an import) are each logged once, with their own
    // tables; the triggers find a booking's rows of the change by its number, in a book laid
    // out afresh as in one brought up from the version before.
    void manyBookingsInOneChange_data() { test::StoreChoice::addRows(); }
    void manyBookingsInOneChange() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        // Swaps the current index for the previous one and marks the book as version 12, so
        // reopening must rebuild it as an upgrade would.
        f.book.db.exec(QStringLiteral("DROP INDEX idx_changelog_step_reservation"));
        f.book.db.exec(QStringLiteral("CREATE INDEX idx_changelog_step ON ChangeLog (Session, Step)"));
        f.book.db.exec(server ? QStringLiteral("UPDATE BookInfo SET SchemaVersion = 12")
                              : QStringLiteral("PRAGMA user_version = 12"));
        f.book.db.close();
        QString error;
        QVERIFY2(f.book.db.open(f.book.location(), &error), qPrintable(error));
        // After reopening the stored version is current, the new index exists and the old one is
        // gone.
        QCOMPARE(f.book.db.storedVersion(), Database::SchemaVersion);
        const QString indexes =
            server ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = 'changelog'")
                   : QStringLiteral("SELECT name FROM sqlite_master WHERE tbl_name = 'ChangeLog' "
                                    "AND type = 'index'");
        QStringList names;
        QSqlQuery q = f.book.db.exec(indexes);
        while (q.next())
            names << q.value(0).toString();
        QVERIFY2(names.contains(QStringLiteral("idx_changelog_step_reservation")),
                 qPrintable(names.join(u' ')));
        QVERIFY(!names.contains(QStringLiteral("idx_changelog_step")));
        // On SQLite the query plan's detail column shows the lookup of a booking's rows in the
        // current change using all three equality terms of the index; change_session() and
        // change_step() are SQL functions the connection provides.
        if (!server) {
            QSqlQuery plan = f.book.db.exec(QStringLiteral(
                "EXPLAIN QUERY PLAN SELECT 1 FROM ChangeLog l WHERE l.Session = change_session() "
                "AND l.Step = change_step() AND l.ReservationID = 7 AND l.Kind = 'Tables'"));
            QVERIFY(plan.next());
            QVERIFY2(plan.value(3).toString().contains(
                         QStringLiteral("idx_changelog_step_reservation (Session=? AND Step=? AND "
                                        "ReservationID=?)")),
                     qPrintable(plan.value(3).toString()));
        }

        QList<qint64> made;
        {
            // Three bookings with two tables each in one transaction: each is logged only as Made,
            // with no Tables entry.
            Transaction change(f.book.db);
            for (int i = 0; i < 3; ++i) {
                made << f.book.addReservation(QDateTime(Day.addDays(i + 1), QTime(12, 0)), 90, 2,
                                              Venue, 1, f.customer);
                f.book.assignTable(made.last(), f.tables.value(QStringLiteral("5")));
                f.book.assignTable(made.last(), f.tables.value(QStringLiteral("12")));
            }
            change.commit();
        }
        for (qint64 id : made)
            QCOMPARE(f.said(id), QStringList{QStringLiteral("Made: Confirmed")});
        // A later change to one of them is logged as usual, making two entries.
        StatusCommands::setStatus(f.book.db, made.first(), 7);
        QCOMPARE(f.said(made.first()).size(), 2);
    }

    // An import logs one "Made" row per booking, written together at its end, as the
    // triggers would have row by row; the triggers log everything else, before and after.
    void importIsLoggedInBulk_data() { test::StoreChoice::addRows(); }
    void importIsLoggedInBulk() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Fixture f;
        f.book.db.setChangeAuthor(QStringLiteral("Maria"), QStringLiteral("front-desk"));
        // Dates in the sheet are read in US order; its three rows have statuses 2, 1 and 5 and
        // carry one, two and no tables.
        const DelimitedReader::Sheet sheet = DelimitedReader::fromBytes(
            "Date,FirstName,LastName,Status,Tables\r\n"
            "12/14/26 7:00 PM,John,Smith,2,5\r\n" // the guest already in the book
            "12/16/26 8:00 PM,Ann,Lee,1,5 12\r\n" // a new guest, two tables
            "12/15/26 1:00 PM,,Kim,5,\r\n");      // cancelled, no tables
        // Runs the import with the guessed column mapping and the given progress callback; an
        // empty callback imports without asking.
        const auto import = [&](const BookImport::Progress& progress) {
            return BookImport::run(
                f.book.db, BookImport::Kind::Reservations, sheet,
                BookImport::guessMapping(BookImport::Kind::Reservations, sheet.header), {},
                progress);
        };
        // Every log row but the fixture booking's, in insertion order, as its twelve columns
        // joined with '|'.
        const auto logRows = [&] {
            QStringList rows;
            QSqlQuery q = f.book.db.exec(
                QStringLiteral("SELECT Kind, Field, Label, coalesce(OldValue, '-'), NewValue, "
                               "coalesce(OldRaw, '-'), NewRaw, Action, Staff, Terminal, Guest, "
                               "ReservationDate "
                               "FROM ChangeLog WHERE ReservationID <> ? ORDER BY ID"),
                {f.booking});
            while (q.next()) {
                QStringList cells;
                for (int c = 0; c < 12; ++c)
                    cells << q.value(c).toString();
                rows << cells.join(u'|');
            }
            return rows;
        };

        // Cancelled at its end: nothing is written, and the triggers log again at once.
        QVERIFY(import([](qint64 done, qint64 total) { return done < total; }).cancelled);
        // The callback answered false once done equalled total, so the run was cancelled at its
        // very end; the rows read after the full import hold nothing from it.
        QCOMPARE(f.giveTables(f.booking, {QStringLiteral("4"), QStringLiteral("5")}).stored.size(),
                 2);
        QCOMPARE(f.said(f.booking).last(), QStringLiteral("Tables: 4 -> 4, 5"));

        // Added 3. Each row is a Made entry with no old value, the status name and number, no
        // action, the author, the guest's last name and the booking time; status 5 reads Canceled,
        // and rows follow sheet order, not booking time.
        QCOMPARE(import({}).added, 3);
        const QString made = QStringLiteral("Made||Made|-|%1|-|%2||Maria|front-desk|%3|%4");
        QCOMPARE(
            logRows(),
            QStringList({made.arg(QStringLiteral("Not Yet Arrived"), QStringLiteral("2"),
                                  QStringLiteral("Smith"), QStringLiteral("2026-12-14 19:00:00")),
                         made.arg(QStringLiteral("Confirmed"), QStringLiteral("1"),
                                  QStringLiteral("Lee"), QStringLiteral("2026-12-16 20:00:00")),
                         made.arg(QStringLiteral("Canceled"), QStringLiteral("5"),
                                  QStringLiteral("Kim"), QStringLiteral("2026-12-15 13:00:00"))}));
        // One change: the same session and step for all three.
        QCOMPARE(f.book.db
                     .scalar(QStringLiteral("SELECT count(DISTINCT Session || '/' || "
                                            "CAST(Step AS TEXT)) FROM ChangeLog WHERE "
                                            "ReservationID <> ?"),
                             {f.booking})
                     .toInt(),
                 1);

        // After the import, the same connection's changes are logged as ever.
        const qint64 lee = f.book.db
                               .scalar(QStringLiteral("SELECT r.ID FROM Reservation r JOIN "
                                                      "Customer c ON c.ID = r.CustomerID WHERE "
                                                      "c.LastName = 'Lee'"))
                               .toLongLong();
        // Status 3 on the imported booking logs as usual, and deleting its table links directly
        // logs its tables going from 5, 12 to none.
        StatusCommands::setStatus(f.book.db, lee, 3);
        QCOMPARE(f.said(lee), QStringList({QStringLiteral("Made: Confirmed"),
                                           QStringLiteral("Status: Confirmed -> Arrived")}));
        f.book.db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                         {lee});
        QCOMPARE(f.said(lee).last(), QStringLiteral("Tables: 5, 12 -> (none)"));
    }

    void undoAndRedoStepByStep_data() { test::StoreChoice::addRows(); }
    void undoAndRedoStepByStep() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        // The history is read from the log; refresh rereads it after each change.
        UndoHistory history(f.book.db);
        history.refresh();
        // Its first table can be taken back; its making is not.
        QCOMPARE(history.undoText(), QStringLiteral("Tables of Smith, 7:30 PM"));
        // Three steps: status, tables 4 to 5, and start moved to 20:00; the top undo names the
        // newest step and shows the booking's new time.
        StatusCommands::setStatus(f.book.db, f.booking, 3);
        f.giveTables(f.booking, {QStringLiteral("5")});
        ReservationEntry::writeStartEnd(f.book.db, f.booking, QDateTime(Day, QTime(20, 0)), 120);
        history.refresh();
        QCOMPARE(history.undoText(), QStringLiteral("Date of Smith, 8:00 PM"));

        // Undoing the start reverts both its entries at once; then tables; after undoing status,
        // redo offers tables and undo falls back to the fixture's table.
        QCOMPARE(history.undo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(history.undoText(), QStringLiteral("Tables of Smith, 7:30 PM"));
        QCOMPARE(history.undo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(history.undoText(), QStringLiteral("Status of Smith, 7:30 PM"));
        QCOMPARE(history.redoText(), QStringLiteral("Tables of Smith, 7:30 PM"));
        QCOMPARE(history.undo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(history.undoText(), QStringLiteral("Tables of Smith, 7:30 PM"));
        const auto state = [&]() -> QString {
            return f.book.db
                       .scalar(QStringLiteral("SELECT ReservationStatusID || ' ' || "
                                              "ReservationDate FROM Reservation WHERE ID = ?"),
                               {f.booking})
                       .toString() +
                   u' ' +
                   f.book.db
                       .scalar(QStringLiteral("SELECT TableID FROM ReservationTable "
                                              "WHERE ReservationID = ?"),
                               {f.booking})
                       .toString();
        };
        // Status 1 at 19:30 on table 4, the fixture's state again.
        QCOMPARE(state(), QStringLiteral("1 2026-12-13 19:30:00 %1").arg(f.tables["4"]));
        // After the fixture's two entries and the four of the changes come the undo entries,
        // newest step first: Until and Date together, then Tables, then Status.
        QCOMPARE(f.said(f.booking).mid(6),
                 QStringList({QStringLiteral("Undo: Until: 13-Dec-2026 9:59 PM -> 13-Dec-2026 9:29 PM"),
                              QStringLiteral("Undo: Date: 13-Dec-2026 8:00 PM -> 13-Dec-2026 7:30 PM"),
                              QStringLiteral("Undo: Tables: 5 -> 4"),
                              QStringLiteral("Undo: Status: Arrived -> Confirmed")}));

        // Two redos bring back status 3 and table 5 but not the start, each logged with Redo.
        QCOMPARE(history.redo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(history.redo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(state(), QStringLiteral("3 2026-12-13 19:30:00 %1").arg(f.tables["5"]));
        QCOMPARE(f.said(f.booking).last(), QStringLiteral("Redo: Tables: 4 -> 5"));
        // A new change ends what could be done again.
        ReservationEntry::storeTakenBy(f.book.db, f.booking, QStringLiteral("Ann"));
        // The new change clears redo and becomes the top undo.
        history.refresh();
        QVERIFY(!history.canRedo());
        QCOMPARE(history.undoText(), QStringLiteral("Taken By of Smith, 7:30 PM"));
    }

    // Taking back a making removes the booking and doing it again brings it back whole, with
    // its id; a deletion is taken back the same way. A booking still being made is not
    // followed until its completion.
    void undoOfMakingAndDeletion_data() { test::StoreChoice::addRows(); }
    void undoOfMakingAndDeletion() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        ReservationEntry::storeNotes(f.book.db, f.booking, QStringLiteral("by the window"));
        // One string of status, guests, customer, notes and table count; empty once the booking is
        // gone.
        const auto row = [&](qint64 id) {
            return f.book.db
                .scalar(QStringLiteral("SELECT ReservationStatusID || ' ' || NoGuests || ' ' || "
                                       "CustomerID || ' ' || coalesce(Notes, '') || ' ' || "
                                       "(SELECT count(*) FROM ReservationTable WHERE "
                                       "ReservationID = r.ID) FROM Reservation r WHERE ID = ?"),
                        {id})
                .toString();
        };
        const QString whole = row(f.booking);
        QCOMPARE(whole, QStringLiteral("1 4 %1 by the window 1").arg(f.customer));
        UndoHistory history(f.book.db);
        // With notes and table 4 undone the making is on top, and removedByUndo lists the booking
        // the next undo deletes.
        QCOMPARE(history.undo().kind, UndoHistory::Outcome::Kind::Done); // the notes
        QCOMPARE(history.undo().kind, UndoHistory::Outcome::Kind::Done); // table 4
        history.refresh();
        QCOMPARE(history.undoText(), QStringLiteral("Making of Smith, 7:30 PM"));
        QCOMPARE(history.removedByUndo(), QList<qint64>{f.booking});
        // Undoing the making deletes the booking, logged as a deletion with status and guests but
        // no tables, which were already undone.
        QCOMPARE(history.undo().kind, UndoHistory::Outcome::Kind::Done);
        QVERIFY(row(f.booking).isEmpty());
        QCOMPARE(f.said(f.booking).last(), QStringLiteral("Undo: Deleted: Confirmed, 4 guests"));

        QCOMPARE(history.redoText(), QStringLiteral("Making of Smith, 7:30 PM"));
        // Redo brings the booking back under the same id, then its table and notes, until the row
        // equals the one saved before.
        QCOMPARE(history.redo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(f.said(f.booking).last(), QStringLiteral("Redo: Made: Confirmed"));
        QCOMPARE(history.redo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(history.redo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(row(f.booking), whole);

        // A deletion comes back with its tables, tested again: here table 4 is free.
        {
            // Tables and booking deleted in one transaction come up in the history as a single
            // Deletion step.
            Transaction deletion(f.book.db);
            f.book.db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                             {f.booking});
            f.book.db.change(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {f.booking});
            deletion.commit();
        }
        history.refresh();
        QCOMPARE(history.undoText(), QStringLiteral("Deletion of Smith, 7:30 PM"));
        QCOMPARE(history.undo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(row(f.booking), whole);

        // Being made: nothing to take back until it is completed; then its making.
        const qint64 making = f.book.addReservation(QDateTime(Day, QTime(12, 0)), 90, 2, Venue, 4);
        history.refresh();
        QCOMPARE(history.undoText(), QStringLiteral("Notes of Smith, 7:30 PM"));
        f.book.db.change(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 2 "
                                        "WHERE ID = ?"),
                         {making});
        history.refresh();
        QCOMPARE(history.undoText(), QStringLiteral("Making of 12:00 PM"));
        QCOMPARE(history.undo().kind, UndoHistory::Outcome::Kind::Done);
        QVERIFY(row(making).isEmpty());

        // Bookings made many at once (an import) are book-wide work, not taken back.
        {
            // Two bookings added in one transaction are treated as an import, so neither is
            // offered for undo.
            Transaction import(f.book.db);
            f.book.addReservation(QDateTime(Day, QTime(14, 0)), 60, 2, Venue, 1, f.customer);
            f.book.addReservation(QDateTime(Day, QTime(15, 0)), 60, 2, Venue, 1, f.customer);
            import.commit();
        }
        history.refresh();
        QCOMPARE(history.undoText(), QStringLiteral("Notes of Smith, 7:30 PM"));
    }

    // A booking that went with its customer is not brought back, and a change whose booking
    // has gone leaves the history so that the ones before it can still be taken back.
    void goneBookingsLeaveTheHistory_data() { test::StoreChoice::addRows(); }
    void goneBookingsLeaveTheHistory() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        const qint64 other = f.book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Jones"));
        const qint64 kept = f.book.addReservation(QDateTime(Day, QTime(13, 0)), 60, 2, Venue, 1, other);
        // Built before the three changes and refreshed after them.
        UndoHistory history(f.book.db);
        ReservationEntry::storeTakenBy(f.book.db, kept, QStringLiteral("Ann"));
        StatusCommands::setStatus(f.book.db, f.booking, 3);
        // Deleting the customer takes the booking with it; that deletion is not offered, so the
        // top step is the status change of a booking now gone.
        CustomerList(f.book.db).deleteCustomer(f.customer);
        history.refresh();
        QCOMPARE(history.undoText(), QStringLiteral("Status of Smith, 7:30 PM"));
        // Refused with a message, and the refused step leaves the history, so the other booking's
        // Taken By comes up next and undoes to empty.
        const UndoHistory::Outcome refused = history.undo();
        QCOMPARE(refused.kind, UndoHistory::Outcome::Kind::Refused);
        QVERIFY(refused.message.contains(QStringLiteral("has been deleted since")));
        QCOMPARE(history.undoText(), QStringLiteral("Taken By of Jones, 1:00 PM"));
        QCOMPARE(history.undo().kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(f.book.db.scalar(QStringLiteral("SELECT TakenBy FROM Reservation WHERE ID = ?"),
                                  {kept})
                     .toString(),
                 QString());
    }

    void undoRefusedWhenTheTableIsTaken_data() { test::StoreChoice::addRows(); }
    void undoRefusedWhenTheTableIsTaken() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        UndoHistory history(f.book.db);
        // The booking moves from table 4 to 5, freeing 4.
        f.giveTables(f.booking, {QStringLiteral("5")});
        // Table 4, freed, goes to another party at the same time on another terminal.
        Database till;
        QVERIFY(till.open(f.book.location()));
        // Inserted on the other connection, 20:00 to 20:59, overlapping the booking's 19:30 to
        // 21:29, and given table 4 there.
        const qint64 other = till.insert(
            QStringLiteral("INSERT INTO Reservation (ReservationDate, ReservationToDate, NoGuests, "
                           "VenueID, ReservationStatusID, CustomerID) VALUES (?, ?, 2, ?, 1, 1)"),
            {QStringLiteral("2026-12-13 20:00:00"), QStringLiteral("2026-12-13 20:59:00"), Venue});
        QCOMPARE(f.giveTables(other, {QStringLiteral("4")}, &till).stored.size(), 1);
        history.refresh();
        QCOMPARE(history.undoText(), QStringLiteral("Tables of Smith, 7:30 PM"));
        const int logged = f.said(f.booking).size();
        // Refused with a message naming the table; no log entry is written and the booking keeps
        // table 5.
        const UndoHistory::Outcome refused = history.undo();
        QCOMPARE(refused.kind, UndoHistory::Outcome::Kind::Refused);
        QCOMPARE(refused.message, QStringLiteral("Table 4 is taken at that time by another "
                                                 "booking: the change cannot be undone."));
        QCOMPARE(f.said(f.booking).size(), logged);
        QCOMPARE(f.book.db.scalar(QStringLiteral("SELECT TableID FROM ReservationTable WHERE "
                                                 "ReservationID = ?"),
                                  {f.booking})
                     .toLongLong(),
                 f.tables["5"]);
    }

    void undoAfterAnotherTerminalAsksFirst_data() { test::StoreChoice::addRows(); }
    void undoAfterAnotherTerminalAsksFirst() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        const test::StoreChoice store(server);
        Fixture f;
        UndoHistory history(f.book.db);
        StatusCommands::setStatus(f.book.db, f.booking, 3);
        Database other;
        QVERIFY(other.open(f.book.location()));
        other.setChangeAuthor(QStringLiteral("Tom"), QStringLiteral("bar-till"));
        // Another terminal changes the same booking after this terminal's own change.
        StatusCommands::setStatus(other, f.booking, 7);
        // Undo without leave returns AskFirst, lists the other change by author, terminal and
        // text, and leaves the status at 7.
        const UndoHistory::Outcome asked = history.undo();
        QCOMPARE(asked.kind, UndoHistory::Outcome::Kind::AskFirst);
        QCOMPARE(asked.others.size(), 1);
        QVERIFY(asked.message.contains(QStringLiteral("Tom at bar-till")));
        QVERIFY(asked.message.contains(QStringLiteral("Status: Arrived -> Seated")));
        QCOMPARE(f.book.db.scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation "
                                                 "WHERE ID = ?"),
                                  {f.booking})
                     .toInt(),
                 7);
        // With leave, the status goes back to 1, its value before this terminal's change, and the
        // entry reads from the current Seated.
        QCOMPARE(history.undo(true).kind, UndoHistory::Outcome::Kind::Done);
        QCOMPARE(f.book.db.scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation "
                                                 "WHERE ID = ?"),
                                  {f.booking})
                     .toInt(),
                 1);
        QCOMPARE(f.said(f.booking).last(), QStringLiteral("Undo: Status: Seated -> Confirmed"));
    }
};

QTEST_GUILESS_MAIN(tst_change_log)
#include "tst_change_log.moc"
