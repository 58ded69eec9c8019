/*
 * Drives the main window through each way a command can leave or reset a screen while a line edit
 * still has focus and unsaved text, then reads the book to see what was stored. Main builds a
 * fresh book, app state and loaded window for each case. typeInto leaves the focus in the field.
 * Each WayOut is a callable given as a data row by addWaysOut, so one test body runs once per way.
 */
#include "customers/CustomerProfileScreen.h"
#include "data/AppState.h"
#include "reservations/DaySheetModel.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QtTest>
#include <functional>
#include <memory>

using namespace mesalto;
using namespace mesalto::test;

// A field staff are typing into is stored before any command leaves or resets its screen,
// whichever way the command comes: toolbar buttons and shortcuts take no focus, so the field
// never loses it by itself.
namespace {

const QDate Day(2024, 3, 7);

struct Main {
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> window;

    Main() {
        book.settings.setDbPath(book.folder() + u'/');
        // The clock is fixed at 18:00 only while the constructor runs, because the local ends with
        // it.
        const FixedClock clock(QDateTime(Day, QTime(18, 0)));
        book.db.close();
        window = std::make_unique<frmMain>(book.db, book.settings, app);
        if (!window->load())
            qFatal("main window did not load");
        window->resize(1200, 800);
        window->show();
        // The key clicks and the focus check in typeInto both need the window to be active.
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("main window not active");
        window->daySheet()->setDate(Day);
    }
    template <typename T = QWidget> T* find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // Resolves the action's name to its toolbar button, so the click arrives as a user's would and
    // takes no focus.
    QWidget* toolButton(const char* action) const {
        return window->toolBar()->widgetForAction(window->action(QString::fromLatin1(action)));
    }
    // Types text over what a box holds, leaving the focus in it.
    void typeInto(const char* name, const QString& text) {
        auto* box = find<QLineEdit>(name);
        box->setFocus();
        // Selecting first makes the typing replace the content: covers holding 4 become 7, not 47.
        box->selectAll();
        QTest::keyClicks(box, text);
        QCOMPARE(window->focusWidget(), box);
    }
};

using WayOut = std::function<void(Main&)>;

// Adds one named row per way; QFETCH in the test body reads it back, which works only with the
// metatype declared below.
void addWaysOut(const QList<std::pair<const char*, WayOut>>& ways) {
    QTest::addColumn<WayOut>("wayOut");
    for (const auto& [name, way] : ways)
        QTest::newRow(name) << way;
}

WayOut toolbar(const char* action) {
    return [action](Main& m) { QTest::mouseClick(m.toolButton(action), Qt::LeftButton); };
}
WayOut shortcut(Qt::Key key) {
    // Sends Ctrl+key to the widget that has focus, which is the field being edited, so the
    // shortcut starts from inside it.
    return [key](Main& m) { QTest::keyClick(m.window->focusWidget(), key, Qt::ControlModifier); };
}
WayOut menuEntry(const char* action) {
    // Triggers the action directly, with no menu opened and no focus moved.
    return [action](Main& m) { m.window->action(QString::fromLatin1(action))->trigger(); };
}
WayOut closeBox() {
    return [](Main& m) { m.window->close(); };
}

} // namespace

// Lets WayOut be a test data column and be read back by QFETCH.
Q_DECLARE_METATYPE(WayOut)

