/*
 * Drives the reservation entry screen the way staff would, against a fresh test book with the
 * clock fixed by FixedClock, and checks both the widgets and the rows the screen writes. Each test
 * builds a Fixture, which creates the screen over the book's database, its settings and a shared
 * AppState whose giReservationID names the reservation in progress; Fixture::value reads a column
 * of that row back. Fields are driven by key clicks, combo steps and synthetic focus-out events,
 * because the screen stores a field when it is left or chosen. Modal dialogs are answered from
 * zero-delay timers or through injected chooser and searcher functions, while a ScriptedPrompter
 * gives scripted answers to prompts and records what was shown.
 */
#include "configuration/OptionalFields.h"
#include "data/AppState.h"
#include "reservations/ReservationEntryScreen.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// One entry screen over a fresh book.
struct Fixture {
    // Shows every optional field group by default so the tests can reach all controls; passing
    // false leaves the book's own settings, which the fresh-install test relies on to find them
    // hidden. The settings are written before the screen is constructed, and the screen is shown
    // at a fixed size so visibility and scrolling checks have a real layout.
    explicit Fixture(bool allOptionalShown = true) {
        if (allOptionalShown) {
            for (const OptionalFields::Field& f : OptionalFields::fields())
                OptionalFields::setShown(book.settings, f.group, true);
        }
        screen = std::make_unique<ReservationEntryScreen>(book.db, book.settings, state);
        screen->resize(1100, 760);
        screen->show();
    }
    // Looks a control up by object name and aborts the whole run with qFatal when it is missing,
    // so a renamed widget fails loudly instead of yielding a null pointer; T defaults to QWidget
    // for checks that need only visibility, focus or a click.
    template <typename T = QWidget> T* find(const char* name) {
        T* w = screen->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Reads one column of the reservation being edited, using the ID the screen keeps in the
    // shared AppState; the column name is pasted into the SQL text, so only fixed column names are
    // passed, while the ID goes in as a bound parameter.
    QVariant value(const QString& col) {
        return book.db.scalar(QStringLiteral("SELECT ") + col +
                                  QStringLiteral(" FROM Reservation WHERE ID = ?"),
                              {state.giReservationID});
    }
    TestBook book;
    AppState state;
    std::unique_ptr<ReservationEntryScreen> screen;
};

// Sends a focus-out event straight to the widget without moving keyboard focus, which triggers the
// screen's store-on-leave handling while keeping the test independent of tab order.
void leave(QWidget* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Replaces the whole text: select all and Delete clear the earlier value, then the new text is
// typed key by key and the field is left so the screen stores it.
void typeAndLeave(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    leave(field);
}

// Chooses an entry with the keyboard, as staff do.
void choose(QComboBox* box, const QString& text) {
    // Steps one entry at a time with the arrow keys rather than calling setCurrentIndex, so each
    // step reaches the box as keyboard input; the final comparison catches a box whose arrow moves
    // land on a different entry.
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target)
        QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentText(), text);
}

// Builds a local date and time, by default on 7 March 2024, the day most reservations here are
// made for.
QDateTime at(int h, int m, QDate d = QDate(2024, 3, 7)) {
    return QDateTime(d, QTime(h, m));
}

} // namespace

class tst_entry_screen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void wholeRoadOfOneReservation();
    void customerSearchThroughTheDialog_data();
    void customerSearchThroughTheDialog();
    void chooserCancelledWithAlternativeTime();
    void chooserTestsTheStoredInterval();
    void cancelRightAfterStartDeletesRowAndLinks();
    void mandatoryPhoneAndTakenBy();
    void walkIns_data();
    void walkIns();
    void allVenuesCreatesNothing();
    void editingPlaceholderGuestAttachesAFreshCustomer();
    void makeReservationFailureIsReportedAndSurvived();
    void optionalFieldsHiddenOnFreshInstall();
    void focusedFieldIsScrolledIntoView();
    void screenshots();
};

