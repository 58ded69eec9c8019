// Import of customers and bookings from delimited files: reading the files, the checks of the
// trial run, the all-or-nothing import and the round trip through our own exports.
#include "ExportBook.h"

#include "availability/Occupancy.h"
#include "customers/GuestLookup.h"
#include "output/BookImport.h"
#include "output/DelimitedReader.h"
#include "output/FixedExports.h"
#include "timekeeping/DateFormats.h"

#include <QScopeGuard>
#include <QtTest>
#include <ctime>

using namespace mesalto;
using mesalto::test::ExportBook;
using mesalto::test::TestBook;

namespace {

using Sheet = DelimitedReader::Sheet;
using BookImport::Kind;
using BookImport::Remark;

// Goes through the same byte-level reader as a file on disk, so separator and encoding are
// detected here just as they are for a real file.
Sheet sheetOf(const QString& text) {
    return DelimitedReader::fromBytes(text.toUtf8());
}

// Runs the real import, not the trial, with the mapping guessed from the sheet's own header.
// Default options apply unless a caller passes others.
BookImport::Outcome importText(Database& db, Kind kind, const QString& text,
                               BookImport::Options options = {}) {
    const Sheet sheet = sheetOf(text);
    return BookImport::run(db, kind, sheet, BookImport::guessMapping(kind, sheet.header), options);
}

// A query whose result is not a number yields 0 through toLongLong, so a failed count shows up as
// a mismatch in the caller's comparison.
qint64 count(Database& db, const QString& sql, const QVariantList& values = {}) {
    return db.scalar(sql, values).toLongLong();
}

// The lines of an export without the byte order mark, with one column taken out.
QStringList linesWithout(const QString& fileName, int column) {
    // Only CR LF ends a line here, so a bare line feed inside a cell stays in its line. After the
    // final CR LF the split leaves one empty entry, which yields an empty line in both files being
    // compared.
    const QStringList lines = mesalto::test::readWritten(fileName).text.split(QStringLiteral("\r\n"));
    QStringList kept;
    for (const QString& line : lines) {
        // Each line is parsed on its own with a comma separator, which removes quotes and
        // undoubles quotes. value(0) gives an empty list when parse yields no row.
        QStringList cells = DelimitedReader::parse(line, u',').value(0);
        // A column of -1, or any index past the end, keeps every cell.
        if (column >= 0 && column < cells.size())
            cells.removeAt(column);
        // Joining with '|' turns each line into one string, so two files compare line by line with
        // a readable difference.
        kept << cells.join(u'|');
    }
    return kept;
}

// Leaves out the ID column and customer 1, so two books whose IDs differ can still be compared row
// by row in insertion order.
QStringList customerRows(Database& db) {
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT FirstName, LastName, Address1, Address2, City, Phone, Email, Preferences, "
        "ReferralID, SubmittedDate FROM Customer WHERE ID <> 1 ORDER BY ID"));
    while (q.next()) {
        QStringList cells;
        // Ten matches the columns selected above. toString turns NULL into an empty string, so
        // NULL and '' look the same here.
        for (int i = 0; i < 10; ++i)
            cells << q.value(i).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

// Qt Test runs these slots in the order declared, and calls init before each test.
class tst_book_import : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // US English makes the files' short dates month first, so 3/7/24 is read as 7 March 2024, as
    // the stored 2024-03-07 values below expect.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Puts the C locale back once every test has run.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void reading_data();
    void reading();
    void mappingFromOurHeaders();
    void storedMappingFollowsTheHeader();
    void refusals_data();
    void refusals();
    void longTextCutAtWholeCharacters();
    void duplicateCustomersAreLinked();
    void bookingsFindTheirGuests();
    void bookingTimesAreWallClockReadings();
    void takenTablesAreNeverDoubleBooked();
    void failureAtLastRowLeavesBookUnchanged();
    void cancelLeavesBookUnchanged();
    void largeImportIsFoundBySearch();
    void roundTripThroughOurExports();
    void refusedRowsCanBeSavedAndReadBack();
};

