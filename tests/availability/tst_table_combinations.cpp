/*
 * Tests table combinations: saved groups of tables that the availability search offers as one row
 * when every member is free. It also covers how they are validated, saved, listed and removed
 * along with a member table, how staff assign them all or none, how alternative times find them,
 * how an older book gains their storage, and how the day timeline joins their bookings. Each test
 * builds its own Room, a fresh book with three tables and one saved combination, so no state
 * carries over between tests or data rows. Results are compared as rows(), the text staff see, so
 * order and reserved stars are checked too.
 */
#include "availability/AlternativeTimes.h"
#include "availability/CandidateSearch.h"
#include "availability/TableAssignment.h"
#include "configuration/TableCombinations.h"
#include "configuration/TableRemoval.h"
#include "reservations/DayTimeline.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;

namespace {

// Every reservation, search and timeline in the file falls on this one date, and every table and
// combination uses this venue id unless a test adds another venue.
const QDate Day(2026, 12, 12);
constexpr qint64 Venue = 1;

// Searches 19:00 for 120 minutes, so members must be free from 19:00 to the end of dinner. Covers
// is a string so partyRange can pass text that is not a number. A reservation id of 0 searches as
// no one; passing a reservation's id lets the tables it holds come back marked reserved.
TableSearch dinnerFor(const QString& covers, qint64 reservationId = 0) {
    TableSearch search;
    search.reservationId = reservationId;
    search.date = Day;
    search.time = QTime(19, 0);
    search.covers = covers;
    search.diningMinutes = 120;
    search.venueId = Venue;
    search.period = ServicePeriods::Dinner;
    search.withCombinations = true;
    return search;
}

// Rows as staff read them: a combination as "4 + 5 (10)", a reserved row with a star.
QStringList rows(const TableList& tables) {
    // The list keeps the search's order, so a comparison against rows() also checks the ranking.
    QStringList list;
    for (const AvailableTable& table : tables)
        list << (table.isCombination() ? table.Name + QStringLiteral(" (%1)").arg(table.TotalCovers)
                                       : table.Name) +
                    (table.Reserved ? QStringLiteral("*") : QString());
    return list;
}

// Tables "4" and "5" of four seats each, "6" of six; "4 + 5" joins the first two, seating 10,
// offered to parties of 7 to 10.
struct Room {
    // Members are initialised in declaration order, so the three tables exist before the
    // constructor body saves the combination that uses two of them.
    test::TestBook book;
    qint64 four = book.addTable(QStringLiteral("4"), 4, Venue);
    qint64 five = book.addTable(QStringLiteral("5"), 4, Venue);
    qint64 six = book.addTable(QStringLiteral("6"), 6, Venue);
    qint64 window = 0;

    Room() {
        // Seat match is on for every Room; tests that need it off switch it themselves after
        // construction.
        book.settings.setSeatMatch(true);
        // The name "Window" is not what rows() shows; rows() shows the member names "4 + 5", and
        // the name turns up in the row's Comments instead.
        window = combine(QStringLiteral("Window"), {four, five}, 10, 7, 10);
    }
    // Runs the same validation that refuses a bad combination before saving. Any problem aborts
    // the run with qFatal, so a mistake in a fixture cannot quietly save a combination the tests
    // then rely on. The id returned by save is passed back.
    qint64 combine(const QString& name, const QList<qint64>& members, int seats, int from, int to) {
        TableCombination combination;
        combination.name = name;
        combination.venueId = Venue;
        combination.members = members;
        combination.seats = seats;
        combination.minParty = from;
        combination.maxParty = to;
        const QString problem = TableCombinations::problem(book.db, combination);
        if (!problem.isEmpty())
            qFatal("%s", qPrintable(problem));
        return TableCombinations::save(book.db, combination);
    }
    // Books four covers on Day and assigns them to one table; hold(four, 18:00) keeps table 4 busy
    // from 18:00 for two hours.
    qint64 hold(qint64 table, const QTime& start, int minutes = 120) {
        const qint64 id = book.addReservation(QDateTime(Day, start), minutes, 4, Venue);
        book.assignTable(id, table);
        return id;
    }
    TableList offered(const QString& covers, qint64 reservationId = 0) {
        return GetAvailableTables(book.db, book.settings, dinnerFor(covers, reservationId));
    }
    // Sorted by TableID so comparisons do not depend on the order in which the links were written.
    QList<qint64> tablesOf(qint64 reservationId) {
        QList<qint64> ids;
        QSqlQuery query = book.db.exec(
            QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ? "
                           "ORDER BY TableID"),
            {reservationId});
        while (query.next())
            ids << query.value(0).toLongLong();
        return ids;
    }
};

} // namespace

