/*
 * Tests the table-block dialogs against a TestBook database. frmTableBlock lists every block
 * except the default one and writes each Enabled tick as soon as it changes. frmAddTableBlock adds
 * or edits a single block, and frmAssignTableBlocks ticks tables into whichever block the combo
 * box shows. ScriptedPrompter records every message shown and supplies Yes or No answers.
 * `storedBlock` reads the raw row, so each check covers exactly what was written.
 */
#include "configuration/ModalDriver.h"
#include "configuration/TableBlocks.h"
#include "configuration/frmAddTableBlock.h"
#include "configuration/frmAssignTableBlocks.h"
#include "configuration/frmTableBlock.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::count;
using mesalto::test::ModalDriver;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;
using mesalto::test::texts;

namespace {

const QDate Today(2024, 3, 7);

// Returns the labels of the checked items in row order.
QStringList ticked(const QListWidget* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            result << list->item(i)->text();
    }
    return result;
}

// Returns null when no item has exactly this text.
QListWidgetItem* item(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// A block row as stored: name, enabled, from, to, all dates, breakfast, lunch, dinner, duration.
QVariantList storedBlock(Database& db, qint64 id) {
    // Name and the two dates are compared as text, and every other column as an int, so flags read
    // as 0 or 1. If no row is found, the list is empty.
    QSqlQuery q = db.exec("SELECT Name, Enabled, FromDate, ToDate, AllDates, AvailBreak, "
                          "AvailLunch, AvailDinner, Duration FROM TableBlock WHERE ID = ?",
                          {id});
    QVariantList row;
    if (q.next()) {
        for (int i = 0; i < 9; ++i)
            row << (i == 0 || i == 2 || i == 3 ? QVariant(q.value(i).toString())
                                               : QVariant(q.value(i).toInt()));
    }
    return row;
}

} // namespace

class tst_table_blocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void defaultBlockIsNotListedAndNothingSelectedIsReported();
    void tickIsStoredAtOnce();
    void newBlockThroughDetails();
    void blockWithoutPeriodsIsSaved();
    void editingKeepsEnabledState();
    void detailsOfMissingBlock();
    void removeAsksAndLeavesMembership();
    void assignmentListsDefaultBlockFirstAndStoresTicks();
};

void tst_table_blocks::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A new book holds only the default block, which this list hides. With nothing selected, Edit and
// Remove each give their own message and delete nothing.
void tst_table_blocks::defaultBlockIsNotListedAndNothingSelectedIsReported() {
    TestBook book;
    ScriptedPrompter prompter;
    frmTableBlock dialog(book.db);
    auto* list = dialog.findChild<QListWidget*>("lstTables");
    QCOMPARE(list->count(), 0);
    click(&dialog, "cmdEdit");
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.texts(),
             (QStringList{TableBlocks::NothingToEdit, TableBlocks::NothingToRemove}));
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM TableBlock"), 1);
}

// Summer is created enabled and Winter disabled, which shows as their ticks. The first row is
// selected on opening.
void tst_table_blocks::tickIsStoredAtOnce() {
    TestBook book;
    const qint64 summer = book.addTableBlock("Summer", true);
    const qint64 winter = book.addTableBlock("Winter", false);
    frmTableBlock dialog(book.db);
    auto* list = dialog.findChild<QListWidget*>("lstTables");
    QCOMPARE(texts(list), (QStringList{"Summer", "Winter"}));
    QCOMPARE(ticked(list), QStringList{"Summer"});
    QCOMPARE(list->currentRow(), 0);

    // Changing a tick updates Enabled at once, without any save step.
    item(list, "Summer")->setCheckState(Qt::Unchecked);
    item(list, "Winter")->setCheckState(Qt::Checked);
    QCOMPARE(count(book.db, "SELECT Enabled FROM TableBlock WHERE ID = ?", {summer}), 0);
    QCOMPARE(count(book.db, "SELECT Enabled FROM TableBlock WHERE ID = ?", {winter}), 1);
}

