/*
 * Tests FixedExports, meaning the customer, reservation and displayed day-sheet exports, and the
 * DelimitedText quoting they write with. Expected text is compared in full, with CRLF line ends,
 * the locale's separator and short dates, and for customers the byte order mark. The last tests
 * place an older file at the target. They check that a shorter export replaces it completely, and
 * that it survives a cancel, a full disk and a name that leaves no room for a temporary file.
 * init() sets an English US locale and cleanupTestCase() restores C.
 */
#include "ExportBook.h"

#include "output/DelimitedText.h"
#include "output/FixedExports.h"

#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace mesalto;
using mesalto::test::ExportBook;
using mesalto::test::readWritten;
using mesalto::test::writeFile;

namespace {
// One transaction around all the inserts commits the thousands of rows together rather than one
// commit per row.
void addGuests(ExportBook& book, int count) {
    Transaction transaction(book.db);
    for (int i = 0; i < count; ++i)
        book.addCustomer(QStringLiteral("Guest"), QString::number(i));
    transaction.commit();
}
} // namespace

class tst_fixed_exports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void quoting_data();
    void quoting();
    void customers_data();
    void customers();
    void reservationsOldestFirstWithCancelled_data();
    void reservationsOldestFirstWithCancelled();
    void displayed_data();
    void displayed();
    void displayedWithoutSettingsRowWritesNothing();
    void shorterExportReplacesLongerFile();
    void cancelledExportKeepsOlderFile();
    void fullDiskKeepsOlderFile();
    void unopenableFileKeepsOlderFile();
};

void tst_fixed_exports::init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_fixed_exports::cleanupTestCase() {
    QLocale::setDefault(QLocale::c());
}

void tst_fixed_exports::quoting_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("field"); // bare unless it must be quoted, separator ","
    QTest::newRow("plain") << "Smith" << "\"Smith\"" << "Smith";
    QTest::newRow("empty") << "" << "\"\"" << "";
    QTest::newRow("quote") << "6\" pizza" << "\"6\"\" pizza\"" << "\"6\"\" pizza\"";
    QTest::newRow("separator") << "a,b" << "\"a,b\"" << "\"a,b\"";
    QTest::newRow("line break") << "one\r\ntwo" << "\"one\r\ntwo\"" << "\"one\r\ntwo\"";
    QTest::newRow("blanks kept") << " x " << "\" x \"" << " x ";
}

void tst_fixed_exports::quoting() {
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QFETCH(QString, field);
    // q always wraps the value in quotes and doubles inner quotes; field does so only when the
    // value holds a quote, the separator or a line break, and otherwise leaves it bare, blanks
    // included.
    QCOMPARE(DelimitedText::q(value), quoted);
    QCOMPARE(DelimitedText::field(value, QStringLiteral(",")), field);
}

void tst_fixed_exports::customers_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // Every value is quoted, ReferralID included, in the header's column order.
    const QString zoe = QStringLiteral("\"Zo\u00eb\",\"O'Brien\",\"\",\"\",\"K\u00f6ln\",\"\",\"\","
                                       "\"\",\"0123 456\",\"zoe@example.org\",\"\",\"\","
                                       "\"Likes \"\"quiet\"\" tables\",\"3\",\"1/2/24 9:05 AM\"");
    // The first data row is the customer with no name, only a referral and a date; every row ends
    // with CRLF, the last one too.
    QString english = QStringLiteral(
        "FirstName,LastName,Address1,Address2,City,State,PostCode,Country,Phone,Email,"
        "BusinessName,Salutation,Preferences,ReferralID,SubmittedDate\r\n"
        "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"3\",\"1/2/24 9:05 AM\"\r\n") +
        zoe + QStringLiteral("\r\n\"Ann\",\"Lee\",\"\",\"\",\"\",\"\",\"\",\"\",\"555\",\"\",\"\",\"\",\"\",\"3\","
                             "\"1/2/24 9:05 AM\"\r\n");
    QTest::newRow("comma locale") << QLocale(QLocale::English, QLocale::UnitedStates) << english;
    QString german = english;
    // The quoted separators are swapped first and then the remaining commas, which all sit in the
    // header because no value here holds a comma; the German short form then replaces the date.
    german.replace(QStringLiteral("\",\""), QStringLiteral("\";\""))
        .replace(u',', u';')
        .replace(QStringLiteral("1/2/24 9:05 AM"), QStringLiteral("02.01.24 09:05"));
    QTest::newRow("semicolon locale") << QLocale(QLocale::German, QLocale::Germany) << german;
}