class tst_table_combinations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void offeredOnlyWhenEveryMemberIsFree_data();
    void offeredOnlyWhenEveryMemberIsFree();
    void partyRange_data();
    void partyRange();
    void seatMatchListsSingleTablesFirst();
    void notOfferedUnlessAskedOrMembersUsable();
    void reservationHoldingTheMembersSeesItReserved();
    void assignmentIsAllOrNone();
    void problemsAreRefused_data();
    void problemsAreRefused();
    void savedAndChanged();
    void removingATableRemovesItsCombinations();
    void alternativeTimesFindTheCombinationFree();
    void olderBookGainsTheCombinationTables();
    void timelineJoinsABookingHeldOnACombination();
};

// Pins the default locale so formatted text and numbers do not vary with the machine running the
// tests.
void tst_table_combinations::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_table_combinations::offeredOnlyWhenEveryMemberIsFree_data() {
    QTest::addColumn<int>("heldTable"); // 0 none, 4 or 5
    QTest::addColumn<QTime>("heldFrom");
    QTest::addColumn<bool>("offered");
    // Traced against the 19:00 to 21:00 window: a two-hour hold from 18:00 or 17:01 still covers
    // 19:00, one from 20:59 starts inside the window, one from 16:30 ends before seven, and one
    // from 21:01 starts after the window.
    QTest::newRow("both free") << 0 << QTime() << true;
    QTest::newRow("4 taken over the whole evening") << 4 << QTime(18, 0) << false;
    QTest::newRow("5 taken from the last minute") << 5 << QTime(20, 59) << false;
    QTest::newRow("5 taken up to the first minute") << 5 << QTime(17, 1) << false;
    QTest::newRow("5 taken before, free at seven") << 5 << QTime(16, 30) << true;
    QTest::newRow("4 taken from nine") << 4 << QTime(21, 1) << true;
}

// Party of nine, seat match on: no single table seats nine, so only the combination is
// offered, and only when both members are free over the whole two hours.
void tst_table_combinations::offeredOnlyWhenEveryMemberIsFree() {
    QFETCH(int, heldTable);
    QFETCH(QTime, heldFrom);
    QFETCH(bool, offered);
    Room room;
    // Only a nonzero row holds a table, mapping 4 and 5 to the fixture's ids.
    if (heldTable != 0)
        room.hold(heldTable == 4 ? room.four : room.five, heldFrom);
    const TableList tables = room.offered(QStringLiteral("9"));
    QCOMPARE(rows(tables), offered ? QStringList{QStringLiteral("4 + 5 (10)")} : QStringList{});
    if (offered) {
        // A combination row carries the combination's id and its members in order, has the
        // combination's name as Comments, and has ID 0 because it is not a single table.
        QCOMPARE(tables.first().CombinationID, room.window);
        QCOMPARE(tables.first().MemberIDs, (QList<qint64>{room.four, room.five}));
        QCOMPARE(tables.first().Comments, QStringLiteral("Window"));
        QCOMPARE(tables.first().ID, 0);
    }
}

