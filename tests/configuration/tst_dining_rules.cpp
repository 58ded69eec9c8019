/*
 * Checks two rule sets kept in a TestBook database. The first is dining-length bands, which map a
 * party size to minutes and may be narrowed to one venue or one service period. The second is
 * kitchen pace limits, which cap the covers starting in a quarter hour or an hour. Band tests run
 * from the pure lookup in lengthFor, through save, load and lengthOf (which reads the stored bands
 * and picks the period from the time of day), to problemWith validation. Pace tests add
 * reservations of several statuses, then read quarterCovers, figureAt, dayFigures and busiest, and
 * the English texts built from those figures. Each test builds its own TestBook, so no rows carry
 * over between tests.
 */
#include "configuration/DiningLengths.h"
#include "configuration/KitchenPace.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;
using ServicePeriods::Period;

namespace {

// Every at() call falls on this date unless told otherwise. The booking that runs past midnight
// puts the day after it to use.
const QDate Day(2024, 3, 7);

// Seconds are always zero, so each time lands exactly on the minute the test names.
QDateTime at(int hour, int minute, const QDate& date = Day) {
    return QDateTime(date, QTime(hour, minute));
}

// An empty toCovers makes the band open-ended, as in 7+. An empty venue or period leaves the band
// for every venue or every period.
DiningLengths::Band band(int from, std::optional<int> to, int minutes,
                         std::optional<qint64> venue = {}, std::optional<Period> period = {}) {
    DiningLengths::Band b;
    b.fromCovers = from;
    b.toCovers = to;
    b.minutes = minutes;
    b.venueId = venue;
    b.period = period;
    return b;
}

} // namespace

class tst_dining_rules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bandLookup_data();
    void bandLookup();
    void bandsRoundTripAndLengthOfBooking();
    void badBandsAreNamed();
    void upgradeAddsEmptyTables();
    void paceCountsStartsOnly();
    void paceLimitsAndTexts();
    void dayFiguresOfEveryVenue();
};

// Each row gives a venue, a period as an int later cast to Period, a party size and the minutes
// expected. The rows walk both edges of each band, then check which narrower band wins.
void tst_dining_rules::bandLookup_data() {
    QTest::addColumn<qint64>("venue");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("covers");
    QTest::addColumn<int>("minutes"); // 0 = no band
    // Every venue and period: 1-2 90, 3-6 120, 7+ 150; dinner in venue 2: 1-4 105;
    // lunch anywhere: 1-2 60; venue 3: 5+ 240.
    QTest::newRow("lower edge of first band") << 1LL << 2 << 1 << 90;
    QTest::newRow("upper edge of first band") << 1LL << 2 << 2 << 90;
    QTest::newRow("lower edge of middle band") << 1LL << 2 << 3 << 120;
    QTest::newRow("upper edge of middle band") << 1LL << 2 << 6 << 120;
    QTest::newRow("and more, its edge") << 1LL << 2 << 7 << 150;
    QTest::newRow("and more, far") << 1LL << 2 << 400 << 150;
    // The lowest band starts at 1, so a party of 0 matches nothing; lengthFor returns an empty
    // optional, which the test turns into 0.
    QTest::newRow("no band below 1") << 1LL << 2 << 0 << 0;
    QTest::newRow("period override") << 1LL << 1 << 2 << 60;
    // The lunch band ends at 2 covers, so a party of 3 at lunch falls back to the 3-6 band for
    // every period.
    QTest::newRow("period override leaves other sizes") << 1LL << 1 << 3 << 120;
    QTest::newRow("venue and period override") << 2LL << 2 << 4 << 105;
    // Venue 2's own band is for dinner only, so at lunch the lunch band for every venue still
    // gives 60 for two covers.
    QTest::newRow("venue override beats period override") << 2LL << 1 << 2 << 60;
    // Venue 2's dinner band stops at 4, so 5 covers take the general 3-6 band.
    QTest::newRow("venue period override leaves bigger party") << 2LL << 2 << 5 << 120;
    // Period 0 has no band of its own here, and venue 3's open 5+ band gives 240.
    QTest::newRow("venue override") << 3LL << 0 << 5 << 240;
    // Venue 3's band starts at 5, so 2 covers fall back to the 1-2 band of every venue.
    QTest::newRow("venue override, size outside it") << 3LL << 0 << 2 << 90;
}