void tst_fixed_exports::customers() {
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    // The locale is set per row here; init() resets it before the next test.
    QLocale::setDefault(locale);
    ExportBook book;
    const QString file = book.path(QStringLiteral("customers.csv"));
    QVERIFY(FixedExports::exportCustomers(book.db, file).ok());
    const auto written = readWritten(file);
    // The customer file starts with a byte order mark.
    QVERIFY(written.byteOrderMark);
    QCOMPARE(written.text, expected);
}

void tst_fixed_exports::reservationsOldestFirstWithCancelled_data() {
    QTest::addColumn<bool>("scattered");
    QTest::newRow("customer numbers in a row") << false;
    QTest::newRow("customer numbers far apart") << true;
}

void tst_fixed_exports::reservationsOldestFirstWithCancelled() {
    QFETCH(bool, scattered);
    ExportBook book;
    // Reservations of no customer in the file are left out.
    book.db.exec(QStringLiteral("INSERT INTO Reservation (ReservationDate, CustomerID) "
                                "VALUES ('2024-03-06 12:00:00', 9999), "
                                "('2024-03-06 12:00:00', NULL)"));
    if (scattered) {
        // A customer numbered far beyond the others: the names are found another way.
        book.db.exec(QStringLiteral("INSERT INTO Customer (ID, FirstName, LastName, Phone) "
                                    "VALUES (90000000, 'Far', 'Away', '777')"));
        book.db.exec(QStringLiteral("INSERT INTO Reservation (ReservationDate, CustomerID) "
                                    "VALUES ('2024-03-08 12:00:00', 90000000)"));
    }
    const QString file = book.path(QStringLiteral("reservations.txt"));
    // Both orphan reservations and, when scattered, the far customer's are in the database when
    // the export runs.
    QVERIFY(FixedExports::exportReservations(book.db, file).ok());
    QStringList lines = readWritten(file).text.split(QStringLiteral("\r\n"));
    if (scattered) {
        // The far customer's reservation is dated last, so it sits at index 5 after the four
        // others; once checked it is removed so both rows share the checks below.
        QCOMPARE(lines.size(), 7);
        QVERIFY2(lines[5].startsWith(QStringLiteral("\"3/8/24 12:00 PM\"")) &&
                     lines[5].endsWith(QStringLiteral(",\"Far\",\"Away\",\"777\"")),
                 qPrintable(lines[5]));
        lines.removeAt(5);
    }
    QCOMPARE(lines.size(), 6); // header, four reservations, nothing after the last line end
    QCOMPARE(lines[0], QStringLiteral("ReservationDate,ReservationToDate,BookedUserID,CustomerID,"
                                      "Notes,NoGuests,PaymentMethod,CreditCardNo,CreditCardExpiry,"
                                      "CreditCardType,ReservationStatusID,Firstname,Lastname,Phone"));
    // The orphan reservations are dated at noon on the same day, so a first line starting at 6 PM
    // shows they were left out.
    QVERIFY(lines[1].startsWith(QStringLiteral("\"3/6/24 6:00 PM\",\"3/6/24 7:59 PM\"")));
    // Lines run oldest first, and the note keeps its line break inside quotes, unlike the custom
    // export.
    QCOMPARE(lines[3], QStringLiteral("\"3/7/24 7:30 PM\",\"3/7/24 9:29 PM\",\"1\",\"") +
                           QString::number(book.zoe) +
                           QStringLiteral("\",\"Window seat\nbirthday \"\"surprise\"\"\",\"4\",\"\","
                                          "\"\",\"\",\"\",\"2\",\"Zo\u00eb\",\"O'Brien\",\"0123 456\""));
    QVERIFY(lines[4].contains(QStringLiteral("\"5\",\"Ann\"")));
    QCOMPARE(lines[5], QString());
}

