/*
 * Tests the table and venue configuration dialogs and the rules behind them: adding a table,
 * listing tables with their venues, deciding whether a table may be removed, and adding, renaming
 * and removing venues. Each test builds a fresh TestBook database and creates a ScriptedPrompter.
 * The prompter records every message the code raises and gives back scripted answers. Dialogs are
 * driven by clicking named child widgets, and the test then checks the recorded prompts and the
 * database rows. Tests that depend on the current time pin it with FixedClock, and cleanup resets
 * Clock after every test function.
 */
#include "configuration/ModalDriver.h"
#include "configuration/TableConfig.h"
#include "configuration/TableRemoval.h"
#include "configuration/VenueConfig.h"
#include "configuration/frmAddVenue.h"
#include "configuration/frmConfigTables.h"
#include "configuration/frmConfigVenues.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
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

// Fixed reference day for every reservation in these tests. removalRule passes it to
// TableRemoval::check directly, and the dialog tests pin the clock to an hour on this same day.
const QDate Today(2024, 3, 7);

// Builds a time on the hour relative to Today. For example, at(-2, 19) is 2024-03-05 19:00 and
// at(0, 0) is midnight on 2024-03-07.
QDateTime at(int dayOffset, int hour) {
    return QDateTime(Today.addDays(dayOffset), QTime(hour, 0));
}

} // namespace

class tst_tables_and_venues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs after every test function, so a clock pinned by one test cannot change the notion of
    // today in the next.
    void cleanup() { Clock::reset(); }

    void addTableRefusesMissingNameAndCovers_data();
    void addTableRefusesMissingNameAndCovers();
    void addedTableJoinsDefaultBlockAndDialogResets();
    void tableListJoinsVenues();

    void removalRule_data();
    void removalRule();
    void blockedMessageListsEveryFutureReservation();
    void removalTakesLinksOfRemovedReservationsToOtherTables();
    void removeDialogAsksOnlyForPastReservations();

    void defaultVenueIsNeverRemoved();
    void venueWithTablesIsRefusedByTheBook();
    void venueEditorAddsRenamesAndCancels();
};

void tst_tables_and_venues::initTestCase() {
    // Fixes the default locale before any test runs, so expected texts built from it, such as the
    // DateFormats dates in the blocked message, come out the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each row breaks exactly one rule. The empty-name row has valid covers, and every covers row has
// a valid name. Text, empty, fractional and negative covers all count as bad covers.
void tst_tables_and_venues::addTableRefusesMissingNameAndCovers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("empty name") << ""
                                << "4" << TableConfig::NoName << "txtName";
    QTest::newRow("covers text") << "T1"
                                 << "four" << TableConfig::BadCovers << "txtCovers";
    QTest::newRow("covers empty") << "T1"
                                  << "" << TableConfig::BadCovers << "txtCovers";
    QTest::newRow("covers fraction") << "T1"
                                     << "2.5" << TableConfig::BadCovers << "txtCovers";
    QTest::newRow("covers negative") << "T1"
                                     << "-2" << TableConfig::BadCovers << "txtCovers";
}

// A refused add must show exactly one error, insert no Table row, keep the typed name, and move
// focus to the field that caused the refusal.
void tst_tables_and_venues::addTableRefusesMissingNameAndCovers() {
    QFETCH(QString, name);
    QFETCH(QString, covers);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestBook book;
    ScriptedPrompter prompter;
    frmConfigTables dialog(book.db);
    dialog.show();
    // The dialog has to be shown and exposed before checking focus, because focusWidget() only
    // reports a widget in a visible, active window.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QLineEdit*>("txtName")->setText(name);
    dialog.findChild<QLineEdit*>("txtCovers")->setText(covers);
    click(&dialog, "cmdAdd");
    QCOMPARE(prompter.texts(), QStringList{message});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\""), 0);
    QCOMPARE(dialog.findChild<QLineEdit*>("txtName")->text(), name);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

