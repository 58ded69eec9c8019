/*
 * Drives the confirmation-round dialog against a test book, with a fixed clock the afternoon
 * before the bookings: which bookings are listed, how Confirmed, Message Left and Enter change a
 * booking's status and the list, the printed list, and a change of date. Widgets are found by
 * object name, so these lookups depend on the names the dialog gives them.
 */
#include "output/frmConfirmationRound.h"
#include "reservations/StatusCommands.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

class tst_confirmation_round : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Tomorrow's bookings to confirm; Confirmed (or Enter) takes a booking off the list,
    // Message Left keeps it with its new status; the list prints as a text document.
    void confirmsTomorrowsBookings() {
        // The dialog's date starts at tomorrow as this clock gives it.
        FixedClock clock(QDateTime(QDate(2026, 3, 6), QTime(15, 0)));
        TestBook book;
        const qint64 smith = book.db.insert(
            QStringLiteral("INSERT INTO Customer (FirstName, LastName, Phone, Email) "
                           "VALUES ('Mary', 'Smith', '020 7946 0123', 'mary@home.example')"));
        const qint64 jones = book.addCustomer(QStringLiteral("Tom"), QStringLiteral("Jones"),
                                              QStringLiteral("0161 496 0000"));
        const QDate tomorrow(2026, 3, 7);
        // Five bookings are made; only the three not yet confirmed for tomorrow are listed.
        const qint64 lunch = book.addReservation(QDateTime(tomorrow, QTime(12, 30)), 90, 2, 1,
                                                 StatusCommands::NotYetArrived, smith);
        const qint64 dinner = book.addReservation(QDateTime(tomorrow, QTime(19, 30)), 120, 4, 1,
                                                  StatusCommands::NotConfirmed, jones);
        const qint64 late = book.addReservation(QDateTime(tomorrow, QTime(21, 0)), 120, 3, 1,
                                                StatusCommands::NotYetArrived, jones);
        // Already confirmed, so left off the list.
        book.addReservation(QDateTime(tomorrow, QTime(20, 0)), 120, 2, 1, StatusCommands::Confirmed,
                            smith);
        // Today's booking, which appears only when the date is changed below.
        book.addReservation(QDateTime(QDate(2026, 3, 6), QTime(20, 0)), 120, 2, 1,
                            StatusCommands::NotYetArrived, smith);

        frmConfirmationRound dialog(book.db, QStringLiteral("Cover"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* date = dialog.findChild<QDateEdit*>("dtRoundDate");
        auto* grid = dialog.findChild<QTableWidget*>("gRound");
        auto* count = dialog.findChild<QLabel*>("lblRoundCount");
        QCOMPARE(date->date(), tomorrow);
        QCOMPARE(dialog.focusWidget(), date);
        // Rows are in order of time: 12:30, 19:30, 21:00.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Mary Smith"));
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("020 7946 0123"));
        QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("mary@home.example"));
        // 12-hour time with a leading zero, unlike the mail's 7:30 PM.
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("07:30 PM"));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("4"));
        QCOMPARE(grid->item(1, 6)->text(), QStringLiteral("Not Confirmed"));
        QCOMPARE(count->text(), QStringLiteral("3 bookings to confirm on Saturday 07-Mar-2026."));
        // No way to send e-mail was given: the button stays off.
        QVERIFY(!dialog.findChild<QPushButton*>("cmdEmailConfirmation")->isEnabled());

        const auto status = [&](qint64 id) {
            return book.db
                .scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation WHERE ID = ?"),
                        {id})
                .toInt();
        };
        QCOMPARE(grid->currentRow(), 0);
        // Confirmed removes the row, and the current row stays at 0, now the next booking.
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdConfirmed"), Qt::LeftButton);
        QCOMPARE(status(lunch), int(StatusCommands::Confirmed));
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->currentRow(), 0); // the next booking in its place

        // Message Left keeps the row and shows the new status.
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdMessageLeft"), Qt::LeftButton);
        QCOMPARE(status(dinner), int(StatusCommands::LeftMessage));
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 6)->text(), QStringLiteral("Left Message"));

        // Enter on a row confirms it, as a double-click does.
        grid->setFocus();
        // After the first removal the rows are dinner then late, so Down selects late.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), 1);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(status(late), int(StatusCommands::Confirmed));
        QCOMPARE(grid->rowCount(), 1);
        // Enter confirms the row without closing the dialog.
        QVERIFY(dialog.isVisible());
        // Reports that statuses changed, for the caller to act on.
        QVERIFY(dialog.changedBook());

        RecordingOpener opener;
        // The list is written to a text file and opened; the test deletes the file afterwards.
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdPrintList"), Qt::LeftButton);
        QCOMPARE(opener.opened.size(), 1);
        QFile printed(opener.opened.first().toLocalFile());
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(printed.readAll());
        QVERIFY(text.contains(QStringLiteral("07:30 PM  Tom Jones  (4 Covers)  Left Message")));
        QVERIFY(text.contains(QStringLiteral("Phone: 0161 496 0000")));
        printed.remove();

        // Another date; a day with nothing left to confirm says so.
        date->setDate(QDate(2026, 3, 6));
        // Today's booking is not yet arrived, so it is listed.
        QCOMPARE(grid->rowCount(), 1);
        date->setDate(QDate(2026, 3, 9));
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(count->text(), QStringLiteral("Every booking of 09-Mar-2026 is confirmed."));
        // With no rows, Confirmed is disabled.
        QVERIFY(!dialog.findChild<QPushButton*>("cmdConfirmed")->isEnabled());
    }
};

QTEST_MAIN(tst_confirmation_round)
#include "tst_confirmation_round.moc"