// Checks the defaults of a new block: all dates on with the date fields disabled, all three
// periods ticked, and nine durations running from "Default" to "240 minutes". It then saves a
// customised block and checks the stored row.
void tst_table_blocks::newBlockThroughDetails() {
    TestBook book;
    FixedClock clock(QDateTime(Today, QTime(10, 0)));
    ScriptedPrompter prompter;
    frmTableBlock dialog(book.db);
    dialog.show();
    ModalDriver driver;
    driver.then<frmAddTableBlock>([](frmAddTableBlock* details) {
        QCOMPARE(details->windowTitle(), QStringLiteral("Table Block Details"));
        auto* allDates = details->findChild<QCheckBox*>("chkAllDates");
        auto* from = details->findChild<QDateEdit*>("dtFromDate");
        auto* to = details->findChild<QDateEdit*>("dtToDate");
        auto* periods = details->findChild<QListWidget*>("lstTimeOfDay");
        auto* duration = details->findChild<QComboBox*>("cboDuration");
        QVERIFY(allDates->isChecked());
        QVERIFY(!from->isEnabled());
        QCOMPARE(texts(periods), (QStringList{"Breakfast", "Lunch", "Dinner"}));
        QCOMPARE(ticked(periods), (QStringList{"Breakfast", "Lunch", "Dinner"}));
        QCOMPARE(periods->currentRow(), 0);
        QCOMPARE(duration->count(), 9);
        QCOMPARE(duration->currentText(), QStringLiteral("Default"));
        QCOMPARE(duration->itemText(8), QStringLiteral("240 minutes"));

        // OK with an empty name is refused with NoName, and the dialog stays open.
        click(details, "cmdOK");
        QVERIFY(details->isVisible());

        details->findChild<QLineEdit*>("txtName")->setText("O'Neill's terrace");
        // Turning all-dates off enables both date fields, and turning it back on disables them
        // again.
        allDates->setChecked(false);
        QVERIFY(from->isEnabled() && to->isEnabled());
        allDates->setChecked(true);
        QVERIFY(!to->isEnabled());
        // Dates set while all-dates is on are still stored, even when they are out of order.
        from->setDate(QDate(2024, 6, 1));
        to->setDate(QDate(2024, 5, 1)); // out of order is accepted
        periods->item(0)->setCheckState(Qt::Unchecked);
        duration->setCurrentIndex(duration->findText("75 minutes"));
        click(details, "cmdOK");
    });
    click(&dialog, "cmdAdd");
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(prompter.texts(), QStringList{TableBlocks::NoName});

    // The highest ID belongs to the block that was just added.
    const qint64 id = count(book.db, "SELECT MAX(ID) FROM TableBlock");
    QCOMPARE(storedBlock(book.db, id),
             (QVariantList{"O'Neill's terrace", 1, "2024-06-01", "2024-05-01", 1, 0, 1, 1, 75}));
    QCOMPARE(texts(dialog.findChild<QListWidget*>("lstTables")), QStringList{"O'Neill's terrace"});

    // Cancel writes nothing.
    driver.then<frmAddTableBlock>([](frmAddTableBlock* details) {
        details->findChild<QLineEdit*>("txtName")->setText("Never");
        click(details, "cmdCancel");
    });
    click(&dialog, "cmdAdd");
    // Two rows are the default block plus the one saved above, so Cancel added none.
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM TableBlock"), 2);
}

void tst_table_blocks::blockWithoutPeriodsIsSaved() {
    TestBook book;
    // An ID of -1 opens the dialog for a new block.
    frmAddTableBlock details(book.db, -1);
    details.findChild<QLineEdit*>("txtName")->setText("Closed");
    auto* periods = details.findChild<QListWidget*>("lstTimeOfDay");
    for (int row = 0; row < 3; ++row)
        periods->item(row)->setCheckState(Qt::Unchecked);
    click(&details, "cmdOK");
    QCOMPARE(details.result(), int(QDialog::Accepted));
    const std::optional<TableBlock> block =
        TableBlocks::load(book.db, count(book.db, "SELECT MAX(ID) FROM TableBlock"));
    // A block with no periods ticked is still saved, and it is enabled.
    QVERIFY(block);
    QVERIFY(block->enabled);
    QVERIFY(!block->availBreak && !block->availLunch && !block->availDinner);
}

