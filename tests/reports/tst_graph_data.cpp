/*
 * Tests the monthly graph data built from a reservation book and the axis scaling used to draw it.
 * GraphData::build takes a graph number and a today date and returns category labels, series names
 * and one column of counts per series, or nothing for an unknown number. The tests place
 * reservations on boundary minutes and compare the non-zero cells. The March2005 fixture builds
 * every graph as of 15 March 2005, and the en_US locale reset before each test makes day labels
 * read like 3/2/05.
 */
#include "reports/GraphData.h"
#include "reports/GraphStyle.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// Defaults to 19:00 so tests at day level need only the date.
QDateTime at(int y, int m, int d, int h = 19, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// The values of one series as "day=value" for the days that are not 0.
QStringList nonZero(const GraphData& graph, int series = 0) {
    QStringList cells;
    const QList<qint64>& column = graph.values.at(series);
    for (int row = 0; row < column.size(); ++row)
        if (column.at(row) != 0)
            cells << QStringLiteral("%1=%2").arg(row + 1).arg(column.at(row));
    return cells;
}

struct March2005 {
    TestBook book;
    // Declared after book, whose initializer must run first because addVenue uses it.
    qint64 venue = book.addVenue(QStringLiteral("Hall"));
    GraphData graph(int number) {
        const std::optional<GraphData> built = GraphData::build(book.db, number, QDate(2005, 3, 15));
        // qFatal ends the whole test run, so a graph number that builds nothing stops every later
        // test too.
        if (!built)
            qFatal("graph %d not built", number);
        return *built;
    }
};

} // namespace

