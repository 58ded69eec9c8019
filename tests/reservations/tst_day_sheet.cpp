/*
 * Checks DaySheet::load against one small fixed day: which reservations each venue, period and
 * cancelled filter lists, in what order, the totals it reports, and the text of each row. It also
 * checks the rowToSelect and GetReservedTableList helpers. Every test builds a fresh Day1 (a
 * TestBook with two rooms, four tables, two customers and five reservations) and loads through
 * Day1::load, which wraps the arguments in a DaySheetFilter. initTestCase fixes the locale to US
 * English so that AM/PM times and day names compare exactly. The last test times repeated loads of
 * a 300-reservation day and asserts only its row count.
 */
#include "reservations/DaySheet.h"
#include "support/TestBook.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// The instructions test expects this date to read "Thursday 07-Mar-2024".
const QDate Day(2024, 3, 7); // a Thursday

// Local start time on Day, or on the given date, for addReservation.
QDateTime at(int hour, int minute, const QDate& date = Day) {
    return QDateTime(date, QTime(hour, minute));
}

// Reservation ids in row order, so one comparison checks both which rows are listed and their
// order.
QList<qint64> ids(const DaySheet& sheet) {
    QList<qint64> result;
    for (const DaySheetRow& row : sheet.rows)
        result << row.reservationId;
    return result;
}

// Two rooms and a day across the three periods (breakfast ends 11:00, lunch 16:00).
struct Day1 {
    // Totals the tests derive from this fixture: covers 2 + 4 + 3 + 5 = 14 on Day, or 11 with the
    // cancelled one hidden. Tables are three in Main Room and one on Terrace. dayBefore's 8 covers
    // never count for Day.
    TestBook book;
    qint64 mainRoom, terrace;
    qint64 smith, acme;
    qint64 breakfast, endOfBreakfast, cancelledDinner, lastMinute, dayBefore;
    Day1() {
        mainRoom = book.addVenue(QStringLiteral("Main Room"));
        terrace = book.addVenue(QStringLiteral("Terrace"));
        const qint64 t1 = book.addTable(QStringLiteral("T1"), 4, mainRoom);
        const qint64 t2 = book.addTable(QStringLiteral("T2"), 4, mainRoom);
        const qint64 t3 = book.addTable(QStringLiteral("T3"), 4, mainRoom);
        const qint64 t4 = book.addTable(QStringLiteral("T4"), 6, terrace);
        smith = book.addCustomer(QStringLiteral("John"), QStringLiteral("Smith"));
        book.db.change(QStringLiteral("UPDATE Customer SET Salutation = 'Mr', Preferences = ? "
                                      "WHERE ID = ?"),
                       {QStringLiteral("Window seat"), smith});
        acme = book.addCustomer(QString(), QString());
        book.db.change(QStringLiteral("UPDATE Customer SET BusinessName = 'Acme Pty' WHERE ID = ?"),
                       {acme});

        // Arguments are start, length in minutes, covers, venue, status and customer. Status 2
        // shows as "Not Yet Arrived", 1 as "Confirmed" and 5 as "Cancelled". The shown end is
        // start plus length minus one minute: 07:30 + 120 gives 09:29.
        breakfast = book.addReservation(at(7, 30), 120, 2, mainRoom, 2, smith);
        book.assignTable(breakfast, t1);
        // Starts exactly at 11:00, so it is listed in both the breakfast and the lunch period.
        endOfBreakfast = book.addReservation(at(11, 0), 90, 4, mainRoom, 1, acme);
        // Given out of their order by name and number: listed as given.
        book.assignTable(endOfBreakfast, t3);
        book.assignTable(endOfBreakfast, t2);
        // Cancelled (status 5) and holding T4. It counts toward allocated tables and guests only
        // when cancelled rows are shown, and its row is named "Terrace - No Reservation".
        cancelledDinner = book.addReservation(at(19, 0), 120, 3, terrace, 5, 1);
        book.assignTable(cancelledDinner, t4);
        // Starts at 23:59 and runs past midnight with no table. It is listed under Dinner and the
        // whole day, and its end reads 01:58 AM.
        lastMinute = book.addReservation(at(23, 59), 120, 5, terrace, 6, smith);
        // Starts on the previous day, so no load for Day lists it.
        dayBefore = book.addReservation(at(23, 30, Day.addDays(-1)), 120, 8, terrace, 2, smith);
    }
    DaySheet load(qint64 venue, const QString& period, bool cancelled, const QDate& date = Day,
                  DaySheetOptions options = {}) {
        return DaySheet::load(book.db, DaySheetFilter{venue, date, period, cancelled}, options);
    }
};

} // namespace

