/*
 * Drives the main window end to end over a throwaway book in which Smith is booked for 7:00 PM at
 * table 4. Each test builds a fresh Main fixture, acts through named controls, menu actions and
 * key presses, and then checks the database and the visible text. The tests cover undo and redo of
 * status, table and making changes, the per-booking Changes list, and the change log window's
 * staff and text filters, sorting and CSV export. They also check that a card number stays masked
 * until the admin password is given. Modal dialogs are handled by queueing an inspector before the
 * click that opens them.
 */
#include "availability/TableAssignment.h"
#include "configuration/AdminPassword.h"
#include "customers/CustomerProfileScreen.h"
#include "data/AppState.h"
#include "reports/frmChangeLog.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "reservations/frmBookingChanges.h"
#include "shell/frmMain.h"
#include "shell/frmWhoIsWorking.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"
#include "uikit/CardNumberMask.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// Fixes the day used for every booking, so the times and labels the tests compare do not depend on
// the real date.
const QDate Day(2024, 3, 7);

// Builds a date and time on Day, so at(19, 0) is 7:00 PM on Day.
QDateTime at(int h, int m) {
    return QDateTime(Day, QTime(h, m));
}

// A main window over a fresh book with Smith booked at 7:00 PM on table 4.
struct Main {
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> window;
    // Each ID stays zero until the constructor fills it in.
    qint64 table4 = 0;
    qint64 table5 = 0;
    qint64 customer = 0;
    qint64 booking = 0;

    Main() {
        book.settings.setDbPath(book.folder() + u'/');
        book.settings.setStaffName(QStringLiteral("Maria"));
        table4 = book.addTable(QStringLiteral("4"), 4, 1);
        table5 = book.addTable(QStringLiteral("5"), 4, 1);
        customer = book.addCustomer(QStringLiteral("John"), QStringLiteral("Smith"));
        // Stores a full card number directly, so the masking test has known last four digits,
        // 1234, to expect.
        book.db.change(QStringLiteral("UPDATE Customer SET CCNumber = ? WHERE ID = ?"),
                       {QStringLiteral("4111 1111 1111 1234"), customer});
        booking = book.addReservation(at(19, 0), 120, 2, 1, 1, customer);
        book.assignTable(booking, table4);
        // The fixed clock is a local, so it only lasts until the constructor returns and covers
        // the window's load and first refresh.
        const FixedClock clock(at(18, 0));
        book.db.close();
        window = std::make_unique<frmMain>(book.db, book.settings, app);
        // A failed load aborts the whole run, because no test can go on without the window.
        if (!window->load())
            qFatal("main window did not load");
        window->resize(1200, 800);
        window->show();
        window->daySheet()->setDate(Day);
        // Selects the booking on the day sheet, which the first test then checks as
        // selectedReservationId.
        window->RefreshReservationScreen(1, booking);
    }
    // Aborts with the missing control's name instead of returning null, so a renamed control fails
    // loudly.
    template <typename T = QWidget> T* find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    ReservationEntryScreen* entry() const { return find<ReservationEntryScreen>("picReservation"); }
    // Splices the column name into the SQL text, so it must only be given literal column names
    // from the tests; the booking ID is bound as a parameter.
    QVariant column(const char* name) {
        return book.db.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(name) +
                                  QStringLiteral(" FROM Reservation WHERE ID = ?"),
                              {booking});
    }
    // Reads one TableID, which assumes the booking sits on a single table.
    qint64 table() {
        return book.db
            .scalar(QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ?"),
                    {booking})
            .toLongLong();
    }
    // Runs inspect on the next modal window once it shows, then closes it.
    template <typename Dialog> void onNextDialog(std::function<void(Dialog*)> inspect) {
        // A zero-delay timer runs only once the event loop turns again. The click that opens a
        // modal dialog blocks inside its own loop, so this must be queued before that click.
        QTimer::singleShot(0, window.get(), [inspect] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // A failing QVERIFY here only returns from the lambda, but the failure is still
            // recorded against the running test.
            QVERIFY(dialog);
            inspect(dialog);
            // Skips the reject when inspect has already closed the dialog, for example by
            // accepting it.
            if (dialog->isVisible())
                dialog->reject();
        });
    }
};

} // namespace

