/*
 * Checks CustomerSearch's word matching: case, accents, apostrophes, wildcard characters taken
 * literally, and blanks. It also checks that its trigram index follows every write, that an older
 * book is upgraded, and the cells and headings the search supplies. The frmCustomerSearch dialog
 * is tested for choosing a row, creating a customer, cancelling and filling a long list behind its
 * first screen. Tests use either a bare TestBook or the File fixture, whose byName hash maps short
 * keys to customer ids. Results are compared as id lists in the order returned. Many tests compare
 * the customer count before and after to show that a search or a cancel writes nothing.
 */
#include "customers/CustomerGridModel.h"
#include "customers/CustomerList.h"
#include "customers/CustomerProfile.h"
#include "customers/CustomerSearch.h"
#include "customers/frmCustomerSearch.h"
#include "support/TestBook.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// Ids of the customers listed, in the order shown.
QList<qint64> ids(const std::vector<qint64>& matches) {
    // Copies the ids in the same order, so QCOMPARE can print both lists on failure.
    return QList<qint64>(matches.begin(), matches.end());
}

QList<qint64> ids(const CustomerGridModel& model) {
    QList<qint64> result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.idAt(row);
    return result;
}

int customerCount(Database& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt();
}

// The trigram index holds exactly the folded names of its table (else the statement fails).
void checkSearchIndex(Database& db) {
    // An FTS5 command rather than data: the insert names the table itself as its column and adds
    // no row.
    db.exec(QStringLiteral("INSERT INTO CustomerSearchIndex (CustomerSearchIndex, rank) "
                           "VALUES ('integrity-check', 1)"));
}

} // namespace

class tst_customer_search : public QObject {
    Q_OBJECT