void tst_table_combinations::partyRange_data() {
    QTest::addColumn<QString>("covers");
    QTest::addColumn<bool>("offered");
    QTest::newRow("below the smallest party") << QStringLiteral("6") << false;
    QTest::newRow("smallest party") << QStringLiteral("7") << true;
    QTest::newRow("largest party") << QStringLiteral("10") << true;
    QTest::newRow("above the largest party") << QStringLiteral("11") << false;
    // Covers that do not read as a whole number match no party range, so no combination is offered
    // for them.
    QTest::newRow("not a number") << QStringLiteral("ten") << false;
    QTest::newRow("not a whole number") << QStringLiteral("8.5") << false;
    QTest::newRow("nothing typed") << QString() << false;
}

void tst_table_combinations::partyRange() {
    QFETCH(QString, covers);
    QFETCH(bool, offered);
    Room room;
    // With seat match off, single tables may appear too, so only the presence of the combination
    // row is checked.
    room.book.settings.setSeatMatch(false);
    QCOMPARE(rows(room.offered(covers)).contains(QStringLiteral("4 + 5 (10)")), offered);
}

// With seat match on, the single tables that seat the party exactly come first and the
// combinations for the party follow; with it off every single table comes first.
void tst_table_combinations::seatMatchListsSingleTablesFirst() {
    Room room;
    // Corner seats nine and takes parties of 4 to 9, so unlike Window it also fits small parties.
    room.combine(QStringLiteral("Corner"), {room.five, room.six}, 9, 4, 9);
    // Party of four: tables 4 and 5 seat exactly four, table 6 does not, and only Corner's range
    // includes four, since Window starts at seven.
    QCOMPARE(rows(room.offered(QStringLiteral("4"))),
             (QStringList{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("5 + 6 (9)")}));
    // Party of eight: no single table seats eight, so only combinations remain; here the nine-seat
    // Corner comes before the ten-seat Window.
    QCOMPARE(rows(room.offered(QStringLiteral("8"))),
             (QStringList{QStringLiteral("5 + 6 (9)"), QStringLiteral("4 + 5 (10)")}));
    room.book.settings.setSeatMatch(false);
    QCOMPARE(rows(room.offered(QStringLiteral("8"))),
             (QStringList{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                          QStringLiteral("5 + 6 (9)"), QStringLiteral("4 + 5 (10)")}));

    // The percentage cuts single tables only.
    TableSearch search = dinnerFor(QStringLiteral("8"));
    // Seat match is still off here, so without the percentage all three single tables would lead
    // the list, as in the comparison above.
    search.percentage = 5;
    QCOMPARE(rows(GetAvailableTables(room.book.db, room.book.settings, search)),
             (QStringList{QStringLiteral("5 + 6 (9)"), QStringLiteral("4 + 5 (10)")}));
}

void tst_table_combinations::notOfferedUnlessAskedOrMembersUsable() {
    Room room;
    TableSearch search = dinnerFor(QStringLiteral("9"));
    // Party of nine and no single table that large, so turning combinations off leaves nothing.
    search.withCombinations = false;
    QVERIFY(GetAvailableTables(room.book.db, room.book.settings, search).isEmpty());

    // A member table whose only block is closed for dinner cannot be pushed together then.
    const qint64 lunchOnly =
        room.book.addTableBlock(QStringLiteral("Lunch"), true, true, {}, {}, true, true, false);
    // Re-links table 5 from its existing block to the new one, so the new block is its only block.
    room.book.db.change(QStringLiteral("UPDATE Table_TableBlock SET TableBlockID = ? WHERE "
                                       "TableID = ?"),
                        {lunchOnly, room.five});
    // Table 4 alone is still usable, yet the combination is gone because one member cannot be
    // used.
    QVERIFY(room.offered(QStringLiteral("9")).isEmpty());

    // Another venue's combinations are never offered.
    const qint64 terrace = room.book.addVenue(QStringLiteral("Terrace"));
    search = dinnerFor(QStringLiteral("9"));
    // Same party and time at the new venue, which has no tables or combinations of its own.
    search.venueId = terrace;
    QVERIFY(GetAvailableTables(room.book.db, room.book.settings, search).isEmpty());
}

