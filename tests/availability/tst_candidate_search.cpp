/*
 * Checks table searches and alternative times against a fresh TestBook database in each test. The
 * helpers build a dinner search and book a clashing reservation. Data-driven tests cover quota
 * rounding, the percentage cut of listed rows, exact seat matching, block date and period rules
 * and sort keys. The remaining tests trace AlternativeTimes steps around a requested time: dropped
 * clashes, seat totals, kitchen pace and steps that cross midnight.
 */
#include "availability/AlternativeTimes.h"
#include "availability/CandidateSearch.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;

namespace {

// Every search and booking in these tests uses this one day.
const QDate Day(2026, 12, 12);

// The search is for 19:00 dinner lasting 120 minutes in venue 1. Covers stays text so the tests
// can pass padded or non-numeric parties.
TableSearch dinnerFor(const QString& covers, qint64 reservationId = 0) {
    TableSearch search;
    search.reservationId = reservationId;
    search.date = Day;
    search.time = QTime(19, 0);
    search.covers = covers;
    search.diningMinutes = 120;
    search.venueId = 1;
    search.period = ServicePeriods::Dinner;
    return search;
}

QStringList names(const TableList& tables) {
    QStringList list;
    for (const AvailableTable& table : tables)
        list << table.Name + (table.Reserved ? QStringLiteral("*") : QString());
    return list;
}

// Ten tables T1..T10 of the default block, seating 1..10, so the standard order is T1..T10.
QList<qint64> addTenTables(test::TestBook& book) {
    QList<qint64> ids;
    for (int i = 1; i <= 10; ++i)
        ids << book.addTable(QStringLiteral("T%1").arg(i), i, 1);
    return ids;
}

void book(test::TestBook& book, qint64 table) {
    // This reservation runs from 19:30 for 60 minutes and overlaps the 19:00 to 21:00 dinner
    // window, so the table counts as taken.
    const qint64 other = book.addReservation(QDateTime(Day, QTime(19, 30)), 60, 2, 1);
    book.assignTable(other, table);
}

} // namespace

class tst_candidate_search : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void quotaRounding_data();
    void quotaRounding();
    void percentageCut_data();
    void percentageCut();
    void seatMatch_data();
    void seatMatch();
    void blockRules_data();
    void blockRules();
    void tableInTwoBlocksIsListedTwice();
    void sortKeys_data();
    void sortKeys();
    void alternativeTimesKeepGaps();
    void alternativeTimesCountListedSeats();
    void alternativeTimesShowThePaceOfEachTime();
    void alternativeTimesPastMidnightSearchTheirOwnDay();
};

void tst_candidate_search::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_candidate_search::quotaRounding_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<int>("quota");
    // Halves go to the even neighbour (2.5 to 2, 3.5 to 4, 0.5 to 0, 1.5 to 2), while other
    // fractions go to the nearest whole number (6.3 to 6, 6.65 to 7).
    QTest::newRow("10 at 50%") << 10 << 50 << 5;
    QTest::newRow("10 at 25%: 2.5 to 2") << 10 << 25 << 2;
    QTest::newRow("10 at 35%: 3.5 to 4") << 10 << 35 << 4;
    QTest::newRow("10 at 5%: 0.5 to 0") << 10 << 5 << 0;
    QTest::newRow("1 at 50%: 0.5 to 0") << 1 << 50 << 0;
    QTest::newRow("30 at 5%: 1.5 to 2") << 30 << 5 << 2;
    QTest::newRow("7 at 90%: 6.3 to 6") << 7 << 90 << 6;
    QTest::newRow("7 at 95%: 6.65 to 7") << 7 << 95 << 7;
    QTest::newRow("10 at 100%") << 10 << 100 << 10;
}

void tst_candidate_search::quotaRounding() {
    QFETCH(int, rows);
    QFETCH(int, percentage);
    QFETCH(int, quota);
    QCOMPARE(CandidateSearch::quota(rows, percentage), quota);
}