// Each row gives the raw bytes, then the separator, encoding, header and single data row the
// reader should find in them.
void tst_book_import::reading_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("lastRow");
    const QStringList header{"FirstName", "LastName"};
    QTest::newRow("comma") << QByteArray("FirstName,LastName\r\nAnn,Lee\r\n") << QChar(u',')
                           << int(DelimitedReader::Encoding::Utf8) << header
                           << QStringList{"Ann", "Lee"};
    // A semicolon is chosen even though a comma appears in a cell.
    QTest::newRow("semicolon, comma in a cell")
        << QByteArray("FirstName;LastName\nAnn, Jr.;Lee\n") << QChar(u';')
        << int(DelimitedReader::Encoding::Utf8) << header << QStringList{"Ann, Jr.", "Lee"};
    // A last line without a line end still counts as a row.
    QTest::newRow("tab, no line end at the end")
        << QByteArray("FirstName\tLastName\nAnn\tLee") << QChar(u'\t')
        << int(DelimitedReader::Encoding::Utf8) << header << QStringList{"Ann", "Lee"};
    // The mark is detected and reported as its own encoding, and it does not end up in the first
    // header name.
    QTest::newRow("byte order mark, accents")
        << QByteArray("\xEF\xBB\xBF" "FirstName,LastName\r\nZo\xC3\xAB,M\xC3\xBCller\r\n")
        << QChar(u',') << int(DelimitedReader::Encoding::Utf8WithMark) << header
        << QStringList{QStringLiteral("Zo\u00eb"), QStringLiteral("M\u00fcller")};
    // These bytes are not valid UTF-8, so the reader must fall back to the legacy code page. The
    // accented letters and the euro sign in the expected row come out of that fallback.
    QTest::newRow("legacy code page")
        << QByteArray("FirstName;LastName\r\nZo\xEB;M\xFCller \x80\r\n") << QChar(u';')
        << int(DelimitedReader::Encoding::Legacy) << header
        << QStringList{QStringLiteral("Zo\u00eb"), QStringLiteral("M\u00fcller \u20ac")};
    // A quoted CR LF stays inside the cell, a doubled quote becomes one, and the comma inside
    // quotes does not split. The trailing blank line adds no row.
    QTest::newRow("quoted line break, doubled quote, separator")
        << QByteArray("FirstName,LastName\r\n\"Ann\r\nMarie\",\"Lee, \"\"the\"\" chef\"\r\n\r\n")
        << QChar(u',') << int(DelimitedReader::Encoding::Utf8) << header
        << QStringList{"Ann\r\nMarie", "Lee, \"the\" chef"};
    // The blank after each separator is dropped, so the header still reads FirstName and LastName.
    QTest::newRow("custom export's blank after the separator")
        << QByteArray("FirstName, LastName\r\nAnn, Lee\r\n") << QChar(u',')
        << int(DelimitedReader::Encoding::Utf8) << header << QStringList{"Ann", "Lee"};
}

void tst_book_import::reading() {
    QFETCH(QByteArray, bytes);
    QFETCH(QChar, separator);
    QFETCH(int, encoding);
    QFETCH(QStringList, header);
    QFETCH(QStringList, lastRow);
    const Sheet sheet = DelimitedReader::fromBytes(bytes);
    QCOMPARE(sheet.separator, separator);
    QCOMPARE(int(sheet.encoding), encoding);
    QCOMPARE(sheet.header, header);
    QCOMPARE(sheet.rows.size(), 1);
    QCOMPARE(sheet.rows.last(), lastRow);
    // Row numbers count the header as row 1. The one data row is therefore 2, even when its quoted
    // line break spreads it over two physical lines.
    QCOMPARE(sheet.rowNumbers.last(), 2);
}

// A mapping holds, for each target field, the index of the column it is read from, or a negative
// value when the field is unmapped.
void tst_book_import::mappingFromOurHeaders() {
    const QStringList customers{"FirstName", "LastName", "Address1", "Address2", "City", "State",
                                "PostCode", "Country", "Phone", "Email", "BusinessName",
                                "Salutation", "Preferences", "ReferralID", "SubmittedDate"};
    const BookImport::Mapping mapping = BookImport::guessMapping(Kind::Customers, customers);
    const auto& targets = BookImport::targets(Kind::Customers);
    for (int f = 0; f < targets.size(); ++f) {
        // A header holding only that column's name must map the field to column 0. This shows the
        // match comes from the name alone, not from the column's position or its neighbours.
        if (mapping[f] >= 0) // each mapped field from the column of its own name
            QCOMPARE(BookImport::guessMapping(Kind::Customers, {customers[mapping[f]]}).value(f),
                     0);
    }
    // Fifteen fields take a column, one for each of the fifteen header names.
    QCOMPARE(std::count_if(mapping.begin(), mapping.end(), [](int c) { return c >= 0; }), 15);

    // The custom export's friendly names choose the same fields.
    const QStringList custom{"Customer's Firstname", "Customer's Lastname", "Customer's Phone",
                             "Reservation Start Time and Date", "Reservation End Time",
                             "Reservation Total Guests", "Tables", "Reservation Venue",
                             "Reservation Status (confirmed etc)"};
    const BookImport::Mapping booking = BookImport::guessMapping(Kind::Reservations, custom);
    const auto& fields = BookImport::targets(Kind::Reservations);
    QStringList chosen;
    for (int f = 0; f < fields.size(); ++f) {
        if (booking[f] >= 0)
            chosen << fields[f].key + u'=' + QString::number(booking[f]);
    }
    chosen.sort();
    QCOMPARE(chosen, QStringList({"End=4", "FirstName=0", "Guests=5", "LastName=1", "Phone=2",
                                  "Start=3", "Status=8", "Tables=6", "Venue=7"}));
}

