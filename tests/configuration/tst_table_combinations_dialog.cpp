/*
 * Tests frmConfigTableCombinations: saving a combination, editing a chosen one in place, and
 * removing it after a Yes. It also checks that a combination with a single table is refused
 * without losing the form, and that every control has a name and its own mnemonic. The last test
 * removes a member table through frmConfigTables, which asks first and then takes the table's
 * combinations with it.
 */
#include "configuration/TableCombinations.h"
#include "configuration/TableRemoval.h"
#include "configuration/frmConfigTableCombinations.h"
#include "configuration/frmConfigTables.h"
#include "support/DialogTesting.h"
#include "support/KeyboardAudit.h"
#include "support/Scripted.h"
#include "support/TestBook.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QtTest>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::ScriptedPrompter;
using mesalto::test::selectText;
using mesalto::test::TestBook;
using mesalto::test::texts;

namespace {

QListWidget* list(QWidget* dialog, const char* name) {
    return dialog->findChild<QListWidget*>(QString::fromLatin1(name));
}

// Matching the name followed by a space means "4" ticks "4 (4 seats)" but not a table named "45".
void tick(QWidget* dialog, const QString& table) {
    QListWidget* tables = list(dialog, "lstMemberTables");
    for (int row = 0; row < tables->count(); ++row) {
        if (tables->item(row)->text().startsWith(table + u' '))
            tables->item(row)->setCheckState(Qt::Checked);
    }
}

void setSpin(QWidget* dialog, const char* name, int value) {
    dialog->findChild<QSpinBox*>(QString::fromLatin1(name))->setValue(value);
}

} // namespace

class tst_table_combinations_dialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void managerSavesChangesAndRemovesACombination();
    void badCombinationIsRefusedAndKept();
    void everyControlIsNamedWithItsOwnLetter();
    void removingAMemberTableSaysSoAndRemovesTheCombination();
};

void tst_table_combinations_dialog::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_table_combinations_dialog::managerSavesChangesAndRemovesACombination() {
    TestBook book;
    // Three tables go into venue 1, which is labelled "Restaurant" in the table list.
    book.addTable(QStringLiteral("4"), 4, 1);
    book.addTable(QStringLiteral("5"), 4, 1);
    book.addTable(QStringLiteral("6"), 6, 1);
    ScriptedPrompter prompter;
    frmConfigTableCombinations dialog(book.db);
    dialog.show();
    QVERIFY(dialog.focusWidget());
    QCOMPARE(dialog.focusWidget()->objectName(), QStringLiteral("cboVenue"));
    QCOMPARE(texts(list(&dialog, "lstMemberTables")),
             (QStringList{"4 (4 seats)", "5 (4 seats)", "6 (6 seats)"}));

    dialog.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("Window"));
    tick(&dialog, QStringLiteral("4"));
    tick(&dialog, QStringLiteral("5"));
    setSpin(&dialog, "spnSeats", 10);
    setSpin(&dialog, "spnSmallestParty", 7);
    setSpin(&dialog, "spnLargestParty", 10);
    click(&dialog, "cmdSave");
    // No prompt means the save passed validation. Each list line gives the name, the members
    // joined by " + ", the seats and the party range.
    QVERIFY(prompter.shown().isEmpty());
    QCOMPARE(texts(list(&dialog, "lstCombinations")),
             QStringList{"Window: 4 + 5, seats 10, parties 7 to 10"});

    // Chosen again, changed to 5 + 6 for twelve.
    selectText(list(&dialog, "lstCombinations"), "Window: 4 + 5, seats 10, parties 7 to 10");
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtName"))->text(),
             QStringLiteral("Window"));
    QListWidget* tables = list(&dialog, "lstMemberTables");
    tables->item(0)->setCheckState(Qt::Unchecked);
    tick(&dialog, QStringLiteral("6"));
    setSpin(&dialog, "spnSeats", 12);
    setSpin(&dialog, "spnLargestParty", 12);
    click(&dialog, "cmdSave");
    QCOMPARE(texts(list(&dialog, "lstCombinations")),
             QStringList{"Window: 5 + 6, seats 12, parties 7 to 12"});
    // Saving a chosen combination updates it rather than adding a second one.
    QCOMPARE(TableCombinations::list(book.db).size(), 1);

    // Removal asks first, No by default keeps it.
    selectText(list(&dialog, "lstCombinations"), "Window: 5 + 6, seats 12, parties 7 to 12");
    // The first answer is No, so the combination survives. It is then chosen again before the Yes.
    prompter.answer(Prompter::No);
    click(&dialog, "cmdRemove");
    QCOMPARE(TableCombinations::list(book.db).size(), 1);
    selectText(list(&dialog, "lstCombinations"), "Window: 5 + 6, seats 12, parties 7 to 12");
    prompter.answer(Prompter::Yes);
    click(&dialog, "cmdRemove");
    QVERIFY(TableCombinations::list(book.db).isEmpty());
    QVERIFY(texts(list(&dialog, "lstCombinations")).isEmpty());
    // Removing the combination leaves all three tables.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM \"Table\"")).toInt(), 3);
}