void tst_candidate_search::percentageCut_data() {
    QTest::addColumn<int>("percentage");
    QTest::addColumn<QList<int>>("booked");   // table numbers taken by another reservation
    QTest::addColumn<QList<int>>("assigned"); // table numbers already the reservation's
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("50%: first five")
        << 50 << QList<int>{} << QList<int>{} << QStringList{"T1", "T2", "T3", "T4", "T5"};
    QTest::newRow("25%: two") << 25 << QList<int>{} << QList<int>{} << QStringList{"T1", "T2"};
    QTest::newRow("35%: four") << 35 << QList<int>{} << QList<int>{}
                               << QStringList{"T1", "T2", "T3", "T4"};
    // Ten rows give a quota of 5 at 50%. The booked T2 and T4 are skipped without using a slot, so
    // the list runs on to T7.
    QTest::newRow("booked rows count but use no quota")
        << 50 << QList<int>{2, 4} << QList<int>{} << QStringList{"T1", "T3", "T5", "T6", "T7"};
    QTest::newRow("own table beyond the quota")
        << 25 << QList<int>{} << QList<int>{9} << QStringList{"T1", "T2", "T9*"};
    // At 25% the quota is 2; the own table T1 fills one slot, so only T2 joins it.
    QTest::newRow("own table inside the quota uses it")
        << 25 << QList<int>{} << QList<int>{1} << QStringList{"T1*", "T2"};
    QTest::newRow("quota of 0 offers only own tables")
        << 5 << QList<int>{} << QList<int>{7} << QStringList{"T7*"};
    QTest::newRow("quota of 0 offers nothing")
        << 5 << QList<int>{} << QList<int>{} << QStringList{};
    // At 100%, T9 is both the reservation's own table and taken by another booking, which removes
    // it; only T10 is free.
    QTest::newRow("own table taken by another is not listed")
        << 100 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} << QList<int>{9} << QStringList{"T10"};
}

void tst_candidate_search::percentageCut() {
    QFETCH(int, percentage);
    QFETCH(QList<int>, booked);
    QFETCH(QList<int>, assigned);
    QFETCH(QStringList, listed);

    test::TestBook book;
    const QList<qint64> tables = addTenTables(book);
    const qint64 self = book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 2, 1, 4);
    for (int number : assigned)
        book.assignTable(self, tables.at(number - 1));
    for (int number : booked)
        ::book(book, tables.at(number - 1));

    TableSearch search = dinnerFor(QStringLiteral("2"), self);
    search.percentage = percentage;
    QCOMPARE(names(GetAvailableTables(book.db, book.settings, search)), listed);
}

void tst_candidate_search::seatMatch_data() {
    QTest::addColumn<bool>("seatMatch");
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QStringList>("listed");
    // With matching on, only tables whose seats equal the trimmed covers are listed. Covers that
    // are not a number list every table, as matching off does. The Terrace table is in another
    // venue and never appears.
    QTest::newRow("on, party of 4") << true << "4" << QStringList{"Four A", "Four B"};
    QTest::newRow("on, party typed with spaces")
        << true << " 4 " << QStringList{"Four A", "Four B"};
    QTest::newRow("on, no table that size") << true << "3" << QStringList{};
    QTest::newRow("on, not a number")
        << true << "four" << QStringList{"Two", "Four A", "Four B", "Six"};
    QTest::newRow("off") << false << "4" << QStringList{"Two", "Four A", "Four B", "Six"};
}

void tst_candidate_search::seatMatch() {
    QFETCH(bool, seatMatch);
    QFETCH(QString, covers);
    QFETCH(QStringList, listed);

    test::TestBook book;
    book.addTable(QStringLiteral("Six"), 6, 1);
    book.addTable(QStringLiteral("Four A"), 4, 1);
    book.addTable(QStringLiteral("Two"), 2, 1);
    book.addTable(QStringLiteral("Four B"), 4, 1);
    book.addTable(QStringLiteral("Elsewhere"), 4, book.addVenue(QStringLiteral("Terrace")));
    book.settings.setSeatMatch(seatMatch);
    QCOMPARE(names(GetAvailableTables(book.db, book.settings, dinnerFor(covers))), listed);
}

