/*
 * Drives frmSettings, which edits three places: the Settings table row of a TestBook, values in
 * the book's settings store, and AppState fields. settingsRow reads four table columns back.
 * storeFile joins every file in the settings folder, so a test can show that Cancel or a refused
 * OK wrote nothing. The tests cover the values shown on opening, what OK writes, the
 * breakfast-before-lunch check, combo boxes given values they do not list, the floor-plan picture
 * that visual layout version 1 needs, and a book with no Settings row.
 */
#include "configuration/GeneralSettings.h"
#include "configuration/frmSettings.h"
#include "data/AppState.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// Returns an empty list when the table has no row; only the first row is read.
QVariantList settingsRow(Database& db) {
    QSqlQuery q = db.exec("SELECT CoverName, DineLength, EndBreakfastAt, EndLunchAt FROM Settings");
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(),
            q.value(3).toString()};
}

// Files that fail to open are skipped, and an empty folder gives an empty array. entryList sorts
// by name, so two calls join the files in the same order.
QByteArray storeFile(const TestBook& book) {
    QByteArray all;
    const QStringList files = QDir(book.settings.folder()).entryList(QDir::Files);
    for (const QString& name : files) {
        QFile file(book.settings.folder() + u'/' + name);
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

} // namespace

class tst_settings_dialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void freshBookShowsStoredValuesAndDefaults();
    void okStoresEverythingAndUpdatesTheProgram();
    void timeCheck_data();
    void timeCheck();
    void cancelStoresNothing();
    void unlistedValuesFallBack();
    void visualLayoutNeedsThePictureForVersionOne();
    void bookWithoutSettingsRowDoesNotOpen();
};

void tst_settings_dialog::initTestCase() {
    // A fixed US English locale keeps the expected texts, such as "4:00 PM", the same on any
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_settings_dialog::freshBookShowsStoredValuesAndDefaults() {
    TestBook book;
    AppState state;
    // Set before the dialog opens; the matching check box is expected ticked below.
    state.gbTakenByMandatory = true;
    frmSettings dialog(book.db, book.settings, state);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dialog.findChild<QComboBox*>("cboCoverName")->currentText(), QStringLiteral("Cover"));
    QCOMPARE(dialog.findChild<QComboBox*>("cboCoverName")->count(), 7);
    QCOMPARE(dialog.findChild<QComboBox*>("cboDineLength")->currentText(),
             QStringLiteral("120 minutes"));
    // Item 8 is the ninth entry, the longest length listed.
    QCOMPARE(dialog.findChild<QComboBox*>("cboDineLength")->itemText(8),
             QStringLiteral("300 minutes"));
    QCOMPARE(dialog.findChild<QTimeEdit*>("dtEndBreakfast")->time(), QTime(11, 0));
    QCOMPARE(dialog.findChild<QTimeEdit*>("dtEndLunch")->time(), QTime(16, 0));
    QCOMPARE(dialog.findChild<QTimeEdit*>("dtEndLunch")->text(), QStringLiteral("4:00 PM"));
    auto* percentage = dialog.findChild<QComboBox*>("cboPercentage");
    // The percentage combo has 20 entries, the last at 5%, and opens on 100% in a new book.
    QCOMPARE(percentage->count(), 20);
    QCOMPARE(percentage->itemText(19), QStringLiteral("5%"));
    QCOMPARE(percentage->currentText(), QStringLiteral("100%"));
    QCOMPARE(dialog.findChild<QComboBox*>("cboVisualLayoutVersion")->currentText(),
             QStringLiteral("Version 1"));
    QCOMPARE(dialog.findChild<QCheckBox*>("chkTakenByMandatory")->text(),
             QStringLiteral("Make &Taken By  mandatory on new reservations."));

    const QStringList boxes = {"chkPhoneMandatory",     "chkTakenByMandatory",
                               "chkHideBreakfastOnNew", "chkHidePercentageTables",
                               "chkUseVisualLayout",    "chkShowSpecialOccassion",
                               "chkShowToTime",         "chkSeatMatch"};
    QStringList tickedBoxes;
    for (const QString& name : boxes) {
        if (dialog.findChild<QCheckBox*>(name)->isChecked())
            tickedBoxes << name;
    }
    QCOMPARE(tickedBoxes, (QStringList{"chkTakenByMandatory", "chkShowToTime"}));
}

