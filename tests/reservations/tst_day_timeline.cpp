/*
 * Checks DayTimeline::load, which lays out a day's reservations as lanes: Unassigned, a heading
 * per venue, then one lane per table. Each table a booking holds gets a bar, and a quarter-hour
 * covers row runs underneath. It also checks TimelineMove::apply, which shifts, resizes or
 * re-tables a booking and either stores the whole change or refuses it with a reason. Fixture
 * builds the Restaurant (venue 1) with tables 1, 2 and 10 and a Terrace with T1. book_ adds a
 * reservation with its tables, and storedTimes and tablesOf read back what was stored. Bar and
 * covers times are minutes from the loaded day's midnight, as at() computes; the locale is pinned
 * to en_US so spoken text compares exactly.
 */
#include "configuration/KitchenPace.h"
#include "reservations/DayTimeline.h"
#include "reservations/TimelineMove.h"
#include "support/TestBook.h"
#include "timekeeping/DateFormats.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

const QDate Day(2027, 5, 14);
// Status codes as the tests use them; status 1 is the confirmed default in book_.
constexpr int Cancelled = 5;
constexpr int Departed = 6;
constexpr int NoShow = 10;

// Minutes since midnight: at(19, 30) is 1170, and at(24) is 1440.
int at(int hour, int minute = 0) {
    return hour * 60 + minute;
}

// Defaults to every venue, cancelled hidden, the whole day.
DaySheetFilter filterOf(const QDate& date, qint64 venue = -1, bool cancelled = false,
                        const QString& period = QStringLiteral("All Day")) {
    DaySheetFilter f;
    f.venueId = venue;
    f.date = date;
    f.timeOfDay = period;
    f.showCancelled = cancelled;
    return f;
}

// "Unassigned", "# Restaurant", "1 (4)"... for the lanes, to compare at a glance.
QStringList laneNames(const DayTimeline& t) {
    QStringList names;
    for (const TimelineLane& lane : t.lanes) {
        if (lane.kind == TimelineLane::VenueHeading)
            names << u'#' + lane.name;
        else
            names << lane.name;
    }
    return names;
}

// "name@table start-end" of every bar, lanes from the top.
QStringList barsOf(const DayTimeline& t) {
    QStringList found;
    for (const TimelineLane& lane : t.lanes)
        for (int index : lane.bars) {
            const TimelineBar& b = t.bars.at(index);
            found << QStringLiteral("%1@%2 %3-%4")
                         .arg(b.shortName, lane.name)
                         .arg(b.start)
                         .arg(b.end);
        }
    return found;
}

// A small restaurant: tables 1, 2 and 10 in the Restaurant (venue 1), T1 on the Terrace.
struct Fixture {
    TestBook book;
    qint64 terrace = 0;
    qint64 one = 0, two = 0, ten = 0, t1 = 0;
    qint64 smith = 0, jones = 0, acme = 0;

    Fixture() {
        terrace = book.addVenue(QStringLiteral("Terrace"));
        // Table 10 is added before 1 and 2, so the lane order test shows lanes sort by number
        // ("1", "2", "10") rather than by insertion.
        ten = book.addTable(QStringLiteral("10"), 6, 1);
        one = book.addTable(QStringLiteral("1"), 4, 1);
        two = book.addTable(QStringLiteral("2"), 2, 1);
        t1 = book.addTable(QStringLiteral("T1"), 4, terrace);
        smith = book.addCustomer(QStringLiteral("Anna"), QStringLiteral("Smith"));
        jones = book.addCustomer(QStringLiteral("Bob"), QStringLiteral("Jones"));
        // Empty first and last names, so only the business name can stand for this guest.
        acme = book.db.insert(
            QStringLiteral("INSERT INTO Customer (FirstName, LastName, BusinessName) "
                           "VALUES ('', '', 'Acme Ltd')"));
    }
    // The trailing underscore keeps the name apart from the book member. The arguments go to
    // addReservation in its own order: start, minutes, covers, venue, status, customer.
    qint64 book_(int hour, int minute, int minutes, int covers, qint64 customer,
                 QList<qint64> tables, int status = 1, qint64 venue = 1, const QDate& date = Day) {
        const qint64 id = book.addReservation(QDateTime(date, QTime(hour, minute)), minutes, covers,
                                              venue, status, customer);
        for (qint64 table : tables)
            book.assignTable(id, table);
        return id;
    }
    // Cuts characters 11 to 15 of each stored value, taking the stored text to be "yyyy-MM-dd
    // HH:mm...". The stored end is one minute before start plus length: 19:15 for 120 minutes
    // reads "19:15-21:14". Returns empty if the reservation is gone.
    QString storedTimes(qint64 id) {
        QSqlQuery q = book.db.exec(QStringLiteral("SELECT ReservationDate, ReservationToDate "
                                                  "FROM Reservation WHERE ID = ?"),
                                   {id});
        return q.next() ? q.value(0).toString().mid(11, 5) + u'-' + q.value(1).toString().mid(11, 5)
                        : QString();
    }
    QList<qint64> tablesOf(qint64 id) {
        QList<qint64> ids;
        // Ordered by link row id, so a move that swaps one table for another shows whether it kept
        // its place.
        QSqlQuery q = book.db.exec(QStringLiteral("SELECT TableID FROM ReservationTable WHERE "
                                                  "ReservationID = ? ORDER BY ID"),
                                   {id});
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }
};

} // namespace