void tst_candidate_search::blockRules_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("allDates");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("dinner");
    QTest::addColumn<bool>("offered");

    // none is a null QDate, standing for a range bound that was not set.
    const QDate none;
    QTest::newRow("all dates") << true << true << none << none << true << true;
    QTest::newRow("disabled") << false << true << none << none << true << false;
    QTest::newRow("not for dinner") << true << true << none << none << false << false;
    QTest::newRow("range around the day")
        << true << false << Day.addDays(-3) << Day.addDays(3) << true << true;
    QTest::newRow("from the day") << true << false << Day << Day.addDays(3) << true << true;
    // Taken together, these rows show the from date is inclusive and the to date exclusive: a
    // range ending on the day does not offer it, and one ending the next day does.
    QTest::newRow("to the day") << true << false << Day.addDays(-3) << Day << true << false;
    QTest::newRow("to the next day")
        << true << false << Day.addDays(-3) << Day.addDays(1) << true << true;
    QTest::newRow("from the next day")
        << true << false << Day.addDays(1) << Day.addDays(3) << true << false;
    QTest::newRow("range without dates") << true << false << none << none << true << false;
    QTest::newRow("dates ignored for all dates")
        << true << true << Day.addDays(1) << Day.addDays(3) << true << true;
}

void tst_candidate_search::blockRules() {
    QFETCH(bool, enabled);
    QFETCH(bool, allDates);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, dinner);
    QFETCH(bool, offered);

    test::TestBook book;
    const qint64 block = book.addTableBlock(QStringLiteral("Terrace"), enabled, allDates, from, to,
                                            true, true, dinner);
    book.addTable(QStringLiteral("T1"), 4, 1, block);
    // This table is given block 0 and no expected list contains it, so a table outside every block
    // is not offered.
    book.addTable(QStringLiteral("Unblocked"), 4, 1, 0);
    const TableList found = GetAvailableTables(book.db, book.settings, dinnerFor("4"));
    QCOMPARE(names(found), offered ? QStringList{"T1"} : QStringList{});
    if (offered) {
        // The block is created with its other period flags set, so the same table is found when
        // the search is for lunch.
        TableSearch lunch = dinnerFor("4");
        lunch.period = ServicePeriods::Lunch;
        QCOMPARE(GetAvailableTables(book.db, book.settings, lunch).size(), 1);
    }
}

void tst_candidate_search::tableInTwoBlocksIsListedTwice() {
    test::TestBook book;
    const qint64 terrace = book.addTableBlock(QStringLiteral("Terrace"));
    // T1 goes into block 1, which the expected names show as "Default", and is then linked to
    // Terrace as well.
    const qint64 t1 = book.addTable(QStringLiteral("T1"), 4, 1, 1, QStringLiteral("by the door"));
    book.linkTableToBlock(t1, terrace);
    const qint64 self = book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 2, 1, 4);
    book.assignTable(self, t1);

    TableSearch search = dinnerFor("4", self);
    search.order = TableOrder::TableBlockName;
    const TableList found = GetAvailableTables(book.db, book.settings, search);
    // A table in two blocks gives one row per block. Sorting by block name puts Default before
    // Terrace, and both rows carry the same table data and the reserved mark.
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0).TableBlockName, QStringLiteral("Default"));
    QCOMPARE(found.at(1).TableBlockName, QStringLiteral("Terrace"));
    for (const AvailableTable& table : found) {
        QCOMPARE(table.ID, t1);
        QCOMPARE(table.TotalCovers, 4);
        QCOMPARE(table.Comments, QStringLiteral("by the door"));
        QVERIFY(table.Reserved);
    }
}

