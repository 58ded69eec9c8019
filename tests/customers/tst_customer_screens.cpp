/*
 * Drives the customer list and profile screens through real widgets against a test book. It checks
 * what the list shows, how rows sort and stay selected, what the profile writes, and when deletion
 * asks first. Each test builds a Screens fixture that stacks both screens and records every screen
 * number the connector asks to show. The fixture also exposes the window so clicks land on
 * laid-out geometry. Tests click buttons, headers and rows, then compare the listed ids, the
 * current row (counted from 1), the total label and rows read straight from the database.
 * ScriptedPrompter records each prompt and hands back answers queued with answer(), so delete
 * confirmations run without a dialog.
 */
#include "customers/CustomerGridModel.h"
#include "customers/CustomerListScreen.h"
#include "customers/CustomerProfileScreen.h"
#include "customers/frmCustomerSearch.h"
#include "data/AppState.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

using namespace mesalto;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// The two customer screens stacked as the main window stacks them.
struct Screens {
    // Declared first so the database exists before list and profile are built from book.db, since
    // members are initialised in declaration order. The book already holds one Customer row that
    // the list never shows, as emptyFileOffersNothingToActOn counts.
    TestBook book;
    AppState app;
    // Parent of both screens, so Qt deletes them with the stack. The stack is destroyed before app
    // and book, so the screens never outlive the database they were given.
    QStackedWidget stack;
    CustomerListScreen* list;
    CustomerProfileScreen* profile;
    // Every screen number the connector asked for, in order; the callback below shows the profile
    // for 1 and the list for any other number, which tests see as 4.
    QList<int> shown;

    Screens()
        : list(new CustomerListScreen(book.db, app, &stack))
        , profile(new CustomerProfileScreen(book.db, app, &stack)) {
        stack.addWidget(list);
        stack.addWidget(profile);
        // Without this call neither screen can reach the other: Add, Edit and OK only move between
        // screens through the callback.
        connectCustomerScreens(list, profile, [this](int screen) {
            shown << screen;
            stack.setCurrentWidget(screen == 1 ? static_cast<QWidget*>(profile) : list);
        });
        // The window must be shown and exposed before visualRect and sectionViewportPosition give
        // usable points for mouse clicks; if exposure never comes, qFatal ends the whole run.
        stack.resize(900, 600);
        stack.show();
        if (!QTest::qWaitForWindowExposed(&stack))
            qFatal("window not exposed");
    }

    QPushButton* button(QWidget* screen, const char* name) {
        return screen->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Text boxes are reached through the profile's own textBox lookup rather than findChild.
    QLineEdit* box(const char* name) { return profile->textBox(QString::fromLatin1(name)); }
    QComboBox* combo(const char* name) {
        return profile->findChild<QComboBox*>(QString::fromLatin1(name));
    }
    // Returned as the label's text, so tests compare strings such as "3", not numbers.
    QString total() {
        return list->findChild<QLabel*>(QStringLiteral("lblTotalCustomers"))->text();
    }
    // Clicks 10 pixels into the section from its left edge and halfway down the header, which
    // lands inside the column for any width over 10.
    void clickHeader(int column) {
        QHeaderView* header = list->grid()->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    }
    // Rows count from 1 to match currentRow(); clickRow(2) scrolls to and clicks model row 1, in
    // column 2 so the click is away from the name cell.
    void clickRow(int row) // from 1
    {
        QTableView* grid = list->grid();
        grid->scrollTo(grid->model()->index(row - 1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row - 1, 2)).center());
    }
    // Ids in the order the grid model holds them, which is the order on screen after any header
    // sort.
    QList<qint64> listed() {
        QList<qint64> ids;
        for (int row = 0; row < list->model().rowCount(); ++row)
            ids << list->model().idAt(row);
        return ids;
    }
    // The arguments come in the order first, last, postcode, phone, address1, but are bound in
    // column order: first, last, address1, postcode, phone. Salutation is stored as an empty
    // string.
    qint64 add(const QString& first, const QString& last, const QString& postcode = {},
               const QString& phone = {}, const QString& address1 = {}) {
        return book.db.insert(
            QStringLiteral("INSERT INTO Customer (Salutation, FirstName, "
                           "LastName, Address1, PostCode, Phone) VALUES ('', ?, ?, ?, ?, ?)"),
            {first, last, address1, postcode, phone});
    }
    // Counts every Customer row, including the one the list does not show, so an empty list gives
    // 1.
    int customers() {
        return book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt();
    }
};

} // namespace