class tst_change_log_window : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the US English locale so times render as "7:00 PM" in the labels the tests compare.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void statusAndTableTakenBackByCtrlZ() {
        Main m;
        // The staff button shows the name set in the fixture's settings.
        QCOMPARE(m.find<QPushButton>("cmdStaff")->text(), QStringLiteral("Staff: Maria"));
        QCOMPARE(m.window->daySheet()->selectedReservationId(), m.booking);
        QTest::mouseClick(m.find("cmdViewResArrived"), Qt::LeftButton);
        QCOMPARE(m.column("ReservationStatusID").toInt(), 3);

        // The table moved on the entry screen through its chooser.
        QTest::mouseClick(m.find("cmdViewResEdit"), Qt::LeftButton);
        QCOMPARE(m.app.giReservationID, m.booking);
        // Replaces the table chooser so Check Availability moves the booking straight to table 5
        // without showing any chooser.
        m.entry()->setTableChooser([&](ReservationEntryScreen&) {
            TableAssignment::replace(m.book.db, m.booking, {Day, QTime(19, 0), 120, 1},
                                     {{m.table5, QStringLiteral("5")}}, false);
            return ReservationEntryScreen::ChooserResult{true, 1, {}};
        });
        QTest::mouseClick(m.find("cmdResCheckAvailability"), Qt::LeftButton);
        QCOMPARE(m.table(), m.table5);
        // Leaves the entry screen first, because undo is refused while the booking is open there
        // (see the next test).
        m.window->ShowScreen(frmMain::ViewReservations);

        // The Edit menu names what Ctrl+Z takes back.
        auto* edit = m.find<QMenu>("mnuEdit");
        // Emits aboutToShow so the menu relabels its actions without being opened on screen.
        QMetaObject::invokeMethod(edit, "aboutToShow");
        QCOMPARE(m.window->action(QStringLiteral("mnuEditUndo"))->text(),
                 QStringLiteral("&Undo Tables of Smith, 7:00 PM"));

        // The window must be active before key clicks for the Ctrl+Z shortcut to reach it.
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.window->daySheet()->grid()->setFocus();
        // Undo works newest first: the first Ctrl+Z takes back the table move and the second takes
        // back the status change, leaving Redo to name the status.
        QTest::keyClick(m.window->daySheet()->grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m.table(), m.table4);
        QTest::keyClick(m.window->daySheet()->grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m.column("ReservationStatusID").toInt(), 1);
        QMetaObject::invokeMethod(edit, "aboutToShow");
        QCOMPARE(m.window->action(QStringLiteral("mnuEditRedo"))->text(),
                 QStringLiteral("&Redo Status of Smith, 7:00 PM"));