// Changes every control, then checks that OK wrote the table row, AppState and the settings store.
void tst_settings_dialog::okStoresEverythingAndUpdatesTheProgram() {
    TestBook book;
    AppState state;
    ScriptedPrompter prompter;
    frmSettings dialog(book.db, book.settings, state);
    auto* cover = dialog.findChild<QComboBox*>("cboCoverName");
    cover->setCurrentIndex(cover->findText("Seat"));
    auto* length = dialog.findChild<QComboBox*>("cboDineLength");
    length->setCurrentIndex(length->findText("90 minutes"));
    dialog.findChild<QTimeEdit*>("dtEndBreakfast")->setTime(QTime(10, 30));
    dialog.findChild<QTimeEdit*>("dtEndLunch")->setTime(QTime(15, 15));
    dialog.findChild<QCheckBox*>("chkPhoneMandatory")->setChecked(true);
    dialog.findChild<QCheckBox*>("chkHideBreakfastOnNew")->setChecked(true);
    auto* percentage = dialog.findChild<QComboBox*>("cboPercentage");
    percentage->setCurrentIndex(percentage->findText("35%"));
    dialog.findChild<QCheckBox*>("chkHidePercentageTables")->setChecked(true);
    auto* version = dialog.findChild<QComboBox*>("cboVisualLayoutVersion");
    version->setCurrentIndex(version->findText("Version 2 (default)"));
    dialog.findChild<QCheckBox*>("chkUseVisualLayout")->setChecked(true);
    dialog.findChild<QCheckBox*>("chkShowSpecialOccassion")->setChecked(true);
    dialog.findChild<QCheckBox*>("chkShowToTime")->setChecked(false);
    dialog.findChild<QCheckBox*>("chkSeatMatch")->setChecked(true);
    click(&dialog, "cmdOK");

    QVERIFY(prompter.shown().isEmpty()); // version 2 never checks the floor-plan picture
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Times are stored as HH:mm:ss text.
    QCOMPARE(settingsRow(book.db), (QVariantList{"Seat", 90, "10:30:00", "15:15:00"}));
    QCOMPARE(state.gsCoverName, QStringLiteral("Seat"));
    QVERIFY(state.gbPhoneMandatory && !state.gbTakenByMandatory && state.gbHideBreakfastOnNew);
    QVERIFY(book.settings.mandatoryPhone());
    QVERIFY(!book.settings.mandatoryTakenBy());
    QVERIFY(book.settings.hideBreakfastOnNew());
    QCOMPARE(book.settings.percentageTablesToShow(), 35);
    QVERIFY(book.settings.hidePercentageTables());
    QVERIFY(book.settings.useVisualLayout());
    QCOMPARE(book.settings.visualLayoutVersion(), 2);
    QVERIFY(book.settings.showSpecialOccassionOnResList());
    QVERIFY(!book.settings.showToTimeOnResList());
    QVERIFY(book.settings.seatMatch());
}

// OK is accepted when breakfast ends no later than lunch: equal times pass, while one minute later
// is refused.
void tst_settings_dialog::timeCheck_data() {
    QTest::addColumn<QTime>("breakfast");
    QTest::addColumn<QTime>("lunch");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("equal 11:00") << QTime(11, 0) << QTime(11, 0) << true;
    QTest::newRow("3 PM after 2 PM") << QTime(15, 0) << QTime(14, 0) << false;
    QTest::newRow("one minute late") << QTime(14, 1) << QTime(14, 0) << false;
    QTest::newRow("in order") << QTime(9, 45) << QTime(14, 0) << true;
}

void tst_settings_dialog::timeCheck() {
    QFETCH(QTime, breakfast);
    QFETCH(QTime, lunch);
    QFETCH(bool, accepted);
    TestBook book;
    AppState state;
    ScriptedPrompter prompter;
    frmSettings dialog(book.db, book.settings, state);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* cover = dialog.findChild<QComboBox*>("cboCoverName");
    // Chair and seat match are set before the refused OK; the checks below show neither is
    // written.
    cover->setCurrentIndex(cover->findText("Chair"));
    dialog.findChild<QCheckBox*>("chkSeatMatch")->setChecked(true);
    dialog.findChild<QTimeEdit*>("dtEndBreakfast")->setTime(breakfast);
    dialog.findChild<QTimeEdit*>("dtEndLunch")->setTime(lunch);
    // Snapshot of the store before OK, compared after a refusal.
    const QByteArray storedBefore = storeFile(book);
    click(&dialog, "cmdOK");

    if (accepted) {
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(settingsRow(book.db)[2].toString(), breakfast.toString("HH:mm:ss"));
        QCOMPARE(settingsRow(book.db)[3].toString(), lunch.toString("HH:mm:ss"));
        QVERIFY(!dialog.isVisible());
        return;
    }
    // On refusal: one error prompt, the dialog stays open, focus moves to the breakfast edit, and
    // the table, AppState and store files keep their earlier values.
    QCOMPARE(prompter.texts(),
             QStringList{"Breakfast or Lunch time is incorrect. Please enter the breakfast time "
                         "before the lunch time and try again."});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dtEndBreakfast"));
    QCOMPARE(settingsRow(book.db), (QVariantList{"Cover", 120, "11:00:00", "16:00:00"}));
    QCOMPARE(state.gsCoverName, QStringLiteral("Cover"));
    QCOMPARE(storeFile(book), storedBefore);
    QVERIFY(!book.settings.seatMatch());
}

