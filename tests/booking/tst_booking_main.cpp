/*
 * Drives the main window through booking by clicking its named controls as staff would. It covers
 * making, completing and editing a reservation from the day sheet, the menu and toolbar commands,
 * walk-ins, the Find Reservation dialog, times that cross midnight, and dining lengths the list
 * cannot show. Main opens frmMain over a fresh book; each test pins "now" with its own FixedClock,
 * replaces the entry screen's table chooser or customer search with lambdas, then checks
 * AppState's current screen and reservation id and reads the Reservation row back.
 */
#include "data/AppState.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

namespace {

const QDate Day(2024, 3, 7);

// Every time built here falls on Day, so the date can be checked in the stored text.
QDateTime at(int h, int m) {
    return QDateTime(Day, QTime(h, m));
}

// A main window over a fresh book, opened as at start-up.
struct Main {
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> window;

    // The clock here lives only for the constructor, so load sees 19:30; each test declares its
    // own clock for what follows. A failed load aborts the run.
    explicit Main(const QDateTime& now = at(19, 30)) {
        book.settings.setDbPath(book.folder() + u'/');
        const FixedClock clock(now);
        book.db.close();
        window = std::make_unique<frmMain>(book.db, book.settings, app);
        if (!window->load())
            qFatal("main window did not load");
        window->resize(1200, 800);
        window->show();
    }
    // Looks the control up by object name among the window's descendants and aborts if it is
    // missing, so a renamed control stops the run at once instead of failing on a null pointer.
    template <typename T = QWidget> T* find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    ReservationEntryScreen* entry() const { return find<ReservationEntryScreen>("picReservation"); }
    QWidget* shown() const { return find<QStackedWidget>("screens")->currentWidget(); }
    // The column name is pasted into the SQL text, so only the fixed names used in this file are
    // passed.
    QVariant column(const char* name, qint64 id) {
        return book.db.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(name) +
                                  QStringLiteral(" FROM Reservation WHERE ID = ?"),
                              {id});
    }
};

} // namespace

class tst_booking_main : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void makeCompleteAndEditFromTheDaySheet();
    void menuMakeReservationUsesTheDefaultTimeOfDay();
    void walkInFromTheDaySheet();
    void findReservationOpensTheLastRow();
    void walkInAndAlternativeTimeAfterMidnight();
    void checkAvailabilityKeepsALengthTheListCannotShow();
};