void tst_book_import::storedMappingFollowsTheHeader() {
    TestBook book;
    const QStringList header{"Given", "Family", "Ring"};
    BookImport::Mapping mapping =
        BookImport::storedMapping(book.settings, Kind::Customers, header);
    // With nothing stored and no recognisable names, every field starts unmapped.
    QVERIFY(std::all_of(mapping.begin(), mapping.end(), [](int c) { return c < 0; }));
    const auto& targets = BookImport::targets(Kind::Customers);
    // Looks a field up by its key and returns its index among the targets, or -1 if no target has
    // that key.
    const auto field = [&](const char* key) {
        for (int f = 0; f < targets.size(); ++f)
            if (targets[f].key == QLatin1String(key))
                return f;
        return -1;
    };
    mapping[field("FirstName")] = 0;
    mapping[field("LastName")] = 1;
    mapping[field("Phone")] = 2;
    // Stored under both the kind and the exact header, so the next check can read it back for the
    // same pair.
    BookImport::storeMapping(book.settings, Kind::Customers, header, mapping);
    QCOMPARE(BookImport::storedMapping(book.settings, Kind::Customers, header), mapping);
    // Another header is guessed afresh; the same header for bookings is another mapping.
    QVERIFY(BookImport::storedMapping(book.settings, Kind::Customers, {"Given", "Family"}) !=
            mapping);
    // The same header stored for customers gives bookings nothing: their first field stays
    // unmapped.
    QCOMPARE(BookImport::storedMapping(book.settings, Kind::Reservations, header).value(0), -1);
}

// Each file has one good row followed by the refused one. The expected remark names the column,
// the offending value and the reason.
void tst_book_import::refusals_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    const int customers = int(Kind::Customers);
    const int bookings = int(Kind::Reservations);
    const int cut = int(BookImport::LongText::Cut);
    const int refuse = int(BookImport::LongText::Refuse);
    // 256 characters, one more than the field keeps.
    const QString longName(256, u'x');
    QTest::newRow("date that cannot be read")
        << bookings << "Date,Guests,LastName\r\n3/7/24 7:30 PM,2,Lee\r\n31/31/24 7:30 PM,2,Lee\r\n"
        << cut << "Date" << "31/31/24 7:30 PM" << "a date that cannot be read";
    QTest::newRow("booking without a time")
        << bookings << "Date,Guests,LastName\r\n3/7/24 7:30 PM,2,Lee\r\n3/8/24,2,Lee\r\n" << cut
        << "Date" << "3/8/24" << "no time of day";
    QTest::newRow("guests not a number")
        << bookings << "Date,Guests,LastName\r\n3/7/24 7:30 PM,2,Lee\r\n3/7/24 8:00 PM,four,Lee\r\n"
        << cut << "Guests" << "four" << "not a whole number";
    // Tables are listed with spaces between them. Table 4 exists, so only the 99 token is reported
    // as the value.
    QTest::newRow("table not in the book")
        << bookings
        << "Date,Tables,LastName\r\n3/7/24 7:30 PM,4,Lee\r\n3/7/24 8:00 PM,4 99,Lee\r\n" << cut
        << "Tables" << "99" << "table 99 is not in the book (in the booking's venue)";
    QTest::newRow("venue not in the book")
        << bookings
        << "Date,Venue,LastName\r\n3/7/24 7:30 PM,Main,Lee\r\n3/7/24 8:00 PM,Attic,Lee\r\n" << cut
        << "Venue" << "Attic" << "not in the book";
    // With Refuse, an over-long value refuses the whole row instead of being cut.
    QTest::newRow("long text refused as chosen")
        << customers << "LastName,Email\r\nLee,a@b.org\r\n" + longName + ",c@d.org\r\n" << refuse
        << "LastName" << longName << "longer than the 255 characters the field keeps";
    // Empty column and value: the refusal is about the row as a whole, not about one cell.
    QTest::newRow("customer without anything to know them by")
        << customers << "LastName,City\r\nLee,Oslo\r\n,Oslo\r\n" << cut << "" << ""
        << "no name, business name, phone or e-mail";
    // The first row's empty referral passes. Only a referral text the book does not hold refuses
    // the row.
    QTest::newRow("referral not in the book")
        << customers << "LastName,Referral\r\nLee,\r\nKim,Carrier pigeon\r\n" << cut << "Referral"
        << "Carrier pigeon" << "not in the book";
}

