/*
 * Checks standby requests on a fixed Saturday on which both tables of one venue are booked from
 * 7:00 PM. It covers how a typed request is validated, which requests are listed and which fit
 * once a booking is cancelled, and that booking a request makes its reservation only once. FullDay
 * builds that evening in a TestBook and adds requests through Standby::add. namesOf turns a
 * request list into names, marked with "@" and the table when the request fits, so whole lists
 * compare in order. Each test builds its own FullDay, so nothing carries over between tests.
 */
#include "data/Database.h"
#include "reservations/Standby.h"
#include "reservations/StatusCommands.h"
#include "support/TestBook.h"
#include "timekeeping/DateFormats.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// A fixed date keeps every check independent of today; at() puts a time of day on it.
const QDate Saturday(2027, 5, 15);
constexpr qint64 Venue = 1;

QDateTime at(int hour, int minute = 0) {
    return QDateTime(Saturday, QTime(hour, minute));
}

// A full Saturday: table 4 (4 seats) and table 2 (2 seats) are both booked 7:00 PM - 8:59 PM.
struct FullDay {
    TestBook book;
    qint64 four = 0, two = 0;
    qint64 fourBooking = 0, twoBooking = 0;

    FullDay() {
        four = book.addTable(QStringLiteral("4"), 4, Venue);
        two = book.addTable(QStringLiteral("2"), 2, Venue);
        // Both bookings last 120 minutes from 7:00 PM, so they are stored as ending 8:59 PM, as
        // the comment above says.
        fourBooking = book.addReservation(at(19), 120, 4, Venue);
        book.assignTable(fourBooking, four);
        twoBooking = book.addReservation(at(19), 120, 2, Venue);
        book.assignTable(twoBooking, two);
    }
    // Every request gets the same phone and notes, which the booking test reads back from the new
    // Customer and Reservation rows. Each is created at 11:00 AM three days before the Saturday,
    // and the new request's id is returned.
    qint64 request(const QString& name, int covers, const QDateTime& when, int minutes = 90) {
        Standby::NewRequest r;
        r.venueId = Venue;
        r.name = name;
        r.covers = covers;
        r.phone = QStringLiteral("555 0140");
        r.notes = QStringLiteral("window if possible");
        r.requestedAt = when;
        r.diningMinutes = minutes;
        return Standby::add(book.db, r, QDateTime(Saturday.addDays(-3), QTime(11, 0)));
    }
    // Reads the first column of the first row as an int; used for counts as well as for single ids
    // and outcomes.
    int count(const QString& sql, const QVariantList& values = {}) {
        return book.db.scalar(sql, values).toInt();
    }
};

// A request's table is read only when fits() holds. A request that does not fit shows its bare
// name, e.g. "Six", and one that fits shows "Late four@4".
QStringList namesOf(const QList<Standby::Request>& requests) {
    QStringList names;
    for (const Standby::Request& r : requests)
        names << r.name + (r.fits() ? u'@' + r.table->tables : QString());
    return names;
}

} // namespace

class tst_standby : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestAsTypedIsChecked();
    void cancellationShowsTheRequestsThatNowFit();
    void bookingMakesTheReservationOnce();
};

// problemWith needs no database. A blank-only name is refused before the covers are looked at,
// covers of 0 and 100 are both refused, and 6 passes with an empty message.
void tst_standby::requestAsTypedIsChecked() {
    Standby::NewRequest r;
    r.name = QStringLiteral(" ");
    QCOMPARE(Standby::problemWith(r), Standby::NoNameMessage);
    r.name = QStringLiteral("Lee");
    r.covers = 0;
    QCOMPARE(Standby::problemWith(r), Standby::CoversMessage);
    r.covers = 100;
    QCOMPARE(Standby::problemWith(r), Standby::CoversMessage);
    r.covers = 6;
    QVERIFY(Standby::problemWith(r).isEmpty());
}