void tst_booking_main::makeCompleteAndEditFromTheDaySheet() {
    Main m;
    // A new reservation takes the clock's time, as the stored 18:05 below shows.
    const FixedClock clock(at(18, 5));
    const qint64 table = m.book.addTable("T1", 4, 1);
    m.window->daySheet()->setDate(Day);

    QTest::mouseClick(m.find("cmdViewResMakeReservation"), Qt::LeftButton);
    QCOMPARE(m.shown(), m.entry());
    // In this file the entry screen shows as 2 for a new reservation and 3 when editing, and the
    // day sheet shows as 0.
    QCOMPARE(m.app.gsCurrentScreen, 2);
    const qint64 id = m.app.giReservationID;
    QCOMPARE(m.column("ReservationDate", id).toString(), QString("2024-03-07 18:05:00"));
    QCOMPARE(m.column("ReservationStatusID", id).toInt(), 4);

    // The chooser is replaced so no dialog opens; it assigns the table directly and returns its
    // result.
    m.entry()->setTableChooser([&](ReservationEntryScreen&) {
        m.book.assignTable(id, table);
        return ReservationEntryScreen::ChooserResult{true, 1, {}};
    });
    m.find<QTimeEdit>("dtResTime")->setTime(QTime(19, 0));
    QTest::mouseClick(m.find("cmdResCheckAvailability"), Qt::LeftButton);
    // Returning an empty outcome lets the customer search finish without a dialog.
    m.entry()->setCustomerSearcher([](const QString&) {
        return std::optional<ReservationEntryScreen::SearchOutcome>(
            ReservationEntryScreen::SearchOutcome{});
    });
    QTest::keyClicks(m.find("txtResCustomerSearch"), "Ann Lee");
    QTest::mouseClick(m.find("cmdResCustomerSearch"), Qt::LeftButton);
    QTest::mouseClick(m.find("cmdResComplete"), Qt::LeftButton);

    // Back on the day sheet with the new reservation selected.
    QCOMPARE(m.shown(), m.window->daySheet());
    QCOMPARE(m.app.gsCurrentScreen, 0);
    QCOMPARE(m.window->daySheet()->selectedReservationId(), id);
    QCOMPARE(m.column("ReservationStatusID", id).toInt(), 2);
    // The end is stored one minute short of the length: two hours from 19:00 gives 20:59.
    QCOMPARE(m.column("ReservationToDate", id).toString(), QString("2024-03-07 20:59:00"));

    // "Edit" opens it on the edit screen; so does a double-click.
    QTest::mouseClick(m.find("cmdViewResEdit"), Qt::LeftButton);
    QCOMPARE(m.app.gsCurrentScreen, 3);
    QCOMPARE(m.app.giReservationID, id);
    QCOMPARE(m.find<QLineEdit>("txtResLastName")->text(), QString("Lee"));
    QVERIFY(!m.find("cboResVenue")->isEnabled());
    m.window->ShowScreen(frmMain::ViewReservations);
    // Cleared so the check below proves that the activation signal sets the id again.
    m.app.giReservationID = 0;
    Q_EMIT m.window->daySheet()->reservationActivated(id);
    QCOMPARE(m.app.gsCurrentScreen, 3);
    QCOMPARE(m.app.giReservationID, id);

    // "All Venues": the message and nothing else.
    ScriptedPrompter prompter;
    m.window->ShowScreen(frmMain::ViewReservations);
    m.window->daySheet()->selectVenue(-1);
    QTest::mouseClick(m.find("cmdViewResMakeReservation"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(),
             QString("No Venue has been selected. Please select a Venue and try again."));
    QCOMPARE(m.app.gsCurrentScreen, 0);
    // Only the first reservation exists, so the refused click created none.
    QCOMPARE(m.book.db.scalar("SELECT COUNT(*) FROM Reservation").toInt(), 1);
}

void tst_booking_main::menuMakeReservationUsesTheDefaultTimeOfDay() {
    Main m;
    const FixedClock clock(at(18, 40));
    // With a named time of day, the menu command keeps the time already in the field.
    m.find<QTimeEdit>("dtResTime")->setTime(QTime(12, 0));
    m.book.settings.setTimeOfDay("Dinner");
    m.window->action("mnuReservationAdd")->trigger();
    QCOMPARE(m.app.gsCurrentScreen, 2);
    QCOMPARE(m.find<QTimeEdit>("dtResTime")->time(), QTime(12, 0));

    // With "Use system clock", the toolbar command takes the clock's 18:40 instead.
    m.book.settings.setTimeOfDay("Use system clock");
    m.window->action("tbMakeReservation")->trigger();
    QCOMPARE(m.find<QTimeEdit>("dtResTime")->time(), QTime(18, 40));
    QCOMPARE(m.column("ReservationDate", m.app.giReservationID).toString(),
             QString("2024-03-07 18:40:00"));
    // Each command created its own reservation, and both are still in the status a new reservation
    // starts with.
    QCOMPARE(
        m.book.db.scalar("SELECT COUNT(*) FROM Reservation WHERE ReservationStatusID = 4").toInt(),
        2);
}

void tst_booking_main::walkInFromTheDaySheet() {
    Main m;
    // The day sheet is on another date, and the walk-in brings it to the clock's date.
    m.window->daySheet()->setDate(QDate(2024, 3, 1));
    const FixedClock clock(at(19, 46));
    QTest::mouseClick(m.find("cmdViewResWalkIn"), Qt::LeftButton);
    QCOMPARE(m.app.gsCurrentScreen, 2);
    QCOMPARE(m.window->daySheet()->filter().date, Day);
    const qint64 id = m.app.giReservationID;
    // 19:46 is rounded up to 20:00.
    QCOMPARE(m.column("ReservationDate", id).toString(), QString("2024-03-07 20:00:00"));
    QCOMPARE(m.column("ReservationStatusID", id).toInt(), 3);
    QVERIFY(m.column("CustomerID", id).toLongLong() > 1);

    QTest::mouseClick(m.find("cmdResComplete"), Qt::LeftButton);
    QCOMPARE(m.app.gsCurrentScreen, 0);
    QCOMPARE(m.window->daySheet()->selectedReservationId(), id);

    // With "All Venues" the day sheet's date stays.
    ScriptedPrompter prompter;
    // Back to the earlier date so the check below can show it was not changed.
    m.window->daySheet()->setDate(QDate(2024, 3, 1));
    m.window->daySheet()->selectVenue(-1);
    QTest::mouseClick(m.find("cmdViewResWalkIn"), Qt::LeftButton);
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(m.window->daySheet()->filter().date, QDate(2024, 3, 1));
    QCOMPARE(m.book.db.scalar("SELECT COUNT(*) FROM Reservation").toInt(), 1);
}

void tst_booking_main::findReservationOpensTheLastRow() {
    Main m;
    const FixedClock clock(at(18, 0));
    const qint64 guest = m.book.addCustomer("Sean", "O'Neil");
    // Two bookings for the same guest; the dialog's OK must open the 20:00 one.
    m.book.addReservation(at(12, 0), 60, 2, 1, 2, guest);
    const qint64 last = m.book.addReservation(at(20, 0), 120, 2, 1, 5, guest);

    for (const char* command : {"mnuEditFindReservation", "tbFindReservation"}) {
        m.window->ShowScreen(frmMain::ViewReservations);
        // The command blocks in the dialog's own event loop, so the clicks are queued to run once
        // that loop starts.
        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdSearch"), Qt::LeftButton);
            QCOMPARE(dialog->findChild<QTableWidget*>("g")->rowCount(), 2);
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        m.window->action(command)->trigger();
        QCOMPARE(m.app.gsCurrentScreen, 3);
        QCOMPARE(m.app.giReservationID, last);
        QVERIFY(!m.app.gbAddReservation);
    }
    // The menu command keeps its Ctrl+F shortcut.
    QCOMPARE(m.window->action("mnuEditFindReservation")->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+F")));

    // Cancel opens nothing.
    m.window->ShowScreen(frmMain::ViewReservations);
    QTimer::singleShot(0, this, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    });
    m.window->action("mnuEditFindReservation")->trigger();
    QCOMPARE(m.app.gsCurrentScreen, 0);
}

// At 11:50 PM a walk-in starts at midnight of the next day, and the day sheet goes there;
// an alternative time taken past midnight moves the booking to the next day as well.
void tst_booking_main::walkInAndAlternativeTimeAfterMidnight() {
    Main m;
    // "All Day" keeps times near midnight within the day sheet's range.
    m.find<QComboBox>("cboTimeOfDay")->setCurrentText("All Day");
    const FixedClock clock(at(23, 50));
    const QDate next = Day.addDays(1);
    QTest::mouseClick(m.find("cmdViewResWalkIn"), Qt::LeftButton);
    const qint64 walkIn = m.app.giReservationID;
    // At 23:50 the walk-in rounds to midnight, which falls on the next day.
    QCOMPARE(m.column("ReservationDate", walkIn).toString(), QString("2024-03-08 00:00:00"));
    QCOMPARE(m.find<QDateEdit>("dtResDate")->date(), next);
    QCOMPARE(m.window->daySheet()->filter().date, next);
    QTest::mouseClick(m.find("cmdResComplete"), Qt::LeftButton);
    QCOMPARE(m.window->daySheet()->selectedReservationId(), walkIn);

    m.window->daySheet()->setDate(Day);
    QTest::mouseClick(m.find("cmdViewResMakeReservation"), Qt::LeftButton);
    const qint64 late = m.app.giReservationID;
    // The chooser returns an alternative time past midnight, which moves the booking to the next
    // date.
    m.entry()->setTableChooser([&](ReservationEntryScreen&) {
        return ReservationEntryScreen::ChooserResult{false, 0,
                                                     QDateTime(next, QTime(0, 15), Qt::UTC)};
    });
    QTest::mouseClick(m.find("cmdResCheckAvailability"), Qt::LeftButton);
    QCOMPARE(m.find<QDateEdit>("dtResDate")->date(), next);
    QCOMPARE(m.find<QTimeEdit>("dtResTime")->time(), QTime(0, 15));
    QCOMPARE(m.column("ReservationDate", late).toString(), QString("2024-03-08 00:15:00"));
    // Two hours from 00:15, less a minute, gives 02:14 on the same next day.
    QCOMPARE(m.column("ReservationToDate", late).toString(), QString("2024-03-08 02:14:00"));
}

// A reservation ended by "Departed" (77 minutes) shows its length and keeps it: neither the
// chooser, cancelled, nor leaving the time field shortens it to a list entry.
void tst_booking_main::checkAvailabilityKeepsALengthTheListCannotShow() {
    Main m;
    // The window must be active for the focus changes below to move focus and reach the time
    // field.
    QVERIFY(QTest::qWaitForWindowActive(m.window.get()));
    const qint64 id = m.book.addReservation(at(19, 0), 77, 2, 1);
    m.entry()->ShowReservationEditScreen(id);
    auto* duration = m.find<QComboBox>("cboResDineLength");
    // 77 minutes matches no entry in the list, so nothing is selected and the length shows as the
    // placeholder.
    QCOMPARE(duration->currentIndex(), -1);
    QCOMPARE(duration->placeholderText(), QString("77 minutes"));

    int testedMinutes = 0;
    // Records the length the chooser sees and returns a default result, as a cancelled chooser.
    m.entry()->setTableChooser([&](ReservationEntryScreen& screen) {
        testedMinutes = screen.lengthMinutes();
        return ReservationEntryScreen::ChooserResult{};
    });
    QTest::mouseClick(m.find("cmdResCheckAvailability"), Qt::LeftButton);
    QCOMPARE(testedMinutes, 77);
    // 19:00 plus 77 minutes, less one, is 20:16, so the length was kept.
    QCOMPARE(m.column("ReservationToDate", id).toString(), QString("2024-03-07 20:16:00"));

    auto* time = m.find<QTimeEdit>("dtResTime");
    time->setFocus();
    // Moving the start to 19:30 and then leaving the field keeps 77 minutes: 19:30 plus 76 is
    // 20:46.
    time->setTime(QTime(19, 30));
    m.find("txtResCovers")->setFocus();
    QCOMPARE(m.column("ReservationToDate", id).toString(), QString("2024-03-07 20:46:00"));

    // A length chosen by staff is stored as chosen.
    duration->setCurrentIndex(duration->findData(60));
    // setCurrentIndex does not emit activated, so the signal is emitted here as a user's choice
    // would be; 60 minutes from 19:30 ends at 20:29.
    Q_EMIT duration->activated(duration->currentIndex());
    QCOMPARE(m.column("ReservationToDate", id).toString(), QString("2024-03-07 20:29:00"));
}

// Widgets are shown and clicked, so a full QApplication is needed.
QTEST_MAIN(tst_booking_main)
#include "tst_booking_main.moc"
