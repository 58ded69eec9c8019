/*
 * Drives the referral and special occasion configuration dialogs against a TestBook. A
 * ScriptedPrompter is given answers in advance and records every prompt the dialogs show, with its
 * kind, title and text. Widgets are found by object name and driven with click, selectText and
 * typed keys. ModalDriver queues a handler that runs on the next frmAddReferral opened from a
 * button. The tests check what each dialog refuses, in which order it asks, and afterwards count
 * the affected database rows with SQL.
 */
#include "configuration/Lookups.h"
#include "configuration/ModalDriver.h"
#include "configuration/frmAddReferral.h"
#include "configuration/frmConfigReferrals.h"
#include "configuration/frmConfigSpecOcc.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"

#include <QLineEdit>
#include <QListWidget>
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

class tst_lookups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultReferralRefusedBeforeAnyQuestion();
    void referralInUseRefusedAfterTheQuestion();
    void unusedReferralRemovedAfterYes();
    void referralDetailsAddAndRename();
    void occasionsListAddAndRefusals();
    void occasionInUseIsKept_data();
    void occasionInUseIsKept();
    void enterAddsWhileTypingAName();
};

void tst_lookups::defaultReferralRefusedBeforeAnyQuestion() {
    TestBook book;
    // Renamed and moved: still the default by its id.
    book.db.change("UPDATE Referral SET Name = 'Zzz nobody' WHERE ID = 3");
    // Yes is queued so the test can show the default-referral refusal comes before any question
    // would use it.
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Yes);
    frmConfigReferrals dialog(book.db);
    auto* list = dialog.findChild<QListWidget*>("lst");
    // The renamed row stays third, so the list is not sorted by name.
    QCOMPARE(texts(list), (QStringList{"Advertisement", "Friend", "Zzz nobody", "Hotel Guest",
                                       "Internet", "Walk Past"}));
    QCOMPARE(list->currentRow(), 0);
    selectText(list, "Zzz nobody");
    // Only one prompt appears, an error, and the row with id 3 remains. The queued Yes is never
    // asked for.
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QCOMPARE(prompter.lastText(),
             QStringLiteral("This Referral can not be deleted as it is the default Referral."));
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Referral WHERE ID = 3"), 1);

    // With nothing selected, Remove and Edit each show their own message, in the order clicked.
    prompter.clear();
    list->clearSelection();
    click(&dialog, "cmdRemove");
    click(&dialog, "cmdEdit");
    QCOMPARE(prompter.texts(),
             (QStringList{Lookups::ReferralNothingToRemove, Lookups::ReferralNothingToEdit}));
}

// The customer is given referral 2, which the test removes under the name Friend.
void tst_lookups::referralInUseRefusedAfterTheQuestion() {
    TestBook book;
    const qint64 customer = book.addCustomer("Ada", "Lovelace");
    book.db.change("UPDATE Customer SET ReferralID = 2 WHERE ID = ?", {customer});
    ScriptedPrompter prompter;
    frmConfigReferrals dialog(book.db);
    auto* list = dialog.findChild<QListWidget*>("lst");

    // Without Yes the use is never looked at.
    prompter.answer(Prompter::No);
    // Answering No stops after the confirmation, so the in-use message never appears.
    selectText(list, "Friend");
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.texts(), QStringList{Lookups::ReferralConfirmRemove});

    prompter.clear();
    prompter.answer(Prompter::Yes);
    selectText(list, "Friend");
    click(&dialog, "cmdRemove");
    // With Yes, the in-use check follows the question, refuses the removal and leaves row 2 in
    // place.
    QCOMPARE(prompter.texts(),
             (QStringList{"Are you sure you want to delete this Referral?",
                          "This Referral can not be deleted as it is in use by a customer."}));
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::QuestionWithCancel);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Referral WHERE ID = 2"), 1);
}

void tst_lookups::unusedReferralRemovedAfterYes() {
    TestBook book;
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Yes);
    frmConfigReferrals dialog(book.db);
    auto* list = dialog.findChild<QListWidget*>("lst");
    selectText(list, "Internet");
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.texts(), QStringList{Lookups::ReferralConfirmRemove});
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Referral WHERE Name = 'Internet'"), 0);
    QVERIFY(!texts(list).contains("Internet"));
    // After a removal the current row goes back to the top.
    QCOMPARE(list->currentRow(), 0);
}

