/*
 * Tests the reservation search dialog over a fresh test book with the clock fixed, covering the
 * date-range search, the guest search and which reservation ID the dialog hands back. The dialog
 * is built over the book's database, its controls are found by object name and driven by clicks
 * and keys, and chosenId reports the result after OK, Enter or Cancel, with -1 when nothing was
 * chosen.
 */
#include "reservations/frmReservationSearch.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

class tst_reservation_search : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // US English fixes date and time texts such as 07-Mar-2024 and 07:00 PM.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void searchByDateRangeAndOpenLastRow();
    void findTheGuestAndOpenWithEnter();
};

void tst_reservation_search::searchByDateRangeAndOpenLastRow() {
    FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(18, 0)));
    TestBook book;
    const qint64 guest = book.addCustomer("Sean", "O'Neil");
    // Two reservations fall on the clock's day and one two days later; the 19:00 one has status 5.
    book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(12, 0)), 60, 2, 1, 2, guest);
    const qint64 cancelled =
        book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 0)), 120, 2, 1, 5, guest);
    book.addReservation(QDateTime(QDate(2024, 3, 9), QTime(19, 0)), 120, 2, 1, 2, guest);

    frmReservationSearch dialog(book.db);
    dialog.show();
    auto* from = dialog.findChild<QDateEdit*>("dtStartDate");
    auto* to = dialog.findChild<QDateEdit*>("dtEndDate");
    auto* grid = dialog.findChild<QTableWidget*>("g");
    auto* search = dialog.findChild<QPushButton*>("cmdSearch");
    // Both dates open on the fixed clock's day.
    QCOMPARE(from->date(), QDate(2024, 3, 7));
    QCOMPARE(to->date(), QDate(2024, 3, 7));

    // Today: both reservations of the day, the cancelled one too.
    QTest::mouseClick(search, Qt::LeftButton);
    // Row 1 is the 19:00 reservation after the 12:00 one; its end shows as 08:59 PM, 19:00 plus
    // 120 minutes minus one.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 0)->text(), QString("Sean O'Neil"));
    QCOMPARE(grid->item(1, 1)->text(), QString("07-Mar-2024"));
    QCOMPARE(grid->item(1, 2)->text(), QString("07:00 PM"));
    QCOMPARE(grid->item(1, 3)->text(), QString("08:59 PM"));

    // An end before the start finds nothing; no rows of the earlier search remain.
    from->setDate(QDate(2024, 3, 9));
    QTest::mouseClick(search, Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 0);

    // From 1 to 7 March finds the two reservations of the 7th but not the one on the 9th.
    from->setDate(QDate(2024, 3, 1));
    to->setDate(QDate(2024, 3, 7));
    QTest::mouseClick(search, Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 2);
    // OK without a click takes the last row listed.
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK with no row clicked takes the last row, the 19:00 reservation with status 5.
    QCOMPARE(dialog.chosenId(), cancelled);

    // OK before any search and Cancel after one both leave chosenId at -1.
    frmReservationSearch empty(book.db);
    empty.show();
    QTest::mouseClick(empty.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QCOMPARE(empty.chosenId(), -1);
    frmReservationSearch cancelledDialog(book.db);
    cancelledDialog.show();
    QTest::mouseClick(cancelledDialog.findChild<QPushButton*>("cmdSearch"), Qt::LeftButton);
    QTest::mouseClick(cancelledDialog.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    QCOMPARE(cancelledDialog.chosenId(), -1);
}

// The guest field searches every date: Enter there lists the guest's bookings, the latest
// first and current, and Enter on the grid opens the current one.
void tst_reservation_search::findTheGuestAndOpenWithEnter() {
    // Sean's bookings a year before the fixed clock and in April are both found across all dates;
    // Ann Lee's booking on the clock's day must not appear.
    FixedClock clock(QDateTime(QDate(2026, 3, 7), QTime(18, 0)));
    TestBook book;
    const qint64 sean = book.addCustomer("Sean", "O'Neil", "020 7946 0123");
    const qint64 older =
        book.addReservation(QDateTime(QDate(2025, 3, 7), QTime(12, 0)), 60, 2, 1, 6, sean);
    const qint64 next =
        book.addReservation(QDateTime(QDate(2026, 4, 1), QTime(19, 0)), 120, 2, 1, 2, sean);
    book.addReservation(QDateTime(QDate(2026, 3, 7), QTime(19, 0)), 120, 2, 1, 2,
                        book.addCustomer("Ann", "Lee"));

    frmReservationSearch dialog(book.db);
    dialog.show();
    // Waits for the window so focus and key events reach the line edit.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* guest = dialog.findChild<QLineEdit*>("txtGuest");
    auto* grid = dialog.findChild<QTableWidget*>("g");
    auto* found = dialog.findChild<QLabel*>("lblFound");
    guest->setFocus();
    QTest::keyClicks(guest, QStringLiteral("o'neil"));
    // The lowercase text still finds O'Neil; April 2026 is listed before March 2025, the first row
    // is made current and focus moves to the grid.
    QTest::keyClick(guest, Qt::Key_Return);
    QVERIFY(dialog.isVisible()); // Enter searched rather than closing the dialog
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 1)->text(), QString("01-Apr-2026"));
    QCOMPARE(grid->item(1, 1)->text(), QString("07-Mar-2025"));
    // The tooltip gives the status and guest count of the older reservation, stored with status 6.
    QCOMPARE(grid->item(1, 0)->toolTip(), QString("Departed, 2 guests"));
    QCOMPARE(found->text(), QString("2 reservations for \u201Co'neil\u201D, the latest first."));
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(dialog.focusWidget(), grid);

    // By the phone's last digits; then nothing found says so.
    guest->setText(QStringLiteral("0123"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdFindGuest"), Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 2);
    guest->setText(QStringLiteral("smith"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdFindGuest"), Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(found->text(), QString("No reservation was found for \u201Csmith\u201D."));

    guest->setText(QStringLiteral("sean"));
    guest->setFocus();
    // Key_Enter searches as Return does; Down moves to the older booking and Return on the grid
    // accepts the dialog with it.
    QTest::keyClick(guest, Qt::Key_Enter);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenId(), older);
    // next is not read afterwards; Q_UNUSED silences the unused-variable warning.
    Q_UNUSED(next);
}

QTEST_MAIN(tst_reservation_search)
#include "tst_reservation_search.moc"
