/*
 * Tests the waitlist's rules and data directly against a TestBook database, with no widgets. Each
 * test builds its own Evening, so bookings, parties and tables never carry over between tests.
 * Every Waitlist and NextFreeTable call is given the database and an explicit time instead of
 * reading a clock. That makes waits, quotes and free-from times exact numbers that the tests trace
 * by hand. The tests cover validation of a typed party, the list per venue, the next table per
 * party size, offered quotes, seating into a walk-in booking, and the day's figures.
 */
#include "configuration/DiningLengths.h"
#include "configuration/TableCombinations.h"
#include "data/Database.h"
#include "reservations/Waitlist.h"
#include "support/TestBook.h"
#include "timekeeping/DateFormats.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// A fixed date, so every time built by at() below is deterministic.
const QDate Day(2027, 5, 14);
constexpr qint64 Venue = 1;
// Status values given to addReservation; the fixture relies on bookings with these statuses
// holding no table.
constexpr int Cancelled = 5;
constexpr int Departed = 6;

// Times default to Day; the yesterday case passes Day.addDays(-1) to cross midnight.
QDateTime at(int hour, int minute = 0, const QDate& date = Day) {
    return QDateTime(date, QTime(hour, minute));
}

// A Friday evening in the Restaurant: tables 2, 4 and 6 (by their seats), the combination
// 4 + 6 for parties of 7 to 10, and the bookings on the sheet.
//   2: 6:00 PM - 7:59 PM and 9:00 PM - 10:59 PM
//   4: 6:30 PM - 8:29 PM (a cancelled booking at 8:30 PM holds nothing)
//   6: 7:30 PM - 9:29 PM (a departed party from 6:00 PM holds nothing)
struct Evening {
    // Owns the database that every call in a test shares; the three ids are filled in by the
    // constructor.
    TestBook book;
    qint64 two = 0, four = 0, six = 0;

    Evening() {
        two = book.addTable(QStringLiteral("2"), 2, Venue);
        four = book.addTable(QStringLiteral("4"), 4, Venue);
        six = book.addTable(QStringLiteral("6"), 6, Venue);
        TableCombination combination;
        combination.name = QStringLiteral("Long table");
        combination.venueId = Venue;
        combination.members = {four, six};
        // Ten seats is the sum of tables 4 and 6; parties of 7 to 10 are the only ones this
        // combination takes.
        combination.seats = 10;
        combination.minParty = 7;
        combination.maxParty = 10;
        TableCombinations::save(book.db, combination);
        // Each booking runs 120 minutes, so 6:00 PM ends in the 7:59 PM minute, as the table above
        // shows.
        booking(at(18), 120, two);
        booking(at(21), 120, two);
        booking(at(18, 30), 120, four);
        booking(at(20, 30), 120, four, Cancelled);
        booking(at(19, 30), 120, six);
        booking(at(18), 120, six, Departed);
    }
    // Every fixture booking is for 2 guests; status 2 is the default for a booking that holds its
    // table.
    qint64 booking(const QDateTime& start, int minutes, qint64 table, int status = 2) {
        const qint64 id = book.addReservation(start, minutes, 2, Venue, status);
        book.assignTable(id, table);
        return id;
    }
    // Quote defaults to 15 minutes and the venue to Venue; the returned id is the new waiting
    // party's.
    qint64 party(const QString& name, int covers, const QDateTime& added, int quote = 15,
                 qint64 venue = Venue, const QString& phone = {}) {
        Waitlist::NewParty p;
        p.venueId = venue;
        p.name = name;
        p.covers = covers;
        p.phone = phone;
        p.quotedMinutes = quote;
        return Waitlist::add(book.db, p, added);
    }
    // Also used to read back an id from a single row, which the tests compare as an int.
    int count(const QString& sql, const QVariantList& values = {}) {
        return book.db.scalar(sql, values).toInt();
    }
};

} // namespace

class tst_waitlist : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test, so "8:00 PM" and similar texts format the same on any machine.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void partyAsTypedIsChecked_data();
    void partyAsTypedIsChecked();
    void listShowsTheVenuesWaitingPartiesFirstComeFirst();
    void nextFreeTableForEachPartySize_data();
    void nextFreeTableForEachPartySize();
    void quoteOfferedFromTheNextFreeTable();
    void seatMakesTheWalkInBookingAndTakesThePartyOff();
    void seatRefusedWritesNothing();
    void notifyLeftAndTheDaysFigures();
};