void tst_book_import::refusals() {
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(int, option);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    TestBook book;
    // The book's only venue is renamed Main so "Main" passes and "Attic" does not. Table 4 is
    // added in that venue.
    book.db.change(QStringLiteral("UPDATE Venue SET Name = 'Main' WHERE ID = 1"));
    book.addTable(QStringLiteral("4"), 4, 1);
    const Sheet sheet = sheetOf(file);
    const auto mapping = BookImport::guessMapping(Kind(kind), sheet.header);
    BookImport::Options options;
    options.longText = BookImport::LongText(option);

    // The trial counts and remarks the rows as the import would, without writing them.
    const BookImport::Outcome trial =
        BookImport::trial(book.db, Kind(kind), sheet, mapping, options);
    // The good row counts as added even in a trial.
    QCOMPARE(trial.refused, 1);
    QCOMPARE(trial.added, 1);
    QCOMPARE(trial.remarks.size(), 1);
    const Remark& remark = trial.remarks.first();
    QCOMPARE(remark.type, Remark::Refused);
    QCOMPARE(remark.row, 3); // the header is row 1
    QCOMPARE(remark.column, column);
    QCOMPARE(remark.value, value);
    QCOMPARE(remark.reason, reason);
    // Only the book's own customer is present: the trial wrote no guest, not even for the
    // bookings' last names.
    QCOMPARE(count(book.db, QStringLiteral("SELECT count(*) FROM Customer")), 1); // trial

    // The import refuses the same row and writes the other.
    const BookImport::Outcome done = BookImport::run(book.db, Kind(kind), sheet, mapping, options);
    QCOMPARE(done.refused, 1);
    QCOMPARE(done.added, 1);
    // For customers, customer 1 is left out so only imported rows count. For bookings, every
    // reservation counts.
    QCOMPARE(count(book.db, Kind(kind) == Kind::Customers
                                ? QStringLiteral("SELECT count(*) FROM Customer WHERE ID <> 1")
                                : QStringLiteral("SELECT count(*) FROM Reservation")),
             1);
}

void tst_book_import::longTextCutAtWholeCharacters() {
    TestBook book;
    // 254 letters and an emoji (two UTF-16 units, one character) and one more: cut after it.
    const QString note = QString(254, u'n') + QStringLiteral("\U0001F600") + u'z';
    const QString file = QStringLiteral("Date,Notes,LastName\r\n3/7/24 7:30 PM,") + note +
                         QStringLiteral(",Lee\r\n");
    const BookImport::Outcome outcome = importText(book.db, Kind::Reservations, file);
    QCOMPARE(outcome.added, 1);
    QCOMPARE(outcome.remarks.size(), 1);
    QCOMPARE(outcome.remarks.first().type, Remark::Cut);
    // left(256) keeps 254 letters plus both halves of the emoji, which is 255 characters. A cut at
    // 255 UTF-16 units would split the emoji, and the trailing z is dropped. Options left at their
    // default cut rather than refuse.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT Notes FROM Reservation")).toString(),
             note.left(256));
}

void tst_book_import::duplicateCustomersAreLinked() {
    TestBook book;
    const qint64 ann = book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Lee"),
                                        QStringLiteral("(02) 9876 5432"));
    book.db.change(QStringLiteral("UPDATE Customer SET Email = 'ann@example.org' WHERE ID = ?"),
                   {ann});
    // The e-mail matches despite its case, and "02 98765432" matches "(02) 9876 5432" despite
    // spacing and brackets.
    const QString file = QStringLiteral("FirstName,LastName,Phone,Email\r\n"
                                        "Annie,Lee,,ANN@example.org\r\n"     // same e-mail
                                        "A.,Lee,02 98765432,\r\n"            // same phone
                                        "Bo,Kim,02 1111 2222,bo@example.org\r\n"
                                        "Bo,Kim,02 1111 2222,bo@example.org\r\n"); // not yet in
    const BookImport::Outcome outcome = importText(book.db, Kind::Customers, file);
    // Both Bo rows count as added, so a row is not linked to a guest added earlier in the same
    // file.
    QCOMPARE(outcome.linked, 2);
    QCOMPARE(outcome.added, 2);
    QCOMPARE(outcome.remarks.size(), 2);
    // Remarks come in row order: the e-mail match first, then the phone match. The reason names
    // the guest the row was linked to.
    QCOMPARE(outcome.remarks[0].column, QStringLiteral("Email"));
    QCOMPARE(outcome.remarks[1].column, QStringLiteral("Phone"));
    QVERIFY(outcome.remarks[0].reason.contains(QStringLiteral("Ann Lee")));
    // Neither linked row created another Lee.
    QCOMPARE(count(book.db, QStringLiteral("SELECT count(*) FROM Customer WHERE LastName = 'Lee'")),
             1);
    // Imported again, every row is in the book now.
    const BookImport::Outcome again = importText(book.db, Kind::Customers, file);
    QCOMPARE(again.added, 0);
    QCOMPARE(again.linked, 4);
}