// A reservation that holds both members sees the combination as its own, while the members
// stay free to anyone once it is not booked.
void tst_table_combinations::reservationHoldingTheMembersSeesItReserved() {
    Room room;
    // The party holds both members at 19:00, over the very window searched.
    const qint64 party = room.hold(room.four, QTime(19, 0));
    room.book.assignTable(party, room.five);
    QCOMPARE(rows(room.offered(QStringLiteral("9"), party)),
             QStringList{QStringLiteral("4 + 5 (10)*")});
    // Searched as no one, both members are taken, so nothing is offered.
    QVERIFY(room.offered(QStringLiteral("9")).isEmpty());
    // Freeing the party's links makes 4 and 5 offered singly to a party of four; the combination
    // stays out because four is below its smallest party of seven.
    room.book.db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                        {party});
    QCOMPARE(rows(room.offered(QStringLiteral("4"))),
             (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
}

void tst_table_combinations::assignmentIsAllOrNone() {
    Room room;
    // A party of nine starting on table 6, which the replacement below would swap for the pair.
    const qint64 party = room.book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 9, Venue);
    room.book.assignTable(party, room.six);
    const TableAssignment::Placement placement{Day, QTime(19, 0), 120, Venue};
    const QList<TableAssignment::PickedTable> members{{room.four, QStringLiteral("4")},
                                                      {room.five, QStringLiteral("5")}};

    // Table 5 taken meanwhile: nothing changes, the party keeps table 6.
    const qint64 other = room.hold(room.five, QTime(20, 0));
    // One refused member is enough for nothing to be stored; the refusal names table 5 and the
    // party's existing table is left in place.
    TableAssignment::Result result =
        TableAssignment::replaceAllOrNone(room.book.db, party, placement, members);
    QVERIFY(result.stored.isEmpty());
    QCOMPARE(result.refused.size(), 1);
    QCOMPARE(result.refused.first().id, room.five);
    QCOMPARE(room.tablesOf(party), QList<qint64>{room.six});

    // Both free: both assigned, in place of table 6.
    room.book.db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                        {other});
    result = TableAssignment::replaceAllOrNone(room.book.db, party, placement, members);
    QCOMPARE(result.stored.size(), 2);
    QVERIFY(result.refused.isEmpty());
    QCOMPARE(room.tablesOf(party), (QList<qint64>{room.four, room.five}));
}

void tst_table_combinations::problemsAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("memberCount");
    QTest::addColumn<bool>("otherVenueMember");
    QTest::addColumn<int>("seats");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Each problem is a fragment the returned message must contain; an empty one expects no
    // problem at all.
    QTest::addColumn<QString>("problem");
    // A name of only a space counts as no name.
    QTest::newRow("no name") << QStringLiteral(" ") << 2 << false << 10 << 7 << 10
                             << QStringLiteral("name");
    QTest::newRow("one table") << QStringLiteral("A") << 1 << false << 10 << 7 << 10
                               << QStringLiteral("two tables");
    QTest::newRow("table of another venue")
        << QStringLiteral("A") << 2 << true << 10 << 7 << 10 << QStringLiteral("venue");
    // The range 1 to 1 is otherwise valid, so only the zero seats can be the problem.
    QTest::newRow("no seats") << QStringLiteral("A") << 2 << false << 0 << 1 << 1
                              << QStringLiteral("seats");
    QTest::newRow("range upside down")
        << QStringLiteral("A") << 2 << false << 10 << 9 << 7 << QStringLiteral("smallest party");
    QTest::newRow("range beyond the seats") << QStringLiteral("A") << 2 << false << 10 << 7 << 11
                                            << QStringLiteral("more than the seats");
    // "window" differs from the fixture's "Window" only in case and is still refused as a
    // duplicate.
    QTest::newRow("name taken, any case") << QStringLiteral("window") << 2 << false << 10 << 7 << 10
                                          << QStringLiteral("already exists");
    QTest::newRow("valid") << QStringLiteral("Long") << 2 << false << 8 << 7 << 8 << QString();
}