void tst_settings_dialog::cancelStoresNothing() {
    TestBook book;
    AppState state;
    frmSettings dialog(book.db, book.settings, state);
    dialog.findChild<QComboBox*>("cboCoverName")->setCurrentIndex(6);
    dialog.findChild<QCheckBox*>("chkPhoneMandatory")->setChecked(true);
    dialog.findChild<QTimeEdit*>("dtEndBreakfast")->setTime(QTime(8, 0));
    click(&dialog, "cmdCancel");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(settingsRow(book.db), (QVariantList{"Cover", 120, "11:00:00", "16:00:00"}));
    QVERIFY(!state.gbPhoneMandatory);
    QCOMPARE(state.gsCoverName, QStringLiteral("Cover"));
    QVERIFY(storeFile(book).isEmpty());
}

// 45 minutes, the name Diner and 33% are not offered by their combo boxes. The length combo shows
// 30 minutes, while the name and percentage combos are left with no current item.
void tst_settings_dialog::unlistedValuesFallBack() {
    TestBook book;
    book.db.change("UPDATE Settings SET DineLength = 45, CoverName = 'Diner'");
    book.settings.setPercentageTablesToShow(33);
    AppState state;
    frmSettings dialog(book.db, book.settings, state);
    QCOMPARE(dialog.findChild<QComboBox*>("cboDineLength")->currentText(),
             QStringLiteral("30 minutes"));
    QCOMPARE(dialog.findChild<QComboBox*>("cboCoverName")->currentIndex(), -1);
    QCOMPARE(dialog.findChild<QComboBox*>("cboPercentage")->currentIndex(), -1);
    click(&dialog, "cmdOK");
    // The shown dining length is stored; a name or percentage not offered is kept as it was.
    QCOMPARE(settingsRow(book.db), (QVariantList{"Diner", 30, "11:00:00", "16:00:00"}));
    // OK stores the 30 minutes shown, but keeps Diner and 33 as they were, because nothing was
    // chosen in those combos.
    QCOMPARE(book.settings.percentageTablesToShow(), 33);
    // The layout version falls back to 1, and OK writes "1" under its key.
    QCOMPARE(book.settings.visualLayoutVersion(), 1);
    QCOMPARE(
        book.settings.readText(StoredSettings::Restaurant, "Config", "VisualLayoutVersion", {}),
        QStringLiteral("1"));
}

void tst_settings_dialog::visualLayoutNeedsThePictureForVersionOne() {
    TestBook book;
    AppState state;
    ScriptedPrompter prompter;
    {
        // In a new book the version is 1 and VisualLayoutSettings has no FileName. Ticking the box
        // shows an error at once and unticks it again.
        frmSettings dialog(book.db, book.settings, state);
        auto* box = dialog.findChild<QCheckBox*>("chkUseVisualLayout");
        box->setChecked(true);
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
        QVERIFY(prompter.lastText().startsWith(
            "The Visual Layout component has not been installed. Please contact"));
        QVERIFY(prompter.lastText().endsWith(" for more information."));
        QVERIFY(!box->isChecked());
    }
    prompter.clear();
    book.db.change("UPDATE VisualLayoutSettings SET FileName = 'plan.png'");
    // Once FileName is set, the same tick shows no prompt and stays.
    frmSettings dialog(book.db, book.settings, state);
    auto* box = dialog.findChild<QCheckBox*>("chkUseVisualLayout");
    box->setChecked(true);
    QVERIFY(prompter.shown().isEmpty());
    QVERIFY(box->isChecked());
}

void tst_settings_dialog::bookWithoutSettingsRowDoesNotOpen() {
    TestBook book;
    book.db.change("DELETE FROM Settings");
    AppState state;
    frmSettings dialog(book.db, book.settings, state);
    // With no Settings row, hasSettings is false and exec returns Rejected without ever showing
    // the dialog.
    QVERIFY(!dialog.hasSettings());
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_settings_dialog)
#include "tst_settings_dialog.moc"
