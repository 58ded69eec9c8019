/*
 * Checks the time-overlap rule behind table availability by running each data row through both
 * IsTableAvailable_IgnoreSelf and Occupancy::bookedTables, so the single-table check and the set
 * query must agree. Each row places one other reservation on a table and asks about a requested
 * start and length on Day, varying the other's status, venue and day. Further tests confirm that
 * the asking reservation's own assignment is ignored. They also confirm that
 * TableAssignment::replace swaps the stored tables for the free ones among those picked, while
 * refusing the taken ones.
 */
#include "availability/Occupancy.h"
#include "availability/TableAssignment.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;

namespace {
const QDate Day(2026, 12, 12);
// dayOffset places the other reservation on the previous or next day for the rows around midnight.
QDateTime at(int dayOffset, int hour, int minute) {
    return QDateTime(Day.addDays(dayOffset), QTime(hour, minute));
}
} // namespace

class tst_occupancy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clashRule_data();
    void clashRule();
    void ownReservationNeverBlocks();
    void replaceStoresFreeTablesAndRefusesTakenOnes();
};

void tst_occupancy::clashRule_data() {
    QTest::addColumn<QDateTime>("otherStart");
    QTest::addColumn<int>("otherMinutes");
    QTest::addColumn<int>("otherStatus");
    QTest::addColumn<bool>("otherVenue");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("available");

    const QDateTime seven = at(0, 19, 0); // held 7:00 PM to 8:59 PM
    QTest::newRow("starts when the other ends")
        << seven << 120 << 2 << false << QTime(21, 0) << 60 << true;
    QTest::newRow("starts at the other's last minute")
        << seven << 120 << 2 << false << QTime(20, 59) << 60 << false;
    // Taken together, these rows set the rule: the other holds from its start to one minute before
    // start plus length, while the request counts its end minute too; 5:00 PM for 120 minutes
    // reaches 7:00 PM and clashes, while 4:59 PM reaches 6:59 PM and does not.
    QTest::newRow("end touches the other's start")
        << seven << 120 << 2 << false << QTime(17, 0) << 120 << false;
    QTest::newRow("ends a minute before")
        << seven << 120 << 2 << false << QTime(16, 59) << 120 << true;
    QTest::newRow("inside the other") << seven << 120 << 2 << false << QTime(19, 30) << 30 << false;
    QTest::newRow("containing the other")
        << seven << 120 << 2 << false << QTime(18, 0) << 240 << false;
    QTest::newRow("seconds are ignored")
        << seven << 120 << 2 << false << QTime(20, 59, 59) << 60 << false;
    QTest::newRow("other venue") << seven << 120 << 2 << true << QTime(19, 30) << 30 << true;
    // Statuses 5 and 6 free the table; 4, 10 and 11 keep it booked, like the 2 used in the other
    // rows.
    QTest::newRow("cancelled") << seven << 120 << 5 << false << QTime(19, 30) << 30 << true;
    QTest::newRow("departed") << seven << 120 << 6 << false << QTime(19, 30) << 30 << true;
    QTest::newRow("being made") << seven << 120 << 4 << false << QTime(19, 30) << 30 << false;
    QTest::newRow("no show") << seven << 120 << 10 << false << QTime(19, 30) << 30 << false;
    QTest::newRow("left a message") << seven << 120 << 11 << false << QTime(19, 30) << 30 << false;

    // Intervals are real date-times: an end past midnight lands on the next day.
    QTest::newRow("request past midnight, other from 11:30 PM")
        << at(0, 23, 30) << 120 << 2 << false << QTime(23, 0) << 180 << false;
    // A request from 11:00 PM for 120 minutes runs to 1:00 AM the next day, so it meets a 12:30 AM
    // booking on Day + 1 but not one at 12:30 AM on Day itself.
    QTest::newRow("request past midnight, other early next morning")
        << at(1, 0, 30) << 60 << 2 << false << QTime(23, 0) << 120 << false;
    QTest::newRow("request past midnight, other early the same morning")
        << at(0, 0, 30) << 60 << 2 << false << QTime(23, 0) << 120 << true;
    QTest::newRow("previous evening runs into the request")
        << at(-1, 23, 0) << 180 << 2 << false << QTime(1, 0) << 60 << false;
    QTest::newRow("previous evening ends at midnight")
        << at(-1, 22, 0) << 120 << 2 << false << QTime(0, 0) << 60 << true;
    // 1439 minutes from 8:00 AM the day before holds until 7:58 AM today, overlapping a 7:00 AM
    // request; the next two rows move the start to find the edge.
    QTest::newRow("all day from the previous morning")
        << at(-1, 8, 0) << 1439 << 2 << false << QTime(7, 0) << 60 << false;
    // Starting at 7:02 AM the day before, its last held minute is 7:00 AM today.
    QTest::newRow("all day, its last minute is the request's first")
        << at(-1, 7, 2) << 1439 << 2 << false << QTime(7, 0) << 60 << false;
    QTest::newRow("all day, ended a minute before")
        << at(-1, 7, 1) << 1439 << 2 << false << QTime(7, 0) << 60 << true;
}