// Nothing fits the full evening; once the 7:00 PM booking of table 4 is cancelled, the
// requests that table can now take fit, and only those.
void tst_standby::cancellationShowsTheRequestsThatNowFit() {
    FullDay d;
    d.request(QStringLiteral("Late four"), 4, at(21, 0));       // fits already after 8:59 PM
    d.request(QStringLiteral("Four at half past"), 4, at(19, 30));
    d.request(QStringLiteral("Six"), 6, at(19, 30));            // no table seats six
    d.request(QStringLiteral("Couple"), 2, at(19, 15));         // table 4 takes a couple too
    d.request(QStringLiteral("Long four"), 4, at(17, 30), 120); // 5:30 PM to 7:30 PM: clashes
    // Dated the Sunday, so the Saturday lists below must leave it out.
    Standby::add(d.book.db,
                 {Venue, -1, QStringLiteral("Other day"), 2, {}, {}, at(19).addDays(1), 90},
                 at(12));

    // The list runs in requested-time order, 5:30 PM to 9:00 PM; "Four at half past" and "Six"
    // share 7:30 PM and keep the order they were added in. Only "Late four" fits while both tables
    // are taken.
    QCOMPARE(namesOf(Standby::onDate(d.book.db, Saturday)),
             (QStringList{QStringLiteral("Long four"), QStringLiteral("Couple"),
                          QStringLiteral("Four at half past"), QStringLiteral("Six"),
                          QStringLiteral("Late four@4")}));

    StatusCommands::cancel(d.book.db, d.fourBooking);
    // fitting drops "Six", which no table seats, and keeps the four that table 4 now takes,
    // including the 5:30 PM request that ran into the cancelled 7:00 PM booking.
    QCOMPARE(namesOf(Standby::fitting(d.book.db, Saturday)),
             (QStringList{QStringLiteral("Long four@4"), QStringLiteral("Couple@4"),
                          QStringLiteral("Four at half past@4"), QStringLiteral("Late four@4")}));
}

void tst_standby::bookingMakesTheReservationOnce() {
    FullDay d;
    const qint64 first = d.request(QStringLiteral("Mary Ann Lee"), 3, at(19, 30));
    const qint64 second = d.request(QStringLiteral("Kim"), 4, at(19, 45));
    const qint64 removed = d.request(QStringLiteral("Ray"), 2, at(20, 0));
    // remove reports true when it removes the request and false when it is already gone.
    QVERIFY(Standby::remove(d.book.db, removed));
    QVERIFY(!Standby::remove(d.book.db, removed));

    // Full: nothing is booked.
    Standby::BookResult full = Standby::book(d.book.db, 1, first);
    // The request's 3 covers at 7:30 PM meet both 7:00 PM bookings, so the kind is NoTable and its
    // message is NoTableMessage.
    QCOMPARE(int(full.kind), int(Standby::BookResult::Kind::NoTable));
    QCOMPARE(Standby::bookMessage(full), Standby::NoTableMessage);
    // Still only the two reservations FullDay made.
    QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM Reservation")), 2);

    StatusCommands::cancel(d.book.db, d.fourBooking);
    const Standby::BookResult booked = Standby::book(d.book.db, 1, first);
    QCOMPARE(int(booked.kind), int(Standby::BookResult::Kind::Booked));
    QSqlQuery r = d.book.db.exec(
        QStringLiteral("SELECT r.ReservationStatusID, r.ReservationDate, r.ReservationToDate, "
                       "r.NoGuests, r.Notes, c.FirstName, c.LastName, c.Phone FROM Reservation r "
                       "JOIN Customer c ON c.ID = r.CustomerID WHERE r.ID = ?"),
        {booked.reservationId});
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toInt(), 2);
    QCOMPARE(DateFormats::ParseDateTime(r.value(1)), at(19, 30));
    // 7:30 PM plus 90 minutes is stored as 8:59 PM, one minute short of 9:00 PM.
    QCOMPARE(DateFormats::ParseDateTime(r.value(2)), at(20, 59));
    QCOMPARE(r.value(3).toInt(), 3);
    QCOMPARE(r.value(4).toString(), QStringLiteral("window if possible"));
    // The name is split at its first space: "Mary Ann Lee" becomes first name "Mary" and last name
    // "Ann Lee".
    QCOMPARE(r.value(5).toString(), QStringLiteral("Mary"));
    QCOMPARE(r.value(6).toString(), QStringLiteral("Ann Lee"));
    QCOMPARE(r.value(7).toString(), QStringLiteral("555 0140"));
    r.finish();
    QCOMPARE(d.count(QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ?"),
                     {booked.reservationId}),
             int(d.four));
    QCOMPARE(d.count(QStringLiteral("SELECT Outcome FROM StandbyRequest WHERE ID = ?"), {first}),
             int(Standby::Booked));

    // Booked again (another terminal, a stale list): no second reservation; and the table
    // is taken for the next request.
    QCOMPARE(int(Standby::book(d.book.db, 1, first).kind),
             int(Standby::BookResult::Kind::NoLongerWaiting));
    // Kim's four covers at 7:45 PM would overlap the new 7:30 PM to 8:59 PM reservation on table
    // 4, and table 2 seats only two.
    QCOMPARE(int(Standby::book(d.book.db, 1, second).kind),
             int(Standby::BookResult::Kind::NoTable));
    // FullDay's two reservations plus the one booked above.
    QCOMPARE(d.count(QStringLiteral("SELECT count(*) FROM Reservation")), 3);
    // Kim does not fit, Mary Ann Lee is booked and Ray was removed, so nothing is left.
    QVERIFY(Standby::fitting(d.book.db, Saturday).isEmpty());
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_standby)
#include "tst_standby.moc"