class tst_day_timeline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void lanesAndBarsOfTheDay() {
        Fixture f;
        // 19:30 for 120 minutes gives bars 1170-1290 on both table 1 and table 2.
        const qint64 smith = f.book_(19, 30, 120, 4, f.smith, {f.one, f.two});
        f.book_(18, 0, 90, 2, f.acme, {});
        f.book_(20, 0, 120, 6, f.jones, {f.ten}, Cancelled);
        f.book_(12, 0, 60, 3, f.jones, {f.t1}, 1, f.terrace);
        f.book_(19, 0, 60, 2, f.jones, {f.one}, 1, 1, Day.addDays(1)); // another day

        const DayTimeline all = DayTimeline::load(f.book.db, filterOf(Day));
        QVERIFY(all.loaded);
        // All Day spans the full 0 to 1440 minutes.
        QCOMPARE(all.from, 0);
        QCOMPARE(all.to, 24 * 60);
        // Unassigned on top, then each venue's tables in counting order.
        QCOMPARE(laneNames(all),
                 (QStringList{"Unassigned", "#Restaurant", "1", "2", "10", "#Terrace", "T1"}));
        // Lane 2 is table "1", with its 4 seats.
        QCOMPARE(all.lanes.at(2).seats, 4);
        // One bar on each table of a booking; a business name stands for a guest without one.
        QCOMPARE(barsOf(all), (QStringList{"Acme Ltd@Unassigned 1080-1170", "Smith@1 1170-1290",
                                           "Smith@2 1170-1290", "Jones@T1 720-780"}));
        // barOf finds the index of a reservation's bar in a given table's lane.
        const TimelineBar& bar = all.bars.at(all.barOf(smith, f.two));
        QCOMPARE(bar.name, QStringLiteral("Anna Smith"));
        QCOMPARE(bar.tables, QStringLiteral("1, 2"));
        QCOMPARE(bar.covers, 4);
        QCOMPARE(bar.status, QStringLiteral("Confirmed"));
        // The spoken end uses the exclusive end, 9:30 PM, not the stored 21:29, and the unit word
        // comes back plural for 4 covers.
        QCOMPARE(
            spokenBar(bar, QStringLiteral("Cover")),
            QStringLiteral("7:30 PM to 9:30 PM, Anna Smith, 4 covers, Confirmed, tables 1, 2"));

        // Cancelled bookings only when asked for, named as the day sheet names them.
        const DayTimeline withCancelled = DayTimeline::load(f.book.db, filterOf(Day, -1, true));
        // The four bars above plus the cancelled Jones booking on table 10.
        QCOMPARE(withCancelled.bars.size(), 5);
        const TimelineLane& ten = withCancelled.lanes.at(withCancelled.laneOfTable(f.ten));
        QCOMPARE(ten.bars.size(), 1);
        QCOMPARE(withCancelled.bars.at(ten.bars.first()).status, QStringLiteral("Cancelled"));

        // One venue: its tables and its own unassigned bookings only.
        const DayTimeline terrace =
            DayTimeline::load(f.book.db, filterOf(Day, f.terrace), QStringLiteral("Terrace"));
        QCOMPARE(laneNames(terrace), (QStringList{"Unassigned", "#Terrace", "T1"}));
        QCOMPARE(barsOf(terrace), QStringList{"Jones@T1 720-780"});
        QCOMPARE(terrace.venueName, QStringLiteral("Terrace"));