void tst_entry_screen::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_entry_screen::wholeRoadOfOneReservation() {
    FixedClock clock(at(17, 0));
    Fixture f;
    ScriptedPrompter prompter;
    const qint64 terrace = f.book.addVenue("Terrace");
    const qint64 table = f.book.addTable("T1", 4, terrace);
    f.screen->loadVenues();
    // The spies record the screen number the entry screen asks for (2 after making, 3 after
    // reopening) and the reservation ID it hands back when returning to the day sheet, 0 after a
    // cancellation.
    QSignalSpy screens(f.screen.get(), &ReservationEntryScreen::screenRequested);
    QSignalSpy back(f.screen.get(), &ReservationEntryScreen::returnToDaySheet);

    // Make: the row exists at once, being made, with the placeholder guest.
    QVERIFY(f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), false, 4));
    const qint64 id = f.state.giReservationID;
    QVERIFY(id > 0);
    QCOMPARE(screens.takeFirst().at(0).toInt(), 2);
    QCOMPARE(f.value("ReservationStatusID").toInt(), 4);
    QCOMPARE(f.value("CustomerID").toLongLong(), 1);
    // Completion stays disabled and the customer panel hidden until a guest is attached by the
    // search below.
    QVERIFY(!f.find<QPushButton>("cmdResComplete")->isEnabled());
    QVERIFY(!f.find("picResCustomer_Back")->isVisible());

    // Every field is stored when it is left or chosen.
    choose(f.find<QComboBox>("cboResVenue"), "Terrace");
    QCOMPARE(f.value("VenueID").toLongLong(), terrace);
    // Setting the time alone writes nothing; the leave stores it. The end is the start plus the
    // dine length minus one minute: 19:30 plus the current 120 minutes gives 21:30, stored as
    // 21:29.
    f.find<QTimeEdit>("dtResTime")->setTime(QTime(19, 30));
    leave(f.find("dtResTime"));
    QCOMPARE(f.value("ReservationDate").toString(), QString("2024-03-07 19:30:00"));
    QCOMPARE(f.value("ReservationToDate").toString(), QString("2024-03-07 21:29:00"));
    // Changing the date keeps the time, and the date field's tooltip then names the weekday of the
    // new date.
    f.find<QDateEdit>("dtResDate")->setDate(QDate(2024, 3, 8));
    leave(f.find("dtResDate"));
    QCOMPARE(f.value("ReservationDate").toString(), QString("2024-03-08 19:30:00"));
    QCOMPARE(f.find("dtResDate")->toolTip(), QString("Friday"));
    // Choosing a length rewrites the end at once: 19:30 plus 90 minutes is 21:00, stored as 20:59;
    // 120 minutes is then chosen back.
    choose(f.find<QComboBox>("cboResDineLength"), "90 minutes");
    QCOMPARE(f.value("ReservationToDate").toString(), QString("2024-03-08 20:59:00"));
    choose(f.find<QComboBox>("cboResDineLength"), "120 minutes");
    typeAndLeave(f.find<QLineEdit>("txtResCovers"), "4");
    QCOMPARE(f.value("NoGuests").toInt(), 4);
    // Text that is not a number is not stored: the row keeps the last good value, 4.
    typeAndLeave(f.find<QLineEdit>("txtResCovers"), "four");
    QCOMPARE(f.value("NoGuests").toInt(), 4);
    typeAndLeave(f.find<QLineEdit>("txtResCovers"), "4");
    // The price is read in the US currency format and stored as a whole number scaled by 10,000,
    // so 1,025.5 becomes 10255000, and the field is shown again with two decimals. An unreadable
    // price such as free leaves the stored value unchanged.
    typeAndLeave(f.find<QLineEdit>("txtResPrice"), "$1,025.5");
    QCOMPARE(f.value("Price").toLongLong(), 10255000LL);
    QCOMPARE(f.find<QLineEdit>("txtResPrice")->text(), QString("$1,025.50"));
    typeAndLeave(f.find<QLineEdit>("txtResPrice"), "free");
    QCOMPARE(f.value("Price").toLongLong(), 10255000LL);
    typeAndLeave(f.find<QLineEdit>("txtResPrice"), "$25.50");
    // The apostrophes check that quoted text in names and notes is stored exactly as typed.
    typeAndLeave(f.find<QLineEdit>("txtResTakenBy"), "O'Neil");
    QCOMPARE(f.value("TakenBy").toString(), QString("O'Neil"));
    typeAndLeave(f.find<QLineEdit>("txtResConfirmedName"), "Mary's assistant");
    QCOMPARE(f.value("ConfirmedName").toString(), QString("Mary's assistant"));
    f.find<QDateEdit>("dtResConfirmedDate")->setDate(QDate(2024, 3, 6));
    leave(f.find("dtResConfirmedDate"));
    QCOMPARE(f.value("ConfirmedDate").toString(), QString("2024-03-06"));
    auto* notes = f.find<QPlainTextEdit>("txtResNotes");
    QTest::keyClicks(notes, "Window, 'quiet'");
    leave(notes);
    QCOMPARE(f.value("Notes").toString(), QString("Window, 'quiet'"));
    typeAndLeave(f.find<QLineEdit>("txtResNoAdults"), "3");
    typeAndLeave(f.find<QLineEdit>("txtResNoChildren"), "1");
    // The unreadable infant count x leaves NoInfants at 0.
    typeAndLeave(f.find<QLineEdit>("txtResNoInfants"), "x");
    QCOMPARE(f.value("NoAdults").toInt(), 3);
    QCOMPARE(f.value("NoChildren").toInt(), 1);
    QCOMPARE(f.value("NoInfants").toInt(), 0);
    // The stored IDs come from the combo entries of the test book: Set Menu is MealPlanID 2 and
    // Birthday is SpecialOccassionID 2.
    choose(f.find<QComboBox>("cboResMealPlan"), "Set Menu");
    QCOMPARE(f.value("MealPlanID").toInt(), 2);
    choose(f.find<QComboBox>("cboResSpecialOccasion"), "Birthday");
    QCOMPARE(f.value("SpecialOccassionID").toInt(), 2);

    // Tables are picked in the chooser; the customer search follows.
    f.book.addTable("T2", 2, terrace);
    QStringList offered;
    // The click on cmdResCheckAvailability blocks inside the chooser's modal loop, so the answer
    // is queued with a zero-delay timer that runs inside that loop: it records every table
    // offered, clicks the T1 cell to select it and presses OK. T2, added only just before, is
    // expected among the offers.
    QTimer::singleShot(0, this, [&] {
        auto* chooser = QApplication::activeModalWidget();
        QVERIFY(chooser);
        auto* grid = chooser->findChild<QTableWidget*>("g");
        for (int r = 0; r < grid->rowCount(); ++r) {
            offered << grid->item(r, 0)->text();
            if (grid->item(r, 0)->text() == "T1")
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualItemRect(grid->item(r, 0)).center());
        }
        QTest::mouseClick(chooser->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    QTest::mouseClick(f.find("cmdResCheckAvailability"), Qt::LeftButton);
    // Sorted because the order of the chooser's rows is not what is being tested.
    offered.sort();
    QCOMPARE(offered, (QStringList{"T1", "T2"}));
    // Confirming links the one selected table to the reservation, shows it in the tables label,
    // opens the customer search with focus in its text box, and locks the dine length and venue.
    QCOMPARE(f.book.db.scalar("SELECT TableID FROM ReservationTable WHERE ReservationID = ?", {id})
                 .toLongLong(),
             table);
    QCOMPARE(f.find<QLabel>("lblResTables")->text(), QString("Tables: T1"));
    QVERIFY(f.find("picResCustSearch")->isVisible());
    QCOMPARE(f.screen->focusWidget(), f.find("txtResCustomerSearch"));
    QVERIFY(!f.find("cboResDineLength")->isEnabled());
    QVERIFY(!f.find("cboResVenue")->isEnabled());

    // Cancelling the search changes nothing; nobody found creates a new guest.
    QStringList searched;
    // The searcher replaces the search dialog: an empty optional acts as a cancelled search, while
    // an empty SearchOutcome means no existing customer was chosen.
    std::optional<ReservationEntryScreen::SearchOutcome> answer;
    f.screen->setCustomerSearcher([&](const QString& text) {
        searched << text;
        return answer;
    });
    // The first search, with answer still empty, leaves the search panel open and the placeholder
    // customer 1 attached.
    QTest::keyClicks(f.find("txtResCustomerSearch"), "Mary Ann Smith");
    QTest::mouseClick(f.find("cmdResCustomerSearch"), Qt::LeftButton);
    QVERIFY(f.find("picResCustSearch")->isVisible());
    QCOMPARE(f.value("CustomerID").toLongLong(), 1);
    answer = ReservationEntryScreen::SearchOutcome{};
    // Return in the search box searches as the button does, so the searcher sees the same text
    // twice. With nobody chosen a new customer row is created and the text is split at the first
    // space: Mary becomes the first name and Ann Smith the last name.
    QTest::keyClick(f.find("txtResCustomerSearch"), Qt::Key_Return);
    QCOMPARE(searched, (QStringList{"Mary Ann Smith", "Mary Ann Smith"}));
    const qint64 guest = f.value("CustomerID").toLongLong();
    QVERIFY(guest > 1);
    QCOMPARE(f.find<QLineEdit>("txtResFirstName")->text(), QString("Mary"));
    QCOMPARE(f.find<QLineEdit>("txtResLastName")->text(), QString("Ann Smith"));
    QCOMPARE(f.find<QLabel>("lblResCustomerHeading")->text(),
             QString("Customer Details - New Customer"));
    QVERIFY(!f.find("picResCustSearch")->isVisible());
    // Attaching a guest swaps the search panel for the customer panel, puts focus on the
    // salutation and enables completion.
    QVERIFY(f.find("picResCustomer_Back")->isVisible());
    QCOMPARE(f.screen->focusWidget(), f.find("cboResSalutation"));
    QVERIFY(f.find<QPushButton>("cmdResComplete")->isEnabled());

    // Complete.
    choose(f.find<QComboBox>("cboResSalutation"), "Mrs");
    QTest::keyClicks(f.find("txtResPhone"), "555 0101");
    QTest::keyClicks(f.find("txtResCCType"), "Visa");
    QTest::keyClicks(f.find("txtResPreferences"), "Booth");
    choose(f.find<QComboBox>("cboResReferral"), "Internet");
    // Completion saves the customer panel, sets the status to 2, returns the reservation ID to the
    // day sheet and resets the ID in AppState to -1; the Internet referral is stored as ReferralID
    // 5.
    QTest::mouseClick(f.find("cmdResComplete"), Qt::LeftButton);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.takeFirst().at(0).toLongLong(), id);
    QCOMPARE(f.state.giReservationID, -1);
    QCOMPARE(
        f.book.db.scalar("SELECT ReservationStatusID FROM Reservation WHERE ID = ?", {id}).toInt(),
        2);
    QCOMPARE(
        f.book.db.scalar("SELECT ReservationToDate FROM Reservation WHERE ID = ?", {id}).toString(),
        QString("2024-03-08 21:29:00"));
    QCOMPARE(f.book.db
                 .scalar("SELECT Salutation || '|' || FirstName || '|' || LastName || '|' || "
                         "Phone || '|' || CCType || '|' || Preferences || '|' || ReferralID "
                         "FROM Customer WHERE ID = ?",
                         {guest})
                 .toString(),
             QString("Mrs|Mary|Ann Smith|555 0101|Visa|Booth|5"));

    // Reopen: the same length, the guest, the stored fields.
    f.screen->ShowReservationEditScreen(id);
    // Reopening asks for screen 3 and refills every field from the row, the dine length from the
    // stored interval, so 19:30 to 21:29 shows as 120 minutes; the guest is attached, so the
    // search panel stays hidden.
    QCOMPARE(screens.takeLast().at(0).toInt(), 3);
    QCOMPARE(f.find<QComboBox>("cboResDineLength")->currentText(), QString("120 minutes"));
    QVERIFY(!f.find("cboResVenue")->isEnabled());
    QCOMPARE(f.find<QComboBox>("cboResVenue")->currentText(), QString("Terrace"));
    QCOMPARE(f.find<QLineEdit>("txtResPrice")->text(), QString("$25.50"));
    QCOMPARE(f.find<QLineEdit>("txtResTakenBy")->text(), QString("O'Neil"));
    QCOMPARE(f.find<QTimeEdit>("dtResTime")->time(), QTime(19, 30));
    QCOMPARE(f.find<QLineEdit>("txtResLastName")->text(), QString("Ann Smith"));
    QCOMPARE(f.find<QComboBox>("cboResSpecialOccasion")->currentText(), QString("Birthday"));
    QCOMPARE(f.find<QLabel>("lblResTables")->text(), QString("Tables: T1"));
    QVERIFY(!f.find("picResCustSearch")->isVisible());
    QVERIFY(f.find<QPushButton>("cmdResComplete")->isEnabled());

    // Cancel it (an existing reservation is marked cancelled), then complete it again.
    prompter.answer(Prompter::Yes);
    QTest::mouseClick(f.find("cmdResCancel"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(), QString("Are you sure you want to cancel this reservation?"));
    QCOMPARE(back.takeFirst().at(0).toLongLong(), 0);
    QCOMPARE(
        f.book.db.scalar("SELECT ReservationStatusID FROM Reservation WHERE ID = ?", {id}).toInt(),
        5);
    f.screen->ShowReservationEditScreen(id);
    QTest::mouseClick(f.find("cmdResComplete"), Qt::LeftButton);
    QCOMPARE(
        f.book.db.scalar("SELECT ReservationStatusID FROM Reservation WHERE ID = ?", {id}).toInt(),
        2);
    QCOMPARE(f.book.db.scalar("SELECT COUNT(*) FROM ReservationTable WHERE ReservationID = ?", {id})
                 .toInt(),
             1);
}

// Each row gives the typed search text, the names the dialog is expected to list, the first and
// last name then shown in the panel and the panel heading.
void tst_entry_screen::customerSearchThroughTheDialog_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("heading");
    // John Smith lists customers matching either word; the expected guest is Jane, the last of the
    // listed names, and her one earlier reservation appears in the heading.
    QTest::newRow("john or smith")
        << "John Smith" << QStringList{"John Doe", "Jane Smith"} << "Jane"
        << "Smith"
        << "Customer Details - 1 previous reservation";
    // With no match nothing is listed and a new customer is named from the split text; the
    // apostrophe row matches Sean O'Neil, who still gets the New Customer heading since he has no
    // earlier reservation.
    QTest::newRow("new guest") << "Mary Ann Smith" << QStringList{} << "Mary"
                               << "Ann Smith"
                               << "Customer Details - New Customer";
    QTest::newRow("apostrophe") << "O'Neil" << QStringList{"Sean O'Neil"} << "Sean"
                                << "O'Neil"
                                << "Customer Details - New Customer";
}

