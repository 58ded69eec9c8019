/*
 * Tests the configuration wizard: frmConfigWizard edits a ConfigWizard value loaded from the
 * database, and the tests check that the database stays unchanged until write() is called on that
 * value. Most tests show the window without exec through OpenWizard and click its buttons
 * directly. The cancel test instead runs the modal wizard through frmConfigWizard::run and answers
 * it with a ModalDriver step. snapshot() turns every row the wizard may touch into one string, so
 * a test can show that nothing changed. Messages go to a ScriptedPrompter, whose answer() sets the
 * reply to questions such as removing a table.
 */
#include "availability/CandidateSearch.h"
#include "configuration/ConfigWizard.h"
#include "configuration/ModalDriver.h"
#include "configuration/frmConfigWizard.h"
#include "data/AppState.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimeEdit>
#include <QtTest>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::count;
using mesalto::test::ModalDriver;
using mesalto::test::ScriptedPrompter;
using mesalto::test::selectText;
using mesalto::test::TestBook;
using mesalto::test::texts;

namespace {

// A fixed evening used for reservations and for the candidate search, so results do not depend on
// the current date.
const QDateTime Evening(QDate(2025, 6, 14), QTime(19, 0));

// Everything the wizard may write, as one text to compare before and after.
QString snapshot(Database& db) {
    // Settings values are joined with '|', rows of the other tables with ',', and each table ends
    // with ';', so an added, removed or changed row changes the text.
    QString text;
    QSqlQuery settings =
        db.exec("SELECT CoverName, DineLength, EndBreakfastAt, EndLunchAt FROM Settings");
    while (settings.next())
        for (int i = 0; i < 4; ++i)
            text += settings.value(i).toString() + u'|';
    // Rows are read in ID order so the same data always gives the same text; Table is quoted
    // because it is an SQL keyword.
    for (const char* sql : {"SELECT ID, Name, TotalCovers, VenueID FROM \"Table\" ORDER BY ID",
                            "SELECT TableID, TableBlockID FROM Table_TableBlock ORDER BY ID",
                            "SELECT ReservationID, TableID FROM ReservationTable ORDER BY ID",
                            "SELECT ID FROM Reservation ORDER BY ID"}) {
        QSqlQuery q = db.exec(QString::fromLatin1(sql));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                text += q.value(i).toString() + u',';
        text += u';';
    }
    return text;
}

// A wizard shown without its own event loop, so a test can click through it.
struct OpenWizard {
    // values is declared before window, so it is built first and is ready when the window's
    // constructor receives it.
    OpenWizard(Database& db, AppState& state)
        : values(*ConfigWizard::load(db))
        , window(values, state) {
        // show() instead of exec() leaves control with the test, which then clicks through the
        // pages itself.
        window.show();
    }
    template <class T> T* find(const char* name) {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    // On the last page the same button acts as Finish.
    void next() { click(&window, "cmdNext"); }
    ConfigWizard values;
    frmConfigWizard window;
};

} // namespace

class tst_config_wizard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The locale is fixed before each test, so number and time texts such as "3.6" are read the
    // same way on any machine.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void finishWritesEverythingInOnePass();
    void existingTableGoesWithExactlyItsReservationsAndLinks();
    void cancelOnAnyPageWritesNothing_data();
    void cancelOnAnyPageWritesNothing();
    void tablePageChecksAndRemoves();
    void breakfastMayNotEndAfterLunch();
    void storedLengthNotOfferedShowsAndStoresThirty();
    void welcomePageFlagLastsForTheRun();
    void closeBoxKeepsThePage();
};