void tst_dining_rules::bandLookup() {
    QFETCH(qint64, venue);
    QFETCH(int, period);
    QFETCH(int, covers);
    QFETCH(int, minutes);
    const QList<DiningLengths::Band> bands = {band(1, 2, 90),
                                              band(3, 6, 120),
                                              band(7, {}, 150),
                                              band(1, 4, 105, 2, Period::Dinner),
                                              band(1, 2, 60, {}, Period::Lunch),
                                              band(5, {}, 240, 3)};
    // An empty optional means no band matched; value_or(0) lines that up with the 0 used in the
    // data column.
    const std::optional<int> found = DiningLengths::lengthFor(bands, venue, Period(period), covers);
    QCOMPARE(found.value_or(0), minutes);
    // With no bands at all, lengthFor finds nothing for any row.
    QVERIFY(!DiningLengths::lengthFor({}, venue, Period(period), covers));
}

void tst_dining_rules::bandsRoundTripAndLengthOfBooking() {
    TestBook book;
    const qint64 terrace = book.addVenue(QStringLiteral("Terrace"));
    // None set: the Settings length (120 in a new book) for every size.
    QCOMPARE(DiningLengths::lengthOf(book.db, terrace, QTime(19, 0), 9).value_or(0), 120);
    // The third band covers every size but only at lunch on the terrace, so the time passed to
    // lengthOf decides whether it applies.
    const QList<DiningLengths::Band> bands = {band(1, 2, 90), band(3, {}, 150),
                                              band(1, {}, 60, terrace, Period::Lunch)};
    DiningLengths::save(book.db, bands);
    // contains() compares whole Band values, so the terrace lunch band must come back with its
    // venue and period intact.
    QCOMPARE(DiningLengths::load(book.db).size(), 3);
    QVERIFY(DiningLengths::load(book.db).contains(bands.at(2)));
    QCOMPARE(DiningLengths::lengthOf(book.db, terrace, QTime(19, 0), 2).value_or(0), 90);
    // 8 covers at 19:00 is dinner, and the open 3+ band gives 150.
    QCOMPARE(DiningLengths::lengthOf(book.db, terrace, QTime(19, 0), 8).value_or(0), 150);
    // Lunch ends at 16:00 in a new book; the end belongs to dinner.
    QCOMPARE(DiningLengths::lengthOf(book.db, terrace, QTime(15, 59), 8).value_or(0), 60);
    // At 16:00 the terrace lunch band no longer applies, so 8 covers take the 3+ band again.
    QCOMPARE(DiningLengths::lengthOf(book.db, terrace, QTime(16, 0), 8).value_or(0), 150);
    // Saving an empty list leaves nothing to load, so save replaces the whole stored set rather
    // than adding to it.
    DiningLengths::save(book.db, {});
    QVERIFY(DiningLengths::load(book.db).isEmpty());
}