void tst_table_combinations_dialog::badCombinationIsRefusedAndKept() {
    TestBook book;
    book.addTable(QStringLiteral("4"), 4, 1);
    book.addTable(QStringLiteral("5"), 4, 1);
    ScriptedPrompter prompter;
    frmConfigTableCombinations dialog(book.db);
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("Window"));
    tick(&dialog, QStringLiteral("4"));
    click(&dialog, "cmdSave");
    // A single ticked table is refused with this message, and nothing is stored.
    QCOMPARE(prompter.texts(), QStringList{"Please select at least two tables to combine."});
    QVERIFY(TableCombinations::list(book.db).isEmpty());
    // What was typed stays for the correction.
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtName"))->text(),
             QStringLiteral("Window"));
    // Adding a second table is enough for the same form to save.
    tick(&dialog, QStringLiteral("5"));
    click(&dialog, "cmdSave");
    QCOMPARE(TableCombinations::list(book.db).size(), 1);
}

void tst_table_combinations_dialog::everyControlIsNamedWithItsOwnLetter() {
    TestBook book;
    frmConfigTableCombinations dialog(book.db);
    dialog.show();
    // Both checks return the offending controls, so an empty list means none.
    QCOMPARE(test::unnamedControls(&dialog), QStringList{});
    QCOMPARE(test::repeatedMnemonics(&dialog), QStringList{});
}

// A table in a combination goes only after staff agree, and its combinations go with it.
void tst_table_combinations_dialog::removingAMemberTableSaysSoAndRemovesTheCombination() {
    TestBook book;
    const qint64 four = book.addTable(QStringLiteral("4"), 4, 1);
    const qint64 five = book.addTable(QStringLiteral("5"), 4, 1);
    TableCombination window;
    window.name = QStringLiteral("Window");
    window.venueId = 1;
    window.members = {four, five};
    window.seats = 8;
    window.minParty = 5;
    window.maxParty = 8;
    // The combination is saved directly through the API so the table dialog starts with a member
    // table in place.
    TableCombinations::save(book.db, window);

    ScriptedPrompter prompter;
    frmConfigTables dialog(book.db);
    dialog.show();
    QListWidget* tables = dialog.findChild<QListWidget*>(QStringLiteral("lstTables"));
    selectText(tables, "4 (Restaurant)");
    prompter.answer(Prompter::No);
    click(&dialog, "cmdRemove");
    // The message names each combination the table belongs to, and the No answer keeps both the
    // combination and the table.
    QCOMPARE(prompter.texts(),
             QStringList{"This table is part of the table combination(s) Window. Deleting the "
                         "table will also remove these combinations. Are you sure you want to "
                         "delete this table?"});
    QCOMPARE(TableCombinations::list(book.db).size(), 1);

    selectText(tables, "4 (Restaurant)");
    prompter.answer(Prompter::Yes);
    click(&dialog, "cmdRemove");
    QVERIFY(TableCombinations::list(book.db).isEmpty());
    // After Yes, table 4 and its combination are both removed, and only table 5 remains.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM \"Table\"")).toInt(), 1);
}

QTEST_MAIN(tst_table_combinations_dialog)
#include "tst_table_combinations_dialog.moc"