// No searcher is installed here, so the screen's own search dialog opens and is read and confirmed
// from a zero-delay timer.
void tst_entry_screen::customerSearchThroughTheDialog() {
    QFETCH(QString, text);
    FixedClock clock(at(17, 0));
    Fixture f;
    f.book.addCustomer("John", "Doe");
    const qint64 jane = f.book.addCustomer("Jane", "Smith", "555 0199");
    f.book.addCustomer("Sean", "O'Neil");
    f.book.addCustomer("Bob", "Brown");
    // Jane's reservation on 1 February gives her the 1 previous reservation shown in the heading.
    f.book.addReservation(at(12, 0, QDate(2024, 2, 1)), 60, 2, 1, 2, jane);
    QVERIFY(f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), false, 4));
    const qint64 customersBefore = f.book.db.scalar("SELECT COUNT(*) FROM Customer").toLongLong();

    QStringList listed;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        auto* grid = dialog->findChild<QAbstractItemView*>("g");
        // Blank first cells are skipped, so only named rows count as listed.
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QString name = grid->model()->index(r, 0).data().toString().trimmed();
            if (!name.isEmpty())
                listed << name;
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    QTest::keyClicks(f.find("txtResCustomerSearch"), text);
    QTest::mouseClick(f.find("cmdResCustomerSearch"), Qt::LeftButton);
    QTEST(listed, "listed");
    QTEST(f.find<QLineEdit>("txtResFirstName")->text(), "first");
    QTEST(f.find<QLineEdit>("txtResLastName")->text(), "last");
    QTEST(f.find<QLabel>("lblResCustomerHeading")->text(), "heading");
    // Customer 1 is the placeholder, so any attached guest has a higher ID; a new customer row is
    // created only when the dialog listed nobody.
    const qint64 attached = f.value("CustomerID").toLongLong();
    QVERIFY(attached > 1);
    QCOMPARE(f.book.db.scalar("SELECT COUNT(*) FROM Customer").toLongLong(),
             customersBefore + (listed.isEmpty() ? 1 : 0));
    // Choosing an existing customer also fills the panel from the stored row, shown here by Jane's
    // phone.
    if (attached == jane)
        QCOMPARE(f.find<QLineEdit>("txtResPhone")->text(), QString("555 0199"));

    // Completion writes the panel, the typed names of a new guest included.
    QTest::mouseClick(f.find("cmdResComplete"), Qt::LeftButton);
    // The stored last name matches the panel, so a new guest keeps the split typed name.
    QTEST(f.book.db.scalar("SELECT LastName FROM Customer WHERE ID = ?", {attached}).toString(),
          "last");
}

