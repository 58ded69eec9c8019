/*
 * Tests the admin password: how AdminPassword stores and checks it, and how the password prompt
 * gate and the set-password dialog behave. Any dialog shown with its own event loop, such as the
 * prompt raised by passGate, is answered by a ModalDriver step queued before the call. A pending()
 * of 0 afterwards shows that every queued answer found its dialog. A ScriptedPrompter collects the
 * messages shown through it, so tests compare their texts and kinds instead of seeing message
 * boxes. Each test starts from its own TestBook, whose settings hold the stored password.
 */
#include "configuration/AdminPassword.h"
#include "configuration/ModalDriver.h"
#include "configuration/frmAdminPassword.h"
#include "configuration/frmAdminPromptPassword.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::ModalDriver;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// One answer to the password prompt: type text and press OK.
std::function<void(frmAdminPromptPassword*)> typeAndOk(const QString& text) {
    // The echo-mode check runs on every answer, so each prompt the gate shows is also checked to
    // hide what is typed. keyClicks sends key events to the box instead of setting its text.
    return [text](frmAdminPromptPassword* prompt) {
        auto* box = prompt->findChild<QLineEdit*>("txtPWD");
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        QTest::keyClicks(box, text);
        click(prompt, "cmdOK");
    };
}

// Reads the raw stored value with an empty default, so a test sees exactly what was written: a
// hash, plain text or empty.
QString storedText(const TestBook& book) {
    return book.settings.readText(StoredSettings::Restaurant, "Config", "AdminPassword", {});
}

} // namespace

class tst_admin_password : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedAsSaltedHashAndCheckedExactly();
    void plainStoredPasswordIsUpgradedOnFirstCorrectEntry();
    void gateWithoutPasswordOpensAtOnce();
    void gateAsksAgainAfterWrongPasswordOrCloseBox();
    void gateCancelEndsTheCommand();
    void passwordDialogSetsChangesAndRemoves();
};

