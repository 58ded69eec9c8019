/*
 * Checks the plain-text documents built from a reservation book: the booking confirmation for one
 * reservation, the list of reservations a day-sheet filter shows, and the temporary text file such
 * text is written to. Each test fills a fresh TestBook, calls PrintedDocuments against its db and
 * compares the exact CRLF-terminated text. The en_US default locale set once at start fixes how
 * every expected date and time reads.
 */
#include "output/PrintedDocuments.h"
#include "output/TextDocument.h"
#include "support/TestBook.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// Builds the expected text: every line, the last one included, ends in CR LF, so an empty list
// yields an empty string.
QString lines(const QStringList& each) {
    QString text;
    for (const QString& line : each)
        text += line + QStringLiteral("\r\n");
    return text;
}

// All tests take place in March 2024; the 7th is the day the listings are asked for.
QDateTime at(int day, int hour, int minute) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

} // namespace

class tst_printed_documents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set before any test so the short date reads 3/7/24 and times read 07:05 PM; every
    // expectation below depends on it.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void confirmationListsEveryTableWithCommas() {
        TestBook book;
        const qint64 one = book.addTable(QStringLiteral("1"), 4, 1);
        const qint64 two = book.addTable(QStringLiteral("2"), 4, 1);
        const qint64 ada = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        // Starts at 19:05 for 120 minutes; the end shown is the last minute in use, 19:05 + 119
        // minutes = 21:04, hence "until approx 09:04 PM".
        const qint64 id = book.addReservation(at(7, 19, 5), 120, 6, 1, 2, ada);
        book.assignTable(id, one);
        book.assignTable(id, two);

        // Tables are listed in the order they were assigned, joined by a comma and a space.
        QCOMPARE(PrintedDocuments::bookingConfirmation(book.db, id),
                 lines({"Booking Confirmation", "", "Reservation on 3/7/24",
                        "From 07:05 PM until approx 09:04 PM", "Guests 6",
                        "Under name Ada Lovelace", "", "Tables: 1, 2"}));
    }

    void confirmationWithoutNameTablesOrReservation() {
        TestBook book;
        // A guest known by last name only, no tables yet.
        const qint64 guest = book.db.insert(
            QStringLiteral("INSERT INTO Customer (LastName) VALUES (?)"), {QStringLiteral("Lee")});
        const qint64 id = book.addReservation(at(7, 9, 0), 60, 2, 1, 2, guest);
        // The missing first name still leaves its separating space, so the name line has two
        // spaces before Lee, and with no assigned tables the line stays "Tables: " with its
        // trailing space.
        QCOMPARE(PrintedDocuments::bookingConfirmation(book.db, id),
                 lines({"Booking Confirmation", "", "Reservation on 3/7/24",
                        "From 09:00 AM until approx 09:59 AM", "Guests 2", "Under name  Lee", "",
                        "Tables: "}));

        // A reservation that is no longer there: the heading alone.
        QCOMPARE(PrintedDocuments::bookingConfirmation(book.db, id + 100),
                 lines({"Booking Confirmation", ""}));
    }

    // Each row picks a time-of-day window and a venue, then names, in order, the customers whose
    // "Under name" lines must appear.
    void displayedReservations_data() {
        QTest::addColumn<QString>("timeOfDay");
        QTest::addColumn<qint64>("venue"); // 0 = the second venue, -1 = all venues
        QTest::addColumn<QString>("venueText");
        QTest::addColumn<QStringList>("names");
        // Breakfast ends at 11:00, lunch at 16:00 (the book's defaults).
        QTest::newRow("all day, all venues")
            << "All Day" << qint64(-1) << "All Venues"
            << QStringList{"Early Bird", "Lunch Start", "Late Lunch", "Terrace Guest", "Night Owl"};
        QTest::newRow("lunch") << "Lunch" << qint64(-1) << "All Venues"
                               << QStringList{"Lunch Start", "Late Lunch", "Terrace Guest"};
        // Restricting to the terrace drops Late Lunch, which starts at the same 16:00 but in venue
        // 1.
        QTest::newRow("lunch on the terrace")
            << "Lunch" << qint64(0) << "Terrace" << QStringList{"Terrace Guest"};
        // Both ends belong to the window, as on the day sheet: 16:00 is lunch and dinner.
        QTest::newRow("dinner") << "Dinner" << qint64(-1) << "All Venues"
                                << QStringList{"Late Lunch", "Terrace Guest", "Night Owl"};
    }

    void displayedReservations() {
        QFETCH(QString, timeOfDay);
        QFETCH(qint64, venue);
        QFETCH(QString, venueText);
        QFETCH(QStringList, names);

        TestBook book;
        const qint64 terrace = book.addVenue(QStringLiteral("Terrace"));
        // Every guest gets a phone number, so each block also prints a Phone line; only the Under
        // name lines are compared.
        const auto guest = [&](const char* first, const char* last) {
            return book.addCustomer(QString::fromLatin1(first), QString::fromLatin1(last),
                                    QStringLiteral("555-0101"));
        };
        // Entered out of order; listed by start.
        book.addReservation(at(7, 23, 59), 60, 2, 1, 2, guest("Night", "Owl"));
        book.addReservation(at(7, 11, 0), 60, 2, 1, 2, guest("Lunch", "Start"));
        book.addReservation(at(7, 0, 0), 60, 2, 1, 2, guest("Early", "Bird"));
        book.addReservation(at(7, 16, 0), 60, 2, 1, 2, guest("Late", "Lunch"));
        book.addReservation(at(7, 16, 0), 60, 2, terrace, 2, guest("Terrace", "Guest"));
        // Falls inside lunch yet appears in no row's expected names.
        book.addReservation(at(7, 13, 0), 60, 2, 1, 5, guest("Cancelled", "Guest"));
        // Same kind of booking on the next day, left out by the date filter in every row.
        book.addReservation(at(8, 12, 0), 60, 2, 1, 2, guest("Next", "Day"));

        DaySheetFilter shown;
        shown.date = QDate(2024, 3, 7);
        shown.timeOfDay = timeOfDay;
        // The terrace's ID is known only once the book exists, so the data row's 0 is swapped for
        // it here; -1 passes through unchanged.
        shown.venueId = venue == 0 ? terrace : venue;
        shown.showCancelled = true; // never printed all the same
        // displayedReservations returns an optional; a value is expected here because the Settings
        // row is present.
        const QString text = *PrintedDocuments::displayedReservations(book.db, shown, venueText);

        const QStringList all = text.split(QStringLiteral("\r\n"));
        // The heading is "Displayed Reservations", the date as 07-Mar-2024, a space and the
        // caller's venue text, followed by an empty line.
        QCOMPARE(all.value(0), QStringLiteral("Displayed Reservations 07-Mar-2024 ") + venueText);
        QCOMPARE(all.value(1), QString());
        QStringList listed;
        for (const QString& line : all)
            if (line.startsWith(QStringLiteral("Under name ")))
                listed << line.mid(11);
        QCOMPARE(listed, names);
    }

    void displayedReservationLines() {
        TestBook book;
        const qint64 table = book.addTable(QStringLiteral("12"), 4, 1);
        const qint64 ada =
            book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"), "555-0101");
        // 12:30 for 90 minutes ends on 13:59, the last minute in use.
        const qint64 id = book.addReservation(at(7, 12, 30), 90, 3, 1, 2, ada);
        book.assignTable(id, table);
        DaySheetFilter shown;
        shown.date = QDate(2024, 3, 7);
        shown.timeOfDay = QStringLiteral("All Day");
        // Unlike the confirmation, each block here also carries Phone and Venue lines and closes
        // with a "---" separator.
        QCOMPARE(
            *PrintedDocuments::displayedReservations(book.db, shown, "All Venues"),
            lines({"Displayed Reservations 07-Mar-2024 All Venues", "", "Reservation on 3/7/24",
                   "From 12:30 PM until approx 01:59 PM", "Guests 3", "Under name Ada Lovelace",
                   "Phone 555-0101", "Venue Restaurant", "", "Tables: 12", "---"}));

        // Each reservation lists its own tables, in the order they were given; one without
        // tables lists none.
        const qint64 two = book.addReservation(at(7, 20, 0), 90, 6, 1, 2, ada);
        book.assignTable(two, book.addTable(QStringLiteral("9"), 4, 1));
        book.assignTable(two, table);
        book.addReservation(at(7, 21, 0), 90, 2, 1, 2, ada);
        QStringList tableLines;
        for (const QString& line :
             PrintedDocuments::displayedReservations(book.db, shown, "All Venues")
                 ->split(QStringLiteral("\r\n")))
            if (line.startsWith(QStringLiteral("Tables:")))
                tableLines << line;
        // Table 12 belongs to two reservations and appears under both; the second reservation
        // lists 9 before 12, as assigned.
        QCOMPARE(tableLines, (QStringList{"Tables: 12", "Tables: 9, 12", "Tables: "}));

        // A day without reservations: the heading and the empty line.
        shown.date = shown.date.addDays(1);
        QCOMPARE(*PrintedDocuments::displayedReservations(book.db, shown, "All Venues"),
                 lines({"Displayed Reservations 08-Mar-2024 All Venues", ""}));

        // Without the Settings row there is nothing to print.
        book.db.change(QStringLiteral("DELETE FROM Settings"));
        // A missing Settings row gives no value at all, not an empty text, so it can be told apart
        // from an empty day.
        QVERIFY(!PrintedDocuments::displayedReservations(book.db, shown, "All Venues"));
    }

    void temporaryDocumentsAreNewOwnerOnlyFiles() {
        QTemporaryDir dir;
        // The accented letters check that the file reads back unchanged as UTF-8.
        const QString text = lines({"Booking Confirmation", "", "Under name Zoë Ångström"});
        const QString first = TextDocument::writeTemporary(text, dir.path());
        const QString second = TextDocument::writeTemporary(text, dir.path());
        // Two writes of the same text into the same folder must not reuse a file name.
        QVERIFY(first != second);
        for (const QString& path : {first, second}) {
            const QFileInfo info(path);
            QCOMPARE(info.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
            // Only the name prefix and the txt suffix are fixed; the characters between them are
            // not checked.
            QVERIFY2(info.fileName().startsWith(QStringLiteral("Con")), qPrintable(path));
            QCOMPARE(info.suffix(), QStringLiteral("txt"));
            // Masking out owner and user read/write must leave no bits: no execute, group or other
            // permission may be set.
            QCOMPARE(info.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                            QFile::WriteUser),
                     QFile::Permissions());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // One more line end after the text.
            QCOMPARE(QString::fromUtf8(file.readAll()), text + QStringLiteral("\r\n"));
        }

        // With the user's temporary folder by default.
        const QString inTemp = TextDocument::writeTemporary(QStringLiteral("x"));
        QCOMPARE(QFileInfo(inTemp).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        // Removed here because the QTemporaryDir cleans up only its own folder.
        QFile::remove(inTemp);

        // A folder that cannot take the file is a failure, not a silent empty document.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 TextDocument::writeTemporary(text, dir.filePath("missing")));
    }
};

// Runs the slots under a QCoreApplication with no GUI; the moc include supplies the meta-object
// code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(tst_printed_documents)
#include "tst_printed_documents.moc"