// The chooser returns an unconfirmed result carrying 20:15 as another time: the screen still moves
// the time field and the stored interval there, 20:15 plus 120 minutes minus one is 22:14, and
// leaves the tables, search panel and dine length untouched.
void tst_entry_screen::chooserCancelledWithAlternativeTime() {
    FixedClock clock(at(17, 0));
    Fixture f;
    QVERIFY(f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), false, 4));
    f.screen->setTableChooser([](ReservationEntryScreen&) {
        return ReservationEntryScreen::ChooserResult{
            false, 0, QDateTime(QDate(2024, 3, 7), QTime(20, 15), Qt::UTC)};
    });
    QTest::mouseClick(f.find("cmdResCheckAvailability"), Qt::LeftButton);
    QCOMPARE(f.find<QTimeEdit>("dtResTime")->time(), QTime(20, 15));
    QCOMPARE(f.value("ReservationDate").toString(), QString("2024-03-07 20:15:00"));
    QCOMPARE(f.value("ReservationToDate").toString(), QString("2024-03-07 22:14:00"));
    // Cancelled: nothing else changes.
    QVERIFY(f.find("cboResDineLength")->isEnabled());
    QVERIFY(!f.find("picResCustSearch")->isVisible());
    QCOMPARE(f.find<QLabel>("lblResTables")->text(), QString("Tables: "));
}