void tst_book_import::bookingsFindTheirGuests() {
    TestBook book;
    const qint64 ann = book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Lee"),
                                        QStringLiteral("555 0101"));
    const qint64 other = book.addCustomer(QStringLiteral("Max"), QStringLiteral("Lee"),
                                          QStringLiteral("555 0101")); // the same home phone
    // Max and Ann share a phone. Row 1 gives Max's name with the phone written with a hyphen. Row
    // 2 gives Ann's name in another case and no phone. The two Cy New rows name a guest the book
    // does not hold.
    const QString file = QStringLiteral("Date,FirstName,LastName,Phone\r\n"
                                        "3/7/24 7:30 PM,Max,Lee,555-0101\r\n"
                                        "3/7/24 8:00 PM,ann,LEE,\r\n"
                                        "3/8/24 8:00 PM,Cy,New,555 9999\r\n"
                                        "3/9/24 8:00 PM,Cy,New,555 9999\r\n");
    const BookImport::Outcome outcome = importText(book.db, Kind::Reservations, file);
    QCOMPARE(outcome.added, 4);
    // Only one guest is added for the two Cy New rows: a booking import finds the guest its own
    // earlier row created.
    QCOMPARE(outcome.customersAdded, 1);
    QSqlQuery q = book.db.exec(QStringLiteral("SELECT CustomerID FROM Reservation ORDER BY ID"));
    QList<qint64> guests;
    while (q.next())
        guests << q.value(0).toLongLong();
    QCOMPARE(guests.size(), 4);
    QCOMPARE(guests[0], other);
    QCOMPARE(guests[1], ann);
    QVERIFY(guests[2] != ann && guests[2] != other);
    QCOMPARE(guests[3], guests[2]);
    // A booking's times: the start to the minute, the end from the dining length.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT ReservationToDate FROM Reservation WHERE "
                                           "ReservationDate = '2024-03-07 19:30:00'"))
                 .toString(),
             QStringLiteral("2024-03-07 21:29:00"));
}

// The night the clocks go forward (01:00 to 02:00 does not happen in London): a booking's
// times stay as written, its end the dining length later on the clock, as the book keeps them.
void tst_book_import::bookingTimesAreWallClockReadings() {
    const QByteArray zone = qgetenv("TZ");
    // tzset makes the C runtime reread TZ. The scope guard restores the old zone even when a
    // failing check returns from the test early.
    qputenv("TZ", "Europe/London");
    tzset();
    const auto restoreZone = qScopeGuard([&] {
        qputenv("TZ", zone);
        tzset();
    });
    TestBook book;
    // Row 1 has no end, so its end is the dining length later on the clock: 01:30 gives 03:29,
    // even though 01:30 itself never occurs that night. Row 2's written 3:00 AM end is kept as
    // given.
    const QString file = QStringLiteral("Date,End,FirstName,LastName\r\n"
                                        "3/28/27 1:30 AM,,Ann,Lee\r\n"
                                        "3/28/27 12:15 AM,3:00 AM,Bo,Lee\r\n");
    QCOMPARE(importText(book.db, Kind::Reservations, file).added, 2);
    QSqlQuery q = book.db.exec(QStringLiteral("SELECT ReservationDate, ReservationToDate FROM "
                                              "Reservation ORDER BY ID"));
    QStringList times;
    while (q.next())
        times << q.value(0).toString() + u'/' + q.value(1).toString();
    QCOMPARE(times, (QStringList{QStringLiteral("2027-03-28 01:30:00/2027-03-28 03:29:00"),
                                 QStringLiteral("2027-03-28 00:15:00/2027-03-28 03:00:00")}));
}

