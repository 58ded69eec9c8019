// The customer search and the customer list's orders as the core runs them, on whichever
// store the run chose (a file, or the server with MESALTO_TEST_STORE=server): the two stores
// find and order the same customers.
#include "customers/CustomerList.h"
#include "customers/CustomerSearch.h"
#include "support/TestBook.h"

#include <QSqlQuery>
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
    void slicesReadOneAfterAnotherGiveTheWholeOrder();
    void slicesAreReadInTheOrdersIndex();
};

namespace {
// Ids of the customers added below, in order from 2 (1 is the placeholder).
const QStringList Firsts{QStringLiteral("Émile"), QStringLiteral("Seán"), QStringLiteral("Jo"),
                         QStringLiteral("Ann"),   QStringLiteral("50%"),  QStringLiteral("Al_x")};
const QStringList Lasts{QStringLiteral("Zola"),     QStringLiteral("O\u2019Brien"),
                        QStringLiteral("Smith"),    QStringLiteral("Müller"),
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
    QCOMPARE(CustomerList(book.db).orderedIds(CustomerList::Order::Address), (Ids{none, a, c, b}));
}

// The list read in parts, each after the end of the one before, is the list read at once,
// in every order and at every part size: across missing (null) and empty values, names and
// addresses equal but for case or accents, and equal values that only the id orders.
void tst_customer_queries::slicesReadOneAfterAnotherGiveTheWholeOrder() {
    TestBook book;
    const QVariant none(QMetaType::fromType<QString>());
    struct Person {
        QVariant first, last, address, postcode, phone;
    };
    const std::vector<Person> people{
        {QStringLiteral("Ann"), QStringLiteral("Smith"), QStringLiteral("1 Bay St"), none,
         QStringLiteral("555 1")},
        {none, QStringLiteral("smith"), QStringLiteral("1 bay st"), QStringLiteral("b2"), none},
        {QStringLiteral("Émile"), none, none, QStringLiteral("B2"), QStringLiteral("555 1")},
        {none, none, QString(), QString(), QString()},
        {QStringLiteral("emile"), none, QStringLiteral("Acacia"), none, QStringLiteral("555 0")},
        {QString(), QStringLiteral("Zola"), none, QStringLiteral("a1"), none},
        {QStringLiteral("Ann"), QStringLiteral("SMITH"), QStringLiteral("1 Bay St"),
         QStringLiteral("b2"), QStringLiteral("555 1")},
        {none, none, none, none, none},
        {QStringLiteral("Bob"), QString(), QStringLiteral("zed"), QString(), QString()},
    };
    for (const Person& p : people)
        book.db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName, Address1, "
                                      "PostCode, Phone) VALUES (?, ?, ?, ?, ?)"),
                       {p.first, p.last, p.address, p.postcode, p.phone});
    CustomerList list(book.db);
    for (const auto order : {CustomerList::Order::Name, CustomerList::Order::Address,
                             CustomerList::Order::Postcode, CustomerList::Order::Phone}) {
        const Ids whole = list.orderedIds(order);
        QCOMPARE(whole.size(), people.size());
        for (const int size : {1, 2, 3, 4}) {
            Ids joined;
            CustomerList::Position at;
            for (int part = 0; part < 20; ++part) {
                const CustomerList::Slice slice = list.orderedSlice(order, at, size);
                joined.insert(joined.end(), slice.ids.begin(), slice.ids.end());
                at = slice.end;
                if (slice.last)
                    break;
            }
            QVERIFY2(joined == whole, qPrintable(QStringLiteral("order %1, parts of %2")
                                                     .arg(static_cast<int>(order))
                                                     .arg(size)));
        }
        // All the rest at once.
        const CustomerList::Slice head = list.orderedSlice(order, {}, 3);
        QCOMPARE(list.orderedSlice(order, head.end, 0).ids, Ids(whole.begin() + 3, whole.end()));
    }
    // A part's last customer deleted before the next read: the list goes on after it.
    const CustomerList::Slice head = list.orderedSlice(CustomerList::Order::Name, {}, 4);
    book.db.change(QStringLiteral("DELETE FROM Customer WHERE ID = ?"), {head.end.id});
    const Ids whole = list.orderedIds(CustomerList::Order::Name);
    QCOMPARE(list.orderedSlice(CustomerList::Order::Name, head.end, 0).ids,
             Ids(whole.begin() + 3, whole.end()));
}

// The lines of a statement's plan. The server explains a statement prepared with its values
// as parameters, as the program runs it (EXPLAIN itself cannot be prepared).
QStringList planOf(Database& db, QString sql, const QVariantList& values) {
    QStringList plan;
    if (!db.isServer()) {
        QSqlQuery rows = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
        while (rows.next())
            plan << rows.value(3).toString();
        return plan;
    }
    QStringList literals;
    for (qsizetype i = 0, n = 1; i < sql.size(); ++i) {
        if (sql.at(i) == u'?') {
            const QString parameter = u'$' + QString::number(n++);
            sql.replace(i, 1, parameter);
            i += parameter.size() - 1;
        }
    }
    for (const QVariant& value : values)
        literals << (value.isNull() ? QStringLiteral("NULL")
                     : value.typeId() == QMetaType::QString
                         ? u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\''
                         : value.toString());
    db.exec(QStringLiteral("PREPARE slice AS ") + sql);
    QSqlQuery rows = db.exec(QStringLiteral("EXPLAIN EXECUTE slice(%1)")
                                 .arg(literals.join(QStringLiteral(", "))));
    while (rows.next())
        plan << rows.value(0).toString();
    db.exec(QStringLiteral("DEALLOCATE slice"));
    return plan;
}

// A part of the list is a walk in its order's index, not a sort of every customer: on a large
// book a sort is what made each screen cost a read of the whole customer file.
void tst_customer_queries::slicesAreReadInTheOrdersIndex() {
    TestBook book;
    for (int i = 0; i < 50; ++i)
        book.db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName, Address1, "
                                      "PostCode, Phone) VALUES (?, ?, ?, ?, ?)"),
                       {QStringLiteral("F%1").arg(i % 7), QStringLiteral("L%1").arg(i % 5),
                        QStringLiteral("%1 Bay St").arg(i), QStringLiteral("P%1").arg(i % 3),
                        QStringLiteral("555 %1").arg(i)});
    // A small table would be sorted by choice; the server is told sorting is dear, so that
    // it reads an index whenever one gives the order.
    if (book.db.isServer())
        book.db.exec(QStringLiteral("SET enable_sort = off"));
    CustomerList list(book.db);
    for (const auto order : {CustomerList::Order::Name, CustomerList::Order::Address,
                             CustomerList::Order::Postcode, CustomerList::Order::Phone}) {
        const CustomerList::Slice first = list.orderedSlice(order, {}, 10);
        for (const CustomerList::Position& after : {CustomerList::Position{}, first.end}) {
            const CustomerList::SliceStatement statement = list.sliceStatement(order, after, 10);
            const QStringList plan = planOf(book.db, statement.sql, statement.values);
            const QString text = plan.join(u'\n');
            QVERIFY2(!text.contains(QLatin1String("Sort")) &&
                         !text.contains(QLatin1String("TEMP B-TREE")),
                     qPrintable(statement.sql + u'\n' + text));
        }
    }
}

QTEST_GUILESS_MAIN(tst_customer_queries)
#include "tst_customer_queries.moc"