void tst_fixed_exports::displayed_data() {
    QTest::addColumn<QString>("period");
    QTest::addColumn<qint64>("venue");
    QTest::addColumn<QString>("venueText");
    QTest::addColumn<QStringList>("lines");
    // This export writes two-digit hours and an unquoted tables cell, unlike the other exports.
    const QString header =
        QStringLiteral("ReservationDate,ReservationToDate,NoGuests,Firstname,Lastname,Phone,Notes,Tables");
    const QString dinner = QStringLiteral(
        "\"3/7/24 07:30 PM\",\"3/7/24 09:29 PM\",\"4\",\"Zo\u00eb\",\"O'Brien\","
        "\"0123 456\",\"Window seat\nbirthday \"\"surprise\"\"\",Tables: 4 5");
    const QString lunch = QStringLiteral("\"3/7/24 12:15 PM\",\"3/7/24 01:44 PM\",\"2\","
                                         "\"Ann\",\"Lee\",\"555\",\"\",Tables: ");
    // The period decides which of the day's reservations appear: dinner only the 19:30 one, lunch
    // the 12:15 one, breakfast none; venue -1 goes with the "All Venues" text.
    QTest::newRow("dinner, one venue")
        << "Dinner" << qint64(1) << "Restaurant"
        << QStringList{"Displayed Reservations 07-Mar-2024 Restaurant", header, dinner, ""};
    QTest::newRow("all day, all venues")
        << "All Day" << qint64(-1) << "All Venues"
        << QStringList{"Displayed Reservations 07-Mar-2024 All Venues", header, lunch, dinner, ""};
    QTest::newRow("lunch") << "Lunch" << qint64(-1) << "All Venues"
                           << QStringList{"Displayed Reservations 07-Mar-2024 All Venues", header,
                                          lunch, ""};
    QTest::newRow("breakfast") << "Breakfast/Brunch" << qint64(-1) << "All Venues"
                               << QStringList{"Displayed Reservations 07-Mar-2024 All Venues",
                                              header, ""};
}

void tst_fixed_exports::displayed() {
    QFETCH(QString, period);
    QFETCH(qint64, venue);
    QFETCH(QString, venueText);
    QFETCH(QStringList, lines);
    ExportBook book;
    // Breakfast ends at 11:00 and lunch at 15:00: the 19:30 booking is dinner, 12:15 lunch.
    book.db.change(QStringLiteral("UPDATE Settings SET EndLunchAt = '15:00:00'"));
    // The cancelled reservation is moved onto the sheet's day at the end of lunch, so even with
    // showCancelled set only its status can keep it out.
    book.db.change(QStringLiteral("UPDATE Reservation SET ReservationDate = '2024-03-07 15:00:00' "
                                  "WHERE ID = ?"),
                   {book.cancelled}); // cancelled: never exported
    DaySheetFilter sheet;
    sheet.venueId = venue;
    sheet.date = QDate(2024, 3, 7);
    sheet.timeOfDay = period;
    sheet.showCancelled = true;
    const QString file = book.path(QStringLiteral("displayed.csv"));
    QVERIFY(FixedExports::exportDisplayed(book.db, sheet, venueText, file).ok());
    QCOMPARE(readWritten(file).text.split(QStringLiteral("\r\n")), lines);
}