// Each slot builds its own Screens, so no rows, selection or sort order carry from one test to the
// next.
class tst_customer_screens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With no rows to act on, Edit, History and Delete must do nothing: no screen change, no
    // history call, no prompt and no row removed.
    void emptyFileOffersNothingToActOn() {
        Screens s;
        ScriptedPrompter prompter;
        // The first argument is the row to select, counted from 1; with nothing listed the call
        // returns 0.
        QCOMPARE(s.list->RefreshCustomerScreen(1, 0), 0);
        QCOMPARE(s.total(), QStringLiteral("0"));
        QCOMPARE(s.list->model().rowCount(), 0);
        // A current row of 0 means no row is selected.
        QCOMPARE(s.list->currentRow(), 0);
        QVERIFY(!s.button(s.list, "cmdViewHistory")->isEnabled());
        QList<qint64> histories;
        s.list->setHistoryHandler([&histories](qint64 id) { histories << id; });
        s.button(s.list, "cmdEditCustomer")->click();
        s.button(s.list, "cmdViewHistory")->click();
        s.button(s.list, "cmdDeleteCustomer")->click();
        QVERIFY(s.shown.isEmpty());
        QVERIFY(histories.isEmpty());
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(s.customers(), 1);
    }

    // Three customers whose order differs under each column, so every header click gives a
    // distinguishable order.
    void headerClicksSortAndKeepTheRowNumber() {
        Screens s;
        const qint64 a = s.add("Ann", "Zed", "B2", "300", "3 Oak");
        const qint64 b = s.add("Bob", "Young", "C3", "100", "1 Ash");
        const qint64 c = s.add("Cy", "Xu", "A1", "200", "2 Elm");
        s.list->RefreshCustomerScreen(1, 0);
        QCOMPARE(s.total(), QStringLiteral("3"));
        // The default order is by last name: Xu (c), Young (b), Zed (a).
        QCOMPARE(s.listed(), (QList<qint64>{c, b, a}));
        s.clickRow(2);
        // Row 2 is now current; the loop checks that sorting keeps row number 2 selected,
        // whichever customer moves there.
        QCOMPARE(s.list->currentRow(), 2);

        // Worked orders: postcode A1, B2, C3 gives c, a, b; phone 100, 200, 300 gives b, c, a;
        // address "1 Ash", "2 Elm", "3 Oak" gives b, c, a; column 0 is back to last names.
        const QList<QPair<int, QList<qint64>>> cases{{2, {c, a, b}},  // Postcode
                                                     {3, {b, c, a}},  // Phone
                                                     {1, {b, c, a}},  // Address
                                                     {0, {c, b, a}}}; // Name again
        for (const auto& [column, expected] : cases) {
            s.clickHeader(column);
            QCOMPARE(s.listed(), expected);
            QCOMPARE(s.list->currentRow(), 2);
            // isRowSelected takes a zero-based row, so 1 here is current row 2.
            QVERIFY(s.list->grid()->selectionModel()->isRowSelected(1, {}));
        }
        // A click on a data row never sorts.
        s.clickHeader(3);
        // Clicking a data row after the phone sort leaves the b, c, a order in place.
        s.clickRow(1);
        QCOMPARE(s.listed(), (QList<qint64>{b, c, a}));
        // The order lasts while the screen lives.
        s.list->RefreshCustomerScreen(1, 0);
        QCOMPARE(s.listed(), (QList<qint64>{b, c, a}));
    }

    // Forty customers sorted ahead of the one typed, so the new row must be found and selected
    // well down the list.
    void newCustomerIsSavedAsTypedAndSelected() {
        Screens s;
        // All forty inserts are committed together before the list is refreshed, so the refresh
        // sees all of them.
        Transaction many(s.book.db);
        for (int i = 0; i < 40; ++i)
            s.add(QStringLiteral("F%1").arg(i),
                  QStringLiteral("Aaron%1").arg(i, 2, 10, QLatin1Char('0')));
        many.commit();
        s.list->RefreshCustomerScreen(1, 0);
        s.button(s.list, "cmdAddCustomer")->click();
        QCOMPARE(s.shown, QList<int>{1});
        // An edit id of -1 tells the profile it holds a new customer.
        QCOMPARE(s.app.giEditCustomerID, qint64(-1));
        QCOMPARE(QApplication::focusWidget(), s.combo("cboSalutation"));
        // Both combos start with no choice; the stored row later shows which ids are written when
        // they stay unset.
        QCOMPARE(s.combo("cboReferredBy")->currentIndex(), -1);
        QCOMPARE(s.combo("cboCustomerType")->currentIndex(), -1);
        QCOMPARE(s.box("txtFirstName")->text(), QString());

        // Selecting by findText requires "Dr" to be among the salutation items.
        s.combo("cboSalutation")->setCurrentIndex(s.combo("cboSalutation")->findText("Dr"));
        s.box("txtFirstName")->setText(QStringLiteral("Seán"));
        // Typed key by key so the apostrophe goes through the editor and must reach the database
        // unchanged.
        QTest::keyClicks(s.box("txtLastName"), QStringLiteral("O'Brien"));
        QTest::keyClicks(s.box("txtCCType"), QStringLiteral("Visa"));
        // Quotes and a semicolon in the preferences must be stored as plain text.
        QTest::keyClicks(s.profile->findChild<QPlainTextEdit*>("txtPreferences"),
                         QStringLiteral("Quiet table; 'no' nuts"));
        s.button(s.profile, "cmdOK")->click();

        const qint64 id = s.app.giEditCustomerID;
        QVERIFY(id > 1);
        // After OK the list is shown again, reported as screen 4.
        QCOMPARE(s.shown, (QList<int>{1, 4}));
        QCOMPARE(s.list->selectedCustomerId(), id);
        // Every "Aaron" last name sorts before "O'Brien", so the new customer is row 41 of 41
        // listed.
        QCOMPARE(s.list->currentRow(), 41); // "O'Brien" sorts after every "Aaron"
        QCOMPARE(s.total(), QStringLiteral("41"));
        QSqlQuery row = s.book.db.exec(
            QStringLiteral("SELECT Salutation, FirstName, LastName, CCType, Preferences, City, "
                           "ReferralID, CustomerTypeID FROM Customer WHERE ID = ?"),
            {id});
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("Dr"));
        QCOMPARE(row.value(1).toString(), QStringLiteral("Seán"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(row.value(3).toString(), QStringLiteral("Visa"));
        QCOMPARE(row.value(4).toString(), QStringLiteral("Quiet table; 'no' nuts"));
        // A city left blank is stored as an empty string, not NULL.
        QVERIFY(!row.value(5).isNull());
        QCOMPARE(row.value(5).toString(), QString());
        // With both combos left unset, ReferralID 3 and CustomerTypeID 1 are written.
        QCOMPARE(row.value(6).toLongLong(), qint64(3));
        QCOMPARE(row.value(7).toLongLong(), qint64(1));
    }

    // Loads a fully filled customer into the profile, checks every kind of field, then edits and
    // saves through the Enter key.
    void editingShowsAndStoresTheCustomer() {
        Screens s;
        s.add("Amy", "Able");
        // Inserted raw with City NULL, a quoted apostrophe and lookup ids, to check how the
        // profile shows each one.
        const qint64 id = s.book.db.insert(QStringLiteral(
            "INSERT INTO Customer (Salutation, FirstName, LastName, Address1, Address2, City, "
            "Mobile, ReferralID, CustomerTypeID, CCNumber, Preferences) VALUES "
            "('Mrs', 'Bea', 'O''Brien', '1 High St', 'Flat 2', NULL, '087', 5, 2, '4111', "
            "'Booth')"));
        s.list->RefreshCustomerScreen(1, 0);
        // Able sorts before O'Brien, so row 1 is Bea; her two address lines are joined with ", "
        // in the address cell.
        QCOMPARE(s.list->model().rowAt(1).cells[1], QStringLiteral("1 High St, Flat 2"));
        const QRect cell = s.list->grid()->visualRect(s.list->grid()->model()->index(1, 0));
        // A click first makes row 1 current, then the double click opens that row in the profile.
        QTest::mouseClick(s.list->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(s.list->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(s.shown, QList<int>{1});
        QCOMPARE(s.app.giEditCustomerID, id);
        QCOMPARE(s.combo("cboSalutation")->currentText(), QStringLiteral("Mrs"));
        QCOMPARE(s.box("txtLastName")->text(), QStringLiteral("O'Brien"));
        // A NULL city shows as an empty box.
        QCOMPARE(s.box("txtCity")->text(), QString());
        QCOMPARE(s.box("txtMobile")->text(), QStringLiteral("087"));
        QCOMPARE(s.box("txtCCNumber")->text(), QStringLiteral("****")); // masked
        // ReferralID 5 shows as "Internet" and CustomerTypeID 2 as "VIP" in the test book's lists;
        // choosing "Friend" below stores ReferralID 2.
        QCOMPARE(s.combo("cboReferredBy")->currentText(), QStringLiteral("Internet"));
        QCOMPARE(s.combo("cboCustomerType")->currentText(), QStringLiteral("VIP"));
        QCOMPARE(s.profile->findChild<QPlainTextEdit*>("txtPreferences")->toPlainText(),
                 QStringLiteral("Booth"));

        s.box("txtLastName")->setText(QStringLiteral("O'Brien-O'Neil"));
        s.combo("cboReferredBy")->setCurrentIndex(s.combo("cboReferredBy")->findText("Friend"));
        // Enter in a box presses OK.
        QTest::keyClick(s.box("txtLastName"), Qt::Key_Return);
        QCOMPARE(s.shown, (QList<int>{1, 4}));
        QCOMPARE(s.list->selectedCustomerId(), id);
        QCOMPARE(
            s.book.db.scalar(QStringLiteral("SELECT LastName FROM Customer WHERE ID = ?"), {id})
                .toString(),
            QStringLiteral("O'Brien-O'Neil"));
        QCOMPARE(
            s.book.db.scalar(QStringLiteral("SELECT ReferralID FROM Customer WHERE ID = ?"), {id})
                .toLongLong(),
            qint64(2));
        // Shown again unchanged.
        s.button(s.list, "cmdEditCustomer")->click();
        QCOMPARE(s.box("txtLastName")->text(), QStringLiteral("O'Brien-O'Neil"));
    }

    // Cancel from an edit and from an add must leave the database and the list selection as they
    // were.
    void cancelWritesNothing() {
        Screens s;
        s.add("Amy", "Able");
        const qint64 b = s.add("Bea", "Best");
        // Selecting row 2 makes Bea Best the customer that Edit opens.
        s.list->RefreshCustomerScreen(2, 0);
        s.button(s.list, "cmdEditCustomer")->click();
        s.box("txtFirstName")->setText(QStringLiteral("Changed"));
        // The list is hidden while the profile is shown, so this click must not change the
        // selection or the edit.
        s.clickRow(1); // nothing: the list is hidden, the profile is shown
        s.button(s.profile, "cmdCancel")->click();
        QCOMPARE(s.app.giEditCustomerID, qint64(-1));
        QCOMPARE(s.list->selectedCustomerId(), b);
        QCOMPARE(
            s.book.db.scalar(QStringLiteral("SELECT FirstName FROM Customer WHERE ID = ?"), {b})
                .toString(),
            QStringLiteral("Bea"));

        // After "Add Customer" the first row is selected again and nothing is added.
        s.button(s.list, "cmdAddCustomer")->click();
        s.box("txtFirstName")->setText(QStringLiteral("Never"));
        s.button(s.profile, "cmdCancel")->click();
        // Cancelling an add returns the selection to row 1; the count 3 is the unlisted row plus
        // Amy and Bea.
        QCOMPARE(s.list->currentRow(), 1);
        QCOMPARE(s.customers(), 3);
    }

    // Walks the three delete cases in list order: refusal for a reservation today, a confirmation
    // for past reservations, and immediate removal when there are none.
    void deletingCustomers() {
        Screens s;
        ScriptedPrompter prompter;
        // Fixes the current time to noon on the day of the first reservation, so today's 9:00
        // booking, already past in hours, still counts as blocking.
        FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(12, 0)));
        const qint64 table = s.book.addTable(QStringLiteral("T1"), 4, 1);
        const qint64 future = s.add("Fay", "Ahead");
        const qint64 past = s.add("Pam", "Before");
        const qint64 fresh = s.add("Ned", "Clean");
        const qint64 last = s.add("Zak", "Zulu");
        s.book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(9, 0)), 60, 2, 1, 2, future);
        const qint64 old =
            s.book.addReservation(QDateTime(QDate(2023, 5, 1), QTime(19, 0)), 60, 2, 1, 6, past);
        // A table on the old reservation, so deletion must also clear its ReservationTable row.
        s.book.assignTable(old, table);
        s.list->RefreshCustomerScreen(1, 0);

        // A reservation today refuses, with the exact message.
        s.button(s.list, "cmdDeleteCustomer")->click();
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown()[0].kind, Prompter::Kind::Error);
        QCOMPARE(prompter.shown()[0].title, QStringLiteral("Can not delete customer."));
        QCOMPARE(
            prompter.shown()[0].text,
            QStringLiteral("This customer has future reservations and so can not be deleted. "
                           "To delete this customer first delete all reservations in the future."));
        QCOMPARE(s.listed(), (QList<qint64>{future, past, fresh, last}));

        // Earlier reservations ask; No and Cancel keep everything.
        s.clickRow(2);
        prompter.clear();
        prompter.answer(Prompter::No);
        prompter.answer(Prompter::Cancel);
        // The first click is answered No and the second Cancel; neither deletes, and 5 rows remain
        // counting the unlisted one.
        s.button(s.list, "cmdDeleteCustomer")->click();
        s.button(s.list, "cmdDeleteCustomer")->click();
        QCOMPARE(prompter.shown().size(), 2);
        QCOMPARE(prompter.shown()[0].kind, Prompter::Kind::QuestionWithCancel);
        QCOMPARE(prompter.shown()[0].title, QStringLiteral("Confirm customer deletion."));
        QCOMPARE(prompter.shown()[0].text,
                 QStringLiteral("Deleting this customer will also remove all past reservations. "
                                "This would affect historic reports. Are you sure you want to "
                                "delete this customer?"));
        QCOMPARE(s.customers(), 5);

        prompter.clear();
        prompter.answer(Prompter::Yes);
        s.button(s.list, "cmdDeleteCustomer")->click();
        // Yes removes Before together with its reservation and table assignment.
        QCOMPARE(s.listed(), (QList<qint64>{future, fresh, last}));
        // Row 2 stays current and now holds Clean, so the next delete acts on Clean.
        QCOMPARE(s.list->currentRow(), 2); // the same row number
        QCOMPARE(s.book.db.scalar(QStringLiteral("SELECT count(*) FROM ReservationTable")).toInt(),
                 0);
        QCOMPARE(
            s.book.db
                .scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE CustomerID = ?"),
                        {past})
                .toInt(),
            0);

        // No reservations: deleted at once.
        prompter.clear();
        // Clean has no reservations, so no prompt is shown before removal.
        s.button(s.list, "cmdDeleteCustomer")->click();
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(s.listed(), (QList<qint64>{future, last}));
        QCOMPARE(s.total(), QStringLiteral("2"));

        // Deleting the last row selects the new last row.
        s.clickRow(2);
        // Deleting row 2 of 2 leaves one row, so the selection moves up to row 1.
        s.button(s.list, "cmdDeleteCustomer")->click();
        QCOMPARE(s.listed(), QList<qint64>{future});
        QCOMPARE(s.list->currentRow(), 1);
        QCOMPARE(s.list->selectedCustomerId(), future);
    }

    // Find must select the chosen customer in a long list and scroll it to the top only when it is
    // out of sight.
    void findCustomerBringsTheRowToTheTop() {
        Screens s;
        Transaction many(s.book.db);
        for (int i = 0; i < 300; ++i)
            s.add(QStringLiteral("Guest"),
                  QStringLiteral("Name%1").arg(i, 3, 10, QLatin1Char('0')));
        // Name200x sorts right after Name200, at zero-based row 201 among the 301 listed.
        const qint64 wanted = s.add("Quentin", "Name200x");
        many.commit();
        s.list->RefreshCustomerScreen(1, 0);
        s.stack.setCurrentWidget(s.profile); // Find works from any screen

        bool typed = false;
        // The zero-delay timer fires inside the modal dialog's event loop, after FindCustomer
        // opens the dialog, and drives it there.
        QTimer::singleShot(0, this, [&typed] {
            auto* dialog = qobject_cast<frmCustomerSearch*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
            QCOMPARE(box->text(), QString()); // starts empty
            QCOMPARE(dialog->results().rowCount(), 0);
            QTest::keyClicks(box, QStringLiteral("Quentin"));
            // Typing "Quentin" must narrow the dialog to exactly one row.
            typed = dialog->results().rowCount() == 1;
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        QVERIFY(s.list->FindCustomer());
        QVERIFY(typed);
        QCOMPARE(s.shown, QList<int>{4});
        QCOMPARE(s.list->selectedCustomerId(), wanted);
        // Zero-based row 201 is current row 202, and it is scrolled to the top of the grid.
        QCOMPARE(s.list->currentRow(), 202);
        QCOMPARE(s.list->grid()->rowAt(0), 201); // the top visible row

        // A row already in sight is selected without scrolling.
        s.list->RefreshCustomerScreen(1, 0);
        // The third listed row is Name002, visible without scrolling.
        const qint64 third = s.list->model().idAt(2);
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<frmCustomerSearch*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtCustomerName")),
                             QStringLiteral("Name002"));
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        QVERIFY(s.list->FindCustomer());
        QCOMPARE(s.list->selectedCustomerId(), third);
        // The top row stays 0, so selecting a visible row does not scroll.
        QCOMPARE(s.list->grid()->rowAt(0), 0);

        // Nothing chosen, or cancelled: nothing changes.
        const int before = s.customers();
        s.shown.clear();
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<frmCustomerSearch*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("txtCustomerName")),
                             QStringLiteral("Nobody"));
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        // OK with no matching row makes FindCustomer return false, and the count check below shows
        // no customer was created.
        QVERIFY(!s.list->FindCustomer());
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<frmCustomerSearch*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        });
        QVERIFY(!s.list->FindCustomer());
        QVERIFY(s.shown.isEmpty());
        QCOMPARE(s.customers(), before);
        QCOMPARE(s.list->selectedCustomerId(), third);
    }

    // The preferences editor holds at most 255 characters, and exactly that many are stored.
    void preferencesStopAtTheLengthTheBookKeeps() {
        Screens s;
        s.button(s.list, "cmdAddCustomer")->click();
        auto* preferences = s.profile->findChild<QPlainTextEdit*>("txtPreferences");
        // 300 characters are set at once; the editor keeps only the first 255.
        preferences->setPlainText(QString(300, QLatin1Char('x')));
        QCOMPARE(preferences->toPlainText().size(), 255);
        s.button(s.profile, "cmdOK")->click();
        QCOMPARE(
            s.book.db
                .scalar(QStringLiteral("SELECT length(Preferences) FROM Customer WHERE ID = ?"),
                        {s.app.giEditCustomerID})
                .toInt(),
            255);
    }
};

// QTEST_MAIN provides main() and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_customer_screens)
#include "tst_customer_screens.moc"