// An empty problem means the party is accepted; a quote of 0 passes, while 0 and 100 covers and
// 601 minutes do not.
void tst_waitlist::partyAsTypedIsChecked_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("covers");
    QTest::addColumn<int>("quote");
    QTest::addColumn<QString>("problem");
    QTest::newRow("fine") << "Lee" << 2 << 15 << QString();
    QTest::newRow("no quote is a quote") << "Lee" << 1 << 0 << QString();
    QTest::newRow("blank name") << "   " << 2 << 15 << Waitlist::NoNameMessage;
    QTest::newRow("no covers") << "Lee" << 0 << 15 << Waitlist::CoversMessage;
    QTest::newRow("too many covers") << "Lee" << 100 << 15 << Waitlist::CoversMessage;
    QTest::newRow("negative quote") << "Lee" << 2 << -5 << Waitlist::QuoteMessage;
    QTest::newRow("quote past ten hours") << "Lee" << 2 << 601 << Waitlist::QuoteMessage;
}

void tst_waitlist::partyAsTypedIsChecked() {
    QFETCH(QString, name);
    QFETCH(int, covers);
    QFETCH(int, quote);
    QFETCH(QString, problem);
    Waitlist::NewParty party;
    party.name = name;
    party.covers = covers;
    party.quotedMinutes = quote;
    // problemWith returns the message text itself, so each row is compared against the published
    // constant.
    QCOMPARE(Waitlist::problemWith(party), problem);
}

void tst_waitlist::listShowsTheVenuesWaitingPartiesFirstComeFirst() {
    Evening e;
    const qint64 terrace = e.book.addVenue(QStringLiteral("Terrace"));
    // Left out of the list by its age alone, with the same venue and an open status.
    e.party(QStringLiteral("Forgotten"), 2, at(6, 40)); // more than 12 hours before 7 PM
    const qint64 late = e.party(QStringLiteral("Late"), 4, at(18, 55), 20);
    const qint64 early = e.party(QStringLiteral("O'Brien"), 2, at(18, 40), 30, Venue,
                                 QStringLiteral("555 0101"));
    // Left out because it waits at the Terrace and the list is asked for Venue.
    e.party(QStringLiteral("Outside"), 2, at(18, 41), 10, terrace);

    // O'Brien comes first although Late was added first, because the list is ordered by arrival
    // time.
    const QList<Waitlist::Party> list = Waitlist::waiting(e.book.db, Venue, at(19));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).id, early);
    QCOMPARE(list.at(0).name, QStringLiteral("O'Brien"));
    QCOMPARE(list.at(0).phone, QStringLiteral("555 0101"));
    QCOMPARE(list.at(0).covers, 2);
    QCOMPARE(list.at(0).quotedMinutes, 30);
    QCOMPARE(list.at(0).addedAt, at(18, 40));
    QCOMPARE(list.at(1).id, late);
    // Each with its next table in turn: the couple first in line is given table 4 at 8:30 PM,
    // so the four after them wait for table 6 at 9:30 PM.
    QVERIFY(list.at(0).nextTable && list.at(1).nextTable);
    QCOMPARE(list.at(0).nextTable->tables, QStringLiteral("4"));
    QCOMPARE(list.at(0).nextTable->from, at(20, 30));
    QCOMPARE(list.at(1).nextTable->tables, QStringLiteral("6"));
    QCOMPARE(list.at(1).nextTable->from, at(21, 30));
    // 20 minutes waited of a 30 minute quote; the late party is past its 20 at 7:20 PM.
    QCOMPARE(Waitlist::waitedMinutes(list.at(0), at(19)), 20);
    QVERIFY(!Waitlist::pastQuote(list.at(0), at(19)));
    // Late arrived at 6:55 PM with a 20 minute quote, due at 7:15 PM; it is past only from 7:16
    // PM, so reaching the quote exactly is not past it.
    QVERIFY(!Waitlist::pastQuote(list.at(1), at(19, 15)));
    QVERIFY(Waitlist::pastQuote(list.at(1), at(19, 16)));
    // Minutes are zero-padded after the hours, as in 65 to "1 h 05 min".
    QCOMPARE(Waitlist::minutesText(65), QStringLiteral("1 h 05 min"));
}