// The accepted add checks several things at once. The name and comments are stored verbatim,
// including an apostrophe and a newline. Covers padded with spaces (" 6 ") are stored as 6. The
// new table is linked to table block 1. The form then resets: venue index 0, empty name and
// comments, and covers back to "2".
void tst_tables_and_venues::addedTableJoinsDefaultBlockAndDialogResets() {
    TestBook book;
    const qint64 terrace = book.addVenue("Terrace");
    ScriptedPrompter prompter;
    frmConfigTables dialog(book.db);
    auto* venue = dialog.findChild<QComboBox*>("cboVenue");
    // Venue 1, "Restaurant", is what a fresh TestBook offers first, and the form starts on it.
    QCOMPARE(venue->currentText(), QStringLiteral("Restaurant"));
    venue->setCurrentIndex(venue->findText("Terrace"));
    dialog.findChild<QLineEdit*>("txtName")->setText("O'Neill's corner");
    dialog.findChild<QPlainTextEdit*>("txtComments")->setPlainText("By the window\nquiet");
    dialog.findChild<QLineEdit*>("txtCovers")->setText(" 6 ");
    click(&dialog, "cmdAdd");

    QVERIFY(prompter.shown().isEmpty());
    QSqlQuery row = book.db.exec("SELECT ID, Name, Comments, TotalCovers, VenueID FROM \"Table\"");
    QVERIFY(row.next());
    const qint64 id = row.value(0).toLongLong();
    QCOMPARE(row.value(1).toString(), QStringLiteral("O'Neill's corner"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("By the window\nquiet"));
    QCOMPARE(row.value(3).toInt(), 6);
    QCOMPARE(row.value(4).toLongLong(), terrace);
    // The new table must appear in block 1 exactly once.
    QCOMPARE(count(book.db,
                   "SELECT COUNT(*) FROM Table_TableBlock WHERE TableID = ? AND "
                   "TableBlockID = 1",
                   {id}),
             1);

    // List entries read "name (venue name)".
    QCOMPARE(texts(dialog.findChild<QListWidget*>("lstTables")),
             QStringList{"O'Neill's corner (Terrace)"});
    QCOMPARE(venue->currentIndex(), 0);
    QCOMPARE(dialog.findChild<QLineEdit*>("txtName")->text(), QString());
    QCOMPARE(dialog.findChild<QPlainTextEdit*>("txtComments")->toPlainText(), QString());
    QCOMPARE(dialog.findChild<QLineEdit*>("txtCovers")->text(), QStringLiteral("2"));
}

// Expected order: "B2 (Restaurant)" comes before both Terrace tables, and the Terrace tables are
// ordered A1 then T4. So the list is grouped by venue and then ordered by table name, not by
// insertion order.
void tst_tables_and_venues::tableListJoinsVenues() {
    TestBook book;
    const qint64 terrace = book.addVenue("Terrace");
    book.addTable("T4", 4, terrace);
    book.addTable("B2", 2, 1);
    book.addTable("A1", 2, terrace);
    // A table whose venue row is gone is not listed.
    book.db.exec("PRAGMA foreign_keys = OFF");
    // Foreign keys are switched off first so the venue row can be deleted while X9 still points at
    // it. The expected list then omits X9.
    const qint64 lost = book.addVenue("Gone");
    book.addTable("X9", 2, lost);
    book.db.exec("DELETE FROM Venue WHERE ID = ?", {lost});
    QStringList shown;
    for (const ListEntry& entry : TableConfig::tables(book.db))
        shown << entry.text;
    QCOMPARE(shown, (QStringList{"B2 (Restaurant)", "A1 (Terrace)", "T4 (Terrace)"}));
}

// Each reservation is {day offset from Today, hour, status}. The statuses are the numbers the row
// names give: 2 booked, 5 cancelled, 6 departed, 7 seated. Any non-cancelled reservation dated
// today or later blocks removal, even at midnight or already departed. Cancelled future
// reservations alone leave the table free. A past reservation, or a cancelled one dated today,
// asks for confirmation.
void tst_tables_and_venues::removalRule_data() {
    // Reservations on the table: day offset from today, hour, status.
    QTest::addColumn<QList<QList<int>>>("reservations");
    QTest::addColumn<int>("expected");
    using C = TableRemoval::Check;
    QTest::newRow("never used") << QList<QList<int>>{} << int(C::Free);
    QTest::newRow("today booked, early morning") << QList<QList<int>>{{0, 0, 2}} << int(C::Blocked);
    QTest::newRow("future seated") << QList<QList<int>>{{5, 19, 7}} << int(C::Blocked);
    QTest::newRow("departed today") << QList<QList<int>>{{0, 12, 6}} << int(C::Blocked);
    QTest::newRow("cancelled future only") << QList<QList<int>>{{3, 19, 5}} << int(C::Free);
    QTest::newRow("past and cancelled future")
        << QList<QList<int>>{{-10, 19, 6}, {3, 19, 5}} << int(C::NeedsConfirm);
    QTest::newRow("cancelled today") << QList<QList<int>>{{0, 12, 5}} << int(C::NeedsConfirm);
    QTest::newRow("past and future")
        << QList<QList<int>>{{-1, 19, 2}, {1, 19, 2}} << int(C::Blocked);
}

// Table T2 carries a reservation two days ago that must survive removing T1. When the check does
// not block, removeTable must delete T1, its block links, every reservation on it and their links,
// leaving only T2's reservation and link.
void tst_tables_and_venues::removalRule() {
    QFETCH(QList<QList<int>>, reservations);
    QFETCH(int, expected);
    TestBook book;
    const qint64 table = book.addTable("T1", 4, 1);
    const qint64 other = book.addTable("T2", 4, 1);
    const qint64 untouched = book.addReservation(at(-2, 19), 120, 2, 1);
    book.assignTable(untouched, other);
    // Every listed reservation uses covers 4 and venue 1, and is assigned to T1 only.
    for (const QList<int>& r : reservations)
        book.assignTable(book.addReservation(at(r[0], r[1]), 120, 4, 1, r[2]), table);

    const TableRemoval::Check check = TableRemoval::check(book.db, table, Today);
    QCOMPARE(int(check.kind), expected);
    // Blocked cases stop after the check, so removal is only exercised where the rule allows it.
    if (check.kind == TableRemoval::Check::Blocked)
        return;

    TableRemoval::removeTable(book.db, table);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\" WHERE ID = ?", {table}), 0);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Table_TableBlock WHERE TableID = ?", {table}), 0);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM ReservationTable"), 1);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Reservation"), 1);
    // With SELECT ID, this compares the one remaining reservation's ID with untouched.
    QCOMPARE(count(book.db, "SELECT ID FROM Reservation"), untouched);
}

