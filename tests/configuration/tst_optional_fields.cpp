#include "configuration/OptionalFields.h"
#include "support/TestBook.h"

#include <QSet>
#include <QtTest>

using namespace mesalto;

class tst_optional_fields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listHasElevenDistinctGroupsInStoringOrder();
    void freshInstallHidesEveryGroup();
    void choiceIsStoredUnderItsKey();
};

void tst_optional_fields::listHasElevenDistinctGroupsInStoringOrder()
{
    QStringList keys;
    QSet<QString> boxes;
    for (const OptionalFields::Field& f : OptionalFields::fields()) {
        keys << f.key;
        boxes.insert(f.checkBox);
        QCOMPARE(OptionalFields::field(f.group).key, f.key);
        QVERIFY(!f.controls.isEmpty());
    }
    QCOMPARE(keys, (QStringList{"ShowSpecialOccassions", "ShowMealPlan", "ShowTakenBy",
                                "ShowPrice", "ShowRoomNo", "ShowAccountNo", "ShowCustomerType",
                                "ShowConfirmed", "ShowAdults", "ShowResNotes", "ShowCreditCard"}));
    QCOMPARE(boxes.size(), 11);
}

void tst_optional_fields::freshInstallHidesEveryGroup()
{
    test::TestBook book;
    for (const OptionalFields::Field& f : OptionalFields::fields())
        QVERIFY2(!OptionalFields::isShown(book.settings, f.group), qPrintable(f.key));
}

void tst_optional_fields::choiceIsStoredUnderItsKey()
{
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

QTEST_MAIN(tst_optional_fields)
#include "tst_optional_fields.moc"