class tst_day_sheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void windowsAndFilters_data() {
        // The venue is given as a code because the ids exist only once Day1 is built;
        // windowsAndFilters maps 0 to -1, meaning all venues.
        QTest::addColumn<int>("venue"); // 0 all, 1 main room, 2 terrace
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QStringList>("listed");
        // Available is the tables of the venue(s) shown minus those allocated. All venues,
        // cancelled hidden: 4 - 3 = 1. Lunch: only endOfBreakfast's two tables, so 4 - 2 = 2. Main
        // Room with cancelled shown: 3 - 3 = 0.
        QTest::addColumn<int>("allocated");
        QTest::addColumn<int>("guests");
        QTest::addColumn<int>("available");

        const QString all = QStringLiteral("All Day");
        QTest::newRow("all day, cancelled hidden")
            << 0 << all << false << QStringList{"breakfast", "endOfBreakfast", "lastMinute"} << 3
            << 11 << 1;
        QTest::newRow("all day, cancelled shown")
            << 0 << all << true
            << QStringList{"breakfast", "endOfBreakfast", "cancelledDinner", "lastMinute"} << 4
            << 14 << 0;
        QTest::newRow("breakfast includes its end")
            << 0 << QStringLiteral("Breakfast/Brunch") << false
            << QStringList{"breakfast", "endOfBreakfast"} << 3 << 6 << 1;
        QTest::newRow("lunch starts at the end of breakfast")
            << 0 << QStringLiteral("Lunch") << false << QStringList{"endOfBreakfast"} << 2 << 4
            << 2;
        QTest::newRow("dinner includes 11:59 PM")
            << 0 << QStringLiteral("Dinner") << false << QStringList{"lastMinute"} << 0 << 5 << 4;
        QTest::newRow("dinner with cancelled")
            << 0 << QStringLiteral("Dinner") << true << QStringList{"cancelledDinner", "lastMinute"}
            << 1 << 8 << 3;
        QTest::newRow("one venue")
            << 1 << all << true << QStringList{"breakfast", "endOfBreakfast"} << 3 << 6 << 0;
        QTest::newRow("other venue, cancelled hidden")
            << 2 << all << false << QStringList{"lastMinute"} << 0 << 5 << 1;
    }
    void windowsAndFilters() {
        QFETCH(int, venue);
        QFETCH(QString, period);
        QFETCH(bool, cancelled);
        QFETCH(QStringList, listed);
        QFETCH(int, allocated);
        QFETCH(int, guests);
        QFETCH(int, available);

        Day1 d;
        const QHash<QString, qint64> byName = {{"breakfast", d.breakfast},
                                               {"endOfBreakfast", d.endOfBreakfast},
                                               {"cancelledDinner", d.cancelledDinner},
                                               {"lastMinute", d.lastMinute}};
        QList<qint64> expected;
        for (const QString& name : listed)
            expected << byName.value(name);
        // -1 asks for every venue.
        const qint64 venueId = venue == 0 ? -1 : (venue == 1 ? d.mainRoom : d.terrace);

        const DaySheet sheet = d.load(venueId, period, cancelled);
        QVERIFY(sheet.loaded);
        QCOMPARE(ids(sheet), expected);
        QCOMPARE(sheet.reservationCount, expected.size());
        QCOMPARE(sheet.tablesAllocated, allocated);
        QCOMPARE(sheet.guests, guests);
        QCOMPARE(sheet.tablesAvailable, available);
    }

    void rowContents() {
        Day1 d;
        // The column name is spelled as the schema has it. Occasion 2 is expected to print as
        // "(Birthday)" once showSpecialOccasion is set.
        d.book.db.change(
            QStringLiteral("UPDATE Reservation SET SpecialOccassionID = 2 WHERE ID = ?"),
            {d.breakfast});
        DaySheet sheet = d.load(-1, QStringLiteral("All Day"), true);
        QCOMPARE(sheet.rows.size(), 4);

        const DaySheetRow& first = sheet.rows.at(0);
        QCOMPARE(first.time, QStringLiteral("07:30 AM\n09:29 AM"));
        // With every venue loaded, each name is prefixed by its venue. The name joins salutation,
        // first and last name, and a business name stands in when a customer has no personal name.
        QCOMPARE(first.name, QStringLiteral("Main Room - Mr John Smith"));
        QCOMPARE(first.covers, QStringLiteral("2"));
        QCOMPARE(first.tables, QStringLiteral("T1"));
        QCOMPARE(first.status, QStringLiteral("Not Yet Arrived"));
        QCOMPARE(first.preferences, QStringLiteral("Window seat"));

        QCOMPARE(sheet.rows.at(1).name, QStringLiteral("Main Room - Acme Pty"));
        // Tables are listed in the order they were assigned, not sorted by name.
        QCOMPARE(sheet.rows.at(1).tables, QStringLiteral("T3, T2"));
        QCOMPARE(sheet.rows.at(1).status, QStringLiteral("Confirmed"));
        QCOMPARE(sheet.rows.at(2).name, QStringLiteral("Terrace - No Reservation"));
        QCOMPARE(sheet.rows.at(2).status, QStringLiteral("Cancelled"));
        QCOMPARE(sheet.rows.at(2).preferences, QString());
        QCOMPARE(sheet.rows.at(3).time, QStringLiteral("11:59 PM\n01:58 AM"));
        // A reservation with no tables leaves the tables cell empty.
        QCOMPARE(sheet.rows.at(3).tables, QString());

        // One venue: no prefix; the occasion on a second line when asked for; no end time.
        DaySheetOptions options;
        options.showToTime = false;
        options.showSpecialOccasion = true;
        sheet = d.load(d.mainRoom, QStringLiteral("All Day"), false, Day, options);
        QCOMPARE(sheet.rows.at(0).time, QStringLiteral("07:30 AM"));
        QCOMPARE(sheet.rows.at(0).name, QStringLiteral("Mr John Smith\n(Birthday)"));
        QCOMPARE(sheet.rows.at(1).name, QStringLiteral("Acme Pty")); // occasion 1: nothing added
    }

    void nullNamePartsLeaveNoBlanks() {
        TestBook book;
        // The salutation and first name are NULL, so only the last name may appear, with no
        // leading spaces.
        const qint64 id = book.db.insert(QStringLiteral(
            "INSERT INTO Customer (Salutation, FirstName, LastName) VALUES (NULL, NULL, 'Lee')"));
        // Venue 1 is one the TestBook provides without addVenue.
        book.addReservation(at(12, 0), 60, 2, 1, 2, id);
        const DaySheet sheet =
            DaySheet::load(book.db, DaySheetFilter{1, Day, QStringLiteral("All Day"), false}, {});
        QCOMPARE(sheet.rows.at(0).name, QStringLiteral("Lee"));
    }

    void emptyDayAndNextDay() {
        Day1 d;
        // The 23:59 reservation runs past midnight but belongs to its start date only.
        const DaySheet sheet = d.load(-1, QStringLiteral("All Day"), true, Day.addDays(1));
        // A date with nothing on it yields a single placeholder row with id -1 and a message, and
        // zero totals.
        QCOMPARE(sheet.rows.size(), 1);
        QCOMPARE(sheet.rows.at(0).reservationId, qint64(-1));
        QCOMPARE(sheet.rows.at(0).name, QStringLiteral("No reservations exist for this date."));
        QCOMPARE(sheet.guests, 0);
        QCOMPARE(sheet.tablesAllocated, 0);
    }

    void reservationWithoutCustomerIsCountedNotListed() {
        Day1 d;
        // Customer 9999 is never added. The reservation still counts toward reservationCount and
        // guests (2 + 4 + 7 = 13), but its row carries reservation id 0. It sorts after 11:00
        // because it starts at 12:00.
        d.book.addReservation(at(12, 0), 60, 7, d.mainRoom, 2, 9999);
        const DaySheet sheet = d.load(d.mainRoom, QStringLiteral("All Day"), false);
        QCOMPARE(sheet.reservationCount, 3);
        QCOMPARE(sheet.guests, 13);
        QCOMPARE(ids(sheet), (QList<qint64>{d.breakfast, d.endOfBreakfast, 0}));
    }

    void instructionsAndMissingSettings() {
        Day1 d;
        QCOMPARE(d.load(-1, QStringLiteral("Lunch"), false).instructions,
                 QStringLiteral("Instructions - you are currently viewing Lunch reservations for "
                                "Thursday 07-Mar-2024. To view reservations on another date, click "
                                "Date. You can view the details of a reservation by clicking the "
                                "title and then clicking View/Edit Reservation."));
        // With no Settings rows the load reports loaded false and no rows, yet the instructions
        // text is still filled in.
        d.book.db.change(QStringLiteral("DELETE FROM Settings"));
        const DaySheet sheet = d.load(-1, QStringLiteral("Lunch"), false);
        QVERIFY(!sheet.loaded);
        QVERIFY(sheet.rows.isEmpty());
        QVERIFY(sheet.instructions.startsWith(QStringLiteral("Instructions - you are currently")));
    }

    void rowToSelect() {
        Day1 d;
        // Cancelled rows are hidden, so the rows are breakfast, endOfBreakfast and lastMinute.
        const DaySheet sheet = d.load(-1, QStringLiteral("All Day"), false);
        // When the id is listed, the answer follows the id: lastMinute, the third row, gives 3
        // even though 1 is passed.
        QCOMPARE(sheet.rowToSelect(1, d.lastMinute), 3);
        // Id 0 matches nothing, so the row number passed in comes back unchanged.
        QCOMPARE(sheet.rowToSelect(2, 0), 2);
        QCOMPARE(sheet.rowToSelect(2, d.cancelledDinner), 2); // not listed: by row
    }

    void reservedTableList() {
        Day1 d;
        // Table names in assignment order, joined by ", ". The result is empty for a reservation
        // with no tables.
        QCOMPARE(GetReservedTableList(d.book.db, d.endOfBreakfast), QStringLiteral("T3, T2"));
        QCOMPARE(GetReservedTableList(d.book.db, d.lastMinute), QString());
    }

    // Prints the time of a busy day; never asserts on it.
    void busyDayTiming() {
        TestBook book;
        // Venue 1 comes with the TestBook; two more venues are added, and the tables are spread
        // round-robin across all three.
        QList<qint64> venues{1, book.addVenue(QStringLiteral("Terrace")),
                             book.addVenue(QStringLiteral("Bar"))};
        QList<qint64> tables;
        for (int i = 0; i < 60; ++i)
            tables << book.addTable(QStringLiteral("T%1").arg(i + 1), 4, venues.at(i % 3));
        // All 300 inserts run in one transaction so that setup time stays out of the way.
        book.db.beginTransaction();
        for (int i = 0; i < 300; ++i) {
            const qint64 customer = book.addCustomer(QStringLiteral("Guest%1").arg(i),
                                                     QStringLiteral("Family%1").arg(i));
            // Starts range from 8:00 to 22:xx, and statuses cycle through 1 to 11, cancelled
            // included. Every fourth reservation gets a second table.
            const qint64 id = book.addReservation(at(8 + (i % 15), (i * 7) % 60), 120, 2 + i % 6,
                                                  venues.at(i % 3), 1 + i % 11, customer);
            book.assignTable(id, tables.at(i % 60));
            if (i % 4 == 0)
                book.assignTable(id, tables.at((i + 1) % 60));
        }
        book.db.commit();
        const DaySheetFilter filter{-1, Day, QStringLiteral("All Day"), true};
        // One load before the timer starts, so the timed runs do not include first-use work.
        DaySheet::load(book.db, filter, {});
        QElapsedTimer timer;
        timer.start();
        const int runs = 10;
        int listed = 0;
        for (int i = 0; i < runs; ++i)
            listed = static_cast<int>(DaySheet::load(book.db, filter, {}).rows.size());
        qInfo("day sheet, 300 reservations, All Venues: %.2f ms per load (%d rows)",
              double(timer.nsecsElapsed()) / 1e6 / runs, listed);
        // Cancelled rows are shown and every reservation is on Day, so all 300 are listed.
        QCOMPARE(listed, 300);
    }
};

QTEST_MAIN(tst_day_sheet)
#include "tst_day_sheet.moc"