void tst_candidate_search::sortKeys_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("listed");
    // Column -1 gives the standard order by seats: b (2), C (4), a (8). Name and notes compare
    // without case, so notes order Bar, corner, window gives C, b, a. Block order puts Alpha
    // before zulu.
    QTest::newRow("standard: smallest first") << -1 << QStringList{"b", "C", "a"};
    QTest::newRow("name, case ignored") << 0 << QStringList{"a", "b", "C"};
    QTest::newRow("seats") << 1 << QStringList{"b", "C", "a"};
    QTest::newRow("notes") << 2 << QStringList{"C", "b", "a"};
    QTest::newRow("block") << 3 << QStringList{"a", "C", "b"};
}

void tst_candidate_search::sortKeys() {
    QFETCH(int, column);
    QFETCH(QStringList, listed);

    test::TestBook book;
    const qint64 alpha = book.addTableBlock(QStringLiteral("Alpha"));
    const qint64 zulu = book.addTableBlock(QStringLiteral("zulu"));
    book.addTable(QStringLiteral("a"), 8, 1, alpha, QStringLiteral("window"));
    book.addTable(QStringLiteral("C"), 4, 1, alpha, QStringLiteral("Bar"));
    book.addTable(QStringLiteral("b"), 2, 1, zulu, QStringLiteral("corner"));
    TableSearch search = dinnerFor("2");
    search.order = CandidateSearch::orderForColumn(column);
    QCOMPARE(names(GetAvailableTables(book.db, book.settings, search)), listed);
}

void tst_candidate_search::alternativeTimesKeepGaps() {
    test::TestBook book;
    const qint64 t1 = book.addTable(QStringLiteral("T1"), 4, 1);
    const qint64 other = book.addReservation(QDateTime(Day, QTime(18, 45)), 30, 2, 1); // to 7:14
    book.assignTable(other, t1);

    // Steps from the requested 7:10 PM, 30 minutes each: 6:25 PM to 7:10 PM meet the other.
    TableSearch request = dinnerFor("4");
    request.time = QTime(19, 10);
    request.diningMinutes = 30;
    const QList<AlternativeTimes::Found> found =
        AlternativeTimes::search(book.db, book.settings, request, 60);
    QStringList times;
    for (const AlternativeTimes::Found& step : found)
        times << AlternativeTimes::timeText(step.when.time()) + u'=' + QString::number(step.seats);
    QCOMPARE(times, (QStringList{"6:10:00 PM=4", "7:25:00 PM=4", "7:40:00 PM=4", "7:55:00 PM=4",
                                 "8:10:00 PM=4"}));
    // The displayed time text parses back to the same time.
    QCOMPARE(AlternativeTimes::parseTimeText(QStringLiteral("7:25:00 PM")), QTime(19, 25));
}

// A step past midnight searches the day it falls on: a table taken early this morning does
// not stop it from being offered early tomorrow, and a block that applies from tomorrow
// counts only there.
void tst_candidate_search::alternativeTimesPastMidnightSearchTheirOwnDay() {
    test::TestBook book;
    const qint64 t1 = book.addTable(QStringLiteral("T1"), 4, 1);
    // A 60-minute booking at midnight of the day takes T1 from 00:00, which is long before any
    // step, so it blocks nothing.
    const qint64 thisMorning = book.addReservation(QDateTime(Day, QTime(0, 0)), 60, 2, 1);
    book.assignTable(thisMorning, t1);
    const QDate tomorrow = Day.addDays(1);
    book.addTable(QStringLiteral("T6"), 6, 1,
                  book.addTableBlock(QStringLiteral("From tomorrow"), true, false, tomorrow,
                                     tomorrow.addDays(1)));

    TableSearch request = dinnerFor("4");
    request.time = QTime(23, 40);
    request.diningMinutes = 15;
    QStringList times;
    for (const AlternativeTimes::Found& step :
         AlternativeTimes::search(book.db, book.settings, request, 30))
        times << step.when.toString(QStringLiteral("yyyy-MM-dd HH:mm=")) +
                     QString::number(step.seats);
    // Steps run from 23:10 to 00:10. Up to 23:55 they fall on the day, where the block starting
    // tomorrow does not apply, so only T1's 4 seats count. The 00:10 step is tomorrow and adds T6,
    // making 4 + 6 = 10.
    QCOMPARE(times, (QStringList{"2026-12-12 23:10=4", "2026-12-12 23:25=4", "2026-12-12 23:40=4",
                                 "2026-12-12 23:55=4", "2026-12-13 00:10=10"}));
}