void tst_table_combinations::problemsAreRefused() {
    QFETCH(QString, name);
    QFETCH(int, memberCount);
    QFETCH(bool, otherVenueMember);
    QFETCH(int, seats);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, problem);
    Room room;
    TableCombination combination;
    combination.name = name;
    combination.venueId = Venue;
    // The first member is always table 5; the second is table 6, or a new table at a second venue
    // when otherVenueMember is set.
    combination.members = {room.five};
    if (memberCount > 1)
        combination.members << (otherVenueMember
                                    ? room.book.addTable(QStringLiteral("T"), 4,
                                                         room.book.addVenue(QStringLiteral("B")))
                                    : room.six);
    combination.seats = seats;
    combination.minParty = from;
    combination.maxParty = to;
    const QString found = TableCombinations::problem(room.book.db, combination);
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

void tst_table_combinations::savedAndChanged() {
    Room room;
    // Filtering by Venue returns the fixture's one combination.
    QList<TableCombination> saved = TableCombinations::list(room.book.db, Venue);
    QCOMPARE(saved.size(), 1);
    TableCombination window = saved.first();
    QCOMPARE(window.tablesText(), QStringLiteral("4 + 5"));
    QCOMPARE(window.seats, 10);
    QCOMPARE(window.minParty, 7);
    QCOMPARE(window.maxParty, 10);

    // Members given out of order and with table 6 twice come back as "4 + 6": the duplicate is
    // dropped and the order is fixed on save.
    window.members = {room.six, room.four, room.six};
    window.seats = 12;
    window.maxParty = 12;
    // Saving a combination that already has an id updates it and returns the same id, as the
    // unchanged count below confirms.
    QCOMPARE(TableCombinations::save(room.book.db, window), room.window);
    saved = TableCombinations::list(room.book.db, Venue);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().tablesText(), QStringLiteral("4 + 6"));
    QCOMPARE(saved.first().seats, 12);

    TableCombinations::remove(room.book.db, room.window);
    // Listing with no venue covers every venue, and the member rows go with the combination.
    QVERIFY(TableCombinations::list(room.book.db).isEmpty());
    QCOMPARE(
        room.book.db.scalar(QStringLiteral("SELECT count(*) FROM TableCombinationMember")).toInt(),
        0);
}

// Removing a table removes every combination it is in, with their members, and no other.
void tst_table_combinations::removingATableRemovesItsCombinations() {
    Room room;
    // Table 5 is now in two combinations, Window and Corner, and table 6 is in Corner and Long.
    room.combine(QStringLiteral("Corner"), {room.five, room.six}, 9, 4, 9);
    const qint64 seven = room.book.addTable(QStringLiteral("7"), 4, Venue);
    room.combine(QStringLiteral("Long"), {room.six, seven}, 10, 8, 10);

    const TableRemoval::Check check = TableRemoval::check(room.book.db, room.five, Day);
    // Here the names come out alphabetically, and the question to staff joins them with commas.
    QCOMPARE(check.combinations, (QStringList{QStringLiteral("Corner"), QStringLiteral("Window")}));
    QVERIFY(check.combinationsQuestion().contains(QStringLiteral("Corner, Window")));
    QVERIFY(TableRemoval::check(room.book.db, seven, Day).combinations ==
            QStringList{QStringLiteral("Long")});

    // Both combinations holding table 5 go, while Long keeps its two member rows, tables 6 and 7.
    TableRemoval::removeTable(room.book.db, room.five);
    const QList<TableCombination> left = TableCombinations::list(room.book.db);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().name, QStringLiteral("Long"));
    QCOMPARE(
        room.book.db.scalar(QStringLiteral("SELECT count(*) FROM TableCombinationMember")).toInt(),
        2);
}

