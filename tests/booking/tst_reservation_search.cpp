#include "reservations/frmReservationSearch.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

class tst_reservation_search : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void searchByDateRangeAndOpenLastRow();
};

void tst_reservation_search::searchByDateRangeAndOpenLastRow() {
    FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(18, 0)));
    TestBook book;
    const qint64 guest = book.addCustomer("Sean", "O'Neil");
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
    QCOMPARE(from->date(), QDate(2024, 3, 7));
    QCOMPARE(to->date(), QDate(2024, 3, 7));

    // Today: both reservations of the day, the cancelled one too.
    QTest::mouseClick(search, Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 0)->text(), QString("Sean O'Neil"));
    QCOMPARE(grid->item(1, 1)->text(), QString("07-Mar-2024"));
    QCOMPARE(grid->item(1, 2)->text(), QString("07:00 PM"));
    QCOMPARE(grid->item(1, 3)->text(), QString("08:59 PM"));

    // An end before the start finds nothing; no rows of the earlier search remain.
    from->setDate(QDate(2024, 3, 9));
    QTest::mouseClick(search, Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 0);

    from->setDate(QDate(2024, 3, 1));
    to->setDate(QDate(2024, 3, 7));
    QTest::mouseClick(search, Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 2);
    // OK without a click takes the last row listed.
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenId(), cancelled);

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

QTEST_MAIN(tst_reservation_search)
#include "tst_reservation_search.moc"