void tst_table_blocks::editingKeepsEnabledState() {
    TestBook book;
    // The block starts disabled, with fixed dates, lunch only and 90 minutes.
    const qint64 id = book.addTableBlock("Lunch only", false, false, QDate(2024, 1, 1),
                                         QDate(2024, 12, 31), false, true, false, 90);
    frmTableBlock dialog(book.db);
    dialog.show();
    ModalDriver driver;
    driver.then<frmAddTableBlock>([](frmAddTableBlock* details) {
        auto* name = details->findChild<QLineEdit*>("txtName");
        QCOMPARE(name->text(), QStringLiteral("Lunch only"));
        QVERIFY(!details->findChild<QCheckBox*>("chkAllDates")->isChecked());
        QVERIFY(details->findChild<QDateEdit*>("dtFromDate")->isEnabled());
        QCOMPARE(details->findChild<QDateEdit*>("dtFromDate")->date(), QDate(2024, 1, 1));
        QCOMPARE(details->findChild<QDateEdit*>("dtToDate")->date(), QDate(2024, 12, 31));
        QCOMPARE(ticked(details->findChild<QListWidget*>("lstTimeOfDay")), QStringList{"Lunch"});
        QCOMPARE(details->findChild<QComboBox*>("cboDuration")->currentText(),
                 QStringLiteral("90 minutes"));
        name->setText("Lunch, O'Neill's");
        details->findChild<QListWidget*>("lstTimeOfDay")->item(2)->setCheckState(Qt::Checked);
        // Index 0 is "Default", which is stored as a duration of 0.
        details->findChild<QComboBox*>("cboDuration")->setCurrentIndex(0);
        click(details, "cmdOK");
    });
    click(&dialog, "cmdEdit");
    QCOMPARE(driver.pending(), 0);
    // Enabled stays 0 after the edit, so the details dialog leaves the enabled state alone. Dinner
    // is now 1 and the duration is 0.
    QCOMPARE(storedBlock(book.db, id),
             (QVariantList{"Lunch, O'Neill's", 0, "2024-01-01", "2024-12-31", 0, 0, 1, 1, 0}));
    QCOMPARE(texts(dialog.findChild<QListWidget*>("lstTables")), QStringList{"Lunch, O'Neill's"});

    // A stored duration that is not offered shows "Default".
    book.db.change("UPDATE TableBlock SET Duration = 45 WHERE ID = ?", {id});
    frmAddTableBlock details(book.db, id);
    QCOMPARE(details.findChild<QComboBox*>("cboDuration")->currentText(),
             QStringLiteral("Default"));
}

void tst_table_blocks::detailsOfMissingBlock() {
    TestBook book;
    ScriptedPrompter prompter;
    // No block has ID 42. The dialog shows one plain message and leaves the name blank with all
    // dates on.
    frmAddTableBlock details(book.db, 42);
    QCOMPARE(prompter.texts(), QStringList{"Record not found."});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Plain);
    QCOMPARE(details.findChild<QLineEdit*>("txtName")->text(), QString());
    QVERIFY(details.findChild<QCheckBox*>("chkAllDates")->isChecked());
}