void tst_waitlist::nextFreeTableForEachPartySize_data() {
    QTest::addColumn<int>("covers");
    QTest::addColumn<QString>("tables");
    QTest::addColumn<QDateTime>("from");
    struct Case {
        const char* name;
        int covers;
        const char* tables;
        QDateTime from;
    };
    // At 7:00 PM with 2 hour dining: table 2 frees at 8:00 PM but the 9:00 PM booking
    // leaves too short a turn, so a couple waits for table 4 at 8:30 PM.
    const Case cases[] = {
        {"couple takes the larger table that turns in time", 2, "4", at(20, 30)},
        {"four", 4, "4", at(20, 30)},
        {"six waits for the only table that seats six", 6, "6", at(21, 30)},
        {"eight on the combination once both tables are free", 8, "4 + 6", at(21, 30)},
        {"twelve fit nowhere", 12, "", QDateTime()},
    };
    // An empty tables string marks a case where no table fits; its from is an invalid QDateTime.
    for (const Case& c : cases)
        QTest::newRow(c.name) << c.covers << QString::fromLatin1(c.tables) << c.from;
}

void tst_waitlist::nextFreeTableForEachPartySize() {
    QFETCH(int, covers);
    QFETCH(QString, tables);
    QFETCH(QDateTime, from);
    Evening e;
    // The finder is built for 7:00 PM over the Evening bookings and then asked once per party
    // size.
    const NextFreeTable finder(e.book.db, Venue, at(19));
    const std::optional<NextFreeTable::Found> found = finder.forParty(covers);
    // A result must exist exactly when the row names tables.
    QCOMPARE(found.has_value(), !tables.isEmpty());
    if (found) {
        QCOMPARE(found->tables, tables);
        QCOMPARE(found->from, from);
    }
}

void tst_waitlist::quoteOfferedFromTheNextFreeTable() {
    Evening e;
    // 6:53 PM: the walk-in would start at 7:00 PM; table 4 frees at 8:30 PM, 97 minutes on,
    // quoted to the next 5.
    QCOMPARE(Waitlist::offeredQuote(e.book.db, Venue, 2, at(18, 53)), std::optional<int>(100));
    QCOMPARE(Waitlist::offeredQuote(e.book.db, Venue, 12, at(18, 53)), std::nullopt);
    // Couples dine in 59 minutes: table 2 from 8:00 PM turns before the 9:00 PM booking.
    DiningLengths::save(e.book.db, {{std::nullopt, std::nullopt, 1, 2, 59}});
    // Table 2 frees at 8:00 PM, 60 minutes after 7:00 PM, and a 59 minute sitting ends before 9:00
    // PM.
    QCOMPARE(Waitlist::offeredQuote(e.book.db, Venue, 2, at(19)), std::optional<int>(60));
    // A free table is quoted no wait.
    e.book.addTable(QStringLiteral("8"), 8, Venue);
    QCOMPARE(Waitlist::offeredQuote(e.book.db, Venue, 2, at(19)), std::optional<int>(0));
    // A couple already waiting is given table 8 first: the next couple is quoted the hour
    // until table 8 turns after them.
    e.party(QStringLiteral("Ahead"), 2, at(18, 50));
    QCOMPARE(Waitlist::offeredQuote(e.book.db, Venue, 2, at(19)), std::optional<int>(60));
    const std::optional<NextFreeTable::Found> next =
        Waitlist::nextTableAtTheEnd(e.book.db, Venue, 2, at(19));
    QCOMPARE(next->tables, QStringLiteral("8"));
    // Table 8 is free from 7:00 PM; Ahead's 59 minute sitting frees it at 7:59 PM, and 59 minutes
    // rounds to the quoted 60.
    QCOMPARE(next->from, at(19, 59));
}

