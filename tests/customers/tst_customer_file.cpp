/*
 * Tests the customer file: CustomerList grid rows, sort orders, row selection, delete checks and
 * cascading deletes, and CustomerProfile record round trips, defaults and lookup lists. Each test
 * runs against a fresh TestBook. Local helpers insert raw Customer rows, so a test can choose NULL
 * or empty text for each column, and count rows matching a WHERE clause. deletionIsAllOrNothing
 * installs a failing trigger written in PostgreSQL or SQLite syntax, depending on db.isServer().
 */
#include "customers/CustomerList.h"
#include "customers/CustomerProfile.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// Inserts with direct SQL so a test can pass QVariant() for NULL or an empty QString for empty
// text, column by column. Address and phone columns left out default to empty text, not NULL.
// Returns the ID that db.insert reports.
qint64 addCustomer(Database& db, const QVariant& salutation, const QVariant& first,
                   const QVariant& last, const QVariant& address1 = QString(),
                   const QVariant& address2 = QString(), const QVariant& postcode = QString(),
                   const QVariant& phone = QString()) {
    return db.insert(
        QStringLiteral("INSERT INTO Customer (Salutation, FirstName, LastName, "
                       "Address1, Address2, PostCode, Phone) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {salutation, first, last, address1, address2, postcode, phone});
}

// Converts to QList so the result can be compared with a QList literal in QCOMPARE.
QList<qint64> ids(const std::vector<qint64>& list) {
    return QList<qint64>(list.begin(), list.end());
}

// Builds the statement by concatenation and binds values to its placeholders. For example,
// count(db, "Customer", "ID = ?", {5}) runs SELECT count(*) FROM Customer WHERE ID = ? with 5
// bound.
int count(Database& db, const QString& table, const QString& where, const QVariantList& values) {
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + where,
                values)
        .toInt();
}

// Fills every field with non-empty text, including an ampersand, apostrophes, a semicolon and a
// newline, so a round trip shows each one stored unchanged. Referral and type IDs are both 2.
CustomerRecord fullRecord(const QString& lastName) {
    CustomerRecord r;
    r.salutation = QStringLiteral("Mr & Mrs");
    r.firstName = QStringLiteral("Seamus");
    r.lastName = lastName;
    r.businessName = QStringLiteral("O'Brien's Bar");
    r.address1 = QStringLiteral("1 High St");
    r.address2 = QStringLiteral("Flat 2");
    r.city = QStringLiteral("Cork");
    r.state = QStringLiteral("Munster");
    r.country = QStringLiteral("Ireland");
    r.postCode = QStringLiteral("T12");
    r.phone = QStringLiteral("021 555");
    r.mobile = QStringLiteral("087 555");
    r.fax = QStringLiteral("021 556");
    r.email = QStringLiteral("seamus@example.org");
    r.preferences = QStringLiteral("Window seat;\nno 'nuts'");
    r.roomNo = QStringLiteral("12");
    r.accountNo = QStringLiteral("AC-9");
    r.ccName = QStringLiteral("S O'Brien");
    r.ccNumber = QStringLiteral("4111 1111 1111 1111");
    r.ccExpiry = QStringLiteral("12/29");
    r.ccType = QStringLiteral("Visa");
    r.referralId = 2;
    r.customerTypeId = 2;
    return r;
}

} // namespace