// The time field changes without being left, so only cmdResCheckAvailability can store it. The
// chooser reads the row while open and sees 20:30, so the shown time is written before the chooser
// runs, and the end follows as 22:29.
void tst_entry_screen::chooserTestsTheStoredInterval() {
    FixedClock clock(at(17, 0));
    Fixture f;
    QVERIFY(f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), false, 4));
    // The time field shows another time than the row holds and was never left.
    f.find<QTimeEdit>("dtResTime")->setTime(QTime(20, 30));
    QString heldWhileChoosing;
    f.screen->setTableChooser([&f, &heldWhileChoosing](ReservationEntryScreen&) {
        heldWhileChoosing = f.value("ReservationDate").toString();
        return ReservationEntryScreen::ChooserResult{true, 1, {}};
    });
    QTest::mouseClick(f.find("cmdResCheckAvailability"), Qt::LeftButton);
    QCOMPARE(heldWhileChoosing, QString("2024-03-07 20:30:00"));
    QCOMPARE(f.value("ReservationToDate").toString(), QString("2024-03-07 22:29:00"));
}

// A reservation still being made is deleted outright when cancelled, together with its table
// links, unlike the existing one in the walk-through that was only marked cancelled.
void tst_entry_screen::cancelRightAfterStartDeletesRowAndLinks() {
    FixedClock clock(at(17, 0));
    Fixture f;
    ScriptedPrompter prompter;
    const qint64 table = f.book.addTable("T1", 4, 1);
    QVERIFY(f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), false, 4));
    const qint64 id = f.state.giReservationID;
    // The table link is added directly so the removal of ReservationTable rows can be checked.
    f.book.assignTable(id, table);

    prompter.answer(Prompter::No);
    // Escape in a field asks the same question; No keeps the row.
    QTest::keyClick(f.find("txtResCovers"), Qt::Key_Escape);
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(f.book.db.scalar("SELECT COUNT(*) FROM Reservation WHERE ID = ?", {id}).toInt(), 1);

    prompter.answer(Prompter::Yes);
    QTest::mouseClick(f.find("cmdResCancel"), Qt::LeftButton);
    QCOMPARE(f.book.db.scalar("SELECT COUNT(*) FROM Reservation WHERE ID = ?", {id}).toInt(), 0);
    QCOMPARE(f.book.db.scalar("SELECT COUNT(*) FROM ReservationTable").toInt(), 0);
}