void tst_dining_rules::badBandsAreNamed() {
    QVERIFY(DiningLengths::problemWith({band(1, 2, 90), band(3, {}, 120)}).isEmpty());
    // The same sizes in different sets do not clash.
    QVERIFY(DiningLengths::problemWith({band(1, {}, 90), band(1, {}, 120, 1)}).isEmpty());
    // Sizes 3 and 4 lie in both bands, and both have no venue and no period. The second row is the
    // one named, counted from 1.
    QCOMPARE(DiningLengths::problemWith({band(1, 4, 90), band(3, {}, 120)}),
             QStringLiteral("Row 2: its party sizes are already in row 1 of the same venue and "
                            "period."));
    // A band whose start is above its end is refused and named as row 1.
    QVERIFY(DiningLengths::problemWith({band(5, 4, 90)}).startsWith(QStringLiteral("Row 1:")));
    QVERIFY(!DiningLengths::problemWith({band(0, 4, 90)}).isEmpty());
    QVERIFY(!DiningLengths::problemWith({band(1, 4, 0)}).isEmpty());
    // A Limit with nothing set is refused. With perQuarter at 10 it passes, and two identical
    // limits are refused as a clash.
    KitchenPace::Limit limit;
    QVERIFY(!KitchenPace::problemWith({limit}).isEmpty());
    limit.perQuarter = 10;
    QVERIFY(KitchenPace::problemWith({limit}).isEmpty());
    QVERIFY(!KitchenPace::problemWith({limit, limit}).isEmpty());
}

void tst_dining_rules::upgradeAddsEmptyTables() {
    TestBook book;
    book.db.exec(QStringLiteral("DROP TABLE DiningLength"));
    book.db.exec(QStringLiteral("DROP TABLE PaceLimit"));
    if (book.db.isServer())
        book.db.exec(QStringLiteral("UPDATE BookInfo SET SchemaVersion = 8"));
    else
        book.db.exec(QStringLiteral("PRAGMA user_version = 8"));
    // The book's own connection is closed before a second Database opens the same location.
    book.db.close();

    Database db;
    QVERIFY(db.open(book.location()));
    // Reaching SchemaVersion and counting zero rows shows the upgrade recreated DiningLength
    // empty.
    QCOMPARE(db.storedVersion(), Database::SchemaVersion);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM DiningLength")).toInt(), 0);
    // Saving and loading through the reopened database proves both recreated tables accept rows.
    DiningLengths::save(db, {band(1, {}, 90)});
    KitchenPace::Limit limit;
    limit.perQuarter = 10;
    KitchenPace::save(db, {limit});
    QCOMPARE(DiningLengths::load(db).size(), 1);
    QCOMPARE(KitchenPace::load(db).value(0).perQuarter, 10);
    db.close();
}

void tst_dining_rules::paceCountsStartsOnly() {
    TestBook book;
    const qint64 room = 1;
    const qint64 terrace = book.addVenue(QStringLiteral("Terrace"));
    book.addReservation(at(19, 30), 120, 4, room);    // counts
    book.addReservation(at(19, 44), 90, 3, room, 3);  // arrived: counts
    book.addReservation(at(19, 40), 90, 2, room, 7);  // seated: counts
    book.addReservation(at(19, 35), 90, 6, room, 5);  // cancelled
    book.addReservation(at(19, 35), 90, 5, room, 10); // no show
    book.addReservation(at(19, 45), 90, 8, room);     // the next quarter
    book.addReservation(at(19, 15), 120, 7, room);    // runs through 19:30, started before
    book.addReservation(at(19, 30), 90, 9, terrace);  // another venue
    const qint64 self = book.addReservation(at(19, 31), 90, 2, room, 4);
    book.addReservation(at(23, 50), 240, 5, room); // runs past midnight
    book.addReservation(at(0, 5, Day.addDays(1)), 60, 3, room);

    // The array has one slot per quarter of the day, indexed hour*4 + quarter. Slot 19*4+2 is
    // 19:30-19:44. It holds 4 + 3 + 2 = 9: the cancelled and no-show bookings stay out, and so
    // does self, because it is passed as the booking being entered.
    const std::array<int, KitchenPace::QuartersPerDay> covers =
        KitchenPace::quarterCovers(book.db, room, Day, self);
    QCOMPARE(covers[19 * 4 + 2], 4 + 3 + 2);
    // 19:45 starts the next slot, 79, which holds only the party of 8.
    QCOMPARE(covers[19 * 4 + 3], 8);
    // The 19:15 booking counts only in its own start slot, 77, although it still runs through
    // 19:30.
    QCOMPARE(covers[19 * 4 + 1], 7);
    QCOMPARE(covers[23 * 4 + 3], 5);
    // Slot 0 of Day stays empty, and the next day's slot 0 holds only the 00:05 party of 3. The
    // 23:50 booking never spills into either.
    QCOMPARE(covers[0], 0);
    QCOMPARE(KitchenPace::quarterCovers(book.db, room, Day.addDays(1))[0], 3);
    // The booking being entered counts when it is not the one asked about.
    QCOMPARE(KitchenPace::quarterCovers(book.db, room, Day)[19 * 4 + 2], 4 + 3 + 2 + 2);

    // 19:37 is rounded down to its quarter, 19:30. The hour figure adds the 7, 9 and 8 starting at
    // 19:15, 19:30 and 19:45; the terrace's 9 stay out.
    const KitchenPace::Figure figure = KitchenPace::figureAt(book.db, room, at(19, 37), self);
    QCOMPARE(figure.quarter, QTime(19, 30));
    QCOMPARE(figure.covers, 9);
    QCOMPARE(figure.hourCovers, 7 + 9 + 8);
    // No limit is saved in this book, so the figure has no limit and no party size is over.
    QVERIFY(!figure.hasLimit());
    QVERIFY(!figure.overWith(100));
}