void tst_config_wizard::finishWritesEverythingInOnePass() {
    TestBook book;
    const qint64 kept = book.addTable("T1", 4, 1);
    AppState state;
    ScriptedPrompter prompter;
    OpenWizard w(book.db, state);
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Configuration Wizard"));
    // The first page does not show Back.
    QVERIFY(!w.find<QPushButton>("cmdBack")->isVisible());
    w.next();
    // Choosing Seat changes the captions on the table page that follows.
    w.find<QComboBox>("cboGuestUnit")->setCurrentText("Seat");
    w.next();
    // The label keeps its & mnemonic, and the covers box starts at 2, which the next Add uses as
    // it is.
    QCOMPARE(w.find<QLabel>("lblCovers")->text(), QStringLiteral("&Maximum Seats"));
    QCOMPARE(w.find<QLineEdit>("txtCovers")->text(), QStringLiteral("2"));
    QTest::keyClicks(w.find<QLineEdit>("txtTableName"), "Window 2");
    click(&w.window, "cmdAdd");
    // Added and taken out again: never written.
    QTest::keyClicks(w.find<QLineEdit>("txtTableName"), "Gone");
    w.find<QLineEdit>("txtCovers")->setText("6");
    click(&w.window, "cmdAdd");
    auto* list = w.find<QListWidget>("lstTables");
    // The existing T1 is listed together with the tables added in this run, each as its name
    // followed by its covers in brackets.
    QCOMPARE(texts(list), (QStringList{"T1 (4 covers)", "Window 2 (2 covers)", "Gone (6 covers)"}));
    selectText(list, "Gone (6 covers)");
    click(&w.window, "cmdRemove");
    QVERIFY(prompter.shown().isEmpty()); // a table of this run goes without a question
    w.next();
    w.find<QComboBox>("cboDineLength")->setCurrentText("120 minutes");
    w.next();
    w.find<QTimeEdit>("dtEndBreakfast")->setTime(QTime(10, 30));
    w.find<QTimeEdit>("dtEndLunch")->setTime(QTime(15, 15));
    w.next();
    // On the last page Next reads Finish, and the database still holds only T1.
    QCOMPARE(w.find<QPushButton>("cmdNext")->text(), QStringLiteral("&Finish"));
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\""), 1); // nothing written yet
    // Finish only accepts the dialog; the test then writes the values itself.
    w.next();
    QCOMPARE(w.window.result(), int(QDialog::Accepted));
    w.values.write(book.db);

    QSqlQuery s = book.db.exec("SELECT CoverName, DineLength, EndBreakfastAt, EndLunchAt "
                               "FROM Settings");
    QVERIFY(s.next());
    QCOMPARE(s.value(0).toString(), QStringLiteral("Seat"));
    QCOMPARE(s.value(1).toInt(), 120);
    // Times are stored as text with seconds.
    QCOMPARE(s.value(2).toString(), QStringLiteral("10:30:00"));
    QCOMPARE(s.value(3).toString(), QStringLiteral("15:15:00"));
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\" WHERE Name = 'Gone'"), 0);
    // count() returns the first column of the first row, so here it gives the new table's ID, not
    // a count.
    const qint64 added = count(book.db, "SELECT ID FROM \"Table\" WHERE Name = 'Window 2' "
                                        "AND TotalCovers = 2 AND VenueID = 1");
    // An ID above the kept one shows a new row was inserted, not T1 reused.
    QVERIFY(added > kept);
    // count() returns the TableBlockID of the first link, so this checks that the new table is
    // linked to block 1.
    QCOMPARE(count(book.db, "SELECT TableBlockID FROM Table_TableBlock WHERE TableID = ?", {added}),
             1);
    // Bookable at once: the candidate search offers it.
    TableSearch search;
    // A dinner search for two on the fixed evening; the new two-cover table must be among the
    // tables it returns.
    search.date = Evening.date();
    search.time = Evening.time();
    search.covers = "2";
    search.diningMinutes = 90;
    search.venueId = 1;
    search.period = ServicePeriods::Dinner;
    bool offered = false;
    for (const AvailableTable& t : GetAvailableTables(book.db, book.settings, search))
        offered = offered || t.ID == added;
    QVERIFY(offered);
}

