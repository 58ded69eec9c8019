/*
 * Checks the customer booking history three ways: as rows and a caption, as the plain-text
 * reservation list that export writes, and through the frmCustomerHistory dialog, both on its own
 * and opened from the main window's customer list. The History fixture builds one shared book in
 * which Ada has three reservations entered out of date order and Bob has none, so each test starts
 * from known data. The dialog hands back the chosen reservation id, with -1 meaning none. The last
 * test follows that id into the edit screen and back to a reopened history.
 */
#include "configuration/ModalDriver.h"
#include "customers/CustomerListScreen.h"
#include "data/AppState.h"
#include "reports/CustomerHistory.h"
#include "reports/frmCustomerHistory.h"
#include "reservations/ReservationEntryScreen.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::ModalDriver;
using mesalto::test::RecordingOpener;
using mesalto::test::TestBook;

namespace {

// Status value passed to addReservation for the reservation that the history then reports as
// "Canceled".
constexpr int Cancelled = 5;

// Ada has three reservations: one on two tables, one cancelled, one without tables;
// Bob has none.
struct History {
    TestBook book;
    qint64 ada = 0;
    qint64 bob = 0;
    qint64 early = 0;     // 3 March 2005, 7:05 PM, tables 1 and 2
    qint64 cancelled = 0; // 4 March 2005, noon
    qint64 late = 0;      // 9 March 2005, 8 PM, no table

    // The late reservation is added before the early one, so every test that expects early,
    // cancelled, late is checking ordering by arrival time and not by insertion order.
    History() {
        ada = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        bob = book.addCustomer(QStringLiteral("Bob"), QStringLiteral("Brown"));
        const qint64 one = book.addTable(QStringLiteral("1"), 4, 1);
        const qint64 two = book.addTable(QStringLiteral("2"), 4, 1);
        // Entered out of order: listed oldest first.
        late = book.addReservation(QDateTime(QDate(2005, 3, 9), QTime(20, 0)), 60, 2, 1, 1, ada);
        // The 120 minutes here show as a 9:04 PM departure, one minute short of 7:05 plus two
        // hours; the 60 minutes of the late booking likewise end at 8:59.
        early = book.addReservation(QDateTime(QDate(2005, 3, 3), QTime(19, 5)), 120, 6, 1, 2, ada);
        // Table 1 is assigned before table 2, and the history lists "1, 2" in that same order.
        book.assignTable(early, one);
        book.assignTable(early, two);
        cancelled = book.addReservation(QDateTime(QDate(2005, 3, 4), QTime(12, 0)), 90, 4, 1,
                                        Cancelled, ada);
    }
};

// Collects every cell's text in one grid row, with an empty string for a cell that has no item.
QStringList rowTexts(const QTableWidget* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return cells;
}

// Returns an empty string when the file cannot be opened, so a missing export makes the later
// checks fail instead of throwing.
QString readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

class tst_customer_history : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The date formats compared below, such as "3-Mar-2005 7:05 PM" and "3/3/05", depend on the
    // default locale, so it is fixed once for every test.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void listsEveryReservationOldestFirst() {
        History h;
        QCOMPARE(CustomerHistory::caption(h.book.db, h.ada),
                 QStringLiteral("Booking history for Ada Lovelace."));
        // An id with no customer still gets a caption, with "..." in place of the name.
        QCOMPARE(CustomerHistory::caption(h.book.db, 999),
                 QStringLiteral("Booking history for ..."));