void tst_dining_rules::paceLimitsAndTexts() {
    TestBook book;
    const qint64 room = 1;
    const qint64 terrace = book.addVenue(QStringLiteral("Terrace"));
    book.addReservation(at(19, 30), 120, 18, room);
    KitchenPace::Limit everywhere;
    everywhere.perQuarter = 20;
    KitchenPace::Limit terraceDinner;
    terraceDinner.venueId = terrace;
    terraceDinner.period = Period::Dinner;
    terraceDinner.perQuarter = 6;
    terraceDinner.perHour = 10;
    KitchenPace::save(book.db, {everywhere, terraceDinner});

    // The room matches only the limit for every venue, since the dinner limit belongs to the
    // terrace. An hourLimit of 0 means no hour cap.
    const KitchenPace::Figure figure = KitchenPace::figureAt(book.db, room, at(19, 30));
    QCOMPARE(figure.limit, 20);
    QCOMPARE(figure.hourLimit, 0);
    QCOMPARE(KitchenPace::figureText(figure),
             QStringLiteral("Covers starting at 7:30 PM: 18 of 20"));
    QVERIFY(!figure.over());
    // 18 + 2 = 20 equals the limit, while 18 + 4 = 22 is over.
    QVERIFY(!figure.overWith(2)); // exactly at the limit is not over it
    QVERIFY(figure.overWith(4));
    QCOMPARE(KitchenPace::overQuestion(figure, 4),
             QStringLiteral("7:30 PM already has 18 of 20 covers starting. Book these 4 covers "
                            "anyway?"));

    book.addReservation(at(20, 0), 120, 5, terrace);
    book.addReservation(at(20, 30), 120, 4, terrace);
    // No booking starts in the 20:45 quarter. The 9 hour covers come from 5 at 20:00 and 4 at
    // 20:30.
    const KitchenPace::Figure terraceFigure = KitchenPace::figureAt(book.db, terrace, at(20, 45));
    QCOMPARE(terraceFigure.limit, 6);
    QCOMPARE(terraceFigure.hourCovers, 9);
    // One more cover makes 10 of 10 for the hour. Two make 11, over the hour cap, while the
    // quarter holds only 2 of 6.
    QVERIFY(!terraceFigure.overWith(1));
    QVERIFY(terraceFigure.overWith(2)); // the hour goes over, not the quarter
    QCOMPARE(KitchenPace::overQuestion(terraceFigure, 2),
             QStringLiteral("The hour of 8:45 PM already has 9 of 10 covers starting. Book these "
                            "2 covers anyway?"));
    // A figure with an hour limit adds its hour figure to the text.
    QCOMPARE(KitchenPace::figureText(terraceFigure),
             QStringLiteral("Covers starting at 8:45 PM: 0 of 6, 9 of 10 in the hour"));
    // Lunch on the terrace falls back to the limit of every venue and period.
    QCOMPARE(KitchenPace::figureAt(book.db, terrace, at(12, 0)).limit, 20);
}

