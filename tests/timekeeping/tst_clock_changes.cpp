/*
 * Checks that booking times stay the wall-clock readings staff typed on the 2026 clock-change
 * nights. initTestCase_data gives every test function a UTC row and a Europe/London row. init sets
 * TZ and calls tzset before each function, and cleanupTestCase restores the TZ saved at start. The
 * cases cover storing and completing a start and end, reloading it, planning a new booking, table
 * occupancy, alternative-time steps, walk-in starts and departures. Expected values are compared
 * as the raw text stored in Reservation.
 */
#include "availability/AlternativeTimes.h"
#include "availability/Occupancy.h"
#include "reservations/Completion.h"
#include "reservations/ReservationEntry.h"
#include "reservations/StatusCommands.h"
#include "reservations/WalkIn.h"
#include "support/TestBook.h"
#include "timekeeping/WallClock.h"

#include <QtTest>
#include <ctime>

using namespace mesalto;
using namespace mesalto::test;

// Book times are wall-clock readings. On the nights the clocks change, a booking near 1-3 AM
// keeps the times staff typed, whatever zone the computer runs in. Every case runs under UTC
// and under Europe/London (forward on 29 March 2026, back on 25 October 2026).
namespace {

const QDate Spring(2026, 3, 29);
const QDate Autumn(2026, 10, 25);

QDateTime wall(const QDate& date, int h, int m) {
    return WallClock::at(date, QTime(h, m));
}

// Reads the column as text so the check sees the exact stored form; the column name is pasted into
// the SQL, so only literal names are passed.
QString stored(TestBook& book, const char* column, qint64 id) {
    return book.db
        .scalar(QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                    QStringLiteral(" FROM Reservation WHERE ID = ?"),
                {id})
        .toString();
}

} // namespace

