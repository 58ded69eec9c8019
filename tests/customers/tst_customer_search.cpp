#include "customers/CustomerGridModel.h"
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

} // namespace

class tst_customer_search : public QObject {
    Q_OBJECT

    // A small customer file; the placeholder is given a name that would match.
    struct File {
        TestBook book;
        qint64 johnSmith, johnny, smithers, mary, oneil, lower, nameless;
        File() {
            book.db.change(QStringLiteral(
                "UPDATE Customer SET FirstName = 'John', LastName = 'Smith' WHERE ID = 1"));
            johnSmith = book.addCustomer(QStringLiteral("John"), QStringLiteral("Smith"));
            johnny = book.addCustomer(QStringLiteral("Johnny"), QStringLiteral("Walker"));
            smithers = book.addCustomer(QStringLiteral("Anna"), QStringLiteral("Smithers"));
            mary = book.addCustomer(QStringLiteral("Mary"), QStringLiteral("Jones"));
            oneil = book.addCustomer(QStringLiteral("Peter"), QStringLiteral("O'Neil"));
            lower = book.addCustomer(QStringLiteral("sally"), QStringLiteral("smith"));
            nameless = book.db.insert(QStringLiteral(
                "INSERT INTO Customer (FirstName, LastName, Phone) VALUES (NULL, NULL, '555')"));
        }
    };

private Q_SLOTS:
    void searchFindsByWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // names of the fixture, in store order
        const QStringList everyoneNamed{"johnSmith", "johnny", "smithers",
                                        "mary",      "oneil",  "lower"};
        QTest::newRow("one word, either name, any case")
            << "Smith" << QStringList{"johnSmith", "smithers", "lower"};
        QTest::newRow("first word in first name or second in last name")
            << "John Smith" << QStringList{"johnSmith", "johnny", "smithers", "lower"};
        QTest::newRow("second word only in last names")
            << "Mary Walker" << QStringList{"johnny", "mary"};
        QTest::newRow("apostrophe") << "O'Neil" << QStringList{"oneil"};
        QTest::newRow("apostrophe as second word") << "Pete O'N" << QStringList{"oneil"};
        QTest::newRow("typed percent widens") << "%" << everyoneNamed;
        QTest::newRow("typed underscore is any one letter")
            << "j_hn" << QStringList{"johnSmith", "johnny"};
        QTest::newRow("empty text lists every named customer") << "" << everyoneNamed;
        QTest::newRow("trailing blank is not an empty second word")
            << "Mary " << QStringList{"mary"};
        QTest::newRow("leading blank") << "  Jones" << QStringList{"mary"};
        QTest::newRow("no match") << "Zebedee" << QStringList{};
        QTest::newRow("quote and semicolon stay text")
            << "x'); DELETE FROM Customer; --" << QStringList{};
    }
    void searchFindsByWords() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        File file;
        const QHash<QString, qint64> byName{{"johnSmith", file.johnSmith}, {"johnny", file.johnny},
                                            {"smithers", file.smithers},   {"mary", file.mary},
                                            {"oneil", file.oneil},         {"lower", file.lower}};
        QList<qint64> wanted;
        for (const QString& name : expected)
            wanted << byName.value(name);
        const int before = customerCount(file.book.db);
        QCOMPARE(ids(CustomerSearch(file.book.db).DoSearch(text)), wanted);
        QCOMPARE(customerCount(file.book.db), before);
    }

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

    void returnedTimesHeadingCountsOtherLiveReservations() {
        TestBook book;
        const qint64 customer = book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Lee"));
        CustomerSearch search(book.db);
        const QDateTime start(QDate(2024, 3, 7), QTime(19, 0));
        // The reservation just attached.
        book.addReservation(start, 120, 2, 1, 4, customer);
        QCOMPARE(search.UpdateReturnedTimes(customer),
                 QStringLiteral("Customer Details - New Customer"));
        book.addReservation(start.addDays(-30), 120, 2, 1, 5, customer); // cancelled: not counted
        QCOMPARE(search.UpdateReturnedTimes(customer),
                 QStringLiteral("Customer Details - New Customer"));
        book.addReservation(start.addDays(-20), 120, 2, 1, 6, customer);
        QCOMPARE(search.UpdateReturnedTimes(customer),
                 QStringLiteral("Customer Details - 1 previous reservation"));
        book.addReservation(start.addDays(10), 120, 2, 1, 2, customer); // a future one counts too
        QCOMPARE(search.UpdateReturnedTimes(customer),
                 QStringLiteral("Customer Details - 2 previous reservations"));
        QCOMPARE(CustomerSearch::returnedTimesHeading(-1),
                 QStringLiteral("Customer Details - New Customer"));
    }

    // The dialog --------------------------------------------------------------------

    void dialogListsAtOnceAndOkTakesTheLastRow() {
        File file;
        frmCustomerSearch dialog(file.book.db, QStringLiteral("John Smith"));
        QCOMPARE(ids(dialog.results()),
                 (QList<qint64>{file.johnSmith, file.johnny, file.smithers, file.lower}));
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("g"));
        QCOMPARE(grid->currentIndex().row(), 3);
        QVERIFY(grid->selectionModel()->isRowSelected(3, {}));

        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.customerChosen());
        QVERIFY(!dialog.customerCreated());
        QCOMPARE(dialog.customerId(), file.lower);
    }

    void clickedRowIsTaken() {
        File file;
        frmCustomerSearch dialog(file.book.db, QStringLiteral("Smith"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
        QCOMPARE(QApplication::focusWidget(), box);
        QVERIFY(!box->hasSelectedText());
        QCOMPARE(box->cursorPosition(), 5);
        auto* grid = dialog.findChild<QTableView*>(QStringLiteral("g"));
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid->currentIndex().row(), 0);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(dialog.customerId(), file.johnSmith);
    }

    void listFollowsTypingAndEnterActsAsOk() {
        File file;
        frmCustomerSearch dialog(file.book.db, QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtCustomerName"));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(dialog.results().rowCount(), 0); // nothing typed yet
        QTest::keyClicks(box, QStringLiteral("O'"));
        QCOMPARE(ids(dialog.results()), QList<qint64>{file.oneil});
        QTest::keyClicks(box, QStringLiteral("Neil"));
        QCOMPARE(ids(dialog.results()), QList<qint64>{file.oneil});
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.customerId(), file.oneil);
        QCOMPARE(customerCount(file.book.db), 8);
    }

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
        for (int column = 0; column < 15; ++column) {
            QVERIFY2(!row.value(column).isNull(), qPrintable(QString::number(column)));
            QCOMPARE(row.value(column).toString(), QString());
        }
    }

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

QTEST_MAIN(tst_customer_search)
#include "tst_customer_search.moc"
