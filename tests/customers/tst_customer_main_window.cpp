/*
 * Drives the customer list, the profile screen and the customer search through the main window's
 * menu, shortcut and toolbar, the same way the user reaches them. Each test builds a Window: a
 * TestBook with Ada and Zoe, loaded into frmMain at start-up and shown until active. The customer
 * search dialog is modal, so answerSearch queues its answer before the action that opens it. The
 * test then checks which screen is current and which customer is selected.
 */
#include "customers/CustomerListScreen.h"
#include "customers/CustomerProfileScreen.h"
#include "customers/frmCustomerSearch.h"
#include "data/AppState.h"
#include "shell/frmMain.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// A main window over a small customer file, loaded as at start-up.
struct Window {
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> main;
    qint64 ada = 0;
    qint64 zoe = 0;

    // Any load or activation failure here is fatal, since no test can go on without a shown main
    // window.
    Window() {
        ada = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        zoe = book.addCustomer(QStringLiteral("Zoe"), QStringLiteral("Zander"));
        book.settings.setDbPath(book.folder() + u'/');
        // The clock stays fixed only while the constructor runs, which covers the load.
        const FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(19, 30)));
        // The main window opens the database from the folder set just above, so the fixture's
        // connection is closed before the window is built.
        book.db.close();
        main = std::make_unique<frmMain>(book.db, book.settings, app);
        if (!main->load())
            qFatal("main window did not load");
        main->resize(1000, 700);
        main->show();
        if (!QTest::qWaitForWindowActive(main.get()))
            qFatal("main window not active");
    }
    CustomerListScreen* list() const {
        return main->findChild<CustomerListScreen*>(QStringLiteral("picViewCustomers"));
    }
    // The screens live in a stacked widget named "screens", and the current page is the screen
    // being shown.
    QWidget* shownScreen() const {
        return main->findChild<QStackedWidget*>(QStringLiteral("screens"))->currentWidget();
    }
    QWidget* toolButton(const char* action) const {
        return main->toolBar()->widgetForAction(main->action(QString::fromLatin1(action)));
    }
};

// Answers the customer search that is about to open: types text and presses OK.
void answerSearch(QObject* context, const QString& text) {
    // A zero-delay timer fires only after the search dialog's modal loop has started, because
    // triggering the action blocks until the dialog closes. Parenting the timer to context drops
    // it if context goes away. A failed QVERIFY here returns only from the lambda.
    QTimer::singleShot(0, context, [text] {
        auto* dialog = qobject_cast<frmCustomerSearch*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtCustomerName")), text);
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
}

} // namespace

class tst_customer_main_window : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void viewCustomersFromMenuKeyAndToolbar() {
        Window w;
        QCOMPARE(w.main->currentScreen(), int(frmMain::ViewReservations));
        QTest::keyClick(w.main.get(), Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(w.main->currentScreen(), int(frmMain::ViewCustomers));
        QCOMPARE(w.shownScreen(), w.list());
        QCOMPARE(w.list()->findChild<QLabel*>(QStringLiteral("lblTotalCustomers"))->text(),
                 QStringLiteral("2"));
        // Ada comes first because the list sorts Lovelace before Zander.
        QCOMPARE(w.list()->selectedCustomerId(), w.ada);

        // A customer added meanwhile shows when the list is opened again, row 1 selected.
        w.main->action(QStringLiteral("mnuReservationView"))->trigger();
        // Added while a different screen is showing; reopening the list must reload it. Aaronson
        // sorts first, so the newcomer becomes the selected first row.
        const qint64 abe = w.book.addCustomer(QStringLiteral("Abe"), QStringLiteral("Aaronson"));
        QTest::mouseClick(w.toolButton("tbViewCustomers"), Qt::LeftButton);
        QCOMPARE(w.main->currentScreen(), int(frmMain::ViewCustomers));
        QCOMPARE(w.list()->selectedCustomerId(), abe);
        QCOMPARE(w.list()->model().rowCount(), 3);
    }

    void profileRoundTripThroughTheMainWindow() {
        Window w;
        w.main->action(QStringLiteral("mnuCustView"))->trigger();
        w.list()->findChild<QPushButton*>(QStringLiteral("cmdAddCustomer"))->click();
        QCOMPARE(w.main->currentScreen(), int(frmMain::CustomerProfile));
        auto* profile =
            w.main->findChild<CustomerProfileScreen*>(QStringLiteral("picCustomerProfile"));
        QCOMPARE(w.shownScreen(), profile);
        QCOMPARE(QApplication::focusWidget(),
                 profile->findChild<QComboBox*>(QStringLiteral("cboSalutation")));
        QTest::keyClicks(profile->textBox(QStringLiteral("txtLastName")), QStringLiteral("Mann"));
        profile->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(w.main->currentScreen(), int(frmMain::ViewCustomers));
        QCOMPARE(w.list()->selectedCustomerId(), w.app.giEditCustomerID);
        // Row numbers are one-based here: the new "Mann" falls between Lovelace and Zander, giving
        // row 2.
        QCOMPARE(w.list()->currentRow(), 2); // Lovelace, Mann, Zander
    }

    void findCustomerFromMenuKeyAndToolbarMenu() {
        Window w;
        // Ctrl+G from the day sheet.
        answerSearch(this, QStringLiteral("Zoe"));
        QTest::keyClick(w.main.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(w.main->currentScreen(), int(frmMain::ViewCustomers));
        QCOMPARE(w.list()->selectedCustomerId(), w.zoe);

        // The toolbar's Find menu, entry "Customer...", from the day sheet again.
        w.main->action(QStringLiteral("mnuReservationView"))->trigger();
        // The toolbar's Find menu entry is an action of its own, separate from the Edit menu's
        // mnuEditFindCustomer used further down.
        QAction* entry = w.main->action(QStringLiteral("tbFindCustomer"));
        QVERIFY(entry->isEnabled());
        QCOMPARE(entry->text(), QStringLiteral("Customer..."));
        answerSearch(this, QStringLiteral("Ada"));
        entry->trigger();
        QCOMPARE(w.main->currentScreen(), int(frmMain::ViewCustomers));
        QCOMPARE(w.list()->selectedCustomerId(), w.ada);

        // Nobody found: the screen stays as it was.
        w.main->action(QStringLiteral("mnuReservationView"))->trigger();
        answerSearch(this, QStringLiteral("Nobody"));
        // A search that finds nobody leaves the day sheet showing. The row count checks that the
        // failed search added no customer.
        w.main->action(QStringLiteral("mnuEditFindCustomer"))->trigger();
        QCOMPARE(w.main->currentScreen(), int(frmMain::ViewReservations));
        QCOMPARE(w.book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 3);
    }
};

QTEST_MAIN(tst_customer_main_window)
#include "tst_customer_main_window.moc"