void tst_waitlist::seatMakesTheWalkInBookingAndTakesThePartyOff() {
    Evening e;
    // Tables 8 and 9 seat 10 together, enough for the party of 9 seated on both.
    const qint64 eight = e.book.addTable(QStringLiteral("8"), 8, Venue);
    const qint64 nine = e.book.addTable(QStringLiteral("9"), 2, Venue);
    Waitlist::NewParty p;
    p.venueId = Venue;
    p.name = QStringLiteral("Mary Ann Lee");
    p.covers = 9;
    p.phone = QStringLiteral("555 0199");
    p.notes = QStringLiteral("high chair");
    p.quotedMinutes = 10;
    const qint64 party = Waitlist::add(e.book.db, p, at(18, 40));

    // Tables are passed as id and name pairs; the names appear in the refusal message of the other
    // test.
    const Waitlist::SeatResult seated = Waitlist::seat(
        e.book.db, 1, party, {{eight, QStringLiteral("8")}, {nine, QStringLiteral("9")}},
        at(18, 53));
    QCOMPARE(int(seated.kind), int(Waitlist::SeatResult::Kind::Seated));
    QVERIFY(Waitlist::seatMessage(seated).isEmpty());

    // The walk-in booking: arrived, from the walk-in time for the dining length, the party's
    // covers and notes, a new customer with its name and phone, both tables.
    QSqlQuery r = e.book.db.exec(
        QStringLiteral("SELECT ReservationStatusID, ReservationDate, ReservationToDate, NoGuests, "
                       "Notes, CustomerID, VenueID FROM Reservation WHERE ID = ?"),
        {seated.reservationId});
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toInt(), 3);
    // Seated at 6:53 PM, the booking starts at 7:00 PM, like the walk-in time used by
    // offeredQuote.
    QCOMPARE(DateFormats::ParseDateTime(r.value(1)), at(19));
    // 7:00 PM plus 120 minutes, ending in the 8:59 PM minute, the same convention as the fixture.
    QCOMPARE(DateFormats::ParseDateTime(r.value(2)), at(20, 59));
    QCOMPARE(r.value(3).toInt(), 9);
    QCOMPARE(r.value(4).toString(), QStringLiteral("high chair"));
    const qint64 customer = r.value(5).toLongLong();
    QCOMPARE(r.value(6).toLongLong(), Venue);
    // Each query is finished before the next one runs on the same connection.
    r.finish();
    QSqlQuery c = e.book.db.exec(
        QStringLiteral("SELECT FirstName, LastName, Phone FROM Customer WHERE ID = ?"), {customer});
    QVERIFY(c.next());
    // The name is split at its first space: "Mary" and "Ann Lee".
    QCOMPARE(c.value(0).toString(), QStringLiteral("Mary"));
    QCOMPARE(c.value(1).toString(), QStringLiteral("Ann Lee"));
    QCOMPARE(c.value(2).toString(), QStringLiteral("555 0199"));
    c.finish();
    QCOMPARE(e.count(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE ReservationID = ? "
                                    "AND TableID IN (?, ?)"),
                     {seated.reservationId, eight, nine}),
             2);
    QVERIFY(Waitlist::waiting(e.book.db, Venue, at(19)).isEmpty());
    // The seated party keeps its row with Outcome 1 and the new booking's id.
    QCOMPARE(e.count(QStringLiteral("SELECT ReservationID FROM WaitingParty WHERE ID = ? AND "
                                    "Outcome = 1"),
                     {party}),
             int(seated.reservationId));

    // Seated again (a second click, a stale screen): no second booking.
    const int bookings = e.count(QStringLiteral("SELECT count(*) FROM Reservation"));
    // The party is no longer waiting, so this returns NoLongerWaiting and the booking count below
    // stays the same.
    const Waitlist::SeatResult again =
        Waitlist::seat(e.book.db, 1, party, {{eight, QStringLiteral("8")}}, at(18, 54));
    QCOMPARE(int(again.kind), int(Waitlist::SeatResult::Kind::NoLongerWaiting));
    QCOMPARE(Waitlist::seatMessage(again), Waitlist::GoneMessage);
    QCOMPARE(e.count(QStringLiteral("SELECT count(*) FROM Reservation")), bookings);

    // A party found in the customer file is booked for that customer.
    const qint64 known = e.book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Byron"));
    // p is reused with its name and phone; only the customer and the covers change.
    p.customerId = known;
    p.covers = 2;
    const qint64 regular = Waitlist::add(e.book.db, p, at(19, 10));
    const Waitlist::SeatResult byName =
        Waitlist::seat(e.book.db, 1, regular, {{nine, QStringLiteral("9")}}, at(21, 2));
    QCOMPARE(int(byName.kind), int(Waitlist::SeatResult::Kind::Seated));
    QCOMPARE(e.count(QStringLiteral("SELECT CustomerID FROM Reservation WHERE ID = ?"),
                     {byName.reservationId}),
             int(known));
}