        // The entry screen's Changes lists all four, newest first, by Maria.
        QTest::mouseClick(m.find("cmdViewResEdit"), Qt::LeftButton);
        QStringList listed;
        QStringList staff;
        // Queued before the Changes click, because that click blocks until the dialog closes.
        m.onNextDialog<frmBookingChanges>([&](frmBookingChanges* dialog) {
            for (int r = 0; r < dialog->grid()->rowCount(); ++r) {
                // Column 3 holds the change text and column 2 holds the staff name.
                listed << dialog->grid()->item(r, 3)->text();
                staff << dialog->grid()->item(r, 2)->text();
            }
        });
        QTest::mouseClick(m.find("cmdResChanges"), Qt::LeftButton);
        // Only the first four rows are compared, because the list also holds older entries from
        // making the booking.
        QCOMPARE(listed.mid(0, 4),
                 QStringList({QStringLiteral("Undo: Status: Arrived -> Confirmed"),
                              QStringLiteral("Undo: Tables: 5 -> 4"),
                              QStringLiteral("Tables: 4 -> 5"),
                              QStringLiteral("Status: Confirmed -> Arrived")}));
        QCOMPARE(staff.mid(0, 4), QStringList(4, QStringLiteral("Maria")));
    }

    // A walk-in's making is taken back off the reservation screen only; Redo brings it back.
    void makingTakenBackOffTheEntryScreen() {
        Main m;
        ScriptedPrompter prompter;
        // Adds a second booking at 8:00 PM for the same customer, so the day sheet then holds two
        // rows.
        const qint64 walkIn = m.book.addReservation(at(20, 0), 60, 2, 1, 3, m.customer);
        const auto present = [&] {
            return m.book.db.scalar(QStringLiteral("SELECT 1 FROM Reservation WHERE ID = ?"),
                                    {walkIn})
                .isValid();
        };
        m.window->RefreshReservationScreen(1, walkIn);
        QTest::mouseClick(m.find("cmdViewResEdit"), Qt::LeftButton);
        QCOMPARE(m.app.giReservationID, walkIn);
        // Triggers Undo while the walk-in is open on the entry screen, which must be refused with
        // a message and leave the row in place.
        m.window->action(QStringLiteral("mnuEditUndo"))->trigger();
        QCOMPARE(prompter.lastText(), QStringLiteral("This booking is open on the reservation "
                                                     "screen. Leave the screen first, then try "
                                                     "again."));
        QVERIFY(present());

        m.window->ShowScreen(frmMain::ViewReservations);
        auto* edit = m.find<QMenu>("mnuEdit");
        QMetaObject::invokeMethod(edit, "aboutToShow");
        QCOMPARE(m.window->action(QStringLiteral("mnuEditUndo"))->text(),
                 QStringLiteral("&Undo Making of Smith, 8:00 PM"));
        QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
        m.window->daySheet()->grid()->setFocus();
        QTest::keyClick(m.window->daySheet()->grid(), Qt::Key_Z, Qt::ControlModifier);
        // Undoing the making deletes the reservation row, so the sheet drops from 2 rows to 1;
        // Ctrl+Shift+Z (Redo) restores it.
        QVERIFY(!present());
        QCOMPARE(m.window->daySheet()->grid()->model()->rowCount(), 1);
        QTest::keyClick(m.window->daySheet()->grid(), Qt::Key_Z,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(present());
        QCOMPARE(m.window->daySheet()->grid()->model()->rowCount(), 2);
    }

    void changeLogWindowFiltersAndWhoIsWorking() {
        Main m;
        // Marks the booking arrived while Maria is still the staff name.
        QTest::mouseClick(m.find("cmdViewResArrived"), Qt::LeftButton);
        ScriptedPrompter prompter;
        // A blank name is refused; a new one is shown and written with the next change.
        m.onNextDialog<frmWhoIsWorking>([](frmWhoIsWorking* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("txtStaffName"));
            name->clear();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            name->setText(QStringLiteral("Tom"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
        });
        m.window->action(QStringLiteral("mnuEditWhoIsWorking"))->trigger();
        QCOMPARE(prompter.lastText(), QString::fromLatin1(frmWhoIsWorking::EmptyMessage));
        QCOMPARE(m.find<QPushButton>("cmdStaff")->text(), QStringLiteral("Staff: Tom"));
        QCOMPARE(m.book.settings.staffName(), QStringLiteral("Tom"));
        // Seats the booking as Tom, so this change is logged under the new name.
        QTest::mouseClick(m.find("cmdViewResSeated"), Qt::LeftButton);

        // Built directly rather than through a menu, so its entries can be read without a modal
        // loop.
        frmChangeLog log(m.book.db, Clock::today(), m.window.get());
        QCOMPARE(log.entries().size(), 4); // made, tables, arrived, seated
        auto* staff = log.findChild<QComboBox*>(QStringLiteral("cboStaff"));
        staff->setCurrentIndex(staff->findText(QStringLiteral("Tom")));
        QCOMPARE(log.entries().size(), 1);
        QCOMPARE(log.entries().first().what(), QStringLiteral("Status: Arrived -> Seated"));
        // Index 0 clears the staff filter. The lowercase text "arrived" then matches both
        // "Confirmed -> Arrived" and "Arrived -> Seated", which gives 2 entries.
        staff->setCurrentIndex(0);
        log.findChild<QLineEdit*>(QStringLiteral("txtContaining"))
            ->setText(QStringLiteral("arrived"));
        QCOMPARE(log.entries().size(), 2);
        // Sorted by a heading; exported as shown.
        auto* grid = log.findChild<QTableWidget*>(QStringLiteral("g"));
        // Sorts by the staff column, so Maria's row comes before Tom's.
        grid->sortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("Maria"));
        ScriptedFileDialogs files;
        const QString file = m.book.folder() + QStringLiteral("/log.csv");
        // Queues the path the save dialog will return, so the export writes without user input.
        files.answer(file);
        QTest::mouseClick(log.findChild<QPushButton*>(QStringLiteral("cmdExport")), Qt::LeftButton);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        QVERIFY(text.contains(QStringLiteral("Status: Confirmed -> Arrived")));
        // The export follows the grid's sorted order, so Maria appears before Tom in the file.
        QVERIFY(text.indexOf(QStringLiteral("Maria")) < text.indexOf(QStringLiteral("Tom")));
    }

    void cardNumberMaskedUntilThePassword() {
        Main m;
        ScriptedPrompter prompter;
        QTest::mouseClick(m.find("cmdViewResEdit"), Qt::LeftButton);
        auto* number = m.find<QLineEdit>("txtResCCNumber");
        // The entry screen shows only the last four digits, and the field cannot be edited.
        QCOMPARE(number->text(), QStringLiteral("**** **** **** 1234"));
        QVERIFY(number->isReadOnly());

        // With a password set, Show asks for it: cancelled, the number stays hidden.
        QVERIFY(AdminPassword::change(m.book.settings, QString(), QStringLiteral("secret")));
        m.onNextDialog<QDialog>([](QDialog* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(m.find("txtResCCNumberShow"), Qt::LeftButton);
        QCOMPARE(number->text(), QStringLiteral("**** **** **** 1234"));
        m.onNextDialog<QDialog>([](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("txtPWD"))->setText(QStringLiteral("secret"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(m.find("txtResCCNumberShow"), Qt::LeftButton);
        QCOMPARE(number->text(), QStringLiteral("4111 1111 1111 1234"));
        // Revealed, it is not copied.
        QApplication::clipboard()->clear();
        number->selectAll();
        QTest::keyClick(number, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("4111")));
        // Stored again as it is, never as its mask.
        m.window->ShowScreen(frmMain::ViewReservations);
        QCOMPARE(m.book.db
                     .scalar(QStringLiteral("SELECT CCNumber FROM Customer WHERE ID = ?"),
                             {m.customer})
                     .toString(),
                 QStringLiteral("4111 1111 1111 1234"));

        // The profile masks it too.
        m.app.giEditCustomerID = m.customer;
        m.window->ShowScreen(frmMain::CustomerProfile);
        auto* profile = m.find<CustomerProfileScreen>("picCustomerProfile");
        profile->RefreshCustomerDetailsScreen();
        QCOMPARE(profile->textBox(QStringLiteral("txtCCNumber"))->text(),
                 QStringLiteral("**** **** **** 1234"));
        // The record keeps the full number while the text box shows only the mask.
        QCOMPARE(profile->record().ccNumber, QStringLiteral("4111 1111 1111 1234"));
    }
};

// Creates the application and runs every private slot; the moc include is needed because Q_OBJECT
// is declared in this .cpp file.
QTEST_MAIN(tst_change_log_window)
#include "tst_change_log_window.moc"