void tst_book_import::takenTablesAreNeverDoubleBooked() {
    TestBook book;
    const qint64 t4 = book.addTable(QStringLiteral("4"), 4, 1);
    const qint64 t5 = book.addTable(QStringLiteral("5"), 4, 1);
    // Holds table 4 from 19:00 for 120 minutes, so an 8 PM booking overlaps it but a 9 PM one does
    // not.
    const qint64 held = book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 0)), 120, 2, 1);
    book.assignTable(held, t4);
    const QString file = QStringLiteral(
        "Date,End,Tables,Status,LastName\r\n"
        "3/7/24 8:00 PM,3/7/24 9:59 PM,4 5,2,Lee\r\n"   // 4 is held: without tables
        "3/7/24 9:00 PM,3/7/24 10:59 PM,4,2,Kim\r\n"    // 4 is free from 9:00 PM
        "3/7/24 9:30 PM,3/7/24 11:00 PM,4,1,Ng\r\n"     // taken by the row above
        "3/7/24 8:00 PM,3/7/24 9:59 PM,4,5,Old\r\n"     // cancelled: holds nothing
        "3/7/24 8:00 PM,3/7/24 9:59 PM,5,2,Fox\r\n");   // 5 is free
    const BookImport::Outcome outcome = importText(book.db, Kind::Reservations, file);
    QCOMPARE(outcome.added, 5);
    // Lee and Ng are written without any tables. Lee does not even keep table 5, which was free,
    // so a booking gets all of its listed tables or none.
    QCOMPARE(outcome.withoutTables, 2);
    QList<int> rows;
    for (const Remark& r : outcome.remarks) {
        QCOMPARE(r.type, Remark::WithoutTables);
        rows << r.row;
    }
    // Header is row 1, so rows 2 and 4 are Lee and Ng.
    QCOMPARE(rows, QList<int>({2, 4}));
    const auto tablesOf = [&](const QString& lastName) {
        QList<qint64> tables;
        QSqlQuery q = book.db.exec(
            QStringLiteral("SELECT rt.TableID FROM ReservationTable rt JOIN Reservation r ON "
                           "r.ID = rt.ReservationID JOIN Customer c ON c.ID = r.CustomerID "
                           "WHERE c.LastName = ? ORDER BY rt.TableID"),
            {lastName});
        while (q.next())
            tables << q.value(0).toLongLong();
        return tables;
    };
    QCOMPARE(tablesOf(QStringLiteral("Lee")), QList<qint64>());
    QCOMPARE(tablesOf(QStringLiteral("Kim")), QList<qint64>({t4}));
    QCOMPARE(tablesOf(QStringLiteral("Ng")), QList<qint64>());
    // The cancelled booking keeps table 4 although it overlaps the held booking, and it draws no
    // remark.
    QCOMPARE(tablesOf(QStringLiteral("Old")), QList<qint64>({t4}));
    QCOMPARE(tablesOf(QStringLiteral("Fox")), QList<qint64>({t5}));
    // The book's own occupancy test agrees: over its stored times, every live booking's
    // tables are held by nobody else.
    QSqlQuery q = book.db.exec(QStringLiteral(
        "SELECT r.ID, r.ReservationDate, r.ReservationToDate, rt.TableID FROM Reservation r "
        "JOIN ReservationTable rt ON rt.ReservationID = r.ID WHERE r.ReservationStatusID <> 5"));
    int tested = 0;
    while (q.next()) {
        const QDateTime from = DateFormats::ParseDateTime(q.value(1));
        const QDateTime to = DateFormats::ParseDateTime(q.value(2));
        // Length taken from the stored times. For Kim, 21:00 to 22:59 gives 119 minutes.
        const int minutes = int(from.secsTo(to) / 60);
        QVERIFY(IsTableAvailable_IgnoreSelf(book.db, q.value(0).toLongLong(),
                                            q.value(3).toLongLong(), from.date(), from.time(),
                                            minutes, 1));
        ++tested;
    }
    QCOMPARE(tested, 3);
}

