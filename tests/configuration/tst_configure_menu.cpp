/*
 * Tests the main window's configuration menu: each action is triggered on a loaded frmMain, and a
 * ModalDriver step answers the dialog it opens, so a pending() of 0 shows the right dialog
 * appeared and closed. Shell builds the main window over a fresh TestBook. Other tests cover the
 * admin password gate in front of some commands and what the main window picks up once a dialog
 * closes: new venues and referrals, the guest unit caption and the optional fields.
 */
#include "configuration/AdminPassword.h"
#include "configuration/ModalDriver.h"
#include "configuration/frmAdminPassword.h"
#include "configuration/frmAdminPromptPassword.h"
#include "configuration/frmAssignTableBlocks.h"
#include "configuration/frmConfigOptionalFields.h"
#include "configuration/frmConfigReferrals.h"
#include "configuration/frmConfigSpecOcc.h"
#include "configuration/frmConfigTableCombinations.h"
#include "configuration/frmConfigTables.h"
#include "configuration/frmConfigVenues.h"
#include "configuration/frmConfigWizard.h"
#include "configuration/frmDefaultTimeOfDay.h"
#include "configuration/frmSettings.h"
#include "configuration/frmTableBlock.h"
#include "data/AppState.h"
#include "floorplan/frmVLDesigner.h"
#include "reservations/DaySheetScreen.h"
#include "shell/frmMain.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::ModalDriver;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

struct Shell {
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> window;

    Shell() {
        // frmMain gets the path of the book's folder and a closed database, and load() must
        // succeed or the run stops with qFatal.
        book.settings.setDbPath(book.folder() + u'/');
        // The FixedClock lives only until the constructor returns, so it covers building and
        // loading the window, not the tests.
        const FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(19, 30)));
        book.db.close();
        window = std::make_unique<frmMain>(book.db, book.settings, app);
        if (!window->load())
            qFatal("main window did not load");
    }
    QAction* action(const char* name) const { return window->action(QString::fromLatin1(name)); }
};

// Makes a driver step that clicks the named button, used to close a dialog without changes.
template <class T> std::function<void(T*)> closeWith(const char* button) {
    return [button](T* dialog) { click(dialog, button); };
}

// Sets the prompt's text directly and presses OK.
std::function<void(frmAdminPromptPassword*)> answer(const QString& text) {
    return [text](frmAdminPromptPassword* prompt) {
        prompt->findChild<QLineEdit*>("txtPWD")->setText(text);
        click(prompt, "cmdOK");
    };
}

} // namespace

class tst_configure_menu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyCommandOpensItsDialog();
    void gateGuardsTheProtectedCommands();
    void venuesAndReferralsReachTheMainWindow();
    void settingsOkRefreshesCaptions();
    void optionalFieldsApplyToTheEntryScreen();
};

void tst_configure_menu::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_configure_menu::everyCommandOpensItsDialog() {
    Shell s;
    ModalDriver driver;
    // Each command must exist and be enabled. Its step is queued before trigger, because the
    // dialog blocks inside trigger until the step closes it. std::function(step) deduces the
    // dialog type from the lambda so then() can pick T.
    auto open = [&](const char* entry, auto step) {
        QAction* a = s.action(entry);
        QVERIFY2(a && a->isEnabled(), entry);
        driver.then(std::function(step));
        a->trigger();
        QVERIFY2(driver.pending() == 0, entry);
    };
    open("mnuToolsConfigWizard", closeWith<frmConfigWizard>("cmdCancel"));
    open("mnuConfigTables", closeWith<frmConfigTables>("cmdClose"));
    open("mnuConfigTableCombinations", closeWith<frmConfigTableCombinations>("cmdClose"));
    open("mnuConfigSettings", closeWith<frmSettings>("cmdCancel"));
    open("mnuToolsConfigOptionalFields", closeWith<frmConfigOptionalFields>("cmdCancel"));
    open("mnuToolsConfigSpecOcc", closeWith<frmConfigSpecOcc>("cmdClose"));
    open("mnuToolsConfigReferrals", closeWith<frmConfigReferrals>("cmdClose"));
    open("mnuToolsConfigVenues", closeWith<frmConfigVenues>("cmdClose"));
    open("mnuToolsConfigTableBlocks", closeWith<frmTableBlock>("cmdClose"));
    open("mnuToolsAssignTableBlocks", closeWith<frmAssignTableBlocks>("cmdClose"));
    open("mnuToolsAddConfigPass", closeWith<frmAdminPassword>("cmdCancel"));
}

