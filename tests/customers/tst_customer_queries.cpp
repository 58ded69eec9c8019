// The customer search and the customer list's orders as the core runs them, on whichever
// store the run chose (a file, or the server with MESALTO_TEST_STORE=server): the two stores
// find and order the same customers.
#include "customers/CustomerList.h"
#include "customers/CustomerSearch.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

using Ids = std::vector<qint64>;
Q_DECLARE_METATYPE(Ids)

class tst_customer_queries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void searchFindsTheSameOnEitherStore_data();
    void searchFindsTheSameOnEitherStore();
    void searchListsInIdOrderAfterRenames();
    void addressOrderIgnoresCaseWithEmptyFirst();
};

namespace {
// Ids of the customers added below, in order from 2 (1 is the placeholder).
const QStringList Firsts{QStringLiteral("Émile"), QStringLiteral("Seán"), QStringLiteral("Jo"),
                         QStringLiteral("Ann"),   QStringLiteral("50%"),  QStringLiteral("Al_x")};
const QStringList Lasts{QStringLiteral("Zola"),    QStringLiteral("O\u2019Brien"),
                        QStringLiteral("Smith"),   QStringLiteral("Müller"),
                        QStringLiteral("Discount"), QStringLiteral("Back\\slash")};
} // namespace

void tst_customer_queries::searchFindsTheSameOnEitherStore_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Ids>("found");
    QTest::newRow("accent ignored") << "emile" << Ids{2};
    QTest::newRow("case and accent, short") << "MÜ" << Ids{5};
    QTest::newRow("typed apostrophe finds the typographic one") << "o'bri" << Ids{3};
    QTest::newRow("apostrophe alone") << "'" << Ids{3};
    QTest::newRow("apostrophe where no name has one there") << "5'" << Ids{};
    QTest::newRow("one letter in either name") << "z" << Ids{2};
    QTest::newRow("two words: first, then last") << "Jo Smi" << Ids{4};
    QTest::newRow("percent is itself") << "0%" << Ids{6};
    QTest::newRow("percent alone, short") << "%" << Ids{6};
    QTest::newRow("underscore is itself") << "l_x" << Ids{7};
    QTest::newRow("underscore stands for no letter") << "A_n" << Ids{};
    QTest::newRow("backslash is itself") << "k\\s" << Ids{7};
    QTest::newRow("nobody") << "qqq" << Ids{};
}

void tst_customer_queries::searchFindsTheSameOnEitherStore() {
    QFETCH(QString, typed);
    QFETCH(Ids, found);
    TestBook book;
    for (qsizetype i = 0; i < Firsts.size(); ++i)
        QCOMPARE(book.addCustomer(Firsts.at(i), Lasts.at(i)), i + 2);
    QCOMPARE(CustomerSearch(book.db).DoSearch(typed), found);
}

// Renamed customers are stored anew (at the end of the server's table), yet the search
// still lists everyone found by id.
void tst_customer_queries::searchListsInIdOrderAfterRenames() {
    TestBook book;
    for (const char* last : {"Ash", "Birch", "Cedar", "Deal"})
        book.addCustomer(QStringLiteral("Ann"), QString::fromLatin1(last));
    book.db.change(QStringLiteral("UPDATE Customer SET LastName = 'Alder' WHERE ID IN (2, 3)"));
    QCOMPARE(CustomerSearch(book.db).DoSearch(QStringLiteral("a")), (Ids{2, 3, 4, 5}));
    QCOMPARE(CustomerSearch(book.db).DoSearch(QStringLiteral("alder")), (Ids{2, 3}));
}

void tst_customer_queries::addressOrderIgnoresCaseWithEmptyFirst() {
    TestBook book;
    const qint64 b = book.addCustomer(QStringLiteral("B"), QStringLiteral("B"));
    const qint64 a = book.addCustomer(QStringLiteral("A"), QStringLiteral("A"));
    const qint64 none = book.addCustomer(QStringLiteral("N"), QStringLiteral("N"));
    const qint64 c = book.addCustomer(QStringLiteral("C"), QStringLiteral("C"));
    const auto address = [&](qint64 id, const QVariant& value) {
        book.db.change(QStringLiteral("UPDATE Customer SET Address1 = ? WHERE ID = ?"),
                       {value, id});
    };
    address(b, QStringLiteral("beach Road"));
    address(a, QStringLiteral("Acacia Ave"));
    address(none, QVariant(QMetaType::fromType<QString>()));
    address(c, QStringLiteral("Bay street"));
    QCOMPARE(CustomerList(book.db).orderedIds(CustomerList::Order::Address),
             (Ids{none, a, c, b}));
}

QTEST_GUILESS_MAIN(tst_customer_queries)
#include "tst_customer_queries.moc"