void tst_config_wizard::existingTableGoesWithExactlyItsReservationsAndLinks() {
    TestBook book;
    const qint64 a = book.addTable("A", 4, 1);
    const qint64 b = book.addTable("B", 4, 1);
    // onBoth lies thirty days earlier and uses both A and B; onA uses only A and onB uses only B.
    const qint64 onA = book.addReservation(Evening, 90, 2, 1);
    book.assignTable(onA, a);
    const qint64 onBoth = book.addReservation(Evening.addDays(-30), 90, 6, 1, 6);
    book.assignTable(onBoth, a);
    book.assignTable(onBoth, b);
    const qint64 onB = book.addReservation(Evening, 90, 2, 1);
    book.assignTable(onB, b);

    AppState state;
    ScriptedPrompter prompter;
    OpenWizard w(book.db, state);
    w.next();
    w.next();
    auto* list = w.find<QListWidget>("lstTables");
    // No keeps it; Yes takes it out of the list.
    prompter.answer(Prompter::No);
    selectText(list, "A (4 covers)");
    click(&w.window, "cmdRemove");
    // The removal question also offers Cancel besides Yes and No.
    QCOMPARE(prompter.lastText(), QString::fromLatin1(ConfigWizard::RemoveQuestion));
    QCOMPARE(prompter.shown().last().kind, Prompter::Kind::QuestionWithCancel);
    QCOMPARE(texts(list), (QStringList{"A (4 covers)", "B (4 covers)"}));
    prompter.answer(Prompter::Yes);
    selectText(list, "A (4 covers)");
    click(&w.window, "cmdRemove");
    QCOMPARE(texts(list), QStringList{"B (4 covers)"});
    // Removing a table in the wizard only takes it off the list; its row stays until write().
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\" WHERE ID = ?", {a}), 1);

    // write() deletes A together with every reservation on it, including onBoth, which also used
    // B, and all ReservationTable rows of those reservations.
    w.values.write(book.db);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\" WHERE ID = ?", {a}), 0);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Table_TableBlock WHERE TableID = ?", {a}), 0);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Reservation WHERE ID IN (?, ?)", {onA, onBoth}),
             0);
    // No link is left behind, not even the shared reservation's link to B.
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM ReservationTable WHERE ReservationID NOT IN "
                            "(SELECT ID FROM Reservation)"),
             0);
    // count() returns the TableID of onB's first link, so onB still points at B.
    QCOMPARE(count(book.db, "SELECT TableID FROM ReservationTable WHERE ReservationID = ?", {onB}),
             b);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\" WHERE ID = ?", {b}), 1);
}

void tst_config_wizard::cancelOnAnyPageWritesNothing_data() {
    QTest::addColumn<int>("page");
    // Each page number from 1 to 6 becomes its own data row, so Cancel is tried once on every
    // page.
    for (int page = 1; page <= 6; ++page)
        QTest::addRow("page %d", page) << page;
}

void tst_config_wizard::cancelOnAnyPageWritesNothing() {
    QFETCH(int, page);
    TestBook book;
    book.assignTable(book.addReservation(Evening, 90, 2, 1), book.addTable("A", 4, 1));
    book.addTable("B", 2, 1);
    const QString before = snapshot(book.db);

    AppState state;
    ScriptedPrompter prompter;
    // Yes answers the question asked when A, an existing table, is removed on page 3.
    prompter.answer(Prompter::Yes);
    ModalDriver driver;
    // run() blocks in exec, so the whole walk through the pages happens inside this step, which
    // the driver's timer calls from within that loop.
    driver.then<frmConfigWizard>([page](frmConfigWizard* wizard) {
        auto next = [wizard] { click(wizard, "cmdNext"); };
        // Each page before the target gets an edit, so Cancel has something to discard: page 3
        // adds New, adds and drops Dropped, and removes A with its reservation.
        while (wizard->page() < page) {
            if (wizard->page() == 2)
                wizard->findChild<QComboBox*>("cboGuestUnit")->setCurrentText("Chair");
            if (wizard->page() == 3) {
                auto* list = wizard->findChild<QListWidget*>("lstTables");
                wizard->findChild<QLineEdit*>("txtTableName")->setText("New");
                click(wizard, "cmdAdd");
                wizard->findChild<QLineEdit*>("txtTableName")->setText("Dropped");
                click(wizard, "cmdAdd");
                selectText(list, "Dropped (2 covers)");
                click(wizard, "cmdRemove");
                selectText(list, "A (4 covers)");
                click(wizard, "cmdRemove");
            }
            if (wizard->page() == 4)
                wizard->findChild<QComboBox*>("cboDineLength")->setCurrentIndex(8);
            if (wizard->page() == 5)
                wizard->findChild<QTimeEdit*>("dtEndLunch")->setTime(QTime(16, 0));
            next();
        }
        QCOMPARE(wizard->page(), page);
        click(wizard, "cmdCancel");
    });
    // run() returns false on Cancel, and the snapshot matches the one taken before, so no edit
    // from any page was written.
    QVERIFY(!frmConfigWizard::run(book.db, state, nullptr));
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(snapshot(book.db), before);
}