// Completion checks the phone first and the Taken By name second; each failure prompts, moves
// focus to the missing field and leaves the status at 4.
void tst_entry_screen::mandatoryPhoneAndTakenBy() {
    FixedClock clock(at(17, 0));
    Fixture f;
    ScriptedPrompter prompter;
    const qint64 guest = f.book.addCustomer("Ann", "Lee");
    const qint64 id = f.book.addReservation(at(19, 0), 120, 2, 1, 4, guest);
    f.state.gbPhoneMandatory = true;
    f.state.gbTakenByMandatory = true;
    f.screen->ShowReservationEditScreen(id);

    QTest::mouseClick(f.find("cmdResComplete"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(),
             QString("No phone number has been entered. Please enter a phone number to continue."));
    QCOMPARE(f.screen->focusWidget(), f.find("txtResPhone"));
    QCOMPARE(f.value("ReservationStatusID").toInt(), 4);

    QTest::keyClicks(f.find("txtResPhone"), "555");
    QTest::mouseClick(f.find("cmdResComplete"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(), QString("No name has been entered in the Taken By field. "
                                          "Please enter a name to continue."));
    QCOMPARE(f.screen->focusWidget(), f.find("txtResTakenBy"));
    QCOMPARE(f.value("ReservationStatusID").toInt(), 4);

    // With the field hidden it is not asked for.
    OptionalFields::setShown(f.book.settings, OptionalFields::TakenBy, false);
    // ShowHideOptionalFields rereads the settings; after it the completion shows no third prompt,
    // stores status 2 and saves the typed phone on the customer.
    f.screen->ShowHideOptionalFields();
    QTest::mouseClick(f.find("cmdResComplete"), Qt::LeftButton);
    QCOMPARE(prompter.shown().size(), 2);
    QCOMPARE(
        f.book.db.scalar("SELECT ReservationStatusID FROM Reservation WHERE ID = ?", {id}).toInt(),
        2);
    QCOMPARE(f.book.db.scalar("SELECT Phone FROM Customer WHERE ID = ?", {guest}).toString(),
             QString("555"));
}

// The walk-in start is the current time rounded up to the next quarter hour: 19:07 gives 19:15,
// 19:46 gives 20:00, and 23:50 rolls over to midnight on 8 March.
void tst_entry_screen::walkIns_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("start");
    QTest::newRow("7:07 PM") << at(19, 7) << "2024-03-07 19:15:00";
    QTest::newRow("7:46 PM") << at(19, 46) << "2024-03-07 20:00:00";
    QTest::newRow("11:50 PM") << at(23, 50) << "2024-03-08 00:00:00"; // the next day
}

void tst_entry_screen::walkIns() {
    QFETCH(QDateTime, now);
    FixedClock clock(now);
    Fixture f;
    // A guest shown before must not carry over.
    const qint64 earlier =
        f.book.addReservation(at(12, 0), 60, 2, 1, 2, f.book.addCustomer("Old", "Guest", "999"));
    // The stored card number is shown masked; the walk-in below must clear this and every other
    // field of the earlier guest.
    f.book.db.change("UPDATE Customer SET CCNumber = '4111' WHERE FirstName = 'Old'");
    f.screen->ShowReservationEditScreen(earlier);
    QCOMPARE(f.find<QLineEdit>("txtResCCNumber")->text(), QString("****")); // masked

    // walkIn stores status 3 and a new blank customer, with an ID above the placeholder 1 and Old
    // Guest 2, shows the customer panel without a search, focuses the first name and defaults the
    // referral to the entry whose data is 3.
    QVERIFY(f.screen->walkIn(1));
    QTEST(f.value("ReservationDate").toString(), "start");
    QCOMPARE(f.value("ReservationStatusID").toInt(), 3);
    const qint64 guest = f.value("CustomerID").toLongLong();
    QVERIFY(guest > 2);
    QCOMPARE(
        f.book.db
            .scalar("SELECT FirstName || LastName || Phone FROM Customer WHERE ID = ?", {guest})
            .toString(),
        QString());
    QVERIFY(f.find<QPushButton>("cmdResComplete")->isEnabled());
    QVERIFY(f.find("picResCustomer_Back")->isVisible());
    QVERIFY(!f.find("picResCustSearch")->isVisible());
    QCOMPARE(f.find<QLineEdit>("txtResCCNumber")->text(), QString());
    QCOMPARE(f.find<QLineEdit>("txtResPhone")->text(), QString());
    QCOMPARE(f.find<QComboBox>("cboResReferral")->currentData().toInt(), 3);
    QCOMPARE(f.screen->focusWidget(), f.find("txtResFirstName"));
    // The time field shows the rounded start that was stored.
    QCOMPARE(f.find<QTimeEdit>("dtResTime")->time(),
             DateFormats::ParseDateTime(f.value("ReservationDate")).time());

    // Completing a walk-in keeps it arrived.
    QTest::keyClicks(f.find("txtResFirstName"), "Walk");
    // Completion keeps status 3 rather than the 2 an ordinary booking gets.
    QTest::mouseClick(f.find("cmdResComplete"), Qt::LeftButton);
    QCOMPARE(
        f.book.db
            .scalar("SELECT ReservationStatusID FROM Reservation WHERE CustomerID = ?", {guest})
            .toInt(),
        3);
    QCOMPARE(f.book.db.scalar("SELECT FirstName FROM Customer WHERE ID = ?", {guest}).toString(),
             QString("Walk"));
}

// Venue -1 is refused by both DoMakeReservation and walkIn, each with an error prompt, and no
// reservation or customer beyond the placeholder is created.
void tst_entry_screen::allVenuesCreatesNothing() {
    FixedClock clock(at(19, 7));
    Fixture f;
    ScriptedPrompter prompter;
    QVERIFY(!f.screen->DoMakeReservation(-1, QDate(2024, 3, 7), QTime(19, 0), false, 4));
    QVERIFY(!f.screen->walkIn(-1));
    QCOMPARE(prompter.texts(),
             (QStringList{"No Venue has been selected. Please select a Venue and try again.",
                          "No Venue has been selected. Please select a Venue and try again."}));
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QCOMPARE(f.book.db.scalar("SELECT COUNT(*) FROM Reservation").toInt(), 0);
    QCOMPARE(f.book.db.scalar("SELECT COUNT(*) FROM Customer").toInt(), 1);
}

// A reservation left with customer 1 gets a fresh customer on reopening, created with ReferralID
// 3, CustomerTypeID 1 and no first name; the name typed afterwards goes to that customer and the
// placeholder stays blank.
void tst_entry_screen::editingPlaceholderGuestAttachesAFreshCustomer() {
    Fixture f;
    // Left by switching screens while being made: still the placeholder guest.
    const qint64 id = f.book.addReservation(at(19, 0), 120, 2, 1, 4, 1);
    f.screen->ShowReservationEditScreen(id);
    const qint64 guest = f.value("CustomerID").toLongLong();
    QVERIFY(guest > 1);
    QCOMPARE(f.book.db
                 .scalar("SELECT ReferralID || '/' || CustomerTypeID || '/' || FirstName FROM "
                         "Customer WHERE ID = ?",
                         {guest})
                 .toString(),
             QString("3/1/"));
    QTest::keyClicks(f.find("txtResFirstName"), "Ann");
    QTest::mouseClick(f.find("cmdResComplete"), Qt::LeftButton);
    QCOMPARE(f.book.db.scalar("SELECT FirstName FROM Customer WHERE ID = ?", {guest}).toString(),
             QString("Ann"));
    QCOMPARE(f.book.db.scalar("SELECT FirstName FROM Customer WHERE ID = 1").toString(), QString());
}

void tst_entry_screen::makeReservationFailureIsReportedAndSurvived() {
    Fixture f;
    ScriptedPrompter prompter;
    // Renaming the table makes the insert fail; the failure is reported once as an error prompt
    // beginning with the handler's name, and DoMakeReservation returns false.
    f.book.db.change("ALTER TABLE Reservation RENAME TO Gone");
    QVERIFY(!f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), false, 4));
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QVERIFY(prompter.lastText().startsWith(
        "An error has occured, please send this information to support@orvane.com\n\n"
        "cmdViewResMakeReservation_Click\n"));

    // No Settings row: nothing is created and nothing is said.
    f.book.db.change("ALTER TABLE Gone RENAME TO Reservation");
    // Without a Settings row DoMakeReservation returns false before inserting and shows no prompt,
    // so the prompt count stays at 1.
    f.book.db.change("DELETE FROM Settings");
    QVERIFY(!f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), false, 4));
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(f.book.db.scalar("SELECT COUNT(*) FROM Reservation").toInt(), 0);
}

