/*
 * Drives the real main window by keys and clicks over a TestBook and checks what reaches the
 * database. Window builds one restaurant at a fixed 7:00 PM and resets the clock when it is
 * destroyed. Each test makes its own Window, so no state is shared. ModalDriver runs one scripted
 * step per modal dialog, in the order the steps were chained with then(). pending() counting down
 * to zero tells the test that every dialog was handled. ScriptedPrompter answers message prompts
 * and records their text and defaults.
 */
#include "availability/frmAvailableTables.h"
#include "configuration/ModalDriver.h"
#include "data/AppState.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "reservations/WaitlistScreen.h"
#include "reservations/frmStandbyList.h"
#include "reservations/frmStandbyRequest.h"
#include "reservations/frmWaitlistParty.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::ModalDriver;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// A fixed date for every booking, party and clock time in these tests.
const QDate Today(2027, 5, 14);

// A main window at 7:00 PM over a small restaurant: table 1 (4 seats) is booked until 7:59 PM,
// table 2 (2 seats) is free.
struct Window {
    // The book must outlive the main window, which uses its db and settings; members are destroyed
    // in reverse order, so main goes first.
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> main;
    qint64 one = 0, two = 0;

    Window() {
        one = book.addTable(QStringLiteral("1"), 4, 1);
        two = book.addTable(QStringLiteral("2"), 2, 1);
        // Holds table 1 from 6:00 PM for 120 minutes; table 2 has no booking.
        const qint64 ada = book.addReservation(QDateTime(Today, QTime(18, 0)), 120, 4, 1, 7);
        book.assignTable(ada, one);
        // The settings point at the book's folder, with a trailing slash.
        book.settings.setDbPath(book.folder() + u'/');
        book.db.close();
        // Fixed before the window is built, so every screen loads at 7:00 PM.
        Clock::setFixed(QDateTime(Today, QTime(19, 0)));
        main = std::make_unique<frmMain>(book.db, book.settings, app);
        // A failed load aborts the whole run, since no test can proceed without the window.
        if (!main->load())
            qFatal("main window did not load");
        main->resize(1200, 800);
        main->show();
        // Key clicks go to the focused widget, so the window must be active first.
        if (!QTest::qWaitForWindowActive(main.get()))
            qFatal("main window not active");
    }
    // Keeps one test's fixed time from leaking into the next.
    ~Window() { Clock::reset(); }
    WaitlistScreen* screen() const { return main->findChild<WaitlistScreen*>(); }
    // Falls back to the main window when nothing has focus, so a key click always has a target.
    QWidget* focus() const {
        return QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focus(), Qt::Key(key), modifiers);
    }
    // Returns an empty string for a missing item, so a short grid fails a comparison instead of
    // dereferencing null.
    QString cell(int row, int column) const {
        QTableWidgetItem* item = screen()->grid()->item(row, column);
        return item ? item->text() : QString();
    }
    int count(const QString& sql, const QVariantList& values = {}) {
        return book.db.scalar(sql, values).toInt();
    }
    // Adds to the database directly for venue 1, without the dialog; the screen shows it once
    // opened.
    qint64 addParty(const QString& name, int covers, int quote, const QTime& at) {
        Waitlist::NewParty p;
        p.venueId = 1;
        p.name = name;
        p.covers = covers;
        p.quotedMinutes = quote;
        return Waitlist::add(book.db, p, QDateTime(Today, at));
    }
};

// Types into the focused control of a dialog, as a host would.
void typeInto(QWidget* dialog, const QString& text) {
    // Goes to whichever control has focus, so each caller's Tab presses decide the field that
    // receives the text.
    QTest::keyClicks(dialog->focusWidget(), text);
}

void key(QWidget* dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(dialog->focusWidget(), Qt::Key(key), modifiers);
}

} // namespace

class tst_waitlist_window : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once for the class; en_US fixes the "8:00 PM" and "7:00 PM" texts compared below.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void addedAndSeatedByKeys();
    void leftAskedFirstAndNotifyRecorded();
    void waitCountsUpAndIsMarkedPastTheQuote();
    void busyEveningListsEveryPartyWithItsTable();
    void standbyFromTheChooserBookedAfterACancellation();
};