// The refusal lists only the non-cancelled reservations dated today or later, each as short date
// and covers, earliest first. Today's (4) comes before day +2's (6) although it was added second.
// The cancelled and past reservations are left out, and nothing is deleted.
void tst_tables_and_venues::blockedMessageListsEveryFutureReservation() {
    TestBook book;
    const qint64 table = book.addTable("T1", 4, 1);
    book.assignTable(book.addReservation(at(2, 19), 120, 6, 1), table);
    book.assignTable(book.addReservation(at(0, 12), 120, 4, 1, 1), table);
    book.assignTable(book.addReservation(at(1, 12), 120, 3, 1, 5), table); // cancelled
    book.assignTable(book.addReservation(at(-1, 12), 120, 9, 1), table);   // past

    // The clock is pinned to 15:00, yet the 12:00 reservation today is still listed, so the dialog
    // compares dates rather than times.
    FixedClock clock(at(0, 15));
    ScriptedPrompter prompter;
    frmConfigTables dialog(book.db);
    selectText(dialog.findChild<QListWidget*>("lstTables"), "T1 (Restaurant)");
    click(&dialog, "cmdRemove");

    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QCOMPARE(prompter.shown().first().title, QStringLiteral("Cannot delete table."));
    QCOMPARE(prompter.lastText(),
             QStringLiteral("This table is used in future reservations and so can not be "
                            "deleted. To delete this table first delete all reservations that use "
                            "it in the future, these reservations are:\n") +
                 DateFormats::shortDate(Today) + " (4)\n" +
                 DateFormats::shortDate(Today.addDays(2)) + " (6)\n");
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\""), 1);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Reservation"), 4);
}