void tst_fixed_exports::displayedWithoutSettingsRowWritesNothing() {
    ExportBook book;
    book.db.change(QStringLiteral("DELETE FROM Settings"));
    // The fields are venueId, date, timeOfDay and showCancelled in that order; with no Settings
    // row the export reports NothingToWrite and creates no file.
    DaySheetFilter sheet{-1, QDate(2024, 3, 7), QStringLiteral("All Day"), false};
    const QString file = book.path(QStringLiteral("displayed.csv"));
    QCOMPARE(FixedExports::exportDisplayed(book.db, sheet, QStringLiteral("All Venues"), file).status,
             ExportResult::NothingToWrite);
    QVERIFY(!QFile::exists(file));
}

void tst_fixed_exports::shorterExportReplacesLongerFile() {
    ExportBook book;
    const QString file = book.path(QStringLiteral("customers.csv"));
    // The older file is longer than the export, so no '#' may remain: the target must be replaced,
    // not overwritten from its start.
    writeFile(file, QByteArray(100000, '#'));
    QVERIFY(FixedExports::exportCustomers(book.db, file).ok());
    const QString text = readWritten(file).text;
    QVERIFY(text.startsWith(QStringLiteral("FirstName,")));
    QVERIFY(text.endsWith(QStringLiteral("\"Ann\",\"Lee\",\"\",\"\",\"\",\"\",\"\",\"\",\"555\",\"\","
                                         "\"\",\"\",\"\",\"3\",\"1/2/24 9:05 AM\"\r\n")));
    QVERIFY(!text.contains(u'#'));
}

void tst_fixed_exports::cancelledExportKeepsOlderFile() {
    ExportBook book;
    // The 2100 added customers and the fixture's three give the total of 2103 the callback sees.
    addGuests(book, 2100);
    const QString file = book.path(QStringLiteral("customers.csv"));
    writeFile(file, "older export");
    qint64 seenTotal = 0;
    const ExportResult result =
        FixedExports::exportCustomers(book.db, file, [&](qint64, qint64 total) {
            seenTotal = total;
            return false;
        });
    QCOMPARE(result.status, ExportResult::Cancelled);
    QCOMPARE(seenTotal, qint64(2103));
    QCOMPARE(readWritten(file).text, QStringLiteral("older export"));
    QCOMPARE(QDir(book.folder()).entryList({QStringLiteral("customers.csv*")}, QDir::Files),
             QStringList{QStringLiteral("customers.csv")});
}

void tst_fixed_exports::fullDiskKeepsOlderFile() {
    // A file-size limit makes the disk look full part-way through the export.
    ExportBook book;
    // 3000 customers make the export larger than the 64 KiB limit set below.
    addGuests(book, 3000);
    const QString file = book.path(QStringLiteral("customers.csv"));
    writeFile(file, "older export");
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ExportResult result = FixedExports::exportCustomers(book.db, file);
    // The limit and the handler are restored before any check, because a failing QCOMPARE returns
    // at once and would leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(result.status, ExportResult::Failed);
    QVERIFY(!result.errorText.isEmpty());
    QCOMPARE(readWritten(file).text, QStringLiteral("older export"));
}

void tst_fixed_exports::unopenableFileKeepsOlderFile() {
    // A name at the longest a folder allows leaves no room for the temporary file beside it.
    ExportBook book;
    const QString file = book.path(QString(255 - 4, u'r') + QStringLiteral(".csv"));
    writeFile(file, "older export");
    const ExportResult result = FixedExports::exportReservations(book.db, file);
    QCOMPARE(result.status, ExportResult::Failed);
    // The failure carries a nonzero error number along with the Failed status.
    QVERIFY(result.errorNumber != 0);
    QCOMPARE(readWritten(file).text, QStringLiteral("older export"));
}

QTEST_GUILESS_MAIN(tst_fixed_exports)
#include "tst_fixed_exports.moc"
