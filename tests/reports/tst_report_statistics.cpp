/*
 * Tests the figures ReportStatistics computes from a reservation book at a given moment: current
 * table capacity, totals for today, the week, the month and the same month a year earlier, and the
 * busiest and quietest dates, months and customer. compute returns each figure as optional text,
 * and shown turns a missing one into "(none)" so every check is a plain string comparison.
 * capacityText is tested on its own for its percentage format; the other tests build a TestBook
 * with one venue and place reservations on boundary minutes.
 */
#include "reports/ReportStatistics.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

QDateTime at(int y, int m, int d, int h = 19, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// A missing figure reads "(none)", which no real figure produces, so absent and present values
// stay distinct.
QString shown(const std::optional<QString>& figure) {
    return figure.value_or(QStringLiteral("(none)"));
}

// Turns the seven-day block, Monday first, into text.
QStringList week(const ReportStatistics& s) {
    QStringList days;
    for (const std::optional<QString>& day : s.week)
        days << shown(day);
    return days;
}

} // namespace

class tst_report_statistics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Reset before each test because capacityText switches the locale per row.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void capacityText_data() {
        QTest::addColumn<qint64>("inUse");
        QTest::addColumn<qint64>("tables");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // inUse out of tables as a percentage with at most one decimal: 3 / 8 = 37.5.
        QTest::newRow("3 of 8") << 3LL << 8LL << "en_US" << "37.5%";
        QTest::newRow("2 of 4, no trailing zero") << 2LL << 4LL << "en_US" << "50%";
        QTest::newRow("1 of 3") << 1LL << 3LL << "en_US" << "33.3%";
        // Halfway cases round to the even digit: 6.25 to 6.2 but 18.75 to 18.8.
        QTest::newRow("6.25 to the even 6.2") << 1LL << 16LL << "en_US" << "6.2%";
        QTest::newRow("18.75 to the even 18.8") << 3LL << 16LL << "en_US" << "18.8%";
        QTest::newRow("all") << 8LL << 8LL << "en_US" << "100%";
        QTest::newRow("decimal comma") << 3LL << 8LL << "de_DE" << "37,5%";
        // No links in use, or no tables at all, both give n/a instead of 0% or a division by zero.
        QTest::newRow("none in use") << 0LL << 8LL << "en_US" << "n/a";
        QTest::newRow("links but no tables") << 2LL << 0LL << "en_US" << "n/a";
    }
    void capacityText() {
        QFETCH(qint64, inUse);
        QFETCH(qint64, tables);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(ReportStatistics::capacityText(inUse, tables), expected);
    }

    // Links of live reservations whose span (both ends included) holds the current minute,
    // a dinner from yesterday evening included.
    void capacityNowCountsTableLinksInUse() {
        TestBook book;
        const qint64 venue = book.addVenue(QStringLiteral("Hall"));
        QList<qint64> tables;
        // Eight tables, so each link in use is worth 12.5%.
        for (int i = 1; i <= 8; ++i)
            tables << book.addTable(QStringLiteral("T%1").arg(i), 4, venue);
        auto reserve = [&](const QDateTime& start, int minutes, int status, int tableCount) {
            const qint64 id = book.addReservation(start, minutes, 2, venue, status);
            for (int i = 0; i < tableCount; ++i)
                book.assignTable(id, tables.at(i));
        };
        reserve(at(2005, 3, 14, 23, 30), 90, 2, 2); // yesterday 23:30 to 00:59: two tables
        reserve(at(2005, 3, 15, 0, 0), 31, 7, 1);   // ends at 00:30 itself
        reserve(at(2005, 3, 15, 0, 0), 30, 2, 1);   // ended at 00:29
        reserve(at(2005, 3, 15, 0, 15), 90, 5, 1);  // cancelled
        reserve(at(2005, 3, 15, 0, 31), 90, 2, 1);  // not started

        // At 00:30 and 20 seconds the two overnight links and the one ending at 00:30 count, 3 of
        // 8 giving 37.5%; status 7 counts like 2, cancelled 5 does not.
        const QDateTime halfPast = at(2005, 3, 15, 0, 30).addSecs(20);
        QCOMPARE(shown(ReportStatistics::compute(book.db, halfPast).capacityNow), QStringLiteral("37.5%"));
        // At 03:00 no span holds the minute, and nothing in use reads n/a.
        QCOMPARE(shown(ReportStatistics::compute(book.db, at(2005, 3, 15, 3, 0)).capacityNow), QStringLiteral("n/a"));
    }

    void weekBlock_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("todayTotal");
        QTest::newRow("Monday") << QDate(2005, 3, 14)
                                << QStringList{"1", "-", "-", "-", "-", "-", "-"} << "1";
        QTest::newRow("Wednesday") << QDate(2005, 3, 16)
                                   << QStringList{"1", "0", "3", "-", "-", "-", "-"} << "3";
        QTest::newRow("Sunday") << QDate(2005, 3, 20)
                                << QStringList{"1", "0", "3", "4", "5", "6", "7"} << "7";
    }
    // Day n of the week (Monday 1) has n live reservations, except Tuesday which has only a
    // cancelled one; the Sunday before and the Monday after must not count.
    void weekBlock() {
        QFETCH(QDate, today);
        QFETCH(QStringList, expected);
        QFETCH(QString, todayTotal);
        TestBook book;
        const qint64 venue = book.addVenue(QStringLiteral("Hall"));
        const QDate monday(2005, 3, 14);
        for (int day = 1; day <= 7; ++day) {
            const QDate date = monday.addDays(day - 1);
            if (day == 2) {
                book.addReservation(QDateTime(date, QTime(19, 0)), 120, 2, venue, 5);
                continue;
            }
            for (int n = 0; n < day; ++n)
                book.addReservation(QDateTime(date, QTime(12 + n, 0)), 120, 2, venue);
        }
        // Last minute of the Sunday before and first minute of the Monday after.
        book.addReservation(at(2005, 3, 13, 23, 59), 60, 2, venue);
        book.addReservation(at(2005, 3, 21, 0, 0), 60, 2, venue);

        // Asked at 23:59 so every booking of today has already started.
        const ReportStatistics s = ReportStatistics::compute(book.db, QDateTime(today, QTime(23, 59)));
        QCOMPARE(week(s), expected);
        QCOMPARE(shown(s.totalToday), todayTotal);
    }

    // The first and last minute of the month count; the month a year earlier is the same
    // calendar month; cancelled reservations count in no total.
    void monthAndYearEarlier() {
        TestBook book;
        const qint64 venue = book.addVenue(QStringLiteral("Hall"));
        // Boundary minutes of March and its neighbours in 2005 and 2004, all live: 8 in total.
        for (const QDateTime& start : {at(2005, 3, 1, 0, 0), at(2005, 3, 31, 23, 59),
                                       at(2005, 3, 15, 19, 0), at(2005, 2, 28, 23, 59),
                                       at(2005, 4, 1, 0, 0), at(2004, 3, 1, 0, 0),
                                       at(2004, 3, 31, 23, 59), at(2004, 2, 29, 12, 0)})
            book.addReservation(start, 120, 2, venue);
        book.addReservation(at(2005, 3, 10), 120, 2, venue, 5);
        book.addReservation(at(2004, 3, 10), 120, 2, venue, 5);

        // This month counts 1 and 31 March and the 15th, not 28 February or 1 April; a year
        // earlier counts 1 and 31 March 2004, not 29 February.
        const ReportStatistics s = ReportStatistics::compute(book.db, at(2005, 3, 15, 10, 0));
        QCOMPARE(shown(s.thisMonth), QStringLiteral("3"));
        QCOMPARE(shown(s.thisMonthYearEarlier), QStringLiteral("2"));
        QCOMPARE(shown(s.totalReservations), QStringLiteral("8"));
        // The booking at 19:00 counts though the query time is 10:00, so today covers the whole
        // day.
        QCOMPARE(shown(s.totalToday), QStringLiteral("1"));
    }

    // Most/least group by start date-time (and party size for customers) over every status;
    // the most recurring customer is never the placeholder.
    void mostAndLeast() {
        TestBook book;
        const qint64 venue = book.addVenue(QStringLiteral("Hall"));
        const qint64 ada = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        const qint64 bob = book.addCustomer(QStringLiteral("Bob"), QStringLiteral("Baker"));
        for (int i = 0; i < 3; ++i) // cancelled, yet the busiest start time
            book.addReservation(at(2005, 3, 12, 19, 0), 120, 2, venue, 5, ada);
        book.addReservation(at(2005, 3, 12, 19, 0), 120, 3, venue, 5);
        for (int i = 0; i < 2; ++i) // the most guests for one start and party size: 8
            book.addReservation(at(2005, 3, 10, 19, 0), 120, 4, venue, 2, bob);
        book.addReservation(at(2005, 3, 10, 20, 0), 120, 2, venue);
        book.addReservation(at(2005, 3, 10, 20, 0), 120, 2, venue);
        book.addReservation(at(2004, 7, 4, 13, 0), 120, 1, venue);

        // 12 March 19:00 has four bookings, all cancelled, and still wins; 4 July 2004 has one. 10
        // March 19:00 with two parties of 4 has the most guests, 8, against 6 for three parties of
        // 2.
        const ReportStatistics s = ReportStatistics::compute(book.db, at(2005, 3, 15, 10, 0));
        QCOMPARE(shown(s.mostReservationsOn), QStringLiteral("12-Mar-2005"));
        QCOMPARE(shown(s.leastReservationsOn), QStringLiteral("04-Jul-2004"));
        QCOMPARE(shown(s.mostPopularMonth), QStringLiteral("Mar"));
        QCOMPARE(shown(s.leastPopularMonth), QStringLiteral("Jul"));
        QCOMPARE(shown(s.mostCustomersOn), QStringLiteral("10-Mar-2005"));
        QCOMPARE(shown(s.leastCustomersOn), QStringLiteral("04-Jul-2004"));
        // The booking without a customer has four reservations against Ada's three, yet Ada wins
        // because that placeholder is left out.
        QCOMPARE(shown(s.mostRecurringCustomer), QStringLiteral("Ada Lovelace"));
        // Totals, unlike most and least, skip cancelled bookings: Bob's two, the two at 20:00 and
        // July 2004 make 5, and four of them fall in March 2005.
        QCOMPARE(shown(s.totalReservations), QStringLiteral("5"));
        QCOMPARE(shown(s.thisMonth), QStringLiteral("4"));
    }

    // A book of the previous release gains the index the reports read the book by when opened.
    void upgradeAddsTheReportsIndex() {
        TestBook book;
        if (book.db.isServer())
            QSKIP("a file's upgrade: server books begin with the index");
        const QString index = QStringLiteral("idx_reservation_date_guests_status");
        const QString lookUp =
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
        QCOMPARE(book.db.scalar(lookUp, {index}).toInt(), 1);
        // Dropping the index and setting user_version back to 3 makes the file look like a
        // previous release's book.
        book.db.exec(QStringLiteral("DROP INDEX ") + index);
        book.db.exec(QStringLiteral("PRAGMA user_version = 3"));
        book.db.close();
        // Opening a new Database on the same path runs the upgrade, which recreates the index and
        // raises user_version to SchemaVersion.
        Database reopened;
        QVERIFY(reopened.open(book.bookPath()));
        QCOMPARE(reopened.scalar(lookUp, {index}).toInt(), 1);
        QCOMPARE(reopened.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
                 Database::SchemaVersion);
    }

    // With nothing booked the counts read 0 and the other figures stay unworked, so their
    // labels keep what they showed.
    void emptyBook() {
        TestBook book;
        const ReportStatistics s = ReportStatistics::compute(book.db, at(2005, 3, 16, 10, 0));
        QCOMPARE(shown(s.capacityNow), QStringLiteral("n/a"));
        QCOMPARE(shown(s.totalToday), QStringLiteral("0"));
        QCOMPARE(shown(s.totalReservations), QStringLiteral("0"));
        QCOMPARE(shown(s.thisMonth), QStringLiteral("0"));
        QVERIFY(!s.mostReservationsOn && !s.leastReservationsOn && !s.mostPopularMonth &&
                !s.leastPopularMonth && !s.mostCustomersOn && !s.leastCustomersOn &&
                !s.mostRecurringCustomer);
        // Wednesday 16 March: Monday through today read 0, the days ahead "-".
        QCOMPARE(week(s), (QStringList{"0", "0", "0", "-", "-", "-", "-"}));
    }
};

// Runs without a GUI application; the moc include supplies meta-object code for the class above.
QTEST_GUILESS_MAIN(tst_report_statistics)
#include "tst_report_statistics.moc"