// The party reservation is on both T1 and T2. Removing T1 deletes the reservation itself, and with
// it its link to T2, while T2 stays.
void tst_tables_and_venues::removalTakesLinksOfRemovedReservationsToOtherTables() {
    TestBook book;
    const qint64 t1 = book.addTable("T1", 4, 1);
    const qint64 t2 = book.addTable("T2", 4, 1);
    const qint64 party = book.addReservation(at(-3, 19), 120, 8, 1);
    book.assignTable(party, t1);
    book.assignTable(party, t2);

    TableRemoval::removeTable(book.db, t1);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Reservation"), 0);
    // No link is left behind that points at the deleted reservation.
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM ReservationTable"), 0);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\" WHERE ID = ?", {t2}), 1);
}

// "Used" has a past reservation and a cancelled future one, so removal needs confirmation. "Fresh"
// has no reservations, so it goes without any prompt.
void tst_tables_and_venues::removeDialogAsksOnlyForPastReservations() {
    TestBook book;
    const qint64 used = book.addTable("Used", 4, 1);
    book.addTable("Fresh", 4, 1);
    book.assignTable(book.addReservation(at(-5, 19), 120, 2, 1), used);
    book.assignTable(book.addReservation(at(4, 19), 120, 2, 1, 5), used);
    FixedClock clock(at(0, 9));
    ScriptedPrompter prompter;
    frmConfigTables dialog(book.db);
    auto* list = dialog.findChild<QListWidget*>("lstTables");

    // The selection and the current item are both cleared, so the dialog has nothing it could
    // treat as chosen and reports NothingSelected.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.texts(), QStringList{TableConfig::NothingSelected});

    // No and Cancel must each show the same three-button question and leave both reservations in
    // place. Yes then deletes both reservations and the table.
    for (Prompter::Answer answer : {Prompter::No, Prompter::Cancel}) {
        prompter.clear();
        prompter.answer(answer);
        selectText(list, "Used (Restaurant)");
        click(&dialog, "cmdRemove");
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().kind, Prompter::Kind::QuestionWithCancel);
        QCOMPARE(prompter.shown().first().title, QStringLiteral("Confirm table deletion."));
        QCOMPARE(prompter.lastText(), QString::fromLatin1(TableRemoval::ConfirmText));
        QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Reservation"), 2);
    }

    prompter.clear();
    prompter.answer(Prompter::Yes);
    selectText(list, "Used (Restaurant)");
    click(&dialog, "cmdRemove");
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Reservation"), 0);
    QCOMPARE(texts(list), QStringList{"Fresh (Restaurant)"});

    prompter.clear();
    selectText(list, "Fresh (Restaurant)");
    click(&dialog, "cmdRemove");
    QVERIFY(prompter.shown().isEmpty());
    QCOMPARE(list->count(), 0);
}

// Venue 1 is renamed "Zebra room" so it sorts after "Bar" by name. It is still listed first,
// starts selected, and removal is refused with IsDefault. With nothing selected, Remove and Edit
// each report their own message. Answering No keeps "Bar", and answering Yes deletes it.
void tst_tables_and_venues::defaultVenueIsNeverRemoved() {
    TestBook book;
    // The lowest id is the default, whatever it is called and wherever it sorts.
    book.db.change("UPDATE Venue SET Name = 'Zebra room' WHERE ID = 1");
    const qint64 bar = book.addVenue("Bar");
    ScriptedPrompter prompter;
    frmConfigVenues dialog(book.db);
    auto* list = dialog.findChild<QListWidget*>("lstVenues");
    QCOMPARE(texts(list), (QStringList{"Zebra room", "Bar"}));
    QCOMPARE(list->currentRow(), 0);

    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.texts(), QStringList{VenueConfig::IsDefault});

    prompter.clear();
    list->clearSelection();
    click(&dialog, "cmdRemove");
    click(&dialog, "cmdEdit");
    QCOMPARE(prompter.texts(),
             (QStringList{VenueConfig::NothingToRemove, VenueConfig::NothingToEdit}));

    prompter.clear();
    prompter.answer(Prompter::No);
    selectText(list, "Bar");
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.texts(), QStringList{VenueConfig::ConfirmRemove});
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Venue"), 2);

    prompter.clear();
    prompter.answer(Prompter::Yes);
    selectText(list, "Bar");
    click(&dialog, "cmdRemove");
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Venue WHERE ID = ?", {bar}), 0);
    QCOMPARE(texts(list), QStringList{"Zebra room"});

    // With one venue left, Remove always refuses.
    prompter.clear();
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.texts(), QStringList{VenueConfig::IsDefault});
}