void tst_entry_screen::optionalFieldsHiddenOnFreshInstall() {
    // false keeps the book's default settings, under which every optional group is hidden once
    // prepareForScreen(3) has set up the edit screen.
    Fixture f(false);
    QVERIFY(f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), false, 4));
    f.screen->prepareForScreen(3);
    for (const OptionalFields::Field& field : OptionalFields::fields()) {
        for (const QString& name : field.controls)
            QVERIFY2(!f.screen->findChild<QWidget*>(name)->isVisible(), qPrintable(name));
    }
    // Labels go with their fields.
    for (const QLabel* label : f.screen->findChildren<QLabel*>()) {
        if (label->text() == "Taken By:" || label->text() == "Ta&ken By:" ||
            label->text() == "Room No.")
            QVERIFY(!label->isVisible());
    }
    // The height cap of the details area with all groups hidden is the baseline the later steps
    // grow from and return to.
    const int hiddenHeight = f.find("picResDates_Back")->maximumHeight();

    // Showing the Adults and CreditCard groups reveals their controls, the infants field with the
    // adults and picResCreditCard, while Notes stays hidden.
    OptionalFields::setShown(f.book.settings, OptionalFields::Adults, true);
    OptionalFields::setShown(f.book.settings, OptionalFields::CreditCard, true);
    f.screen->ShowHideOptionalFields();
    QVERIFY(f.find("txtResNoInfants")->isVisible());
    QVERIFY(f.find("picResCreditCard")->isVisible());
    QVERIFY(!f.find("txtResNotes")->isVisible());
    // The details area grows with its visible fields and shrinks back.
    for (const OptionalFields::Field& field : OptionalFields::fields())
        OptionalFields::setShown(f.book.settings, field.group, true);
    f.screen->ShowHideOptionalFields();
    QVERIFY(f.find("picResDates_Back")->maximumHeight() > hiddenHeight);
    for (const OptionalFields::Field& field : OptionalFields::fields())
        OptionalFields::setShown(f.book.settings, field.group, false);
    f.screen->ShowHideOptionalFields();
    QCOMPARE(f.find("picResDates_Back")->maximumHeight(), hiddenHeight);
}