// Ctrl+W opens the list; Alt+A adds a party of four by keys, quoted the wait until table 1
// frees at 8:00 PM; at 8:00 PM Alt+T opens the chooser, Down and Space pick table 1, Enter
// seats the party: the walk-in booking is stored and the party has left the list.
void tst_waitlist_window::addedAndSeatedByKeys() {
    Window w;
    ScriptedPrompter prompter;
    w.key(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(w.app.gsCurrentScreen, int(MainWindowHost::Waitlist));
    QVERIFY(w.screen()->isVisible());
    // The screen opens with focus on its venue list.
    QCOMPARE(QApplication::focusWidget(), w.screen()->venueList());
    QCOMPARE(w.screen()->grid()->rowCount(), 0);

    // Filled from inside the dialog step, then checked after the dialog has closed.
    QString offered;
    int quote = -1;
    ModalDriver driver;
    driver.then<frmWaitlistParty>([&](frmWaitlistParty* d) {
        QCOMPARE(d->focusWidget()->objectName(), QStringLiteral("txtWaitlistName"));
        typeInto(d, QStringLiteral("Lee"));
        key(d, Qt::Key_Tab); // Find Customer...
        key(d, Qt::Key_Tab); // party size
        // Selects the spin box's current value so that typing "4" replaces it.
        key(d, Qt::Key_A, Qt::ControlModifier);
        typeInto(d, QStringLiteral("4"));
        key(d, Qt::Key_Tab);
        typeInto(d, QStringLiteral("555 0123"));
        // Read after the size is typed: four covers need table 1, free at 8:00 PM, 60 minutes
        // after 7:00 PM; table 2 seats only two.
        quote = d->findChild<QSpinBox*>(QStringLiteral("spnWaitlistQuote"))->value();
        offered = d->findChild<QLabel*>(QStringLiteral("lblWaitlistNextTable"))->text();
        key(d, Qt::Key_Return);
    });
    // A button pressed by its mnemonic clicks a moment later.
    w.key(Qt::Key_A, Qt::AltModifier);
    // Waits until the scripted dialog step has run.
    QTRY_COMPARE(driver.pending(), 0);
    QTRY_COMPARE(w.screen()->grid()->rowCount(), 1);
    QCOMPARE(offered, QStringLiteral("Table 1 is free from 8:00 PM."));
    QCOMPARE(quote, 60);
    // No prompt means the party passed its checks when saved.
    QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.lastText()));

    QCOMPARE(w.screen()->grid()->rowCount(), 1);
    QCOMPARE(w.cell(0, WaitlistScreen::Name), QStringLiteral("Lee"));
    QCOMPARE(w.cell(0, WaitlistScreen::Covers), QStringLiteral("4"));
    QCOMPARE(w.cell(0, WaitlistScreen::Phone), QStringLiteral("555 0123"));
    QCOMPARE(w.cell(0, WaitlistScreen::Quoted), QStringLiteral("1 h 00 min"));
    QCOMPARE(w.cell(0, WaitlistScreen::NextTable), QStringLiteral("1 at 8:00 PM"));
    // After an add, focus moves to the grid.
    QCOMPARE(w.main->focusWidget(), w.screen()->grid());

    // Back in the main window once the dialog closed (a desktop does this by itself).
    w.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
    QCOMPARE(QApplication::focusWidget(), w.screen()->grid());

    // The party added at 7:00 PM is seated at 8:00 PM, a 60 minute wait.
    Clock::setFixed(QDateTime(Today, QTime(20, 0)));
    QStringList listed;
    ModalDriver seat;
    seat.then<frmAvailableTables>([&](frmAvailableTables* d) {
        auto* grid = d->findChild<QTableWidget*>(QStringLiteral("g"));
        for (int row = 0; row < grid->rowCount(); ++row)
            listed << grid->item(row, 0)->text();
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        // Row 0 is table 2, so Down moves to table 1; Space picks it and Return confirms.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    w.key(Qt::Key_T, Qt::AltModifier);
    QTRY_COMPARE(seat.pending(), 0);
    QTRY_COMPARE(w.screen()->grid()->rowCount(), 0);
    QCOMPARE(listed, (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.lastText()));

    const qint64 booking =
        w.count(QStringLiteral("SELECT ReservationID FROM WaitingParty WHERE Outcome = 1"));
    QVERIFY(booking > 0);
    QSqlQuery r = w.book.db.exec(
        QStringLiteral("SELECT r.ReservationStatusID, r.NoGuests, r.ReservationDate, c.FirstName, "
                       "c.Phone FROM Reservation r JOIN Customer c ON c.ID = r.CustomerID "
                       "WHERE r.ID = ?"),
        {booking});
    QVERIFY(r.next());
    // Status 3, as for the walk-in in the other test.
    QCOMPARE(r.value(0).toInt(), 3);
    QCOMPARE(r.value(1).toInt(), 4);
    // The date is stored as text; the first 16 characters skip the seconds.
    QCOMPARE(r.value(2).toString().left(16), QStringLiteral("2027-05-14 20:00"));
    // A one-word name goes wholly into FirstName.
    QCOMPARE(r.value(3).toString(), QStringLiteral("Lee"));
    QCOMPARE(r.value(4).toString(), QStringLiteral("555 0123"));
    r.finish();
    QCOMPARE(w.count(QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ?"),
                     {booking}),
             int(w.one));
    QCOMPARE(w.screen()->grid()->rowCount(), 0);
    // Quoted 60 and waited 60, both formatted by minutesText as "1 h 00 min".
    QCOMPARE(w.screen()->figuresLabel()->text(),
             QStringLiteral("Seated today: 1 · average quoted wait 1 h 00 min · average actual "
                            "wait 1 h 00 min"));
}

// "Left" asks first with No as the default; "Notify" shows the time of the call.
void tst_waitlist_window::leftAskedFirstAndNotifyRecorded() {
    Window w;
    const qint64 first = w.addParty(QStringLiteral("Kim"), 2, 10, QTime(18, 40));
    w.addParty(QStringLiteral("Ray"), 3, 15, QTime(18, 50));
    ScriptedPrompter prompter;
    w.main->action(QStringLiteral("mnuViewWaitlist"))->trigger();
    QCOMPARE(w.screen()->grid()->rowCount(), 2);
    // The first party in the list is selected when the screen opens.
    QCOMPARE(w.screen()->selectedParty(), first);

    w.key(Qt::Key_N, Qt::AltModifier);
    // The call time is the fixed clock's 7:00 PM.
    QTRY_COMPARE(w.cell(0, WaitlistScreen::Called), QStringLiteral("7:00 PM"));

    // The first answer is No, so the party must still be listed after the prompt.
    prompter.answer(Prompter::No);
    w.key(Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.lastText(), QStringLiteral("Take Kim off the waitlist? The party has gone."));
    // No is the default answer, so an Enter press on the prompt keeps the party.
    QCOMPARE(int(prompter.shown().last().defaultAnswer), int(Prompter::No));
    QCOMPARE(w.screen()->grid()->rowCount(), 2);

    prompter.answer(Prompter::Yes);
    // The prompt took the focus, so the main window is activated again before the next key.
    w.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.main.get()));
    w.key(Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(w.screen()->grid()->rowCount(), 1);
    QCOMPARE(w.cell(0, WaitlistScreen::Name), QStringLiteral("Ray"));
    QCOMPARE(w.count(QStringLiteral("SELECT Outcome FROM WaitingParty WHERE ID = ?"), {first}),
             int(Waitlist::Left));
    // Nothing is booked for a party that left.
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM Reservation")), 1);
}