class tst_pending_edits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void entryScreenFieldIsStoredFirst_data() {
        addWaysOut({{"toolbar Make Reservation", toolbar("tbMakeReservation")},
                    {"toolbar View Reservations", toolbar("tbViewReservations")},
                    {"toolbar View Customers", toolbar("tbViewCustomers")},
                    {"toolbar View Reports", toolbar("tbViewReports")},
                    {"Reports, Activity this Month", menuEntry("mnuReportsActivity")},
                    {"Ctrl+M", shortcut(Qt::Key_M)},
                    {"File, Exit", menuEntry("mnuFileExit")},
                    {"close box", closeBox()}});
    }
    void entryScreenFieldIsStoredFirst() {
        QFETCH(WayOut, wayOut);
        Main m;
        const qint64 guest = m.book.addCustomer("Ann", "Lee");
        const qint64 id = m.book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 4, 1, 2, guest);
        m.find<ReservationEntryScreen>("picReservation")->ShowReservationEditScreen(id);
        m.typeInto("txtResCovers", "7");

        // Exit and the close box end the window, yet the covers must already be stored as 7.
        wayOut(m);
        QCOMPARE(m.book.db.scalar("SELECT NoGuests FROM Reservation WHERE ID = ?", {id}).toInt(),
                 7);
    }

    // The toolbar's "View Reservations" shows the day sheet as stored after the edit, covers
    // and totals included; "Make Reservation" starts the new one only after storing.
    void daySheetShowsTheEditAndNewReservationFollowsIt() {
        Main m;
        const qint64 id = m.book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 4, 1);
        m.find<ReservationEntryScreen>("picReservation")->ShowReservationEditScreen(id);
        m.typeInto("txtResCovers", "7");
        QTest::mouseClick(m.toolButton("tbViewReservations"), Qt::LeftButton);
        QCOMPARE(m.app.gsCurrentScreen, 0);
        const QAbstractItemModel* sheet = m.window->daySheet()->grid()->model();
        // The day's only reservation is row 0, so its Covers cell and the guests total both read
        // 7.
        QCOMPARE(sheet->index(0, DaySheetModel::Covers).data().toString(), QString("7"));
        QCOMPARE(m.find<QLabel>("lblGuests")->text(), QString("7"));

        m.find<ReservationEntryScreen>("picReservation")->ShowReservationEditScreen(id);
        m.typeInto("txtResCovers", "9");
        // The new reservation started by Make Reservation is timed from 18:30.
        const FixedClock clock(QDateTime(Day, QTime(18, 30)));
        QTest::mouseClick(m.toolButton("tbMakeReservation"), Qt::LeftButton);
        QCOMPARE(m.book.db.scalar("SELECT NoGuests FROM Reservation WHERE ID = ?", {id}).toInt(),
                 9);
        // Make Reservation moved on to a different reservation. Its field and stored row both hold
        // 2, so the 9 went to the old row, not the new one.
        QVERIFY(m.app.giReservationID != id);
        QCOMPARE(m.app.gsCurrentScreen, 2);
        QCOMPARE(m.find<QLineEdit>("txtResCovers")->text(), QString("2")); // the new one's
        QCOMPARE(
            m.book.db
                .scalar("SELECT NoGuests FROM Reservation WHERE ID = ?", {m.app.giReservationID})
                .toInt(),
            2);
    }

    void customerProfileKeepsWhatWasTyped_data() {
        addWaysOut({{"toolbar View Reservations", toolbar("tbViewReservations")},
                    {"toolbar Make Reservation", toolbar("tbMakeReservation")},
                    {"Ctrl+U", shortcut(Qt::Key_U)},
                    {"close box", closeBox()}});
    }
    void customerProfileKeepsWhatWasTyped() {
        QFETCH(WayOut, wayOut);
        Main m;
        const qint64 ada = m.book.addCustomer("Ada", "Lovelace");
        auto* profile = m.find<CustomerProfileScreen>("picCustomerProfile");
        // The id must be set before the refresh for the profile to load Ada.
        m.app.giEditCustomerID = ada;
        profile->RefreshCustomerDetailsScreen();
        m.window->ShowScreen(frmMain::CustomerProfile);
        m.typeInto("txtFirstName", "Augusta");

        wayOut(m);
        QCOMPARE(m.book.db.scalar("SELECT FirstName FROM Customer WHERE ID = ?", {ada}).toString(),
                 QString("Augusta"));
    }

    // A new customer typed in is added once; one left untouched adds nothing; "Cancel" still
    // throws the typing away.
    void customerProfileNewAndCancel() {
        Main m;
        auto* profile = m.find<CustomerProfileScreen>("picCustomerProfile");
        const auto customers = [&m] {
            return m.book.db.scalar("SELECT COUNT(*) FROM Customer").toInt();
        };
        const int before = customers();
        // With -1 the refresh shows an empty profile. Leaving it untouched must leave the customer
        // count unchanged.
        m.app.giEditCustomerID = -1;
        profile->RefreshCustomerDetailsScreen();
        m.window->ShowScreen(frmMain::CustomerProfile);
        QTest::mouseClick(m.toolButton("tbViewReservations"), Qt::LeftButton);
        QCOMPARE(customers(), before);

        profile->RefreshCustomerDetailsScreen();
        m.window->ShowScreen(frmMain::CustomerProfile);
        m.typeInto("txtLastName", "Hopper");
        QTest::mouseClick(m.toolButton("tbViewCustomers"), Qt::LeftButton);
        // Two ways out in a row must add the customer only once, so the count rises by exactly
        // one.
        QTest::mouseClick(m.toolButton("tbViewReservations"), Qt::LeftButton);
        QCOMPARE(customers(), before + 1);
        QCOMPARE(
            m.book.db.scalar("SELECT COUNT(*) FROM Customer WHERE LastName = 'Hopper'").toInt(), 1);

        // After the add, giEditCustomerID holds the new customer's id, which the Cancel check
        // reads back.
        const qint64 id = m.app.giEditCustomerID;
        profile->RefreshCustomerDetailsScreen();
        m.window->ShowScreen(frmMain::CustomerProfile);
        m.typeInto("txtLastName", "Lamarr");
        // Cancel throws away "Lamarr". The later leave must store nothing, so the last name stays
        // Hopper.
        QTest::mouseClick(profile->findChild<QWidget*>("cmdCancel"), Qt::LeftButton);
        QTest::mouseClick(m.toolButton("tbViewReservations"), Qt::LeftButton);
        QCOMPARE(m.book.db.scalar("SELECT LastName FROM Customer WHERE ID = ?", {id}).toString(),
                 QString("Hopper"));
    }
};

QTEST_MAIN(tst_pending_edits)
#include "tst_pending_edits.moc"