void tst_book_import::failureAtLastRowLeavesBookUnchanged() {
    TestBook book;
    // The store itself refuses the last row (as a full disk or a broken link would).
    if (book.db.isServer()) {
        // On a server the trigger is a PL/pgSQL function. Otherwise an SQLite temporary trigger is
        // used. Either way, inserting a customer named Boom raises an error.
        book.db.runScript(QStringLiteral(
            "CREATE FUNCTION refuse_boom() RETURNS trigger AS $$ BEGIN "
            "IF NEW.LastName = 'Boom' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ "
            "LANGUAGE plpgsql; CREATE TRIGGER refuse_boom BEFORE INSERT ON Customer FOR EACH ROW "
            "EXECUTE FUNCTION refuse_boom();"));
    } else {
        book.db.exec(QStringLiteral("CREATE TEMP TRIGGER refuse_boom BEFORE INSERT ON Customer "
                                    "WHEN NEW.LastName = 'Boom' BEGIN SELECT RAISE(ABORT, 'boom'); "
                                    "END"));
    }
    QString file = QStringLiteral("Date,LastName\r\n");
    for (int i = 0; i < 1200; ++i) // enough for the bulk path of the running figures
        file += QStringLiteral("3/7/24 7:30 PM,Guest%1\r\n").arg(i);
    // Each row names a new guest, so the Boom row reaches the customer insert and fails only after
    // 1200 good rows.
    file += QStringLiteral("3/7/24 7:30 PM,Boom\r\n");
    // The figure count before the import, to check that the failure puts it back exactly.
    const qint64 figures =
        count(book.db, QStringLiteral("SELECT count(*) FROM ReservationStartFigures"));
    // The store's error comes out of the import as a DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, importText(book.db, Kind::Reservations, file));
    // No booking and no guest from the 1200 earlier rows remain, and the figures are unchanged:
    // the whole import was undone together.
    QCOMPARE(count(book.db, QStringLiteral("SELECT count(*) FROM Reservation")), 0);
    QCOMPARE(count(book.db, QStringLiteral("SELECT count(*) FROM Customer")), 1);
    QCOMPARE(count(book.db, QStringLiteral("SELECT count(*) FROM ReservationStartFigures")),
             figures);
    // The book still takes bookings, figures and all.
    file.chop(QStringLiteral("3/7/24 7:30 PM,Boom\r\n").size());
    QCOMPARE(importText(book.db, Kind::Reservations, file).added, 1200);
    QCOMPARE(count(book.db, QStringLiteral("SELECT count(*) FROM Reservation")), 1200);
}

void tst_book_import::cancelLeavesBookUnchanged() {
    TestBook book;
    QString file = QStringLiteral("FirstName,LastName\r\n");
    // 600 rows, each a new guest.
    for (int i = 0; i < 600; ++i)
        file += QStringLiteral("Guest,%1\r\n").arg(i);
    const Sheet sheet = sheetOf(file);
    const BookImport::Outcome outcome = BookImport::run(
        book.db, Kind::Customers, sheet, BookImport::guessMapping(Kind::Customers, sheet.header),
        {}, [](qint64 done, qint64 total) { return done < total; }); // cancel at the very end
    // Even rows handled before the cancel are gone: only customer 1 remains.
    QVERIFY(outcome.cancelled);
    QCOMPARE(count(book.db, QStringLiteral("SELECT count(*) FROM Customer")), 1);
}

// A large import writes the search indexes of its guests at its end: every guest is found by
// name, e-mail and phone, and so is a guest added afterwards in the ordinary way.
void tst_book_import::largeImportIsFoundBySearch() {
    TestBook book;
    QString file = QStringLiteral("FirstName,LastName,Email,Phone\r\n");
    for (int i = 0; i < 1200; ++i)
        file += QStringLiteral("Ann%1,Zoller%1,ann%1@inn.example,555 %2\r\n").arg(i).arg(10000 + i);
    QCOMPARE(importText(book.db, Kind::Customers, file).added, 1200);
    // Added after the import through the ordinary path, so its search entry must come from the
    // working index triggers.
    const qint64 later = book.addCustomer(QStringLiteral("Bea"), QStringLiteral("Zoller-Late"));
    const auto found = [&](const QString& text) {
        QVariantList values;
        // Builds a WHERE fragment over the customer's ID and appends its bound values to the list.
        const QString where =
            GuestLookup::condition(book.db, QStringLiteral("ID"), GuestLookup::words(text), values);
        QStringList names;
        QSqlQuery q = book.db.exec(QStringLiteral("SELECT LastName FROM Customer WHERE ") + where +
                                       " ORDER BY ID",
                                   values);
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    QCOMPARE(found(QStringLiteral("zoller1199")), QStringList{QStringLiteral("Zoller1199")});
    QCOMPARE(found(QStringLiteral("ann7@inn")), QStringList{QStringLiteral("Zoller7")});
    QCOMPARE(found(QStringLiteral("11042")), QStringList{QStringLiteral("Zoller1042")});
    QCOMPARE(found(QStringLiteral("zoller-late")), QStringList{QStringLiteral("Zoller-Late")});
    // The 1200 imported guests plus Zoller-Late.
    QCOMPARE(found(QStringLiteral("zoller")).size(), 1201);
    QVERIFY(later > 0);
    if (!book.db.isServer()) {
        // The word indexes agree with the names they index, and their triggers are back.
        book.db.exec(QStringLiteral("INSERT INTO CustomerSearchIndex (CustomerSearchIndex) "
                                    "VALUES ('integrity-check')"));
        book.db.exec(QStringLiteral("INSERT INTO CustomerContactIndex (CustomerContactIndex) "
                                    "VALUES ('integrity-check')"));
        // Both insert triggers are present again in the schema.
        QCOMPARE(count(book.db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                               "'trigger' AND name IN ('customer_search_index_"
                                               "insert', 'customer_contact_index_insert')")),
                 2);
    }
}