    // A small customer file; the placeholder is given a name that would match.
    struct File {
        // Deleted with the File, so each test gets a fresh database.
        TestBook book;
        QHash<QString, qint64> byName;
        File() {
            // Renaming ID 1 to John Smith means any search that listed it would fail, since no
            // expected list contains it.
            book.db.change(QStringLiteral(
                "UPDATE Customer SET FirstName = 'John', LastName = 'Smith' WHERE ID = 1"));
            // Each entry is key, first name, last name; they cover lower case, accents, a straight
            // and a typographic apostrophe (curly), an underscore and a percent sign.
            const std::initializer_list<std::array<const char*, 3>> customers{
                {"johnSmith", "John", "Smith"},   {"johnny", "Johnny", "Walker"},
                {"smithers", "Anna", "Smithers"}, {"mary", "Mary", "Jones"},
                {"oneil", "Peter", "O'Neil"},     {"lower", "sally", "smith"},
                {"emile", "Émile", "Ångström"},   {"muller", "Hans", "Müller"},
                {"underscore", "Jo_Ann", "Lee"},  {"percent", "Pat", "Club 100%"},
                {"curly", "Siobhán", "O’Brien"},
            };
            for (const auto& [key, first, last] : customers)
                byName.insert(QString::fromUtf8(key),
                              book.addCustomer(QString::fromUtf8(first), QString::fromUtf8(last)));
            // A nameless row with only a phone; the empty-text case shows it is not listed.
            book.db.insert(QStringLiteral(
                "INSERT INTO Customer (FirstName, LastName, Phone) VALUES (NULL, NULL, '555')"));
        }
    };

private Q_SLOTS:
    void searchFindsByWords_data() {
        QTest::addColumn<QString>("text");
        // Store order is insertion order, not alphabetical: "Smith" gives johnSmith, smithers,
        // lower rather than sorting smith beside Smith.
        QTest::addColumn<QStringList>("expected"); // names of the fixture, in store order
        QTest::newRow("one word, either name, any case")
            << "Smith" << QStringList{"johnSmith", "smithers", "lower"};
        // Each row matches if the first word is in the first name or the second word is in the
        // last name: johnny via "John", smithers and lower via "Smith".
        QTest::newRow("first word in first name or second in last name")
            << "John Smith" << QStringList{"johnSmith", "johnny", "smithers", "lower"};
        QTest::newRow("two short words")
            << "Jo Sm" << QStringList{"johnSmith", "johnny", "smithers", "lower", "underscore"};
        // Mary matches on her first name and johnny on Walker; Mary Jones is not excluded by the
        // second word.
        QTest::newRow("second word only in last names")
            << "Mary Walker" << QStringList{"johnny", "mary"};
        // Case and accents of any letter, on either side.
        for (const char* typed : {"émile", "ÉMILE", "emile", "Emile", "ångström", "ANGSTROM"})
            QTest::newRow(typed) << QString::fromUtf8(typed) << QStringList{"emile"};
        QTest::newRow("accented words") << "Emile Angstrom" << QStringList{"emile"};
        QTest::newRow("muller") << "muller" << QStringList{"muller"};
        QTest::newRow("two letters, accent typed") << "MÜ" << QStringList{"muller"};
        // Accents typed where none are stored are folded away, so "Pétér" finds Peter.
        QTest::newRow("accent typed, none stored") << "Pétér" << QStringList{"oneil"};
        QTest::newRow("apostrophe") << "o'neil" << QStringList{"oneil"};
        // The apostrophe is kept as a character, so "oneil" does not match O'Neil.
        QTest::newRow("apostrophe is not left out") << "oneil" << QStringList{};
        QTest::newRow("apostrophe as second word") << "Pete O'N" << QStringList{"oneil"};
        // A straight apostrophe typed finds the stored typographic one, and the reverse case
        // follows.
        QTest::newRow("typographic apostrophe stored") << "o'brien" << QStringList{"curly"};
        QTest::newRow("typographic apostrophe typed") << "O’Neil" << QStringList{"oneil"};
        QTest::newRow("percent is itself") << "%" << QStringList{"percent"};
        QTest::newRow("percent in a word") << "100%" << QStringList{"percent"};
        QTest::newRow("underscore is itself") << "_" << QStringList{"underscore"};
        // "_" and "%" match only themselves, so "j_hn" finds nothing.
        QTest::newRow("underscore is no wildcard") << "j_hn" << QStringList{};
        QTest::newRow("star is no prefix search") << "Smi*" << QStringList{};
        QTest::newRow("double quote is text") << "Jo\"hn Sm\"ith" << QStringList{};
        // Empty text lists all eleven named customers, and neither the placeholder nor the
        // nameless row.
        QTest::newRow("empty text lists every named customer")
            << "" << QStringList{"johnSmith", "johnny", "smithers",   "mary",    "oneil", "lower",
                                 "emile",     "muller", "underscore", "percent", "curly"};
        // A trailing blank adds no second word, so only Mary is found, not also every last name.
        QTest::newRow("trailing blank is not an empty second word")
            << "Mary " << QStringList{"mary"};
        QTest::newRow("leading blank") << "  Jones" << QStringList{"mary"};
        QTest::newRow("no match") << "Zebedee" << QStringList{};
        // Quotes, a semicolon and a comment marker are searched as text; the count check in
        // searchFindsByWords shows nothing was deleted.
        QTest::newRow("quote and semicolon stay text")
            << "x'); DELETE FROM Customer; --" << QStringList{};
    }
    // Builds the expected ids from byName, then checks that the search returns exactly them in
    // order and leaves the row count unchanged.
    void searchFindsByWords() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        File file;
        QList<qint64> wanted;
        for (const QString& name : expected)
            wanted << file.byName.value(name);
        const int before = customerCount(file.book.db);
        QCOMPARE(ids(CustomerSearch(file.book.db).DoSearch(text)), wanted);
        QCOMPARE(customerCount(file.book.db), before);
    }

    // Insert, update, a raw UPDATE and a delete must each be reflected in the next search, and the
    // integrity check must pass after each stage.
    void everyWriteOfANameIsFoundAtOnce() {
        TestBook book;
        CustomerSearch search(book.db);
        CustomerProfile profile(book.db);
        CustomerRecord record;
        record.firstName = QStringLiteral("Ann");
        record.lastName = QStringLiteral("Lee");
        const qint64 id = profile.insert(record);
        QCOMPARE(ids(search.DoSearch(QStringLiteral("lee"))), QList<qint64>{id});

        record.lastName = QStringLiteral("Lécuyer");
        profile.update(id, record);
        // After the rename the old last name is no longer found, so the index drops outdated
        // entries.
        QCOMPARE(ids(search.DoSearch(QStringLiteral("LECUYER"))), QList<qint64>{id});
        QVERIFY(search.DoSearch(QStringLiteral("lee")).empty());

        // Any other statement that writes a name, as the entry screen's panel does.
        book.db.change(QStringLiteral("UPDATE Customer SET FirstName = 'Zoë' WHERE ID = ?"), {id});
        // A raw UPDATE outside CustomerProfile still reaches the index; two letters, "zo", already
        // match.
        QCOMPARE(ids(search.DoSearch(QStringLiteral("zo"))), QList<qint64>{id});
        QCOMPARE(ids(search.DoSearch(QStringLiteral("zoe"))), QList<qint64>{id});
        QVERIFY(search.DoSearch(QStringLiteral("ann")).empty());
        checkSearchIndex(book.db);

        CustomerList(book.db).deleteCustomer(id);
        QVERIFY(search.DoSearch(QStringLiteral("zoe")).empty());
        // Once the only named customer is gone, empty text returns nothing.
        QVERIFY(search.DoSearch(QString()).empty());
        checkSearchIndex(book.db);
    }

    // Rebuilds a book the way the previous schema left it and checks that opening it upgrades it
    // to a searchable book.
    void bookOfThePreviousVersionIsUpgradedAndSearchable() {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/db.sqlite");
        qint64 emile = 0, muller = 0, nameless = 0;
        {
            // The book as the previous version left it: no folded names, and names sorted
            // case-blind through an index of their own.
            Database old;
            QVERIFY(old.create(path));
            // Drops the search triggers and tables, adds the case-blind index, and sets
            // user_version to 1 so the next open runs the upgrade.
            old.runScript(QStringLiteral("DROP TRIGGER customer_search_insert;\n"
                                         "DROP TRIGGER customer_search_update;\n"
                                         "DROP TRIGGER customer_search_delete;\n"
                                         "DROP TABLE CustomerSearchIndex;\n"
                                         "DROP TABLE CustomerSearchName;\n"
                                         "CREATE INDEX idx_customer_name_nocase ON Customer "
                                         "(LastName COLLATE NOCASE, FirstName COLLATE NOCASE);\n"
                                         "PRAGMA user_version = 1;\n"));
            emile = old.insert(QStringLiteral(
                "INSERT INTO Customer (FirstName, LastName) VALUES ('Émile', 'Ångström')"));
            muller = old.insert(QStringLiteral(
                "INSERT INTO Customer (FirstName, LastName) VALUES ('Hans', 'Müller')"));
            nameless = old.insert(
                QStringLiteral("INSERT INTO Customer (FirstName, LastName) VALUES (NULL, NULL)"));
        }
        // Opened twice; the first pass sets user_version back to 1, so the second open runs the
        // upgrade on an already upgraded file and must give the same results.
        for (int opening = 0; opening < 2; ++opening) {
            Database db;
            QVERIFY(db.open(path));
            // The upgrade must raise user_version to the current SchemaVersion and drop the old
            // case-blind index.
            QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
                     Database::SchemaVersion);
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                              "WHERE name = 'idx_customer_name_nocase'"))
                         .toInt(),
                     0);
            CustomerSearch search(db);
            QCOMPARE(ids(search.DoSearch(QStringLiteral("emile"))), QList<qint64>{emile});
            QCOMPARE(ids(search.DoSearch(QStringLiteral("mu"))), QList<qint64>{muller});
            // Empty text returns only the two named rows, not the nameless one.
            QCOMPARE(ids(search.DoSearch(QString())), (QList<qint64>{emile, muller}));
            // Name order puts the nameless row first, then Ångström before Müller.
            QCOMPARE(ids(CustomerList(db).orderedIds(CustomerList::Order::Name)),
                     (QList<qint64>{nameless, emile, muller}));
            checkSearchIndex(db);
            // Running the step a second time changes nothing.
            db.exec(QStringLiteral("PRAGMA user_version = 1"));
        }
    }

    // The name cell joins salutation, first and last with single spaces; a NULL salutation leaves
    // no leading blank, and absent fields give empty cells.
    void searchShowsTheCells() {
        TestBook book;
        const qint64 id = book.db.insert(QStringLiteral(
            "INSERT INTO Customer (Salutation, FirstName, LastName, Address1, PostCode, Phone) "
            "VALUES ('Mrs', 'Ada', 'Byron', '12 Hill Rd', 'N1 2AB', '020 555')"));
        const qint64 noSalutation = book.db.insert(QStringLiteral(
            "INSERT INTO Customer (Salutation, FirstName, LastName) VALUES (NULL, 'Ada', 'King')"));
        CustomerSearch search(book.db);
        const std::vector<qint64> found = search.DoSearch(QStringLiteral("Ada"));
        QCOMPARE(ids(found), (QList<qint64>{id, noSalutation}));
        // Rows come back in the order asked for.
        const std::vector<CustomerGridRow> rows = search.rowsFor({noSalutation, id});
        QCOMPARE(rows[0].id, noSalutation);
        QCOMPARE(rows[0].cells, (std::array<QString, 4>{"Ada King", "", "", ""}));
        QCOMPARE(rows[1].id, id);
        QCOMPARE(rows[1].cells,
                 (std::array<QString, 4>{"Mrs Ada Byron", "12 Hill Rd", "N1 2AB", "020 555"}));
    }

    // splitName cuts at the first blank: the first word becomes the first name and the rest, as
    // typed, the last name.
    void nameSplitForNewCustomer_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("three words") << "Mary Ann Smith"
                                     << "Mary"
                                     << "Ann Smith";
        QTest::newRow("one word") << "Smith"
                                  << "Smith"
                                  << "";
        QTest::newRow("apostrophe") << "Sean O'Neil"
                                    << "Sean"
                                    << "O'Neil";
        // With two blanks the last name keeps the second one as its leading character.
        QTest::newRow("rest kept as typed") << "Mary  Smith"
                                            << "Mary"
                                            << " Smith";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void nameSplitForNewCustomer() {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const NameParts parts = CustomerSearch::splitName(text);
        QCOMPARE(parts.firstName, first);
        QCOMPARE(parts.lastName, last);
    }

    // The heading counts the customer's reservations that are not cancelled, less the one just
    // attached.
    void returnedTimesHeadingCountsOtherLiveReservations() {
        TestBook book;
        const qint64 customer = book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Lee"));
        CustomerSearch search(book.db);
        const QDateTime start(QDate(2024, 3, 7), QTime(19, 0));
        // The reservation just attached.
        book.addReservation(start, 120, 2, 1, 4, customer);
        // One reservation, the one just attached, gives "New Customer".
        QCOMPARE(search.UpdateReturnedTimes(customer),
                 QStringLiteral("Customer Details - New Customer"));
        // A reservation with status 5 is left out, so the heading does not change.
        book.addReservation(start.addDays(-30), 120, 2, 1, 5, customer); // cancelled: not counted
        QCOMPARE(search.UpdateReturnedTimes(customer),
                 QStringLiteral("Customer Details - New Customer"));
        book.addReservation(start.addDays(-20), 120, 2, 1, 6, customer);
        QCOMPARE(search.UpdateReturnedTimes(customer),
                 QStringLiteral("Customer Details - 1 previous reservation"));
        // The count includes reservations after the attached one's date: three counted gives "2
        // previous reservations".
        book.addReservation(start.addDays(10), 120, 2, 1, 2, customer); // a future one counts too
        QCOMPARE(search.UpdateReturnedTimes(customer),
                 QStringLiteral("Customer Details - 2 previous reservations"));
        // returnedTimesHeading(-1) gives the "New Customer" heading.
        QCOMPARE(CustomerSearch::returnedTimesHeading(-1),
                 QStringLiteral("Customer Details - New Customer"));
    }

    // The dialog --------------------------------------------------------------------

    void dialogListsAtOnceAndOkTakesTheLastRow() {
        // The dialog searches on construction, before it is shown.
        File file;
        frmCustomerSearch dialog(file.book.db, QStringLiteral("John Smith"));
        QCOMPARE(ids(dialog.results()),
                 (QList<qint64>{file.byName.value("johnSmith"), file.byName.value("johnny"),
                                file.byName.value("smithers"), file.byName.value("lower")}));
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("g"));
        // The current row is the last result (zero-based 3, lower), and OK takes it.
        QCOMPARE(grid->currentIndex().row(), 3);
        QVERIFY(grid->selectionModel()->isRowSelected(3, {}));

        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.customerChosen());
        QVERIFY(!dialog.customerCreated());
        QCOMPARE(dialog.customerId(), file.byName.value("lower"));
    }

    // A search matching more customers than the first screen lists the last of them at once,
    // the last one current, and fills in the rest behind it in the same order; OK still takes
    // the last row. The slices chained from the end give the whole list, by either road (the
    // index from three letters, the names read for fewer).
    void longListIsShownFromItsEndAndFilledBehind() {
        // 250 customers match both "an" and "Anna"; Bob Stone matches neither.
        TestBook book;
        Transaction fill(book.db);
        for (int i = 0; i < 250; ++i)
            book.addCustomer(QStringLiteral("Anna%1").arg(i), i % 2 ? QStringLiteral("Lee")
                                                                    : QStringLiteral("Annan"));
        book.addCustomer(QStringLiteral("Bob"), QStringLiteral("Stone"));
        fill.commit();
        const CustomerSearch search(book.db);
        // Two letters read the names directly and four go through the index, so both roads must
        // give the same list.
        for (const QString& typed : {QStringLiteral("an"), QStringLiteral("Anna")}) {
            const std::vector<qint64> all = search.DoSearch(typed);
            QCOMPARE(all.size(), size_t(250));
            QList<qint64> chained;
            // below 0 starts at the end of the results. Each slice lists up to 64 ids backwards,
            // and the next slice starts below the last id taken. Prepending rebuilds forward
            // order: 250 ids come as 64, 64, 64 and 58, and the short slice ends the loop.
            for (qint64 below = 0;;) {
                const std::vector<qint64> slice = search.searchSlice(typed, below, 64);
                for (const qint64 id : slice)
                    chained.prepend(id);
                if (slice.size() < 64)
                    break;
                below = slice.back();
            }
            QCOMPARE(chained, ids(all));

            frmCustomerSearch dialog(book.db, typed);
            auto* grid = dialog.findChild<QTableView*>(QStringLiteral("g"));
            // Only FirstScreen rows are listed at first while the rest fill in behind them.
            QCOMPARE(dialog.results().rowCount(), frmCustomerSearch::FirstScreen);
            QVERIFY(dialog.filling());
            QCOMPARE(dialog.results().idAt(grid->currentIndex().row()), all.back());
            // QTRY_VERIFY keeps processing events until filling ends, so the rest of the list is
            // added during that wait.
            QTRY_VERIFY(!dialog.filling());
            QCOMPARE(ids(dialog.results()), ids(all));
            QCOMPARE(dialog.results().idAt(grid->currentIndex().row()), all.back());
            dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            QCOMPARE(dialog.customerId(), all.back());
        }
    }

    // A clicked row replaces the default last row as the one OK takes.
    void clickedRowIsTaken() {
        File file;
        frmCustomerSearch dialog(file.book.db, QStringLiteral("Smith"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
        QCOMPARE(QApplication::focusWidget(), box);
        QVERIFY(!box->hasSelectedText());
        // The box gets focus with the cursor after the five letters of "Smith" and no text
        // selected.
        QCOMPARE(box->cursorPosition(), 5);
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("g"));
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid->currentIndex().row(), 0);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(dialog.customerId(), file.byName.value("johnSmith"));
    }

    // Empty text lists nothing; each keystroke re-runs the search, and Return in the box acts as
    // OK.
    void listFollowsTypingAndEnterActsAsOk() {
        File file;
        frmCustomerSearch dialog(file.book.db, QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(dialog.results().rowCount(), 0); // nothing typed yet
        const int before = customerCount(file.book.db);
        // "O'" matches O'Neil and also O’Brien, stored with the typographic apostrophe.
        QTest::keyClicks(box, QStringLiteral("O'"));
        QCOMPARE(ids(dialog.results()),
                 (QList<qint64>{file.byName.value("oneil"), file.byName.value("curly")}));
        QTest::keyClicks(box, QStringLiteral("Neil"));
        QCOMPARE(ids(dialog.results()), QList<qint64>{file.byName.value("oneil")});
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.customerId(), file.byName.value("oneil"));
        QCOMPARE(customerCount(file.book.db), before);
    }

    // OK with no results creates one new customer and returns the name split from the text.
    void noMatchCreatesAnEmptyCustomerAndSplitsTheName() {
        TestBook book;
        const int before = customerCount(book.db);
        frmCustomerSearch fresh(book.db, QStringLiteral("Mary Ann Smith"));
        QCOMPARE(fresh.results().rowCount(), 0);
        fresh.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QVERIFY(fresh.customerCreated());
        QVERIFY(!fresh.customerChosen());
        QVERIFY(fresh.customerId() > 1);
        QCOMPARE(customerCount(book.db), before + 1);
        QCOMPARE(fresh.nameParts().firstName, QStringLiteral("Mary"));
        QCOMPARE(fresh.nameParts().lastName, QStringLiteral("Ann Smith"));

        QSqlQuery row = book.db.exec(
            QStringLiteral("SELECT FirstName, LastName, Address1, Address2, City, State, PostCode, "
                           "Country, Phone, Email, BusinessName, Salutation, RoomNo, AccountNo, "
                           "Preferences FROM Customer WHERE ID = ?"),
            {fresh.customerId()});
        QVERIFY(row.next());
        // All 15 columns are empty strings, not NULL, including first and last name: the split
        // name is only returned through nameParts, not stored.
        for (int column = 0; column < 15; ++column) {
            QVERIFY2(!row.value(column).isNull(), qPrintable(QString::number(column)));
            QCOMPARE(row.value(column).toString(), QString());
        }
    }

    // Cancel returns Rejected with id -1, sets neither flag and writes no row.
    void cancelChoosesAndCreatesNothing() {
        File file;
        const int before = customerCount(file.book.db);
        frmCustomerSearch dialog(file.book.db, QStringLiteral("Nobody Here"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.customerId(), qint64(-1));
        QVERIFY(!dialog.customerChosen() && !dialog.customerCreated());
        QCOMPARE(customerCount(file.book.db), before);
    }

    // In ChooseNothing mode, OK with nothing listed is still Accepted, but returns id -1 and
    // creates no customer.
    void lookUpOnlyChoosesNothingWithoutARow() {
        File file;
        const int before = customerCount(file.book.db);
        frmCustomerSearch dialog(file.book.db, QString(), nullptr,
                                 frmCustomerSearch::WhenNoneChosen::ChooseNothing);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.customerId(), qint64(-1));
        QVERIFY(!dialog.customerCreated());
        QCOMPARE(customerCount(file.book.db), before);
    }
};

// QTEST_MAIN provides main() for this file's slots; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(tst_customer_search)
#include "tst_customer_search.moc"