        const QList<CustomerHistory::Row> rows = CustomerHistory::rows(h.book.db, h.ada);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].reservationId, h.early);
        QCOMPARE(rows[0].tables, QStringLiteral("1, 2"));
        QCOMPARE(rows[0].arrival, QStringLiteral("3-Mar-2005 7:05 PM"));
        QCOMPARE(rows[0].departure, QStringLiteral("3-Mar-2005 9:04 PM"));
        QCOMPARE(rows[0].status, QStringLiteral("Not Yet Arrived"));
        QCOMPARE(rows[1].reservationId, h.cancelled);
        QCOMPARE(rows[1].status, QStringLiteral("Canceled"));
        QCOMPARE(rows[2].reservationId, h.late);
        QCOMPARE(rows[2].tables, QString());

        // A customer with no reservations gets one placeholder row instead of an empty list: its
        // id is -1 and its tables field carries the message.
        const QList<CustomerHistory::Row> none = CustomerHistory::rows(h.book.db, h.bob);
        QCOMPARE(none.size(), 1);
        QCOMPARE(none[0].reservationId, qint64(-1));
        QCOMPARE(none[0].tables, QStringLiteral("No reservations exist for this date"));
    }

    // The cancelled reservation of 4 March appears in rows() but not here. Each remaining entry
    // ends with "---", and the lines are separated by CRLF.
    void reservationListLeavesOutCancelled() {
        History h;
        QCOMPARE(CustomerHistory::reservationsText(h.book.db, h.ada),
                 QStringLiteral("Customer's Reservations.\r\n\r\n"
                                "Reservation on 3/3/05\r\n"
                                "From 07:05 PM until approx 09:04 PM\r\n"
                                "Guests 6\r\n"
                                "Under name Ada Lovelace\r\n\r\n"
                                "Tables: 1, 2\r\n---\r\n"
                                "Reservation on 3/9/05\r\n"
                                "From 08:00 PM until approx 08:59 PM\r\n"
                                "Guests 2\r\n"
                                "Under name Ada Lovelace\r\n\r\n"
                                "Tables: \r\n---\r\n"));
        // With nothing to list, only the heading and its blank line remain.
        QCOMPARE(CustomerHistory::reservationsText(h.book.db, h.bob),
                 QStringLiteral("Customer's Reservations.\r\n\r\n"));
    }

    // Each reservation shows its own tables in the order they were given, never those of
    // the customer's other reservations or of another customer's.
    void tablesStayWithTheirReservation() {
        TestBook book;
        const qint64 ada = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        const qint64 cy = book.addCustomer(QStringLiteral("Cy"), QStringLiteral("Young"));
        const qint64 one = book.addTable(QStringLiteral("1"), 4, 1);
        const qint64 two = book.addTable(QStringLiteral("2"), 4, 1);
        const qint64 three = book.addTable(QStringLiteral("3"), 4, 1);
        const QDateTime day(QDate(2005, 3, 3), QTime(19, 0));
        // Tables are assigned as 3 then 1, so a result of "3, 1" shows that assignment order is
        // kept and that no sorting by table name happens.
        const qint64 first = book.addReservation(day, 60, 6, 1, 1, ada);
        book.assignTable(first, three);
        book.assignTable(first, one);
        // Cy's reservation is at the same time as Ada's first one and uses table 2. It must not
        // leak into Ada's first row, which shows only "3, 1".
        const qint64 other = book.addReservation(day, 60, 2, 1, 1, cy);
        book.assignTable(other, two);
        const qint64 second = book.addReservation(day.addDays(1), 60, 2, 1, 1, ada);
        book.assignTable(second, two);

        const QList<CustomerHistory::Row> rows = CustomerHistory::rows(book.db, ada);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].reservationId, first);
        QCOMPARE(rows[0].tables, QStringLiteral("3, 1"));
        QCOMPARE(rows[1].reservationId, second);
        QCOMPARE(rows[1].tables, QStringLiteral("2"));
        const QString text = CustomerHistory::reservationsText(book.db, ada);
        // The first block's tables must come before the second's. Exactly two "Tables: " lines
        // shows that no reservation is repeated and none is taken from Cy.
        const qsizetype firstTables = text.indexOf(QStringLiteral("Tables: 3, 1\r\n"));
        QVERIFY(firstTables > 0);
        QVERIFY(text.indexOf(QStringLiteral("Tables: 2\r\n")) > firstTables);
        QCOMPARE(text.count(QStringLiteral("Tables: ")), 2);
    }

    void dialogShowsTheRowsAndHandsBackTheChosenOne() {
        History h;
        frmCustomerHistory dialog(h.book.db, h.ada);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Customer History"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblCaption"))->text(),
                 QStringLiteral("Booking history for Ada Lovelace."));
        // The grid's object name is "g"; the dialog's tests and the driver handlers all find it by
        // that name.
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("g"));
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(rowTexts(grid, 0), (QStringList{"1, 2", "3-Mar-2005 7:05 PM", "3-Mar-2005 9:04 PM",
                                                 "Not Yet Arrived"}));
        QCOMPARE(rowTexts(grid, 1).last(), QStringLiteral("Canceled"));
        // The first row starts current and the grid has focus, so arrow keys and Return work
        // without a click.
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(QApplication::focusWidget(), grid);

        // The arrow moves to the cancelled row; Enter opens it, as "Edit Resevation" would.
        QTest::keyClick(grid, Qt::Key_Down);
        // Return accepts the dialog, and editReservationId() reports the reservation of the
        // current row.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.editReservationId(), h.cancelled);
    }

    void emptyHistoryHasNothingToEdit() {
        History h;
        frmCustomerHistory dialog(h.book.db, h.bob);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("g"));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("No reservations exist for this date"));
        // The message cell spans all four columns.
        QCOMPARE(grid->columnSpan(0, 0), 4);
        // Pressing Edit on the placeholder row neither closes the dialog nor chooses an id.
        dialog.findChild<QPushButton*>(QStringLiteral("cmdEdit"))->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.editReservationId(), qint64(-1));

        // Esc is "&Close": nothing chosen.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.editReservationId(), qint64(-1));
    }

    void exportOpensTheListAndStaysOpen() {
        History h;
        // The dialog opens exported files through this opener, which records each URL in opened;
        // that lets the test read the files and delete them afterwards.
        RecordingOpener opener;
        frmCustomerHistory dialog(h.book.db, h.ada);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* exportButton = dialog.findChild<QPushButton*>(QStringLiteral("cmdExport"));
        exportButton->click();
        // A second export writes a new file instead of reusing the first, and the dialog stays
        // open after both.
        exportButton->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(opener.opened.size(), 2);
        QVERIFY(opener.opened[0] != opener.opened[1]);
        const QString text = readFile(opener.opened[0].toLocalFile());
        QVERIFY(text.startsWith(QStringLiteral("Customer's Reservations.\r\n")));
        QCOMPARE(text.count(QStringLiteral("Reservation on ")), 2);
        // The cancelled reservation's date is absent, so export leaves out cancelled bookings just
        // as reservationsText does.
        QVERIFY(!text.contains(QStringLiteral("3/4/05")));
        for (const QUrl& url : opener.opened)
            QFile::remove(url.toLocalFile());
    }

    void editFromTheHistoryAndBack() {
        History h;
        mesalto::test::ScriptedPrompter prompter;
        AppState app;
        // The main window opens the book's database from its folder itself, so the test's own
        // connection is closed first.
        h.book.settings.setDbPath(h.book.folder() + u'/');
        h.book.db.close();
        // Fixes the current time at 1 March 2005, before every History reservation, for as long as
        // clock lives.
        const FixedClock clock(QDateTime(QDate(2005, 3, 1), QTime(10, 0)));
        frmMain main(h.book.db, h.book.settings, app);
        QVERIFY(main.load());
        main.resize(1000, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.action(QStringLiteral("mnuCustView"))->trigger();
        auto* list = main.findChild<CustomerListScreen*>(QStringLiteral("picViewCustomers"));
        QCOMPARE(list->selectedCustomerId(), h.bob); // Brown before Lovelace
        QTest::keyClick(list->grid(), Qt::Key_Down);
        QCOMPARE(list->selectedCustomerId(), h.ada);

        // "Edit Resevation" on the second row: the cancelled reservation.
        ModalDriver driver;
        // ModalDriver runs this handler when the next frmCustomerHistory opens modally; the click
        // on cmdViewHistory below is what opens it.
        driver.then<frmCustomerHistory>([](frmCustomerHistory* dialog) {
            auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("g"));
            grid->setCurrentCell(1, 0);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdEdit"))->click();
        });
        list->findChild<QPushButton*>(QStringLiteral("cmdViewHistory"))->click();
        // The switch to the edit screen can happen after the modal loop ends, so it is polled. A
        // pending() of 0 then confirms the handler ran.
        QTRY_COMPARE(main.currentScreen(), int(frmMain::EditReservation));
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(app.giEditCustomerID, h.ada);
        QCOMPARE(app.giReservationID, h.cancelled);

        // Completing it brings back the customer and the history as it now stands.
        QStringList statuses;
        // Queued before completing the edit, because completion reopens the history as a modal
        // dialog. This handler records every status and then closes the dialog.
        driver.then<frmCustomerHistory>([&statuses](frmCustomerHistory* dialog) {
            auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("g"));
            for (int row = 0; row < grid->rowCount(); ++row)
                statuses << grid->item(row, 3)->text();
            dialog->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        auto* entry = main.findChild<ReservationEntryScreen*>();
        entry->completeReservation();
        QTRY_COMPARE(driver.pending(), 0);
        // The once-cancelled reservation, in the second row, now reads "Not Yet Arrived" like the
        // first, and the late one reads "Confirmed".
        QCOMPARE(statuses, (QStringList{"Not Yet Arrived", "Not Yet Arrived", "Confirmed"}));
        // Closing the reopened history leaves the customer list showing, with Ada still selected.
        QCOMPARE(main.currentScreen(), int(frmMain::ViewCustomers));
        QCOMPARE(list->selectedCustomerId(), h.ada);

        // Leaving the edit screen another way ends the trip: nothing reopens later.
        driver.then<frmCustomerHistory>([](frmCustomerHistory* dialog) {
            dialog->findChild<QTableWidget*>(QStringLiteral("g"))->setCurrentCell(0, 0);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdEdit"))->click();
        });
        list->findChild<QPushButton*>(QStringLiteral("cmdViewHistory"))->click();
        QTRY_COMPARE(main.currentScreen(), int(frmMain::EditReservation));
        QCOMPARE(app.giReservationID, h.early);
        // Leaving through the reservations menu and then completing a different reservation must
        // not reopen the history. The screen ends on the reservation view, and after pending
        // events run no modal dialog is active.
        main.action(QStringLiteral("mnuReservationView"))->trigger();
        entry->ShowReservationEditScreen(h.late);
        entry->completeReservation();
        QCOMPARE(main.currentScreen(), int(frmMain::ViewReservations));
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(tst_customer_history)
#include "tst_customer_history.moc"