void tst_occupancy::clashRule() {
    QFETCH(QDateTime, otherStart);
    QFETCH(int, otherMinutes);
    QFETCH(int, otherStatus);
    QFETCH(bool, otherVenue);
    QFETCH(QTime, from);
    QFETCH(int, minutes);
    QFETCH(bool, available);

    test::TestBook book;
    const qint64 venue = 1;
    // A second venue for the rows whose other reservation, on the same table id, is booked
    // elsewhere.
    const qint64 elsewhere = book.addVenue(QStringLiteral("Terrace"));
    const qint64 table = book.addTable(QStringLiteral("T1"), 4, venue);
    // Never booked, so it must stay available in every row.
    const qint64 neighbour = book.addTable(QStringLiteral("T2"), 4, venue);
    const qint64 other = book.addReservation(otherStart, otherMinutes, 4,
                                             otherVenue ? elsewhere : venue, otherStatus);
    book.assignTable(other, table);
    // The asking reservation's own time is irrelevant; only from and minutes define the requested
    // interval.
    const qint64 self = book.addReservation(at(0, 12, 0), 60, 2, venue, 4);

    QCOMPARE(IsTableAvailable_IgnoreSelf(book.db, self, table, Day, from, minutes, venue),
             available);
    QCOMPARE(IsTableAvailable_IgnoreSelf(book.db, self, neighbour, Day, from, minutes, venue),
             true);
    // The set query must report exactly the clashing table, or nothing when the single check says
    // available.
    const QSet<qint64> booked = Occupancy::bookedTables(
        book.db, self, venue, Occupancy::requestedInterval(Day, from, minutes));
    QCOMPARE(booked, available ? QSet<qint64>{} : QSet<qint64>{table});
}

void tst_occupancy::ownReservationNeverBlocks() {
    test::TestBook book;
    const qint64 table = book.addTable(QStringLiteral("T1"), 4, 1);
    const qint64 self = book.addReservation(at(0, 19, 0), 120, 2, 1, 2);
    book.assignTable(self, table);
    // The holder's own id is ignored even though it occupies the same slot.
    QVERIFY(IsTableAvailable_IgnoreSelf(book.db, self, table, Day, QTime(19, 0), 120, 1));
    // Any other id sees the table as booked.
    QVERIFY(!IsTableAvailable_IgnoreSelf(book.db, self + 1, table, Day, QTime(19, 0), 120, 1));
}

void tst_occupancy::replaceStoresFreeTablesAndRefusesTakenOnes() {
    test::TestBook book;
    const qint64 t1 = book.addTable(QStringLiteral("T1"), 2, 1);
    const qint64 t2 = book.addTable(QStringLiteral("T2"), 4, 1);
    const qint64 t3 = book.addTable(QStringLiteral("T3"), 6, 1);
    const qint64 self = book.addReservation(at(0, 19, 0), 120, 2, 1, 4);
    book.assignTable(self, t1);
    const qint64 other = book.addReservation(at(0, 20, 0), 60, 2, 1, 2);
    // self holds T1; other, from 8:00 PM, holds T2 within self's 7:00 PM to 9:00 PM.
    book.assignTable(other, t2);

    // Picking T3 and T2 stores only T3; T2 is refused by name.
    const TableAssignment::Result result =
        TableAssignment::replace(book.db, self, {Day, QTime(19, 0), 120, 1},
                                 {{t3, QStringLiteral("T3")}, {t2, QStringLiteral("T2")}});
    QCOMPARE(result.stored.size(), 1);
    QCOMPARE(result.stored.first().id, t3);
    QCOMPARE(result.refused.size(), 1);
    QCOMPARE(TableAssignment::refusedText(result.refused.first().name),
             QStringLiteral("Table T2 is no longer available, it has not been reserved for this "
                            "reservation."));
    QSqlQuery rows = book.db.exec(
        QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ?"), {self});
    QList<qint64> ids;
    while (rows.next())
        ids << rows.value(0).toLongLong();
    // T1 is gone: replace drops the previous assignment rather than adding to it.
    QCOMPARE(ids, QList<qint64>{t3});

    // Nothing picked leaves the reservation without tables.
    TableAssignment::replace(book.db, self, {Day, QTime(19, 0), 120, 1}, {});
    QCOMPARE(book.db
                 .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE "
                                        "ReservationID = ?"),
                         {self})
                 .toInt(),
             0);
}

QTEST_MAIN(tst_occupancy)
#include "tst_occupancy.moc"