void tst_waitlist::seatRefusedWritesNothing() {
    Evening e;
    // Kim is added at 6:50 PM, so a walk-in seated at 6:53 PM would start at 7:00 PM.
    const qint64 party = e.party(QStringLiteral("Kim"), 4, at(18, 50));
    const int bookings = e.count(QStringLiteral("SELECT count(*) FROM Reservation"));
    const int customers = e.count(QStringLiteral("SELECT count(*) FROM Customer"));
    // Table 6 is booked from 7:30 PM, inside a walk-in from 7:00 PM.
    const Waitlist::SeatResult refused = Waitlist::seat(
        e.book.db, 1, party, {{e.six, QStringLiteral("6")}, {e.two, QStringLiteral("2")}},
        at(18, 53));
    QCOMPARE(int(refused.kind), int(Waitlist::SeatResult::Kind::TablesTaken));
    QCOMPARE(refused.refused.size(), 2);
    // Refused names are joined with ", " in the order they were passed.
    QCOMPARE(Waitlist::seatMessage(refused),
             QStringLiteral("Table 6, 2 is no longer available, so the party has not been "
                            "seated. Please choose again."));
    // The counts taken before the call show that a refusal adds no booking and no customer.
    QCOMPARE(e.count(QStringLiteral("SELECT count(*) FROM Reservation")), bookings);
    QCOMPARE(e.count(QStringLiteral("SELECT count(*) FROM Customer")), customers);
    QCOMPARE(Waitlist::waiting(e.book.db, Venue, at(19)).size(), 1);
    // A party taken off meanwhile is not seated either.
    QVERIFY(Waitlist::markLeft(e.book.db, party, at(18, 55)));
    // An empty table list, since the party's state is what this call checks.
    QCOMPARE(int(Waitlist::seat(e.book.db, 1, party, {}, at(18, 56)).kind),
             int(Waitlist::SeatResult::Kind::NoLongerWaiting));
    QCOMPARE(e.count(QStringLiteral("SELECT count(*) FROM Reservation")), bookings);
}

void tst_waitlist::notifyLeftAndTheDaysFigures() {
    Evening e;
    const qint64 eight = e.book.addTable(QStringLiteral("8"), 8, Venue);
    const qint64 called = e.party(QStringLiteral("Ray"), 2, at(18, 0), 15);
    const qint64 gone = e.party(QStringLiteral("Sam"), 2, at(18, 5), 10);
    // Added at 10:00 PM the day before, more than 12 hours before any time used in this test.
    const qint64 yesterday = e.party(QStringLiteral("Old"), 2, at(22, 0, Day.addDays(-1)), 5);

    QVERIFY(Waitlist::notify(e.book.db, called, at(18, 20)));
    QVERIFY(Waitlist::notify(e.book.db, called, at(18, 25))); // called again: the latest kept
    // Ray is first because Old has aged off the list; notifying again keeps the later call time.
    QCOMPARE(Waitlist::waiting(e.book.db, Venue, at(18, 30)).first().notifiedAt, at(18, 25));

    QVERIFY(Waitlist::markLeft(e.book.db, gone, at(18, 30)));
    // A party already taken off can't be taken off again or notified.
    QVERIFY(!Waitlist::markLeft(e.book.db, gone, at(18, 31)));
    QVERIFY(!Waitlist::notify(e.book.db, gone, at(18, 31)));
    // Only Ray remains: Sam has left and Old is too old.
    QCOMPARE(Waitlist::waiting(e.book.db, Venue, at(18, 31)).size(), 1);

    QCOMPARE(Waitlist::figuresText(Waitlist::figures(e.book.db, Venue, at(18, 31))),
             QStringLiteral("Seated today: none yet"));
    // Ray waited 30 minutes on a 15 minute quote; yesterday's party (seated after midnight
    // would count on that day) is left out of today's figures.
    Waitlist::seat(e.book.db, 1, called, {{eight, QStringLiteral("8")}}, at(18, 30));
    // Seated before midnight on the previous day, so it is not counted on Day.
    Waitlist::seat(e.book.db, 1, yesterday, {}, at(23, 0, Day.addDays(-1)));
    const qint64 quick = e.party(QStringLiteral("Quick"), 2, at(18, 40), 20);
    // Quick waited 11 minutes, from 6:40 PM to 6:51 PM; a seated count of 2 shows it counted with
    // no tables given.
    Waitlist::seat(e.book.db, 1, quick, {}, at(18, 51));
    const Waitlist::Figures today = Waitlist::figures(e.book.db, Venue, at(21));
    QCOMPARE(today.seated, 2);
    // 17.5 rounds up to 18.
    QCOMPARE(today.averageQuoted, 18); // (15 + 20) / 2 rounded
    // 20.5 rounds up to 21.
    QCOMPARE(today.averageWaited, 21); // (30 + 11) / 2 rounded
    QCOMPARE(Waitlist::figuresText(today),
             QStringLiteral("Seated today: 2 · average quoted wait 18 min · average actual wait "
                            "21 min"));
}

// The tests create no widgets, so the application runs without a GUI.
QTEST_GUILESS_MAIN(tst_waitlist)
#include "tst_waitlist.moc"