class tst_customer_file : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyFileListsAndCountsNothing() {
        TestBook book;
        CustomerList list(book.db);
        QCOMPARE(list.totalCustomers(), 0);
        QVERIFY(list.orderedIds(CustomerList::Order::Name).empty());
        // With no IDs, there is no row to select and the result is 0.
        QCOMPARE(CustomerList::rowToSelect({}, 1, 0), 0);
    }

    // The four cells are name, address, postcode and phone. The name joins salutation, first and
    // last with single spaces and skips NULL or empty parts, as in "Mr John Adams", "Jane Brown"
    // and "Clark". Address2 is appended after ", " only when it is non-empty. NULL columns show as
    // empty text.
    void rowsShowNameAndAddressForms() {
        TestBook book;
        const qint64 both =
            addCustomer(book.db, "Mr", "John", "Adams", "1 High St", "Flat 2", "AB1", "555 1");
        const qint64 emptySecond =
            addCustomer(book.db, QVariant(), "Jane", "Brown", "2 Low Rd", "");
        const qint64 nullSecond = addCustomer(book.db, "", QVariant(), "Clark", QVariant(),
                                              QVariant(), QVariant(), QVariant());
        CustomerList list(book.db);
        QCOMPARE(list.totalCustomers(), 3);
        const std::vector<qint64> listed = list.orderedIds(CustomerList::Order::Name);
        QCOMPARE(ids(listed), (QList<qint64>{both, emptySecond, nullSecond}));
        const std::vector<CustomerGridRow> rows = list.rowsFor(listed);
        QCOMPARE(rows[0].cells,
                 (std::array<QString, 4>{"Mr John Adams", "1 High St, Flat 2", "AB1", "555 1"}));
        QCOMPARE(rows[1].cells, (std::array<QString, 4>{"Jane Brown", "2 Low Rd", "", ""}));
        QCOMPARE(rows[2].cells, (std::array<QString, 4>{"Clark", "", "", ""}));
        // A customer deleted meanwhile leaves an empty row, not a shifted list.
        const std::vector<CustomerGridRow> gone = list.rowsFor({both, 9999, nullSecond});
        QCOMPARE(gone[1].id, qint64(9999));
        QCOMPARE(gone[1].cells[0], QString());
        QCOMPARE(gone[2].id, nullSecond);
    }

    // Name order is by last name, then first name, ignoring case: Cole, de Vries, Evans Adam,
    // Evans Bea. In Postcode order, "aa1" precedes "MM1", which a case-sensitive order would
    // reverse. d has NULL address, postcode and phone, and it comes first in each of those orders.
    void ordersAscendingWithoutRegardToCase() {
        TestBook book;
        const qint64 a = addCustomer(book.db, "", "Zoe", "de Vries", "9 Elm", "", "ZZ1", "300");
        const qint64 b = addCustomer(book.db, "", "Adam", "Evans", "1 Ash", "", "aa1", "200");
        const qint64 c = addCustomer(book.db, "", "Bea", "Evans", "5 birch", "", "MM1", "100");
        const qint64 d =
            addCustomer(book.db, "", "Al", "Cole", QVariant(), "", QVariant(), QVariant());
        CustomerList list(book.db);
        QCOMPARE(ids(list.orderedIds(CustomerList::Order::Name)), (QList<qint64>{d, a, b, c}));
        // Nulls first, as the book has always sorted them.
        QCOMPARE(ids(list.orderedIds(CustomerList::Order::Address)), (QList<qint64>{d, b, c, a}));
        QCOMPARE(ids(list.orderedIds(CustomerList::Order::Postcode)), (QList<qint64>{d, b, c, a}));
        QCOMPARE(ids(list.orderedIds(CustomerList::Order::Phone)), (QList<qint64>{d, c, b, a}));
    }

    // Accents and case are ignored throughout. "Ångström" sorts as A, before the Evans group.
    // "évans", "EVANS" and "Evans" tie, so first names decide: Adam, Bea, Émile. "Zola" comes
    // last.
    void nameOrderIgnoresCaseAndAccentsOfEveryLetter() {
        TestBook book;
        const qint64 bea = addCustomer(book.db, "", "Bea", "Evans");
        const qint64 emile = addCustomer(book.db, "", "Émile", "évans");
        const qint64 adam = addCustomer(book.db, "", "Adam", "EVANS");
        const qint64 zoe = addCustomer(book.db, "", "Zoë", "Ångström");
        const qint64 zola = addCustomer(book.db, "", "émile", "Zola");
        QCOMPARE(ids(CustomerList(book.db).orderedIds(CustomerList::Order::Name)),
                 (QList<qint64>{zoe, adam, bea, emile, zola}));
    }

    // Grid rows are numbered from 1 for IDs {10, 20, 30}. A known customer's row wins, so 30 gives
    // 3 whatever row was asked for. Otherwise the asked row is kept, but clamped into 1..3, so 7
    // becomes 3 and 0 becomes 1.
    void rowToSelect_data() {
        QTest::addColumn<int>("selectRow");
        QTest::addColumn<qint64>("customer");
        QTest::addColumn<int>("expected");
        QTest::newRow("the customer's row wins") << 1 << qint64(30) << 3;
        QTest::newRow("unknown customer keeps the row") << 2 << qint64(99) << 2;
        QTest::newRow("row past the end becomes the last") << 7 << qint64(0) << 3;
        QTest::newRow("header row becomes the first") << 0 << qint64(0) << 1;
    }
    void rowToSelect() {
        QFETCH(int, selectRow);
        QFETCH(qint64, customer);
        QFETCH(int, expected);
        QCOMPARE(CustomerList::rowToSelect({10, 20, 30}, selectRow, customer), expected);
    }

    // Statuses follow the table tests: 2 booked, 5 cancelled, 6 departed. Any reservation dated
    // today or later refuses deletion, even a cancelled one 30 days ahead. Only past reservations
    // ask for confirmation, and none at all allows deletion. deleteCustomer removes the customer,
    // their reservations and those reservations' table links.
    void deletionRules() {
        TestBook book;
        const QDate today(2024, 3, 7);
        const qint64 venue = 1;
        const qint64 table = book.addTable(QStringLiteral("T1"), 4, venue);
        const qint64 todayGuest = book.addCustomer(QStringLiteral("Tia"), QStringLiteral("Today"));
        const qint64 cancelledAhead =
            book.addCustomer(QStringLiteral("Cal"), QStringLiteral("Ahead"));
        const qint64 pastGuest = book.addCustomer(QStringLiteral("Pat"), QStringLiteral("Past"));
        const qint64 newGuest = book.addCustomer(QStringLiteral("Nia"), QStringLiteral("New"));
        const qint64 other = book.addCustomer(QStringLiteral("Oto"), QStringLiteral("Other"));
        book.addReservation(QDateTime(today, QTime(0, 0)), 60, 2, venue, 2, todayGuest);
        book.addReservation(QDateTime(today.addDays(30), QTime(19, 0)), 60, 2, venue, 5,
                            cancelledAhead);
        const qint64 past1 = book.addReservation(QDateTime(today.addDays(-1), QTime(23, 30)), 60, 2,
                                                 venue, 6, pastGuest);
        const qint64 past2 = book.addReservation(QDateTime(today.addYears(-1), QTime(12, 0)), 60, 2,
                                                 venue, 5, pastGuest);
        book.assignTable(past1, table);
        book.assignTable(past2, table);
        const qint64 kept =
            book.addReservation(QDateTime(today.addDays(-1), QTime(19, 0)), 60, 2, venue, 6, other);
        book.assignTable(kept, table);

        CustomerList list(book.db);
        QCOMPARE(list.checkDelete(todayGuest, today), CustomerList::DeleteCheck::Refused);
        QCOMPARE(list.checkDelete(cancelledAhead, today), CustomerList::DeleteCheck::Refused);
        QCOMPARE(list.checkDelete(pastGuest, today), CustomerList::DeleteCheck::NeedsConfirmation);
        QCOMPARE(list.checkDelete(newGuest, today), CustomerList::DeleteCheck::Allowed);

        list.deleteCustomer(pastGuest);
        QCOMPARE(count(book.db, "Customer", "ID = ?", {pastGuest}), 0);
        QCOMPARE(count(book.db, "Reservation", "CustomerID = ?", {pastGuest}), 0);
        QCOMPARE(count(book.db, "ReservationTable", "ReservationID IN (?, ?)", {past1, past2}), 0);
        // Nobody else's rows go with it.
        QCOMPARE(count(book.db, "ReservationTable", "ReservationID = ?", {kept}), 1);
        QCOMPARE(count(book.db, "Reservation", "CustomerID = ?", {other}), 1);

        list.deleteCustomer(newGuest);
        QCOMPARE(count(book.db, "Customer", "ID = ?", {newGuest}), 0);
        // Only the two deleted customers leave the count.
        QCOMPARE(list.totalCustomers(), 3);

        list.deleteCustomer(1);
        QCOMPARE(count(book.db, "Customer", "ID = 1", {}), 1);
    }

    // A trigger makes the Customer delete fail, so deleteCustomer throws DbError. The guest's
    // reservation still being there shows that no part of the deletion is kept when one statement
    // fails.
    void deletionIsAllOrNothing() {
        TestBook book;
        const qint64 guest = book.addCustomer(QStringLiteral("Pat"), QStringLiteral("Past"));
        const qint64 reservation =
            book.addReservation(QDateTime(QDate(2020, 1, 1), QTime(19, 0)), 60, 2, 1, 6, guest);
        // The server database takes a plpgsql trigger function. The other branch uses SQLite's
        // RAISE(ABORT) inside the trigger body.
        if (book.db.isServer())
            book.db.runScript(QStringLiteral(
                "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                "$$ BEGIN RAISE EXCEPTION 'no'; END $$; "
                "CREATE TRIGGER refuse BEFORE DELETE ON Customer "
                "FOR EACH ROW EXECUTE FUNCTION refuse();"));
        else
            book.db.runScript(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Customer "
                                             "BEGIN SELECT RAISE(ABORT, 'no'); END;"));
        QVERIFY_THROWS_EXCEPTION(DbError, CustomerList(book.db).deleteCustomer(guest));
        QCOMPARE(count(book.db, "Reservation", "ID = ?", {reservation}), 1);
    }

    // Loading after insert and after update must return a record equal to the one written,
    // including an accented first name and a hyphenated last name with two apostrophes. An unknown
    // ID loads as no value.
    void profileRoundTrips() {
        TestBook book;
        CustomerProfile profile(book.db);
        const CustomerRecord record = fullRecord(QStringLiteral("O'Brien"));
        const qint64 id = profile.insert(record);
        QCOMPARE(profile.load(id), std::optional<CustomerRecord>(record));

        CustomerRecord changed = fullRecord(QStringLiteral("O'Brien-O'Neil"));
        changed.firstName = QStringLiteral("Séamus");
        changed.referralId = 5;
        changed.customerTypeId = 4;
        profile.update(id, changed);
        QCOMPARE(profile.load(id), std::optional<CustomerRecord>(changed));
        QVERIFY(!profile.load(9999).has_value());
    }

    // An empty record stores every text column as empty text, not NULL. These are columns 0 to 20
    // in SELECT order. ReferralID and CustomerTypeID, columns 21 and 22, take the profile
    // defaults. When those two columns are NULL, load reports -1 for each.
    void emptyProfileStoresEmptyTextAndDefaults() {
        TestBook book;
        CustomerProfile profile(book.db);
        const qint64 id = profile.insert(CustomerRecord{});
        QSqlQuery row = book.db.exec(
            QStringLiteral("SELECT FirstName, LastName, Address1, Address2, City, State, PostCode, "
                           "Country, Phone, Email, BusinessName, Mobile, Fax, RoomNo, AccountNo, "
                           "Salutation, CCName, CCNumber, CCExpiry, CCType, Preferences, "
                           "ReferralID, CustomerTypeID FROM Customer WHERE ID = ?"),
            {id});
        QVERIFY(row.next());
        for (int column = 0; column < 21; ++column) {
            QVERIFY2(!row.value(column).isNull(), qPrintable(QString::number(column)));
            QCOMPARE(row.value(column).toString(), QString());
        }
        QCOMPARE(row.value(21).toLongLong(), CustomerProfile::DefaultReferral);
        QCOMPARE(row.value(22).toLongLong(), CustomerProfile::DefaultCustomerType);

        // A null referral or type reads as no choice.
        book.db.change(
            QStringLiteral(
                "UPDATE Customer SET ReferralID = NULL, CustomerTypeID = NULL WHERE ID = ?"),
            {id});
        QCOMPARE(profile.load(id)->referralId, qint64(-1));
        QCOMPARE(profile.load(id)->customerTypeId, qint64(-1));
    }

    // Referrals come back ordered by name, not by ID: "None" sits at index 4 but has ID 3. There
    // are four customer types, the first named "Regular" and the last with ID 4.
    void lookupLists() {
        TestBook book;
        CustomerProfile profile(book.db);
        const QList<LookupEntry> referrals = profile.referrals();
        QStringList names;
        for (const LookupEntry& entry : referrals)
            names << entry.name;
        QCOMPARE(names, (QStringList{"Advertisement", "Friend", "Hotel Guest", "Internet", "None",
                                     "Walk Past"}));
        QCOMPARE(referrals[4].id, qint64(3));
        const QList<LookupEntry> types = profile.customerTypes();
        QCOMPARE(types.size(), 4);
        QCOMPARE(types[0].name, QStringLiteral("Regular"));
        QCOMPARE(types[3].id, qint64(4));
    }
};

QTEST_MAIN(tst_customer_file)
#include "tst_customer_file.moc"