void tst_configure_menu::gateGuardsTheProtectedCommands() {
    Shell s;
    AdminPassword::change(s.book.settings, {}, "Maitre");
    ScriptedPrompter prompter;
    ModalDriver driver;

    // Wrong, then Cancel: the command ends without its dialog.
    driver.then(answer("maitre"));
    driver.then(closeWith<frmAdminPromptPassword>("cmdCancel"));
    s.action("mnuConfigTables")->trigger();
    QCOMPARE(driver.pending(), 0);
    // One message, for the wrong answer only.
    QCOMPARE(prompter.texts(),
             QStringList{"Incorrect password. Please enter the correct password to continue."});

    // The right password opens it.
    driver.then(answer("Maitre"));
    driver.then(closeWith<frmTableBlock>("cmdClose"));
    s.action("mnuToolsConfigTableBlocks")->trigger();
    QCOMPARE(driver.pending(), 0);
    driver.then(answer("Maitre"));
    driver.then(closeWith<frmConfigWizard>("cmdCancel"));
    s.action("mnuToolsConfigWizard")->trigger();
    QCOMPARE(driver.pending(), 0);

    // Setting the password and the default time of day are not protected.
    driver.then(closeWith<frmAdminPassword>("cmdCancel"));
    s.action("mnuToolsAddConfigPass")->trigger();
    QCOMPARE(driver.pending(), 0);
    driver.then(std::function([](frmDefaultTimeOfDay* d) { d->reject(); }));
    s.action("mnuToolsSetDefaultTimrOfDay")->trigger();
    QCOMPARE(driver.pending(), 0);
    // The layout designer also opens with no prompt.
    driver.then(closeWith<frmVLDesigner>("cmdCancel"));
    s.action("mnuVisualLayoutDesigner")->trigger();
    QCOMPARE(driver.pending(), 0);
}

void tst_configure_menu::venuesAndReferralsReachTheMainWindow() {
    Shell s;
    ModalDriver driver;
    Database& db = s.book.db;
    // The venue is inserted while the venues dialog is open, so the lists below show it only if
    // the main window reloads after the dialog closes.
    driver.then(std::function([&db](frmConfigVenues* venues) {
        db.insert("INSERT INTO Venue (Name) VALUES ('Garden')");
        click(venues, "cmdClose");
    }));
    s.action("mnuToolsConfigVenues")->trigger();
    QCOMPARE(driver.pending(), 0);
    // Both the day sheet and the reservation entry screen get the new venue.
    auto* sheetVenues = s.window->daySheet()->findChild<QComboBox*>("cboVenue");
    QVERIFY(sheetVenues->findText("Garden") >= 0);
    auto* entryVenues = s.window->findChild<QComboBox*>("cboResVenue");
    QVERIFY(entryVenues->findText("Garden") >= 0);

    // A new referral is offered on the reservation screen without a restart.
    driver.then(std::function([&db](frmConfigReferrals* referrals) {
        db.insert("INSERT INTO Referral (Name) VALUES ('Radio')");
        click(referrals, "cmdClose");
    }));
    s.action("mnuToolsConfigReferrals")->trigger();
    QCOMPARE(driver.pending(), 0);
    QVERIFY(s.window->findChild<QComboBox*>("cboResReferral")->findText("Radio") >= 0);
}

void tst_configure_menu::settingsOkRefreshesCaptions() {
    Shell s;
    // The spy counts coverNameChanged signals raised while the settings dialog runs.
    QSignalSpy coverNames(s.window.get(), &frmMain::coverNameChanged);
    ModalDriver driver;
    driver.then(std::function([](frmSettings* settings) {
        auto* cover = settings->findChild<QComboBox*>("cboCoverName");
        cover->setCurrentIndex(cover->findText("Seat"));
        click(settings, "cmdOK");
    }));
    s.action("mnuConfigSettings")->trigger();
    QCOMPARE(driver.pending(), 0);
    // OK stores the guest unit in the app state, signals it once with Seat, and rewrites captions:
    // some label reads No of Seats: and lblGuestsCaption reads Seats:.
    QCOMPARE(s.app.gsCoverName, QStringLiteral("Seat"));
    QCOMPARE(coverNames.size(), 1);
    QCOMPARE(coverNames.first().first().toString(), QStringLiteral("Seat"));
    bool captionShown = false;
    for (const QLabel* label : s.window->findChildren<QLabel*>())
        captionShown = captionShown || label->text() == QStringLiteral("No of Seats:");
    QVERIFY(captionShown);
    QCOMPARE(s.window->findChild<QLabel*>("lblGuestsCaption")->text(), QStringLiteral("Seats:"));
}

void tst_configure_menu::optionalFieldsApplyToTheEntryScreen() {
    Shell s;
    // The price box starts hidden; ticking its option and pressing OK shows it on the same window
    // without reopening it.
    auto* price = s.window->findChild<QWidget*>("txtResPrice");
    QVERIFY(price);
    QVERIFY(price->isHidden());
    ModalDriver driver;
    driver.then(std::function([](frmConfigOptionalFields* fields) {
        fields->findChild<QCheckBox*>("chkPrice")->setChecked(true);
        click(fields, "cmdOK");
    }));
    s.action("mnuToolsConfigOptionalFields")->trigger();
    QCOMPARE(driver.pending(), 0);
    QVERIFY(!price->isHidden());
}

QTEST_MAIN(tst_configure_menu)
#include "tst_configure_menu.moc"