void tst_book_import::roundTripThroughOurExports() {
    ExportBook source;
    const QString customersFile = source.path(QStringLiteral("customers.csv"));
    const QString reservationsFile = source.path(QStringLiteral("reservations.csv"));
    QVERIFY(FixedExports::exportCustomers(source.db, customersFile).ok());
    QVERIFY(FixedExports::exportReservations(source.db, reservationsFile).ok());

    TestBook target;
    // Customers are imported before bookings, so every booking finds a guest already in the target
    // book, which is why no customer is added for bookings.
    for (const auto& [file, kind] : {std::pair{customersFile, Kind::Customers},
                                     std::pair{reservationsFile, Kind::Reservations}}) {
        Sheet sheet;
        QVERIFY(DelimitedReader::read(file, sheet, nullptr));
        const BookImport::Outcome outcome = BookImport::run(
            target.db, kind, sheet, BookImport::guessMapping(kind, sheet.header), {});
        // The placeholder customer's row has nothing to know a guest by.
        QCOMPARE(outcome.refused, kind == Kind::Customers ? 1 : 0);
        QCOMPARE(outcome.customersAdded, 0);
    }
    // Compared by content rather than ID, in insertion order.
    QCOMPARE(customerRows(target.db), customerRows(source.db));

    // Exported again, the files are the same but for the ids.
    const QString again = target.folder() + QStringLiteral("/again.csv");
    QVERIFY(FixedExports::exportReservations(target.db, again).ok());
    // Column 3 is dropped from every line, header included, before comparing.
    QCOMPARE(linesWithout(again, 3), linesWithout(reservationsFile, 3));
    QVERIFY(FixedExports::exportCustomers(target.db, again).ok());
    QStringList ours = linesWithout(again, -1);
    QStringList theirs = linesWithout(customersFile, -1);
    ours.removeAt(1); // the placeholder: each book's own
    theirs.removeAt(1);
    QCOMPARE(ours, theirs);
}

void tst_book_import::refusedRowsCanBeSavedAndReadBack() {
    TestBook book;
    const Sheet sheet = sheetOf(QStringLiteral(
        "Date;Guests;LastName;Notes\r\n3/7/24 7:30 PM;2;Lee;\"two\r\nlines\"\r\n"
        "someday;2;Kim;x\r\n3/7/24 8:00 PM;lots;Ng;\"say \"\"hi\"\"\"\r\n"));
    const BookImport::Outcome outcome = BookImport::trial(
        book.db, Kind::Reservations, sheet,
        BookImport::guessMapping(Kind::Reservations, sheet.header), {});
    // refusedRows counts data rows from 0, unlike remark rows, where the header is row 1.
    QCOMPARE(outcome.refusedRows(), QList<int>({1, 2}));
    const QString file = book.folder() + QStringLiteral("/refused.csv");
    // The saved file keeps the sheet's separator and adds one column giving the reason.
    QVERIFY(BookImport::saveRefusedRows(file, sheet, outcome, nullptr));
    Sheet back;
    QVERIFY(DelimitedReader::read(file, back, nullptr));
    QCOMPARE(back.separator, QChar(u';'));
    QCOMPARE(back.header, sheet.header + QStringList{"Refused because"});
    QCOMPARE(back.rows.size(), 2);
    // The first four cells, including the doubled quote, read back as they were.
    QCOMPARE(back.rows[0].mid(0, 4), sheet.rows[1]);
    QCOMPARE(back.rows[1].mid(0, 4), sheet.rows[2]);
    // The reason cell joins the column name and the reason with a colon.
    QCOMPARE(back.rows[1][4], QStringLiteral("Guests: not a whole number"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_book_import)
#include "tst_book_import.moc"