// The waits count up with the clock while the screen shows; past the quote they say so in
// words and bold, not only in colour.
void tst_waitlist_window::waitCountsUpAndIsMarkedPastTheQuote() {
    Window w;
    w.addParty(QStringLiteral("Kim"), 2, 10, QTime(18, 55));
    w.main->action(QStringLiteral("mnuViewWaitlist"))->trigger();
    // Kim has waited from 6:55 PM to the fixed 7:00 PM.
    QCOMPARE(w.cell(0, WaitlistScreen::Waited), QStringLiteral("5 min"));
    // Table 2 has no booking in this fixture, so a couple has a table now.
    QCOMPARE(w.cell(0, WaitlistScreen::NextTable), QStringLiteral("2 free now"));
    Clock::setFixed(QDateTime(Today, QTime(19, 12)));
    // Called directly after the clock moves, without waiting for the screen to refresh by itself.
    w.screen()->updateWaits();
    // 6:55 PM to 7:12 PM is 17 minutes, 7 past the 10 minute quote.
    QCOMPARE(w.cell(0, WaitlistScreen::Waited), QStringLiteral("17 min - over by 7 min"));
    QVERIFY(w.screen()->grid()->item(0, WaitlistScreen::Waited)->font().bold());
}

// A Friday at 8:10 PM: a dozen parties waiting, some called, some past their quote, each with
// the table that frees first. MESALTO_SHOTS=folder keeps a picture of the screen.
void tst_waitlist_window::busyEveningListsEveryPartyWithItsTable() {
    Window w;
    for (int t = 3; t <= 8; ++t) {
        // Even numbers get 4 seats and odd numbers 6; their bookings start at 6:30 PM and each one
        // 5 minutes later.
        const qint64 table = w.book.addTable(QString::number(t), t % 2 == 0 ? 4 : 6, 1);
        const qint64 booked =
            w.book.addReservation(QDateTime(Today, QTime(18, 30 + (t - 3) * 5)), 120, 4, 1, 7);
        w.book.assignTable(booked, table);
    }
    // Tables 1 and 2 turn again: a second sitting on table 1 and a late couple on table 2.
    w.book.assignTable(w.book.addReservation(QDateTime(Today, QTime(20, 0)), 105, 4, 1, 3), w.one);
    w.book.assignTable(w.book.addReservation(QDateTime(Today, QTime(19, 30)), 80, 2, 1, 7), w.two);
    const struct {
        const char* name;
        int covers;
        int quote;
        QTime added;
        const char* phone;
        const char* notes;
        bool called;
    } parties[] = {
        {"Okafor", 2, 20, QTime(19, 35), "555 0101", "", true},
        {"Lindqvist", 4, 30, QTime(19, 42), "555 0117", "birthday", true},
        {"Moreau", 2, 15, QTime(19, 48), "555 0123", "", false},
        {"Tanaka", 6, 45, QTime(19, 50), "555 0132", "high chair", false},
        {"García", 3, 25, QTime(19, 53), "555 0140", "", false},
        {"Novak", 2, 20, QTime(19, 56), "555 0152", "bar is fine", true},
        {"Brennan", 5, 40, QTime(19, 58), "555 0164", "", false},
        {"Haddad", 4, 30, QTime(20, 1), "555 0178", "window", false},
        {"Kowalski", 2, 25, QTime(20, 3), "555 0185", "", false},
        {"Singh", 8, 60, QTime(20, 5), "555 0191", "", false},
        {"Rossi", 4, 35, QTime(20, 7), "555 0203", "", false},
        {"Ahmed", 2, 30, QTime(20, 9), "555 0216", "wheelchair", false},
    };
    for (const auto& p : parties) {
        Waitlist::NewParty party;
        party.venueId = 1;
        party.name = QString::fromUtf8(p.name);
        party.covers = p.covers;
        party.quotedMinutes = p.quote;
        party.phone = QString::fromLatin1(p.phone);
        party.notes = QString::fromLatin1(p.notes);
        const qint64 id = Waitlist::add(w.book.db, party, QDateTime(Today, p.added));
        // Each called party is notified 18 minutes after being added.
        if (p.called)
            Waitlist::notify(w.book.db, id, QDateTime(Today, p.added.addSecs(18 * 60)));
    }
    const qint64 seated = w.addParty(QStringLiteral("Early"), 2, 15, QTime(19, 0));
    // Seated with no tables, so Early is off the list and the 12 rows are the array's parties.
    Waitlist::seat(w.book.db, 1, seated, {}, QDateTime(Today, QTime(19, 21)));
    Clock::setFixed(QDateTime(Today, QTime(20, 10)));
    w.main->action(QStringLiteral("mnuViewWaitlist"))->trigger();
    // Only when the variable is set; the checks below do not depend on the picture.
    if (const QString shots = qEnvironmentVariable("MESALTO_SHOTS"); !shots.isEmpty())
        w.main->grab().save(shots + QStringLiteral("/waitlist.png"));

    QCOMPARE(w.screen()->grid()->rowCount(), 12);
    int past = 0;
    for (int row = 0; row < 12; ++row) {
        QVERIFY(!w.cell(row, WaitlistScreen::NextTable).isEmpty());
        // At 8:10 PM, Okafor has waited 35 minutes on 20 and Moreau 22 on 15; every other party is
        // within its quote.
        past += w.cell(row, WaitlistScreen::Waited).contains(QStringLiteral("over by")) ? 1 : 0;
    }
    QCOMPARE(past, 2); // Okafor and Moreau have waited past their quotes
    // Row 9 is Singh, the tenth party by arrival; no table here seats 8 and this book has no
    // combination.
    QCOMPARE(w.cell(9, WaitlistScreen::NextTable), QStringLiteral("None seats 8"));
}

