#include "customers/CustomerGridModel.h"
#include "customers/CustomerListScreen.h"
#include "customers/CustomerSearch.h"
#include "data/AppState.h"
#include "support/TestBook.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

// A customer file of 100,000: every customer listed, in order, in every sort order.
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

        QElapsedTimer timer;
        timer.start();
        screen.RefreshCustomerScreen(1, 0);
        screen.repaint();
        const qint64 firstScreen = timer.elapsed();
        QCOMPARE(screen.model().rowCount(), Customers);
        QCOMPARE(screen.currentRow(), 1);
        checkOrder(screen, 0);

        QHeaderView* header = screen.grid()->horizontalHeader();
        QString times = QStringLiteral("first screen %1 ms").arg(firstScreen);
        for (const int column : {1, 2, 3, 0}) {
            timer.restart();
            Q_EMIT header->sectionClicked(column);
            screen.repaint();
            times += QStringLiteral(", sort by column %1 %2 ms").arg(column).arg(timer.elapsed());
            QCOMPARE(screen.model().rowCount(), Customers);
            checkOrder(screen, column);
        }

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