        // The dinner period runs from the end of lunch (4 PM) to midnight.
        const DayTimeline dinner =
            DayTimeline::load(f.book.db, filterOf(Day, -1, false, QStringLiteral("Dinner")));
        // Dinner spans 960 to 1440, so Acme at 18:00 and both of Smith's bars give 3.
        QCOMPARE(dinner.from, at(16));
        QCOMPARE(dinner.to, at(24));
        QCOMPARE(barsOf(dinner).size(), 3); // lunch on the terrace is not in it
    }

    void bookingPastMidnightStandsOnBothDays() {
        Fixture f;
        f.book_(23, 0, 120, 2, f.smith, {f.one});
        const DayTimeline first = DayTimeline::load(f.book.db, filterOf(Day));
        // 23:00 for 120 minutes runs to minute 1500 on its own day.
        QCOMPARE(barsOf(first), QStringList{"Smith@1 1380-1500"});
        const DayTimeline next = DayTimeline::load(f.book.db, filterOf(Day.addDays(1)));
        // On the next day the same bar is shifted by 1440 minutes, running -60 to 60. The day
        // sheet, by contrast, lists a booking on its start date only.
        QCOMPARE(barsOf(next), QStringList{"Smith@1 -60-60"});
        QCOMPARE(spokenBar(next.bars.first(), QStringLiteral("Cover")).left(22),
                 QStringLiteral("11:00 PM to 1:00 AM, A"));
        // The next day's covers row counts them seated from midnight.
        QCOMPARE(next.covers.first().seated, 2);
        // It was seated before the first slot, so it counts as seated there but not as starting.
        QCOMPARE(next.covers.first().starting, 0);
        // Not in the next day's dinner.
        QVERIFY(DayTimeline::load(f.book.db,
                                  filterOf(Day.addDays(1), -1, false, QStringLiteral("Dinner")))
                    .bars.isEmpty());
    }

    void overlappingBookingsOfATableAreMarked() {
        Fixture f;
        // A double booking made by hand: both drawn, stacked, marked.
        const qint64 a = f.book_(19, 0, 120, 2, f.smith, {f.one});
        // 19:00-21:00 and 20:00-22:00 on one table overlap, so the lane needs two sub-rows and b
        // goes to sub-row 1.
        const qint64 b = f.book_(20, 0, 120, 2, f.jones, {f.one});
        // Back to back on table 2 is no overlap; a cancelled booking frees its table.
        f.book_(19, 0, 120, 2, f.smith, {f.two});
        // It starts at 21:00, exactly where the other booking on table 2 ends. Ends count as
        // exclusive, so this is not an overlap.
        f.book_(21, 0, 60, 2, f.jones, {f.two});
        f.book_(19, 30, 60, 2, f.acme, {f.two}, Cancelled);
        // A departed and a confirmed booking at the same time on table 10 are not marked as double
        // booked.
        f.book_(19, 30, 60, 2, f.acme, {f.ten}, Departed);
        f.book_(19, 30, 60, 2, f.acme, {f.ten});

        const DayTimeline t = DayTimeline::load(f.book.db, filterOf(Day, -1, true));
        const TimelineLane& one = t.lanes.at(t.laneOfTable(f.one));
        QVERIFY(one.doubleBooked);
        QCOMPARE(one.subRows, 2);
        QVERIFY(t.bars.at(t.barOf(a, f.one)).overlaps);
        QVERIFY(t.bars.at(t.barOf(b, f.one)).overlaps);
        QCOMPARE(t.bars.at(t.barOf(b, f.one)).subRow, 1);
        QVERIFY(
            spokenBar(t.bars.at(t.barOf(b, f.one)), {}).contains(QStringLiteral("double booked")));

        const TimelineLane& two = t.lanes.at(t.laneOfTable(f.two));
        QVERIFY(!two.doubleBooked);
        QCOMPARE(two.subRows, 2); // the cancelled bar is drawn beside, not over
        for (int index : two.bars)
            QVERIFY(!t.bars.at(index).overlaps);
        QVERIFY(!t.lanes.at(t.laneOfTable(f.ten)).doubleBooked);
    }

    void coversRowCountsStartingAndSeated() {
        Fixture f;
        f.book_(19, 0, 60, 4, f.smith, {f.one, f.two}); // counted once for its two tables
        f.book_(19, 10, 30, 2, f.jones, {});
        f.book_(19, 30, 60, 3, f.acme, {f.ten});
        f.book_(19, 0, 60, 8, f.acme, {f.t1}, Cancelled);
        f.book_(19, 0, 60, 5, f.acme, {f.t1}, NoShow);

        const DayTimeline t = DayTimeline::load(f.book.db, filterOf(Day, -1, true));
        // 24 hours of quarter hours: 96 slots.
        QCOMPARE(t.covers.size(), 96);
        auto slot = [&](int minute) {
            for (const CoversSlot& s : t.covers)
                if (s.minute == minute)
                    return QStringLiteral("%1/%2").arg(s.starting).arg(s.seated);
            return QString();
        };
        QCOMPARE(slot(at(18, 45)), QStringLiteral("0/0"));
        // Starting counts covers of bookings that begin within the quarter: Smith's 4 at 19:00
        // plus Jones's 2 at 19:10 make 6. Seated counts bookings in progress at the slot's first
        // minute, which at 19:00 is Smith only. The cancelled 8 and no-show 5 on T1 never count,
        // even with cancelled shown.
        QCOMPARE(slot(at(19, 0)), QStringLiteral("6/4"));
        QCOMPARE(slot(at(19, 15)), QStringLiteral("0/6"));
        // 4 (Smith) + 2 (Jones, until 19:40) + 3 (Acme, starting now) = 9.
        QCOMPARE(slot(at(19, 30)), QStringLiteral("3/9"));
        QCOMPARE(slot(at(19, 45)), QStringLiteral("0/7")); // Jones left at 7:40
        // Smith's hour ends at 20:00, which is exclusive, leaving only Acme's 3.
        QCOMPARE(slot(at(20, 0)), QStringLiteral("0/3"));
        QCOMPARE(slot(at(20, 30)), QStringLiteral("0/0"));

        // A venue's page counts its own bookings only.
        const DayTimeline terrace = t.ofVenue(f.terrace);
        for (const CoversSlot& s : terrace.covers)
            QCOMPARE(s.seated, 0);
        QCOMPARE(laneNames(terrace), (QStringList{"Unassigned", "#Terrace", "T1"}));
    }

    void guestWithARecentNoShowIsMarked() {
        Fixture f;
        const qint64 smith = f.book_(19, 0, 60, 2, f.smith, {f.one});
        const qint64 jones = f.book_(20, 0, 60, 2, f.jones, {f.two});
        // Three months back, 14-Feb-2027, is expected to mark Smith's bar with that date.
        f.book_(19, 0, 60, 2, f.smith, {}, NoShow, 1, Day.addMonths(-3));
        f.book_(19, 0, 60, 2, f.jones, {}, NoShow, 1, Day.addYears(-2)); // too long ago

        const DayTimeline t = DayTimeline::load(f.book.db, filterOf(Day));
        auto barOf = [&](qint64 id) {
            for (const TimelineBar& b : t.bars)
                if (b.reservationId == id)
                    return b;
            return TimelineBar{};
        };
        QCOMPARE(barOf(smith).recentNoShow, Day.addMonths(-3));
        QVERIFY(!barOf(jones).recentNoShow.isValid());
        QVERIFY(spokenBar(barOf(smith), QString())
                    .contains(QStringLiteral(", no-show on 14-Feb-2027")));
        QVERIFY(!spokenBar(barOf(jones), QString()).contains(QStringLiteral("no-show")));
    }

    // The dinner limit names no venue, and the terrace limit names no period.
    void coversRowShowsThePaceLimitOfTheVenueShown() {
        Fixture f;
        f.book_(19, 0, 60, 4, f.smith, {f.one});
        KitchenPace::Limit dinner;
        dinner.period = ServicePeriods::Dinner;
        dinner.perQuarter = 3;
        KitchenPace::Limit terrace;
        terrace.venueId = f.terrace;
        terrace.perQuarter = 8;
        KitchenPace::save(f.book.db, {dinner, terrace});

        auto limitAt = [](const DayTimeline& t, int minute) {
            for (const CoversSlot& s : t.covers)
                if (s.minute == minute)
                    return QStringLiteral("%1 of %2").arg(s.starting).arg(s.startLimit);
            return QString();
        };
        const DayTimeline restaurant = DayTimeline::load(f.book.db, filterOf(Day, 1));
        // The count is shown above the limit, not capped: 4 starting against a limit of 3.
        QCOMPARE(limitAt(restaurant, at(19, 0)), QStringLiteral("4 of 3"));
        // With no limit for the hour, the limit shows as 0.
        QCOMPARE(limitAt(restaurant, at(8, 0)), QStringLiteral("0 of 0")); // no breakfast limit
        QCOMPARE(limitAt(DayTimeline::load(f.book.db, filterOf(Day, f.terrace)), at(8, 0)),
                 QStringLiteral("0 of 8"));
        // Every venue together has no one limit to show.
        QCOMPARE(limitAt(DayTimeline::load(f.book.db, filterOf(Day)), at(19, 0)),
                 QStringLiteral("4 of 0"));
    }

    void movesAreStoredOrRefusedWhole() {
        Fixture f;
        const qint64 smith = f.book_(19, 0, 120, 4, f.smith, {f.one, f.two});
        const qint64 jones = f.book_(21, 30, 60, 2, f.jones, {f.two});
        f.book_(18, 0, 60, 2, f.acme, {f.ten});
        const qint64 loose = f.book_(12, 0, 60, 2, f.acme, {});
        using TimelineMove::Request;
        // A Request is given as reservation, minutes to shift, minutes to add to the length, the
        // table left and the table taken; table 0 is the Unassigned lane.
        auto move = [&](const Request& r) { return TimelineMove::apply(f.book.db, r); };

        // Later by 15 minutes: both tables still free.
        QVERIFY(move({smith, 15, 0, f.one, f.one}).stored());
        // 19:00-20:59 shifted by 15 becomes 19:15-21:14 on both tables.
        QCOMPARE(f.storedTimes(smith), QStringLiteral("19:15-21:14"));

        // Later again runs into Jones on table 2: refused whole, the reason named.
        TimelineMove::Result refused = move({smith, 30, 0, f.one, f.one});
        QCOMPARE(refused.outcome, TimelineMove::Result::Refused);
        QCOMPARE(refused.takenTable, QStringLiteral("2"));
        QCOMPARE(refused.holder, QStringLiteral("Bob Jones"));
        QCOMPARE(refused.message, QStringLiteral("Table 2 is taken by Bob Jones from 9:30 PM to "
                                                 "10:30 PM. The reservation has not been moved."));
        QCOMPARE(f.storedTimes(smith), QStringLiteral("19:15-21:14"));

        // Longer by 15 minutes reaches 9:30 too; shorter is fine, down to a quarter hour.
        QVERIFY(!move({smith, 0, 15, f.one, f.one}).stored());
        QVERIFY(move({smith, 0, -60, f.one, f.one}).stored());
        QCOMPARE(f.storedTimes(smith), QStringLiteral("19:15-20:14"));
        // Shortening the remaining hour by another 60 minutes would leave nothing, so the move is
        // refused with the 15-minute minimum.
        QCOMPARE(move({smith, 0, -60, f.one, f.one}).message,
                 QStringLiteral("A reservation lasts at least 15 minutes."));

        // Onto table 10: its other table kept, in place.
        QVERIFY(move({smith, 0, 0, f.one, f.ten}).stored());
        // Table 10 takes table 1's link row, so it comes first. Acme's 18:00-19:00 on 10 ends
        // before 19:15.
        QCOMPARE(f.tablesOf(smith), (QList<qint64>{f.ten, f.two}));
        // Onto a table it holds already, or another venue's table: refused.
        QVERIFY(move({smith, 0, 0, f.ten, f.two}).message.contains(QStringLiteral("already")));
        QVERIFY(move({smith, 0, 0, f.ten, f.t1}).message.contains(QStringLiteral("another venue")));
        // Table and time at once (a bar dropped on another row further on): Jones holds 2.
        refused = move({jones, -120, 0, f.two, f.ten});
        QCOMPARE(refused.takenTable, QStringLiteral("10"));
        QCOMPARE(refused.holder, QStringLiteral("Anna Smith"));
        QCOMPARE(f.tablesOf(jones), QList<qint64>{f.two});
        QCOMPARE(f.storedTimes(jones), QStringLiteral("21:30-22:29"));

        // From the Unassigned lane onto a table, and back.
        QVERIFY(move({loose, 0, 0, 0, f.one}).stored());
        QCOMPARE(f.tablesOf(loose), QList<qint64>{f.one});
        QVERIFY(move({loose, 0, 0, f.one, 0}).stored());
        QVERIFY(f.tablesOf(loose).isEmpty());

        // Nothing to do, and a booking another terminal deleted.
        QCOMPARE(move({smith, 0, 0, f.ten, f.ten}).outcome, TimelineMove::Result::Unchanged);
        f.book.db.change(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {jones});
        QVERIFY(move({jones, 15, 0, f.two, f.two}).message.contains(QStringLiteral("no longer")));
    }

    void cancelledBookingHoldsNothingWhenMoved() {
        Fixture f;
        f.book_(19, 0, 120, 2, f.smith, {f.one});
        const qint64 cancelled = f.book_(17, 0, 60, 2, f.jones, {f.two}, Cancelled);
        // Moved two hours later onto table 1, where Smith sits 19:00-21:00; the test expects this
        // to be stored because the booking is cancelled.
        QVERIFY(TimelineMove::apply(f.book.db, {cancelled, 120, 0, f.two, f.one}).stored());
        QCOMPARE(f.tablesOf(cancelled), QList<qint64>{f.one});
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(tst_day_timeline)
#include "tst_day_timeline.moc"