void tst_admin_password::storedAsSaltedHashAndCheckedExactly() {
    TestBook book;
    QVERIFY(!AdminPassword::isSet(book.settings));
    // Setting a first password takes an empty old password.
    QVERIFY(AdminPassword::change(book.settings, {}, "Kitchen7"));
    const QString stored = storedText(book);
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(!stored.contains("Kitchen7"));
    // Hashing the same text again gives a different string, so check cannot work by hashing the
    // entry and comparing the two strings.
    QVERIFY(AdminPassword::hash("Kitchen7") != stored); // salted

    QVERIFY(AdminPassword::check(book.settings, "Kitchen7"));
    // A case change, a trailing space and an empty entry each fail, so the check neither folds
    // case nor trims.
    QVERIFY(!AdminPassword::check(book.settings, "kitchen7"));
    QVERIFY(!AdminPassword::check(book.settings, "KITCHEN7"));
    QVERIFY(!AdminPassword::check(book.settings, "Kitchen7 "));
    QVERIFY(!AdminPassword::check(book.settings, {}));
    // Checking against a hash, right or wrong, leaves the stored text as it was.
    QCOMPARE(storedText(book), stored);

    // A check stays short enough for a dialog.
    QElapsedTimer timer;
    timer.start();
    AdminPassword::check(book.settings, "Kitchen7");
    // The elapsed milliseconds go into the failure message, so a slow run shows how slow it was.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

void tst_admin_password::plainStoredPasswordIsUpgradedOnFirstCorrectEntry() {
    TestBook book;
    book.settings.setAdminPassword("Secret");
    // A wrong case fails against a plain value too, and the failure does not rewrite it.
    QVERIFY(!AdminPassword::check(book.settings, "secret"));
    QCOMPARE(storedText(book), QStringLiteral("Secret"));

    ScriptedPrompter prompter;
    ModalDriver driver;
    // The answer is queued before passGate, whose prompt blocks in its own event loop; the
    // driver's 1 ms timer acts on the prompt from inside that loop.
    driver.then<frmAdminPromptPassword>(typeAndOk("Secret"));
    QVERIFY(frmAdminPromptPassword::passGate(book.settings, nullptr));
    QCOMPARE(driver.pending(), 0);
    // No message was shown, so the right password passed on the first prompt.
    QVERIFY(prompter.shown().isEmpty());
    // The correct entry replaced the plain value with a hash that still accepts the same password.
    QVERIFY(AdminPassword::isHash(storedText(book)));
    QVERIFY(!storedText(book).contains("Secret"));
    QVERIFY(AdminPassword::check(book.settings, "Secret"));
}

void tst_admin_password::gateWithoutPasswordOpensAtOnce() {
    TestBook book;
    ScriptedPrompter prompter;
    // With nothing stored, passGate returns true without a prompt; no driver is set up here, so a
    // prompt would have no one to answer it.
    QVERIFY(frmAdminPromptPassword::passGate(book.settings, nullptr));
    QVERIFY(prompter.shown().isEmpty());
}

void tst_admin_password::gateAsksAgainAfterWrongPasswordOrCloseBox() {
    TestBook book;
    AdminPassword::change(book.settings, {}, "Chef");
    ScriptedPrompter prompter;
    ModalDriver driver;
    driver.then<frmAdminPromptPassword>([](frmAdminPromptPassword* prompt) {
        QCOMPARE(prompt->windowTitle(), QStringLiteral("Password Access"));
        typeAndOk("chef")(prompt);
    });
    // Closing the prompt with its close box counts as a failed try: the gate shows the
    // wrong-password message again and asks a third time.
    driver.then<frmAdminPromptPassword>([](frmAdminPromptPassword* prompt) { prompt->close(); });
    driver.then<frmAdminPromptPassword>(typeAndOk("Chef"));
    QVERIFY(frmAdminPromptPassword::passGate(book.settings, nullptr));
    QCOMPARE(driver.pending(), 0);
    const QString wrong = "Incorrect password. Please enter the correct password to continue.";
    // Two identical messages: one for the wrong case and one for the closed prompt.
    QCOMPARE(prompter.texts(), (QStringList{wrong, wrong}));
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
}

void tst_admin_password::gateCancelEndsTheCommand() {
    TestBook book;
    AdminPassword::change(book.settings, {}, "Chef");
    ScriptedPrompter prompter;
    ModalDriver driver;
    // The second prompt has the right password typed but Cancel pressed, so Cancel wins and
    // passGate returns false.
    driver.then<frmAdminPromptPassword>(typeAndOk("nope"));
    driver.then<frmAdminPromptPassword>([](frmAdminPromptPassword* prompt) {
        QTest::keyClicks(prompt->findChild<QLineEdit*>("txtPWD"), "Chef");
        click(prompt, "cmdCancel");
    });
    QVERIFY(!frmAdminPromptPassword::passGate(book.settings, nullptr));
    QCOMPARE(driver.pending(), 0);
    // Only the wrong first answer produced a message; Cancel shows none.
    QCOMPARE(prompter.shown().size(), 1);

    // Escape is Cancel too.
    driver.then<frmAdminPromptPassword>([](frmAdminPromptPassword* prompt) {
        // The same driver is reused: its queue is empty after the first call, and then() starts
        // its timer again.
        QTest::keyClick(prompt->findChild<QLineEdit*>("txtPWD"), Qt::Key_Escape);
    });
    QVERIFY(!frmAdminPromptPassword::passGate(book.settings, nullptr));
    QCOMPARE(driver.pending(), 0);
}

void tst_admin_password::passwordDialogSetsChangesAndRemoves() {
    TestBook book;
    ScriptedPrompter prompter;
    // Builds a fresh dialog for each call and drives it without exec: the boxes are filled, OK is
    // clicked, and result() tells whether the dialog accepted.
    auto setPassword = [&](const QString& oldText, const QString& newText) {
        frmAdminPassword dialog(book.settings);
        auto* oldBox = dialog.findChild<QLineEdit*>("txtOld");
        auto* newBox = dialog.findChild<QLineEdit*>("txtPWD");
        // Neither box shows what is typed.
        [&] { QCOMPARE(oldBox->echoMode(), QLineEdit::Password); }();
        [&] { QCOMPARE(newBox->echoMode(), QLineEdit::Password); }();
        oldBox->setText(oldText);
        newBox->setText(newText);
        click(&dialog, "cmdOK");
        return dialog.result() == QDialog::Accepted;
    };

    // No password yet: the old one must be left empty.
    QVERIFY(!setPassword("anything", "Grill"));
    QCOMPARE(prompter.texts(), QStringList{"The old password is incorrect. Please enter the "
                                           "correct password to continue."});
    // The refused attempt stored nothing.
    QVERIFY(!AdminPassword::isSet(book.settings));
    QVERIFY(setPassword({}, "Grill"));
    QVERIFY(AdminPassword::check(book.settings, "Grill"));

    prompter.clear();
    const QString before = storedText(book);
    // An old password in the wrong case is refused with one message, and the stored hash stays
    // unchanged.
    QVERIFY(!setPassword("grill", "Oven"));
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(storedText(book), before);

    QVERIFY(setPassword("Grill", "Oven"));
    QVERIFY(AdminPassword::check(book.settings, "Oven"));
    QVERIFY(!AdminPassword::check(book.settings, "Grill"));

    // Cancel changes nothing.
    {
        frmAdminPassword dialog(book.settings);
        dialog.findChild<QLineEdit*>("txtOld")->setText("Oven");
        dialog.findChild<QLineEdit*>("txtPWD")->setText({});
        click(&dialog, "cmdCancel");
    }
    QVERIFY(AdminPassword::isSet(book.settings));

    // An empty new password switches the gate off.
    QVERIFY(setPassword("Oven", {}));
    QVERIFY(!AdminPassword::isSet(book.settings));
    prompter.clear();
    // With the password removed, the gate opens with no prompt, just as when none was ever set.
    QVERIFY(frmAdminPromptPassword::passGate(book.settings, nullptr));
    QVERIFY(prompter.shown().isEmpty());
}

QTEST_MAIN(tst_admin_password)
#include "tst_admin_password.moc"