// The dinner limit has no venue, so it applies to both venues. The terrace's second booking has
// status 5, as in the cancelled booking of the earlier test.
void tst_dining_rules::dayFiguresOfEveryVenue() {
    TestBook book;
    const qint64 terrace = book.addVenue(QStringLiteral("Terrace"));
    book.addReservation(at(19, 30), 120, 18, 1);
    book.addReservation(at(19, 40), 120, 3, terrace);
    book.addReservation(at(19, 40), 120, 3, terrace, 5);
    KitchenPace::Limit dinner;
    dinner.period = Period::Dinner;
    dinner.perQuarter = 10;
    KitchenPace::save(book.db, {dinner});
    // One VenueDay per venue. Index 0 holds venue 1 and index 1 the terrace added here.
    const QList<KitchenPace::VenueDay> days = KitchenPace::dayFigures(book.db, Day);
    QCOMPARE(days.size(), 2);
    QCOMPARE(days.at(0).quarters[19 * 4 + 2].covers, 18);
    // 18 starting covers against a limit of 10 is over.
    QVERIFY(days.at(0).quarters[19 * 4 + 2].over());
    QCOMPARE(days.at(1).venueId, terrace);
    QCOMPARE(days.at(1).quarters[19 * 4 + 2].covers, 3);
    QCOMPARE(days.at(1).quarters[19 * 4 + 2].hourCovers, 3);
    // Noon is outside dinner, and no other limit is saved, so the limit reads 0.
    QCOMPARE(days.at(1).quarters[12 * 4].limit, 0);
    QCOMPARE(KitchenPace::shortText(days.at(1).quarters[19 * 4 + 2]), QStringLiteral("3 of 10"));
    // The busiest quarter hour against its limit: of one venue, of all, none without limits.
    QCOMPARE(KitchenPace::busiest(days, terrace)->covers, 3);
    // -1 widens the search to every venue, where the room's 18 covers at 19:30 are the busiest.
    QCOMPARE(KitchenPace::busiest(days, -1)->quarter, QTime(19, 30));
    QCOMPARE(KitchenPace::busiest(days, -1)->covers, 18);
    // Within the period shown only: the 7:30 PM rush lies outside both windows.
    const std::optional<KitchenPace::Figure> early =
        KitchenPace::busiest(days, -1, QTime(0, 0), QTime(19, 30));
    // The window still holds dinner quarters before 19:30, which have a limit but no covers, so
    // busiest returns one of them with 0.
    QVERIFY(early && early->quarter < QTime(19, 30));
    QCOMPARE(early->covers, 0);
    // After 19:45 no booking starts in either venue, so the busiest quarter has 0.
    QCOMPARE(KitchenPace::busiest(days, -1, QTime(19, 45))->covers, 0);
    // Quarters before 9:00 carry no limit, so busiest finds no quarter to return.
    QVERIFY(!KitchenPace::busiest(days, -1, QTime(0, 0), QTime(9, 0))); // no limit at breakfast
    KitchenPace::save(book.db, {});
    // With every limit cleared, no quarter of the whole day has a limit, so busiest returns
    // nothing.
    QVERIFY(!KitchenPace::busiest(KitchenPace::dayFigures(book.db, Day), -1));
}

QTEST_GUILESS_MAIN(tst_dining_rules)
#include "tst_dining_rules.moc"