void tst_config_wizard::tablePageChecksAndRemoves() {
    TestBook book;
    // An empty stored CoverName shows as Cover in the guest unit box.
    book.db.change("UPDATE Settings SET CoverName = ''");
    AppState state;
    // With the welcome flag off, the wizard opens on page 2.
    state.WizConfig_ShowWelcome = false;
    ScriptedPrompter prompter;
    OpenWizard w(book.db, state);
    QCOMPARE(w.window.page(), 2);
    QCOMPARE(w.find<QComboBox>("cboGuestUnit")->currentText(), QStringLiteral("Cover"));
    w.next();
    QCOMPARE(w.window.page(), 3);
    // Arriving at page 3 puts focus in the name box.
    QCOMPARE(w.window.focusWidget(), w.find<QLineEdit>("txtTableName"));

    // Refusals, each with its field.
    w.next();
    QCOMPARE(w.window.page(), 3);
    QCOMPARE(prompter.lastText(), QString::fromLatin1(ConfigWizard::NoTables));
    click(&w.window, "cmdAdd");
    QCOMPARE(prompter.lastText(), QString::fromLatin1(ConfigWizard::NoTableName));
    auto* name = w.find<QLineEdit>("txtTableName");
    auto* seats = w.find<QLineEdit>("txtCovers");
    // A name made of digits is accepted; the refusal comes from the seats text, which is not a
    // number, and focus moves to the seats box.
    name->setText("9");
    seats->setText("four");
    click(&w.window, "cmdAdd");
    QCOMPARE(prompter.lastText(), QString::fromLatin1(ConfigWizard::BadSeats));
    QCOMPARE(w.window.focusWidget(), seats);
    // 40000 is refused as well, so seats have an upper limit below that.
    seats->setText("40000");
    click(&w.window, "cmdAdd");
    QCOMPARE(prompter.lastText(), QString::fromLatin1(ConfigWizard::BadSeats));
    // Remove with nothing selected shows NothingToRemove as an error.
    click(&w.window, "cmdRemove");
    QCOMPARE(prompter.lastText(), QString::fromLatin1(ConfigWizard::NothingToRemove));
    QCOMPARE(prompter.shown().last().kind, Prompter::Kind::Error);

    // Enter in the boxes adds the table and stays on the page.
    name->setText("Bar 1");
    seats->setText("2");
    // Return in the seats box acts as Add, not as Next.
    QTest::keyClick(seats, Qt::Key_Return);
    QCOMPARE(w.window.page(), 3);
    QCOMPARE(texts(w.find<QListWidget>("lstTables")), QStringList{"Bar 1 (2 covers)"});
    w.find<QListWidget>("lstTables")->setCurrentRow(0);
    click(&w.window, "cmdRemove");

    // A fraction is rounded; duplicates are accepted; the seats box keeps its value.
    for (const char* table : {"1", "2", "3", "2"}) {
        name->setText(QString::fromLatin1(table));
        seats->setText("3.6");
        click(&w.window, "cmdAdd");
    }
    QCOMPARE(seats->text(), QStringLiteral("3.6"));
    QVERIFY(name->text().isEmpty());
    auto* list = w.find<QListWidget>("lstTables");
    QCOMPARE(texts(list),
             (QStringList{"1 (4 covers)", "2 (4 covers)", "3 (4 covers)", "2 (4 covers)"}));
    // With others removed already, Remove takes exactly the selected entry.
    list->setCurrentRow(0);
    click(&w.window, "cmdRemove");
    list->setCurrentRow(2);
    click(&w.window, "cmdRemove");
    QCOMPARE(texts(list), (QStringList{"2 (4 covers)", "3 (4 covers)"}));
    list->setCurrentRow(1);
    click(&w.window, "cmdRemove");
    QCOMPARE(texts(list), QStringList{"2 (4 covers)"});
    // values.tables keeps removed entries in place: Bar 1 is index 0 and the four adds are 1 to 4,
    // so index 2 is the 2 still listed and index 3 is the removed 3.
    QCOMPARE(w.values.tables.at(2).removed, false);
    QCOMPARE(w.values.tables.at(3).removed, true);
    // Back and forth keeps the list as it is.
    click(&w.window, "cmdBack");
    w.next();
    QCOMPARE(texts(list), QStringList{"2 (4 covers)"});
    w.next();
    QCOMPARE(w.window.page(), 4);
}

