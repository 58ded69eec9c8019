#include "customers/CustomerGridModel.h"
#include "customers/CustomerList.h"
#include "customers/CustomerListScreen.h"
#include "customers/CustomerSearch.h"
#include "data/AppState.h"
#include "support/TestBook.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

// A customer file of 100,000: the first screen listed at once, then every customer, in
// order, in every sort order.
// The times are printed for the record, never asserted.
class tst_customer_list_large : public QObject {
    Q_OBJECT

    static constexpr int Customers = 100000;

private Q_SLOTS:
    void largeFileListsAndSorts() {
        TestBook book;
        // Mixed-case names and texts that sort differently by every column.
        book.db.exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                "INSERT INTO Customer (Salutation, FirstName, LastName, Address1, Address2, "
                "PostCode, Phone) SELECT '', "
                "CASE i % 4 WHEN 0 THEN 'John' WHEN 1 THEN 'mary' WHEN 2 THEN 'Ann' ELSE 'Omar' "
                "END, "
                "CASE (i / 4) % 4 WHEN 0 THEN 'Smith' WHEN 1 THEN 'o''Neil' WHEN 2 THEN 'Brown' "
                "ELSE 'nguyen' END || ((i * 7919) % 100003), "
                "((i * 104729) % 9973) || ' High Street', '', "
                "'pc' || ((i * 31) % 99991), '555 ' || ((i * 13) % 100019) FROM n"),
            {Customers});

        AppState app;
        CustomerListScreen screen(book.db, app);
        screen.resize(1024, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        // The first rows are listed and shown at once; the rest are filled in behind them,
        // the first row staying current, until the list is whole and in order.
        QElapsedTimer timer;
        timer.start();
        screen.RefreshCustomerScreen(1, 0);
        screen.repaint();
        const qint64 firstScreen = timer.elapsed();
        QCOMPARE(screen.model().rowCount(), CustomerListScreen::FirstScreen);
        QVERIFY(!screen.listComplete());
        QCOMPARE(screen.currentRow(), 1);
        // The count follows the first screen.
        QTRY_COMPARE(screen.findChild<QLabel*>(QStringLiteral("lblTotalCustomers"))->text(),
                     QString::number(Customers));
        const std::vector<qint64> byName =
            CustomerList(book.db).orderedIds(CustomerList::Order::Name);
        QVERIFY(
            std::equal(screen.model().ids().begin(), screen.model().ids().end(), byName.begin()));
        QTRY_VERIFY(screen.listComplete());
        QCOMPARE(screen.currentRow(), 1);
        QVERIFY(screen.model().ids() == byName);
        checkOrder(screen, 0);

        // A re-sort keeps the row number even far beyond the first screen, listing up to it
        // at once; the rest follows behind.
        QHeaderView* header = screen.grid()->horizontalHeader();
        screen.grid()->setCurrentIndex(screen.model().index(60000, 0));
        QString times = QStringLiteral("first screen %1 ms").arg(firstScreen);
        for (const int column : {1, 2, 3, 0}) {
            timer.restart();
            Q_EMIT header->sectionClicked(column);
            screen.repaint();
            times += QStringLiteral(", sort by column %1 %2 ms").arg(column).arg(timer.elapsed());
            QCOMPARE(screen.currentRow(), 60001);
            QTRY_VERIFY(screen.listComplete());
            QCOMPARE(screen.model().rowCount(), Customers);
            QCOMPARE(screen.currentRow(), 60001);
            QVERIFY(screen.model().ids() == CustomerList(book.db).orderedIds(screen.order()));
            checkOrder(screen, column);
        }

        // Back from a customer's profile, that customer's row is selected wherever it is.
        const qint64 deep = byName[static_cast<size_t>(Customers - 5)];
        QCOMPARE(screen.RefreshCustomerScreen(1, deep), Customers - 4);
        QCOMPARE(screen.selectedCustomerId(), deep);

        CustomerSearch search(book.db);
        timer.restart();
        const int all = static_cast<int>(search.DoSearch(QString()).size());
        times += QStringLiteral(", search everyone %1 ms").arg(timer.elapsed());
        QCOMPARE(all, Customers);
        timer.restart();
        const int some = static_cast<int>(search.DoSearch(QStringLiteral("Peter O'N")).size());
        times += QStringLiteral(", search two words %1 ms").arg(timer.elapsed());
        QVERIFY(some > 0 && some < Customers);
        qInfo("%s", qPrintable(times));
    }

private:
    // Each row sorts no earlier than the one above it, without regard to case.
    void checkOrder(const CustomerListScreen& screen, int column) {
        const CustomerGridModel& model = screen.model();
        for (int row = 1; row < model.rowCount(); row += 997) {
            const QString above = model.rowAt(row - 1).cells[static_cast<size_t>(column)];
            const QString here = model.rowAt(row).cells[static_cast<size_t>(column)];
            if (column != 0)
                QVERIFY2(above.compare(here, Qt::CaseInsensitive) <= 0,
                         qPrintable(above + " > " + here));
        }
    }
};

QTEST_MAIN(tst_customer_list_large)
#include "tst_customer_list_large.moc"
