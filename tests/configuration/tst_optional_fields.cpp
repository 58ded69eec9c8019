/*
 * Checks the table of eleven optional field groups and the dialog that turns each group on or off.
 * Each Field links a group to the key its choice is stored under, a check box name, a caption and
 * a list of controls. isShown and setShown read and write that key in the Restaurant store's
 * Config section as the text True or False. The dialog tests check the ticks shown on opening, the
 * two-column layout, and that OK writes every key while Cancel writes none.
 */
#include "configuration/OptionalFields.h"
#include "configuration/frmConfigOptionalFields.h"
#include "support/TestBook.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSet>
#include <QtTest>

using namespace mesalto;

class tst_optional_fields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listHasElevenDistinctGroupsInStoringOrder();
    void freshInstallHidesEveryGroup();
    void choiceIsStoredUnderItsKey();
    void dialogShowsStoredChoicesInTwoColumns();
    void okStoresAllElevenAndCancelNothing();
};

void tst_optional_fields::listHasElevenDistinctGroupsInStoringOrder() {
    // Keys are collected in list order. The set of check box names counts only distinct names, so
    // a size of 11 proves none repeat.
    QStringList keys;
    QSet<QString> boxes;
    for (const OptionalFields::Field& f : OptionalFields::fields()) {
        keys << f.key;
        boxes.insert(f.checkBox);
        // Looking a field up by its group must return the same entry as the list.
        QCOMPARE(OptionalFields::field(f.group).key, f.key);
        QVERIFY(!f.controls.isEmpty());
    }
    QCOMPARE(keys, (QStringList{"ShowSpecialOccassions", "ShowMealPlan", "ShowTakenBy", "ShowPrice",
                                "ShowRoomNo", "ShowAccountNo", "ShowCustomerType", "ShowConfirmed",
                                "ShowAdults", "ShowResNotes", "ShowCreditCard"}));
    QCOMPARE(boxes.size(), 11);
}

void tst_optional_fields::freshInstallHidesEveryGroup() {
    test::TestBook book;
    for (const OptionalFields::Field& f : OptionalFields::fields())
        QVERIFY2(!OptionalFields::isShown(book.settings, f.group), qPrintable(f.key));
}

void tst_optional_fields::choiceIsStoredUnderItsKey() {
    test::TestBook book;
    OptionalFields::setShown(book.settings, OptionalFields::Price, true);
    QCOMPARE(book.settings.readText(StoredSettings::Restaurant, "Config", "ShowPrice", {}),
             QStringLiteral("True"));
    QVERIFY(OptionalFields::isShown(book.settings, OptionalFields::Price));
    QVERIFY(!OptionalFields::isShown(book.settings, OptionalFields::MealPlan));
    OptionalFields::setShown(book.settings, OptionalFields::Price, false);
    QCOMPARE(book.settings.readText(StoredSettings::Restaurant, "Config", "ShowPrice", {}),
             QStringLiteral("False"));
}

void tst_optional_fields::dialogShowsStoredChoicesInTwoColumns() {
    test::TestBook book;
    // Only the credit card group is set before opening, so it must be the only ticked box.
    OptionalFields::setShown(book.settings, OptionalFields::CreditCard, true);
    frmConfigOptionalFields dialog(book.settings);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Configure Optional Fields"));
    QStringList ticked;
    for (const OptionalFields::Field& f : OptionalFields::fields()) {
        auto* box = dialog.findChild<QCheckBox*>(f.checkBox);
        QVERIFY2(box, qPrintable(f.checkBox));
        QCOMPARE(box->text(), f.caption);
        if (box->isChecked())
            ticked << f.checkBox;
    }
    QCOMPARE(ticked, QStringList{"chkCreditCard"});

    // adjustSize lays the dialog out before the positions are read. SpecOcc and CustomerType share
    // the left column, Confirmed and CreditCard the right, and Confirmed sits on the same row as
    // SpecOcc.
    dialog.adjustSize();
    const int left = dialog.findChild<QCheckBox*>("chkSpecOcc")->x();
    const int right = dialog.findChild<QCheckBox*>("chkConfirmed")->x();
    QVERIFY(right > left);
    QCOMPARE(dialog.findChild<QCheckBox*>("chkCustomerType")->x(), left);
    QCOMPARE(dialog.findChild<QCheckBox*>("chkCreditCard")->x(), right);
    QCOMPARE(dialog.findChild<QCheckBox*>("chkConfirmed")->y(),
             dialog.findChild<QCheckBox*>("chkSpecOcc")->y());
}

void tst_optional_fields::okStoresAllElevenAndCancelNothing() {
    test::TestBook book;
    {
        // The scope destroys the cancelled dialog before the second one opens on the same
        // settings.
        frmConfigOptionalFields dialog(book.settings);
        dialog.findChild<QCheckBox*>("chkMealPlan")->setChecked(true);
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        QVERIFY(!OptionalFields::isShown(book.settings, OptionalFields::MealPlan));
        // Cancel writes nothing; the key is still absent, so readText returns the fallback "none".
        QCOMPARE(
            book.settings.readText(StoredSettings::Restaurant, "Config", "ShowMealPlan", "none"),
            QStringLiteral("none"));
    }
    frmConfigOptionalFields dialog(book.settings);
    dialog.findChild<QCheckBox*>("chkMealPlan")->setChecked(true);
    // chkNoAdults is the box for the Adults group.
    dialog.findChild<QCheckBox*>("chkNoAdults")->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK writes every key, False for the unticked ones, not only the two that changed.
    for (const OptionalFields::Field& f : OptionalFields::fields()) {
        const bool shown = f.group == OptionalFields::MealPlan || f.group == OptionalFields::Adults;
        QCOMPARE(book.settings.readText(StoredSettings::Restaurant, "Config", f.key, "none"),
                 shown ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

QTEST_MAIN(tst_optional_fields)
#include "tst_optional_fields.moc"