void tst_candidate_search::alternativeTimesCountListedSeats() {
    test::TestBook book;
    const qint64 terrace = book.addTableBlock(QStringLiteral("Terrace"));
    const qint64 six = book.addTable(QStringLiteral("Six"), 6, 1);
    book.linkTableToBlock(six, terrace);
    book.addTable(QStringLiteral("Two"), 2, 1);
    const qint64 lunchOnly =
        book.addTableBlock(QStringLiteral("Lunch"), true, true, {}, {}, false, true, false);
    book.addTable(QStringLiteral("Lunch table"), 8, 1, lunchOnly);

    TableSearch request = dinnerFor("4");
    request.time = QTime(23, 50);
    const QList<AlternativeTimes::Found> found =
        AlternativeTimes::search(book.db, book.settings, request, 15);
    // A 23:50 request with a 15-minute range gives steps at 23:35, 23:50 and 00:05.
    QCOMPARE(found.size(), 3);
    // Every step searches the dinner blocks, so the lunch-only table never counts; the
    // six-seater counts once per block. Past midnight the step is on the next day.
    QCOMPARE(found.at(0).when, QDateTime(Day, QTime(23, 35), Qt::UTC));
    QCOMPARE(found.at(2).when, QDateTime(Day.addDays(1), QTime(0, 5), Qt::UTC));
    QCOMPARE(found.at(1).seats, 6 + 6 + 2);
    // stepText adds the date only when the step falls on a day other than the one given.
    QCOMPARE(AlternativeTimes::stepText(found.at(0).when, Day), QString("11:35:00 PM"));
    QCOMPARE(AlternativeTimes::stepText(found.at(2).when, Day),
             QString("12:05:00 AM (13-Dec-2026)"));

    // The three rows are Six in two blocks and Two. 35% of 3 is 1.05, which rounds to 1, and the
    // first row in smallest-first order is the two-seater.
    request.percentage = 35; // 3 rows: 1.05 rounds to 1, the two-seater
    QCOMPARE(AlternativeTimes::search(book.db, book.settings, request, 15).at(0).seats, 2);
}

// Each time carries the covers already starting in its quarter hour against the limit, and
// is marked where this party would take it over; the booking being changed is not counted.
void tst_candidate_search::alternativeTimesShowThePaceOfEachTime() {
    test::TestBook book;
    book.addTable(QStringLiteral("T1"), 4, 1);
    // The other booking brings 6 covers at 19:00, and the booking being changed has 5 covers at
    // 19:15.
    book.addReservation(QDateTime(Day, QTime(19, 0)), 15, 6, 1);
    const qint64 self = book.addReservation(QDateTime(Day, QTime(19, 15)), 15, 5, 1);
    KitchenPace::Limit limit;
    limit.perQuarter = 8;
    KitchenPace::save(book.db, {limit});

    TableSearch request = dinnerFor("4", self);
    request.time = QTime(19, 15);
    request.diningMinutes = 15;
    QStringList paces;
    for (const AlternativeTimes::Found& step :
         AlternativeTimes::search(book.db, book.settings, request, 15))
        paces << step.when.toString(QStringLiteral("HH:mm ")) +
                     KitchenPace::shortText(step.pace) + (step.overPace ? " over" : "");
    // At 19:00 the quarter already has 6 of 8 covers, and adding this party's 5 would reach 11, so
    // it is marked over. At 19:15 the booking's own covers are excluded, giving 0.
    QCOMPARE(paces, (QStringList{"19:00 6 of 8 over", "19:15 0 of 8", "19:30 0 of 8"}));
}

// QTEST_MAIN supplies main. The class is declared in this source file with Q_OBJECT, so the
// generated moc file is included at the end.
QTEST_MAIN(tst_candidate_search)
#include "tst_candidate_search.moc"