// The confirmation is answered Yes, yet the venue still has table T1. The delete then fails and an
// Error prompt follows the question, and the venue row remains.
void tst_tables_and_venues::venueWithTablesIsRefusedByTheBook() {
    TestBook book;
    const qint64 terrace = book.addVenue("Terrace");
    book.addTable("T1", 4, terrace);
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Yes);
    frmConfigVenues dialog(book.db);
    selectText(dialog.findChild<QListWidget*>("lstVenues"), "Terrace");
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.texts(),
             (QStringList{VenueConfig::ConfirmRemove, "Unable to delete the selected Venue."}));
    QCOMPARE(prompter.shown().last().kind, Prompter::Kind::Error);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Venue WHERE ID = ?", {terrace}), 1);
}

// ModalDriver::then queues a callback for the next frmAddVenue opened modally. pending() returning
// 0 after the click shows the callback ran.
void tst_tables_and_venues::venueEditorAddsRenamesAndCancels() {
    TestBook book;
    ScriptedPrompter prompter;
    frmConfigVenues dialog(book.db);
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>("lstVenues");

    ModalDriver driver;
    // Add, first with no name, then "Terrace".
    driver.then<frmAddVenue>([](frmAddVenue* details) {
        QCOMPARE(details->windowTitle(), QStringLiteral("Venue Details"));
        // Clicking OK with an empty name shows NoName and keeps the details dialog open, so the
        // name can be typed and OK clicked again.
        click(details, "cmdOK");
        QVERIFY(details->isVisible());
        details->findChild<QLineEdit*>("txtName")->setText("Terrace");
        click(details, "cmdOK");
    });
    click(&dialog, "cmdAdd");
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(prompter.texts(), QStringList{VenueConfig::NoName});
    QCOMPARE(texts(list), (QStringList{"Restaurant", "Terrace"}));

    // Add then Cancel creates nothing.
    driver.then<frmAddVenue>([](frmAddVenue* details) {
        details->findChild<QLineEdit*>("txtName")->setText("Cellar");
        click(details, "cmdCancel");
    });
    click(&dialog, "cmdAdd");
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Venue"), 2);

    // Edit shows the whole name selected and stores an apostrophe unchanged.
    driver.then<frmAddVenue>([](frmAddVenue* details) {
        auto* name = details->findChild<QLineEdit*>("txtName");
        QCOMPARE(name->text(), QStringLiteral("Terrace"));
        QCOMPARE(name->selectedText(), QStringLiteral("Terrace"));
        name->setText("O'Neill's");
        click(details, "cmdOK");
    });
    selectText(list, "Terrace");
    click(&dialog, "cmdEdit");
    QCOMPARE(driver.pending(), 0);
    // "Terrace" was the second venue created, after Restaurant, so it has ID 2. Its new name is
    // stored with both apostrophes intact.
    QCOMPARE(VenueConfig::name(book.db, 2), std::optional<QString>("O'Neill's"));

    // A venue that vanished meanwhile.
    prompter.clear();
    // Opening the editor for a venue ID with no row reports "Record not found." as a Plain prompt
    // while the dialog is being constructed, and the name field stays empty.
    frmAddVenue missing(book.db, 99);
    QCOMPARE(prompter.texts(), QStringList{"Record not found."});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Plain);
    QCOMPARE(missing.findChild<QLineEdit*>("txtName")->text(), QString());
}

QTEST_MAIN(tst_tables_and_venues)
#include "tst_tables_and_venues.moc"