void tst_table_blocks::removeAsksAndLeavesMembership() {
    TestBook book;
    const qint64 block = book.addTableBlock("Patio");
    const qint64 table = book.addTable("P1", 2, 1, block);
    ScriptedPrompter prompter;
    frmTableBlock dialog(book.db);
    // The first answer is No, so the block survives.
    prompter.answer(Prompter::No);
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.texts(), QStringList{TableBlocks::ConfirmRemove});
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM TableBlock WHERE ID = ?", {block}), 1);

    // Yes deletes the block but leaves both the table and its Table_TableBlock row in place.
    prompter.answer(Prompter::Yes);
    click(&dialog, "cmdRemove");
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM TableBlock WHERE ID = ?", {block}), 0);
    QCOMPARE(count(book.db,
                   "SELECT COUNT(*) FROM Table_TableBlock WHERE TableID = ? AND "
                   "TableBlockID = ?",
                   {table, block}),
             1);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM \"Table\" WHERE ID = ?", {table}), 1);
    QCOMPARE(dialog.findChild<QListWidget*>("lstTables")->count(), 0);
}

// Tables are labelled "name (venue)". In the combo box the default block comes first and the
// others follow alphabetically. T2 is added with 0, so it starts outside the default block, and on
// opening only R1 and T1 are ticked.
void tst_table_blocks::assignmentListsDefaultBlockFirstAndStoresTicks() {
    TestBook book;
    const qint64 terrace = book.addVenue("Terrace");
    const qint64 t1 = book.addTable("T1", 2, terrace);
    const qint64 t2 = book.addTable("T2", 4, terrace, 0);
    const qint64 r1 = book.addTable("R1", 4, 1);
    const qint64 patio = book.addTableBlock("Patio");
    book.addTableBlock("Lounge");
    book.linkTableToBlock(t2, patio);
    // A duplicate row from an older book: clearing the tick removes both.
    book.linkTableToBlock(t2, patio);
    const qint64 before = count(book.db, "SELECT COUNT(*) FROM Table_TableBlock");

    frmAssignTableBlocks dialog(book.db);
    auto* blocks = dialog.findChild<QComboBox*>("cboTableBlock");
    auto* tables = dialog.findChild<QListWidget*>("lstTables");
    QCOMPARE(blocks->itemText(0), QStringLiteral("Default Table Block"));
    QCOMPARE(blocks->itemText(1), QStringLiteral("Lounge"));
    QCOMPARE(blocks->itemText(2), QStringLiteral("Patio"));
    QCOMPARE(texts(tables), (QStringList{"R1 (Restaurant)", "T1 (Terrace)", "T2 (Terrace)"}));
    QCOMPARE(ticked(tables), (QStringList{"R1 (Restaurant)", "T1 (Terrace)"}));
    QCOMPARE(tables->currentRow(), 0);

    // Choosing blocks only changes the ticks.
    blocks->setCurrentIndex(2);
    QCOMPARE(ticked(tables), QStringList{"T2 (Terrace)"});
    blocks->setCurrentIndex(1);
    QCOMPARE(ticked(tables), QStringList{});
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Table_TableBlock"), before);

    // Each tick adds a link at once, so Lounge then holds T1 and R1.
    item(tables, "T1 (Terrace)")->setCheckState(Qt::Checked);
    item(tables, "R1 (Restaurant)")->setCheckState(Qt::Checked);
    QCOMPARE(TableBlocks::members(book.db, count(book.db, "SELECT ID FROM TableBlock WHERE Name = "
                                                          "'Lounge'")),
             (QSet<qint64>{t1, r1}));

    blocks->setCurrentIndex(2);
    // Both duplicate Patio rows for T2 go, leaving a count of 0.
    item(tables, "T2 (Terrace)")->setCheckState(Qt::Unchecked);
    QCOMPARE(count(book.db,
                   "SELECT COUNT(*) FROM Table_TableBlock WHERE TableID = ? AND "
                   "TableBlockID = ?",
                   {t2, patio}),
             0);
    // Block ID 1, the default, still holds T1 and R1.
    QCOMPARE(TableBlocks::members(book.db, 1), (QSet<qint64>{t1, r1}));
}

QTEST_MAIN(tst_table_blocks)
#include "tst_table_blocks.moc"