// 8:00 PM is full: the chooser of a new reservation for then offers "Put on Standby...", which
// keeps the request and gives up the reservation being made. Cancelling the 8:00 PM booking on
// the day sheet then opens the standby list with the request, and "Book" makes it.
void tst_waitlist_window::standbyFromTheChooserBookedAfterACancellation() {
    Window w;
    // Table 1 is taken at 8:00 PM by this booking and table 2 by the 7:30 PM one, so nothing is
    // free then.
    const qint64 carl = w.book.addReservation(QDateTime(Today, QTime(20, 0)), 120, 4, 1, 2);
    w.book.assignTable(carl, w.one);
    w.book.assignTable(w.book.addReservation(QDateTime(Today, QTime(19, 30)), 120, 2, 1, 2),
                       w.two);
    ScriptedPrompter prompter; // "search for alternative times?" is answered No
    auto* entry = qobject_cast<ReservationEntryScreen*>(w.main->screenPanel(frmMain::NewReservation));
    // As the menu does: the time on the screen is the booking's.
    entry->findChild<QTimeEdit*>(QStringLiteral("dtResTime"))->setTime(QTime(20, 0));
    QVERIFY(entry->DoMakeReservation(1, Today, QTime(20, 0), true, 4));
    // The id of the reservation being made, whose removal is checked after the standby request is
    // saved.
    const qint64 beingMade = w.app.giReservationID;

    bool offered = false;
    ModalDriver driver;
    driver
        .then<frmAvailableTables>([&](frmAvailableTables* d) {
            auto* standby = d->findChild<QPushButton*>(QStringLiteral("cmdStandby"));
            offered = standby->isVisible();
            // Clicked once this step has returned: the request's dialog is the driver's next.
            QTimer::singleShot(0, standby, &QPushButton::click);
        })
        .then<frmStandbyRequest>([&](frmStandbyRequest* d) {
            typeInto(d, QStringLiteral("Pat Quinn"));
            // Three Tab presses move from the name to the phone field.
            key(d, Qt::Key_Tab);
            key(d, Qt::Key_Tab);
            key(d, Qt::Key_Tab);
            typeInto(d, QStringLiteral("555 0177"));
            key(d, Qt::Key_Return);
        });
    entry->findChild<QPushButton*>(QStringLiteral("cmdResCheckAvailability"))->click();
    QTRY_COMPARE(driver.pending(), 0);
    QVERIFY(offered);
    QTRY_COMPARE(w.app.gsCurrentScreen, int(frmMain::ViewReservations));
    // Putting the request on standby removes the reservation that was being made.
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM Reservation WHERE ID = ?"), {beingMade}),
             0);
    QSqlQuery r = w.book.db.exec(QStringLiteral(
        "SELECT Name, Phone, Covers, RequestedAt, DiningMinutes FROM StandbyRequest"));
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toString(), QStringLiteral("Pat Quinn"));
    QCOMPARE(r.value(1).toString(), QStringLiteral("555 0177"));
    QCOMPARE(r.value(2).toInt(), 2);
    QCOMPARE(r.value(3).toString().left(16), QStringLiteral("2027-05-14 20:00"));
    // The request keeps the 8:00 PM time and a 120 minute dining length.
    QCOMPARE(r.value(4).toInt(), 120);
    r.finish();

    int listed = -1;
    ModalDriver offer;
    offer.then<frmStandbyList>([&](frmStandbyList* d) {
        listed = d->grid()->rowCount();
        d->findChild<QPushButton*>(QStringLiteral("cmdStandbyBook"))->click();
        d->findChild<QPushButton*>(QStringLiteral("cmdStandbyClose"))->click();
    });
    QTableView* sheet = w.main->daySheet()->grid();
    // Selection is checked before each move, so the loop stops as soon as Carl's booking is
    // current.
    for (int row = 0; row < sheet->model()->rowCount(); ++row) {
        if (w.main->daySheet()->selectedReservationId() == carl)
            break;
        sheet->setCurrentIndex(sheet->model()->index(row, 0));
    }
    QCOMPARE(w.main->daySheet()->selectedReservationId(), carl);
    // Answers the cancellation prompt with Yes.
    prompter.answer(Prompter::Yes);
    w.main->findChild<QPushButton*>(QStringLiteral("cmdViewResCancelReservation"))->click();
    // Cancelling opens the standby list, which the driver handles.
    QTRY_COMPARE(offer.pending(), 0);
    QCOMPARE(listed, 1);
    // The last prompt confirms the booking on table 1, which the cancellation has freed.
    QCOMPARE(prompter.lastText(), QStringLiteral("Pat Quinn is booked at 8:00 PM, table 1."));
    // Exactly one active booking, Pat's, now holds table 1 at 8:00 PM; the date is matched as
    // stored text.
    QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM Reservation r JOIN ReservationTable t "
                                    "ON t.ReservationID = r.ID WHERE t.TableID = ? AND "
                                    "r.ReservationDate = ? AND r.ReservationStatusID = 2"),
                     {w.one, QStringLiteral("2027-05-14 20:00:00")}),
             1);
}

// A full GUI application, since these tests show windows and wait for them to become active.
QTEST_MAIN(tst_waitlist_window)
#include "tst_waitlist_window.moc"