void tst_entry_screen::focusedFieldIsScrolledIntoView() {
    Fixture f;
    // At this height the customer panel cannot fit, so its scroll area has a range.
    f.screen->resize(900, 420); // short: both panels must scroll
    QVERIFY(f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), true, 4));
    f.screen->prepareForScreen(3);
    // processEvents lets the layout settle so the scroll bar ranges are set before they are read.
    QApplication::processEvents();
    auto* area = f.find<QScrollArea>("picResCustomer_Back");
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    QWidget* cardType = f.find("txtResCCType");
    // A focus-in event sent straight to the card type field, low on the panel, must scroll the
    // area until the whole field lies inside the viewport.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(cardType, &in);
    QVERIFY(area->verticalScrollBar()->value() > 0);
    const QRect shown = QRect(cardType->mapTo(area->viewport(), QPoint(0, 0)), cardType->size());
    QVERIFY(area->viewport()->rect().contains(shown));
}

// Saves pictures of the edit, walk-in and search states, once with all optional fields and once
// with the defaults, for inspection by eye; it asserts only that each file is written.
void tst_entry_screen::screenshots() {
    // Pictures to look at by hand: MESALTO_SHOTS=folder.
    const QString folder = qEnvironmentVariable("MESALTO_SHOTS");
    if (folder.isEmpty())
        QSKIP("set MESALTO_SHOTS to a folder to save pictures of the screen");
    FixedClock clock(at(19, 7));
    for (const bool all : {true, false}) {
        Fixture f(all);
        f.screen->resize(1280, 800);
        const qint64 guest = f.book.addCustomer("Sean", "O'Neil", "555 0101");
        f.screen->ShowReservationEditScreen(f.book.addReservation(at(19, 0), 120, 4, 1, 2, guest));
        QApplication::processEvents();
        QVERIFY(f.screen->grab().save(folder + (all ? "/entry-all.png" : "/entry-none.png")));
        f.screen->walkIn(1);
        QApplication::processEvents();
        QVERIFY(f.screen->grab().save(folder + (all ? "/walkin-all.png" : "/walkin-none.png")));
        f.screen->DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 0), false, 4);
        // The chooser confirms at once so checkAvailability moves straight to the customer search;
        // the screen is then made short before the grab.
        f.screen->setTableChooser([](ReservationEntryScreen&) {
            return ReservationEntryScreen::ChooserResult{true, 1, {}};
        });
        f.screen->checkAvailability();
        f.screen->resize(900, 430);
        QApplication::processEvents();
        QVERIFY(f.screen->grab().save(folder + (all ? "/search-all.png" : "/search-none.png")));
    }
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_entry_screen)
#include "tst_entry_screen.moc"