// Table 4 is held from 6:30 to 8:29 PM: a party of ten at seven, which no single table
// seats, finds the combination free from 8:30 on.
void tst_table_combinations::alternativeTimesFindTheCombinationFree() {
    Room room;
    room.hold(room.four, QTime(18, 30));
    TableSearch search = dinnerFor(QStringLiteral("10"));
    // Party of ten at seven: table 4 is busy until after half past eight, so the earliest time
    // found is 20:30, then 15-minute steps to 21:00.
    const QList<AlternativeTimes::Found> found =
        AlternativeTimes::search(room.book.db, room.book.settings, search, 120);
    QStringList times;
    for (const AlternativeTimes::Found& time : found)
        times << time.when.time().toString(QStringLiteral("HH:mm"));
    QCOMPARE(times, (QStringList{QStringLiteral("20:30"), QStringLiteral("20:45"),
                                 QStringLiteral("21:00")}));
    // The ten seats are the combination's, since no single table seats ten.
    QCOMPARE(found.first().seats, 10);

    // Without combinations no time at all is found for ten covers.
    search.withCombinations = false;
    QVERIFY(AlternativeTimes::search(room.book.db, room.book.settings, search, 120).isEmpty());
}

void tst_table_combinations::olderBookGainsTheCombinationTables() {
    test::TestBook book;
    book.db.exec(QStringLiteral("DROP TABLE TableCombinationMember"));
    book.db.exec(QStringLiteral("DROP TABLE TableCombination"));
    const bool server = book.location().isServer();
    book.db.exec(server ? QStringLiteral("UPDATE BookInfo SET SchemaVersion = 7")
                        : QStringLiteral("PRAGMA user_version = 7"));
    book.db.close();

    QString error;
    // Reopening brings the version up to Database::SchemaVersion, and the empty list and
    // successful save show that the combination tables exist again.
    QVERIFY2(book.db.open(book.location(), &error), qPrintable(error));
    QCOMPARE(book.db
                 .scalar(server ? QStringLiteral("SELECT SchemaVersion FROM BookInfo")
                                : QStringLiteral("PRAGMA user_version"))
                 .toInt(),
             Database::SchemaVersion);
    QVERIFY(TableCombinations::list(book.db).isEmpty());
    const qint64 a = book.addTable(QStringLiteral("A"), 4, Venue);
    const qint64 b = book.addTable(QStringLiteral("B"), 4, Venue);
    TableCombination combination;
    combination.name = QStringLiteral("AB");
    combination.venueId = Venue;
    combination.members = {a, b};
    combination.seats = 8;
    combination.minParty = 5;
    combination.maxParty = 8;
    QVERIFY(TableCombinations::save(book.db, combination) > 0);
    QCOMPARE(TableCombinations::list(book.db).size(), 1);
}

// The party on 4 + 5 is joined; a booking on 5 and 6, which were never saved together, is not.
void tst_table_combinations::timelineJoinsABookingHeldOnACombination() {
    Room room;
    // The party holds 4 and 5, the saved Window pair. The other booking holds 5 and 6 at noon, so
    // the two never overlap.
    const qint64 party = room.hold(room.four, QTime(19, 0));
    room.book.assignTable(party, room.five);
    const qint64 pair = room.hold(room.five, QTime(12, 0));
    room.book.assignTable(pair, room.six);

    DaySheetFilter filter;
    filter.date = Day;
    // "All Day" puts both the noon and the evening bookings on the timeline.
    filter.timeOfDay = QStringLiteral("All Day");
    const DayTimeline timeline = DayTimeline::load(room.book.db, filter);
    QStringList joined;
    // One bar per reservation and table, labelled as reservation, table number and whether the bar
    // is joined.
    for (const TimelineBar& bar : timeline.bars)
        joined << QStringLiteral("%1/%2:%3")
                      .arg(bar.reservationId == party ? "party" : "pair")
                      .arg(bar.tableId == room.four   ? 4
                           : bar.tableId == room.five ? 5
                                                      : 6)
                      .arg(bar.combined ? "joined" : "alone");
    // Sorted so the comparison does not depend on the order of the bars.
    joined.sort();
    QCOMPARE(joined,
             (QStringList{"pair/5:alone", "pair/6:alone", "party/4:joined", "party/5:joined"}));
}

// The tests drive no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(tst_table_combinations)
#include "tst_table_combinations.moc"