void tst_lookups::referralDetailsAddAndRename() {
    TestBook book;
    ScriptedPrompter prompter;
    frmConfigReferrals dialog(book.db);
    // The dialog is shown so the details form can open over it as a modal child, which ModalDriver
    // answers.
    dialog.show();
    auto* list = dialog.findChild<QListWidget*>("lst");
    ModalDriver driver;
    driver.then<frmAddReferral>([](frmAddReferral* details) {
        QCOMPARE(details->windowTitle(), QStringLiteral("Referral Details"));
        // OK with an empty name is refused with ReferralNoName and the form stays open. Once a
        // name is typed, OK closes it and the new referral joins the end of the list.
        click(details, "cmdOK");
        QVERIFY(details->isVisible());
        details->findChild<QLineEdit*>("txtName")->setText("Radio");
        click(details, "cmdOK");
    });
    click(&dialog, "cmdAdd");
    // Zero pending handlers means the queued handler really ran.
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(prompter.texts(), QStringList{Lookups::ReferralNoName});
    QCOMPARE(texts(list).last(), QStringLiteral("Radio"));

    driver.then<frmAddReferral>([](frmAddReferral* details) {
        auto* name = details->findChild<QLineEdit*>("txtName");
        // Edit opens the form with the current name already selected. The new name contains
        // apostrophes, so the check binds it as a parameter.
        QCOMPARE(name->selectedText(), QStringLiteral("Radio"));
        name->setText("O'Neill's regulars");
        click(details, "cmdOK");
    });
    selectText(list, "Radio");
    click(&dialog, "cmdEdit");
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Referral WHERE Name = ?",
                   {QStringLiteral("O'Neill's regulars")}),
             1);

    // Cancel after typing stores nothing. The count stays at the six starting referrals plus
    // Radio, now renamed: 7.
    driver.then<frmAddReferral>([](frmAddReferral* details) {
        details->findChild<QLineEdit*>("txtName")->setText("Never");
        click(details, "cmdCancel");
    });
    click(&dialog, "cmdAdd");
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM Referral"), 7);

    prompter.clear();
    // Opening details for id 99, which has no row, prompts "Record not found." as a plain message
    // at construction.
    frmAddReferral missing(book.db, 99);
    QCOMPARE(prompter.texts(), QStringList{"Record not found."});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Plain);
}

// The occasions dialog opens with nothing selected. Remove with no selection and Add with an empty
// name each prompt. A successful Add appends the name, selects it and clears the name box.
void tst_lookups::occasionsListAddAndRefusals() {
    TestBook book;
    ScriptedPrompter prompter;
    frmConfigSpecOcc dialog(book.db);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Configure Special Occassions"));
    auto* list = dialog.findChild<QListWidget*>("lst");
    QCOMPARE(texts(list), (QStringList{"Birthday", "Anniversary", "Engagement", "Business Dinner",
                                       "Graduation"}));
    QVERIFY(list->selectedItems().isEmpty());

    click(&dialog, "cmdRemove");
    click(&dialog, "cmdAdd");
    QCOMPARE(prompter.texts(), (QStringList{"Please select a special occassion to remove.",
                                            "Please enter a special occassion to continue."}));

    prompter.clear();
    auto* name = dialog.findChild<QLineEdit*>("txtName");
    name->setText("Aardvark day");
    click(&dialog, "cmdAdd");
    QVERIFY(prompter.shown().isEmpty());
    QCOMPARE(texts(list).last(), QStringLiteral("Aardvark day"));
    QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("Aardvark day"));
    QCOMPARE(name->text(), QString());

    // Unused: removed at once, without a question.
    selectText(list, "Aardvark day");
    // An occasion no reservation uses is deleted with no prompt at all.
    click(&dialog, "cmdRemove");
    QVERIFY(prompter.shown().isEmpty());
    QVERIFY(!texts(list).contains("Aardvark day"));
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM SpecialOccassion WHERE Name = 'Aardvark day'"),
             0);
}

// The statuses used: 2 and 5, named booked and cancelled. A reservation with either still holds
// its occasion.
void tst_lookups::occasionInUseIsKept_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("booked") << 2;
    QTest::newRow("cancelled") << 5;
}

void tst_lookups::occasionInUseIsKept() {
    QFETCH(int, status);
    TestBook book;
    const qint64 reservation =
        book.addReservation(QDateTime(QDate(2023, 1, 1), QTime(19, 0)), 120, 2, 1, status);
    book.db.change("UPDATE Reservation SET SpecialOccassionID = 2 WHERE ID = ?", {reservation});
    ScriptedPrompter prompter;
    frmConfigSpecOcc dialog(book.db);
    selectText(dialog.findChild<QListWidget*>("lst"), "Birthday");
    // A single titled prompt, with no question first, refuses the removal, and the row with id 2
    // remains.
    click(&dialog, "cmdRemove");
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().title, QStringLiteral("Can not delete Special Occassion."));
    QCOMPARE(prompter.lastText(),
             QStringLiteral("This Special Occassion is used in reservations and so can not be "
                            "deleted. To delete this Special Occassion first delete all "
                            "reservations that use it."));
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM SpecialOccassion WHERE ID = 2"), 1);
}

// The dialog must be shown and active for focus and default buttons to take effect. While the name
// box has focus, Add is the default, so Return adds the name and the dialog stays open. Moving
// focus to the list makes Close the default instead.
void tst_lookups::enterAddsWhileTypingAName() {
    TestBook book;
    frmConfigSpecOcc dialog(book.db);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* name = dialog.findChild<QLineEdit*>("txtName");
    auto* add = dialog.findChild<QPushButton*>("cmdAdd");
    auto* close = dialog.findChild<QPushButton*>("cmdClose");
    name->setFocus();
    QVERIFY(add->isDefault() && !close->isDefault());
    QTest::keyClicks(name, "Retirement");
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QCOMPARE(count(book.db, "SELECT COUNT(*) FROM SpecialOccassion WHERE Name = 'Retirement'"), 1);

    dialog.findChild<QListWidget*>("lst")->setFocus();
    QVERIFY(close->isDefault() && !add->isDefault());
}

QTEST_MAIN(tst_lookups)
#include "tst_lookups.moc"