class tst_graph_data : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    // Each day graph has one category per day of today's month, leap years included, and all-zero
    // columns on an empty book.
    void dayGraphsHaveEveryDayOfTheMonth_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("leap February") << QDate(2004, 2, 10) << 29 << "2/1/04" << "2/29/04";
        QTest::newRow("February") << QDate(2005, 2, 10) << 28 << "2/1/05" << "2/28/05";
        QTest::newRow("March") << QDate(2005, 3, 31) << 31 << "3/1/05" << "3/31/05";
    }
    void dayGraphsHaveEveryDayOfTheMonth() {
        QFETCH(QDate, today);
        QFETCH(int, days);
        QFETCH(QString, first);
        QFETCH(QString, last);
        TestBook book;
        // Numbers 0, 1, 3, 4 and 5 are checked as day graphs; 6 and -1 lie outside the graph
        // numbers and build nothing.
        for (const int number : {0, 1, 3, 4, 5}) {
            const GraphData graph = *GraphData::build(book.db, number, today);
            QCOMPARE(graph.categories.size(), days);
            QCOMPARE(graph.categories.first(), first);
            QCOMPARE(graph.categories.last(), last);
            for (const QList<qint64>& column : graph.values)
                QCOMPARE(column, QList<qint64>(days, 0));
        }
        QVERIFY(!GraphData::build(book.db, 6, today));
        QVERIFY(!GraphData::build(book.db, -1, today));
    }

    // Reservations, guests, confirmed and not confirmed per day: the first and last minute of
    // the month count, the months around it do not, and cancelled only where asked for.
    void dayGraphValues() {
        March2005 m;
        TestBook& book = m.book;
        // In the expectations below, status 1 counts as confirmed and 9 as not confirmed, while 5
        // counts in no graph.
        book.addReservation(at(2005, 3, 1, 0, 0), 120, 2, m.venue, 1);
        book.addReservation(at(2005, 3, 31, 23, 59), 120, 5, m.venue, 9);
        book.addReservation(at(2005, 3, 15, 12, 0), 120, 3, m.venue, 1);
        book.addReservation(at(2005, 3, 15, 19, 0), 120, 4, m.venue, 9);
        book.addReservation(at(2005, 3, 15, 20, 0), 120, 6, m.venue, 5);
        // Boundary minutes of the neighbouring months, left out of every day.
        book.addReservation(at(2005, 2, 28, 23, 59), 120, 2, m.venue, 1);
        book.addReservation(at(2005, 4, 1, 0, 0), 120, 2, m.venue, 9);

        QCOMPARE(nonZero(m.graph(GraphData::ReservationsThisMonth)),
                 (QStringList{"1=1", "15=2", "31=1"}));
        // Day 15 sums parties of 3 and 4; the cancelled party of 6 adds nothing.
        QCOMPARE(nonZero(m.graph(GraphData::GuestsThisMonth)), (QStringList{"1=2", "15=7", "31=5"}));
        QCOMPARE(nonZero(m.graph(GraphData::ConfirmedThisMonth)), (QStringList{"1=1", "15=1"}));
        QCOMPARE(nonZero(m.graph(GraphData::NotConfirmedThisMonth)),
                 (QStringList{"15=1", "31=1"}));
        const GraphData guests = m.graph(GraphData::GuestsThisMonth);
        QCOMPARE(guests.values.at(0).at(1), 0); // a day without guests is 0
        QCOMPARE(guests.series, QStringList{"Guests this month"});
        // A single series is drawn without a legend.
        QVERIFY(!guests.legend);
    }

    // One series per referral in the order they were entered, with the legend on; each
    // reservation counts under its customer's referral.
    void referralGraph() {
        March2005 m;
        TestBook& book = m.book;
        const qint64 friendly = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        // ReferralID 2 becomes series index 1 (Friend) and 5 index 4 (Internet): here a series'
        // index is its referral ID minus one.
        book.db.change(QStringLiteral("UPDATE Customer SET ReferralID = 2 WHERE ID = ?"), {friendly});
        const qint64 web = book.addCustomer(QStringLiteral("Bob"), QStringLiteral("Baker"));
        book.db.change(QStringLiteral("UPDATE Customer SET ReferralID = 5 WHERE ID = ?"), {web});
        book.addReservation(at(2005, 3, 2), 120, 2, m.venue, 2, friendly);
        book.addReservation(at(2005, 3, 2, 20), 120, 2, m.venue, 2, friendly);
        // Cancelled, so Friend's day 2 reads 2, not 3.
        book.addReservation(at(2005, 3, 2, 21), 120, 2, m.venue, 5, friendly);
        book.addReservation(at(2005, 3, 9), 120, 2, m.venue, 2, web);
        book.addReservation(at(2005, 3, 9), 120, 2, m.venue, 2); // placeholder: "None"
        // In April, outside the month.
        book.addReservation(at(2005, 4, 9), 120, 2, m.venue, 2, web);
        // Added after the reservations, Radio still gets its own series, last and all zero.
        const qint64 latest = book.db.insert(
            QStringLiteral("INSERT INTO Referral (Name) VALUES ('Radio')"));

        const GraphData graph = m.graph(GraphData::ReferralsThisMonth);
        QVERIFY(graph.legend);
        QCOMPARE(graph.series, (QStringList{"Advertisement", "Friend", "None", "Hotel Guest",
                                            "Internet", "Walk Past", "Radio"}));
        QCOMPARE(graph.values.size(), 7);
        QCOMPARE(nonZero(graph, 0), QStringList{});
        QCOMPARE(nonZero(graph, 1), QStringList{"2=2"});
        QCOMPARE(nonZero(graph, 2), QStringList{"9=1"});
        QCOMPARE(nonZero(graph, 4), QStringList{"9=1"});
        QCOMPARE(nonZero(graph, int(latest) - 1), QStringList{});
    }

    // Twelve months ending with this one, oldest first; months without bookings are 0.
    void monthGraph() {
        March2005 m;
        TestBook& book = m.book;
        book.addReservation(at(2004, 3, 31, 23, 59), 120, 2, m.venue); // too early
        book.addReservation(at(2004, 4, 1, 0, 0), 120, 2, m.venue);
        book.addReservation(at(2004, 12, 24), 120, 2, m.venue);
        book.addReservation(at(2004, 12, 31), 120, 2, m.venue);
        book.addReservation(at(2004, 12, 30), 120, 2, m.venue, 5);
        book.addReservation(at(2005, 3, 31, 23, 59), 120, 2, m.venue);
        book.addReservation(at(2005, 4, 1, 0, 0), 120, 2, m.venue); // too late

        const GraphData graph = m.graph(GraphData::ReservationsPerMonth);
        QCOMPARE(graph.categories,
                 (QStringList{"Apr-2004", "May-2004", "Jun-2004", "Jul-2004", "Aug-2004",
                              "Sep-2004", "Oct-2004", "Nov-2004", "Dec-2004", "Jan-2005",
                              "Feb-2005", "Mar-2005"}));
        // Index 0 is April 2004 with the 1 April booking; index 8 is December with two, the
        // cancelled 30 December left out; index 11 is March 2005.
        QCOMPARE(graph.values.at(0), (QList<qint64>{1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1}));
    }

    // The copied table: a header of series names, one row per category.
    void tabSeparatedText() {
        March2005 m;
        m.book.addReservation(at(2005, 3, 2), 120, 2, m.venue);
        // Built on a book with six referrals, so the header lists six series after "Date".
        const QStringList lines = m.graph(GraphData::ReferralsThisMonth).toTabSeparated().split(u'\n');
        QCOMPARE(lines.size(), 1 + 31 + 1); // the text ends with a line break
        QCOMPARE(lines.at(0),
                 QStringLiteral("Date\tAdvertisement\tFriend\tNone\tHotel Guest\tInternet\tWalk Past"));
        QCOMPARE(lines.at(2), QStringLiteral("3/2/05\t0\t0\t1\t0\t0\t0"));
        QCOMPARE(lines.at(31), QStringLiteral("3/31/05\t0\t0\t0\t0\t0\t0"));
        // The month graph labels its category column "Month"; April 2004 reads 0 as nothing is
        // booked then.
        QCOMPARE(m.graph(GraphData::ReservationsPerMonth).toTabSeparated().section(u'\n', 0, 1),
                 QStringLiteral("Month\tReservations per month\nApr-2004\t0"));
    }

    void axisScale_data() {
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("step");
        // An empty graph still gets a scale up to 5 in steps of 1.
        QTest::newRow("empty") << 0LL << 5LL << 1LL;
        QTest::newRow("small") << 7LL << 7LL << 1LL;
        // Past the small range the maximum rounds up to a round value and the step follows it, as
        // in 37 to 40 by 5 or 4321 to 5000 by 1000.
        QTest::newRow("nine") << 9LL << 10LL << 2LL;
        QTest::newRow("37") << 37LL << 40LL << 5LL;
        QTest::newRow("busy month") << 4321LL << 5000LL << 1000LL;
    }
    void axisScale() {
        QFETCH(qint64, largest);
        QFETCH(qint64, maximum);
        QFETCH(qint64, step);
        const GraphStyles::AxisScale scale = GraphStyles::axisScale(largest);
        QCOMPARE(scale.maximum, maximum);
        QCOMPARE(scale.step, step);
    }
};

// Runs without a GUI application; the moc include supplies meta-object code for the class above.
QTEST_GUILESS_MAIN(tst_graph_data)
#include "tst_graph_data.moc"