class tst_clock_changes : public QObject {
    Q_OBJECT
    QByteArray m_oldZone;

private Q_SLOTS:
    void initTestCase_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Europe/London") << QByteArray("Europe/London");
    }
    void initTestCase() {
        // Saved before any row changes TZ, so cleanupTestCase can put it back.
        m_oldZone = qgetenv("TZ");
        // A fixed locale keeps formatted results the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init() {
        QFETCH_GLOBAL(QByteArray, zone);
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ, so local-time conversions follow the row's zone for
        // the rest of the function.
        tzset();
    }
    void cleanupTestCase() {
        qputenv("TZ", m_oldZone);
        tzset();
    }

    void startAndEndKeepTheWallClock_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // The end is stored one minute before start plus length: 00:30 plus 120 minutes is 02:30,
        // stored as 02:29:00, even though London's clocks skip 01:00-02:00 that night.
        QTest::newRow("spring, across the skipped hour")
            << Spring << QTime(0, 30) << 120 << "2026-03-29 00:30:00"
            << "2026-03-29 02:29:00";
        QTest::newRow("spring, inside the skipped hour")
            << Spring << QTime(1, 30) << 60 << "2026-03-29 01:30:00"
            << "2026-03-29 02:29:00";
        // The same wall results hold on the autumn night, when London repeats 01:00-02:00.
        QTest::newRow("autumn, across the repeated hour")
            << Autumn << QTime(0, 30) << 120 << "2026-10-25 00:30:00"
            << "2026-10-25 02:29:00";
        QTest::newRow("autumn, inside the repeated hour")
            << Autumn << QTime(1, 30) << 60 << "2026-10-25 01:30:00"
            << "2026-10-25 02:29:00";
    }
    void startAndEndKeepTheWallClock() {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(int, minutes);
        TestBook book;
        // Created at 7:00 PM for 30 minutes, then overwritten by the row's start and length.
        const qint64 id = book.addReservation(wall(date, 19, 0), 30, 2, 1, 4);

        // Leaving the time field, and completing: the same interval.
        QVERIFY(ReservationEntry::storeStartEnd(book.db, id, date, time, minutes));
        QTEST(stored(book, "ReservationDate", id), "start");
        QTEST(stored(book, "ReservationToDate", id), "end");
        Completion::Input input;
        input.reservationId = id;
        input.date = date;
        input.time = time;
        input.minutes = minutes;
        // Completing with the same input must leave the same stored text; its return value is not
        // checked.
        Completion::complete(book.db, input);
        QTEST(stored(book, "ReservationDate", id), "start");
        QTEST(stored(book, "ReservationToDate", id), "end");

        // Opened again, the list shows the length it was booked with.
        const auto fields = ReservationEntry::loadReservation(book.db, id);
        // The length is wall-clock minutes: in London, 00:30 to 02:30 on the spring night is only
        // 60 real minutes, yet 120 must come back.
        QCOMPARE(fields->storedMinutes, minutes);
        QCOMPARE(fields->start.time(), time);
        QCOMPARE(ReservationEntry::durationChoices()[fields->durationIndex].minutes, minutes);

        // A new reservation's first end holds the whole Settings length (120 minutes).
        const auto plan = ReservationEntry::planNewReservation(book.db, date, time);
        // Measured on the wall clock, so the skipped or repeated hour does not change the 120.
        QCOMPARE(WallClock::minutesBetween(plan->start, plan->end), 120);
        QCOMPARE(plan->start.time(), time);
    }

    // A table booked from 2:00 AM is free for a party from 12:30 AM for an hour, and taken
    // for one from 1:30 AM.
    void occupancyOnTheWallClock() {
        TestBook book;
        const qint64 table = book.addTable(QStringLiteral("T1"), 4, 1);
        for (const QDate& date : {Spring, Autumn}) {
            const qint64 other = book.addReservation(wall(date, 2, 0), 60, 2, 1);
            book.assignTable(other, table);
            // 00:30 for 60 minutes ends at 01:30, before the 2:00 booking; 01:30 runs to 02:30 and
            // overlaps it; 03:00 starts when it ends, so touching ends do not clash.
            QVERIFY(IsTableAvailable_IgnoreSelf(book.db, 0, table, date, QTime(0, 30), 60, 1));
            QVERIFY(!IsTableAvailable_IgnoreSelf(book.db, 0, table, date, QTime(1, 30), 60, 1));
            QVERIFY(IsTableAvailable_IgnoreSelf(book.db, 0, table, date, QTime(3, 0), 60, 1));
        }
    }

    void alternativeStepsEveryQuarterHour() {
        TestBook book;
        book.addTable(QStringLiteral("T1"), 4, 1);
        TableSearch request;
        request.date = Spring;
        request.time = QTime(1, 30);
        request.covers = QStringLiteral("2");
        request.diningMinutes = 60;
        request.venueId = 1;
        QStringList steps;
        for (const AlternativeTimes::Found& found :
             AlternativeTimes::search(book.db, book.settings, request, 30))
            steps << found.when.toString(QStringLiteral("HH:mm"));
        // Five quarter-hour steps from 01:00 to 02:00 around the 01:30 request, including wall
        // times that London skips that night.
        QCOMPARE(steps, (QStringList{"01:00", "01:15", "01:30", "01:45", "02:00"}));
    }

    void walkInAndDepartureOnTheWallClock() {
        // The inputs are plain QDateTime values, but the results must equal WallClock readings:
        // 00:50 moves forward to 01:00 and 01:20 to 01:30.
        QCOMPARE(WalkIn::walkInStart(QDateTime(Spring, QTime(0, 50))), wall(Spring, 1, 0));
        QCOMPARE(WalkIn::walkInStart(QDateTime(Autumn, QTime(1, 20))), wall(Autumn, 1, 30));

        TestBook book;
        const qint64 id = book.addReservation(wall(Spring, 0, 30), 120, 2, 1);
        // The departure at 00:50 stores an end of 01:00:00 as text, even though London has no
        // 01:00 that night.
        StatusCommands::markDeparted(book.db, id, QDateTime(Spring, QTime(0, 50)));
        QCOMPARE(stored(book, "ReservationToDate", id), QStringLiteral("2026-03-29 01:00:00"));
    }
};

QTEST_MAIN(tst_clock_changes)
#include "tst_clock_changes.moc"