void tst_config_wizard::breakfastMayNotEndAfterLunch() {
    struct Case {
        QTime breakfast, lunch;
        bool accepted;
    };
    // Breakfast ending after lunch is refused; equal times are accepted, and so are 11:00:00
    // against 11:00:59.
    for (const Case& c :
         {Case{QTime(11, 0), QTime(10, 30), false}, Case{QTime(11, 0), QTime(11, 0), true},
          Case{QTime(11, 0, 0), QTime(11, 0, 59), true}}) {
        TestBook book;
        book.addTable("A", 4, 1);
        AppState state;
        ScriptedPrompter prompter;
        OpenWizard w(book.db, state);
        // Four clicks pass welcome, guest unit, tables and length to reach the times on page 5;
        // table A lets the tables page go on.
        for (int i = 0; i < 4; ++i)
            w.next();
        QCOMPARE(w.window.page(), 5);
        w.find<QTimeEdit>("dtEndBreakfast")->setTime(c.breakfast);
        w.find<QTimeEdit>("dtEndLunch")->setTime(c.lunch);
        w.next();
        QCOMPARE(w.window.page(), c.accepted ? 6 : 5);
        if (!c.accepted) {
            QCOMPARE(prompter.lastText(), QString::fromLatin1(ConfigWizard::TimesOutOfOrder));
            QCOMPARE(w.window.focusWidget(), w.find<QTimeEdit>("dtEndBreakfast"));
        } else {
            QVERIFY(prompter.shown().isEmpty());
            // The accepted breakfast end is kept as 11:00.
            QCOMPARE(w.values.endBreakfast, QTime(11, 0));
        }
    }
}

void tst_config_wizard::storedLengthNotOfferedShowsAndStoresThirty() {
    TestBook book;
    book.addTable("A", 4, 1);
    // 45 is not a length the box offers, so it shows 30 minutes, and writing stores 30 instead of
    // keeping 45.
    book.db.change("UPDATE Settings SET DineLength = 45");
    AppState state;
    OpenWizard w(book.db, state);
    // Three clicks reach the length on page 4, since a fresh AppState shows the welcome page.
    for (int i = 0; i < 3; ++i)
        w.next();
    QCOMPARE(w.find<QComboBox>("cboDineLength")->currentText(), QStringLiteral("30 minutes"));
    w.next();
    w.next();
    w.next();
    w.values.write(book.db);
    QCOMPARE(count(book.db, "SELECT DineLength FROM Settings"), 30);
}

void tst_config_wizard::welcomePageFlagLastsForTheRun() {
    TestBook book;
    AppState state;
    {
        OpenWizard w(book.db, state);
        auto* box = w.find<QCheckBox>("chkShowWelcome");
        QVERIFY(box->isChecked());
        // Unticking and moving on clears the flag in state even though this run is cancelled.
        box->setChecked(false);
        w.next();
        click(&w.window, "cmdCancel");
    }
    QVERIFY(!state.WizConfig_ShowWelcome);
    {
        // The same state opens on page 2 under that page's title, yet Back still reaches page 1,
        // where the box shows ticked again.
        OpenWizard w(book.db, state);
        QCOMPARE(w.window.page(), 2);
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Select the Guest Unit to use"));
        click(&w.window, "cmdBack"); // the page is still there when asked for
        QCOMPARE(w.window.page(), 1);
        QVERIFY(w.find<QCheckBox>("chkShowWelcome")->isChecked());
    }
    AppState restarted; // the next start of the program
    OpenWizard w(book.db, restarted);
    // A new AppState shows the welcome page again.
    QCOMPARE(w.window.page(), 1);
}

void tst_config_wizard::closeBoxKeepsThePage() {
    TestBook book;
    AppState state;
    OpenWizard w(book.db, state);
    w.next();
    // close() returns false and the window stays on page 2, so the close box does not end the
    // wizard; Escape does, as a reject.
    QVERIFY(!w.window.close());
    QVERIFY(w.window.isVisible());
    QCOMPARE(w.window.page(), 2);
    QTest::keyClick(&w.window, Qt::Key_Escape);
    QVERIFY(!w.window.isVisible());
    QCOMPARE(w.window.result(), int(QDialog::Rejected));
}

QTEST_MAIN(tst_config_wizard)
#include "tst_config_wizard.moc"
