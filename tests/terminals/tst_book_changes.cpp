#include "data/BookChanges.h"
#include "data/CustomerIndexBulk.h"
#include "data/Database.h"
#include "data/ReservationFigures.h"
#include "support/StoreChoice.h"
#include "support/TestBook.h"
#include "support/TestServer.h"

#include <QSignalSpy>
#include <QtTest>

using namespace mesalto;

namespace {

const QDate Day(2027, 5, 14);

QList<QDate> datesOf(const QSignalSpy& spy, int index) {
    return spy.at(index).at(0).value<QList<QDate>>();
}

} // namespace

class tst_book_changes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyOtherTerminalsChangesAreReported_data() { test::StoreChoice::addRows(); }
    void onlyOtherTerminalsChangesAreReported();
    void manyChangesAtOnceAreOneNoticeOfAnyDate();
    void otherTerminalsReadWhileManyRowsAreWritten();
};

// This terminal's own writes are not news to it; another terminal's are, named by the dates
// they touched where the store can tell (a server), else as "any date" (a file).
void tst_book_changes::onlyOtherTerminalsChangesAreReported() {
    QFETCH(bool, server);
    if (server)
        MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(server);
    test::TestBook book;
    const qint64 id = book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 2, 1);
    Database other;
    QVERIFY(other.open(book.location()));

    BookChanges changes(book.db);
    QSignalSpy spy(&changes, &BookChanges::changed);
    changes.start();
    QVERIFY(changes.isFollowing());

    // Own write first, then another terminal's: only the second is reported.
    book.db.change(QStringLiteral("UPDATE Reservation SET NoGuests = 3 WHERE ID = ?"), {id});
    changes.checkNow();
    other.change(QStringLiteral("UPDATE Reservation SET ReservationStatusID = 7 WHERE ID = ?"),
                 {id});
    changes.checkNow();
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 1000);
    QCOMPARE(datesOf(spy, 0), server ? QList<QDate>{Day} : QList<QDate>{});

    // A reservation moved to another day touches both.
    other.change(QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                                "ReservationToDate = ? WHERE ID = ?"),
                 {QStringLiteral("2027-05-15 19:00:00"), QStringLiteral("2027-05-15 20:59:00"),
                  id});
    changes.checkNow();
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 1000);
    if (server)
        QCOMPARE(datesOf(spy, 1), (QList<QDate>{Day, Day.addDays(1)}));

    // A table given elsewhere names its reservation's day.
    const qint64 table = book.addTable(QStringLiteral("T"), 4, 1);
    changes.checkNow();
    spy.clear();
    other.insert(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) VALUES (?, ?)"),
                 {id, table});
    changes.checkNow();
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 1000);
    if (server)
        QCOMPARE(datesOf(spy, 0), QList<QDate>{Day.addDays(1)});

    changes.stop();
    QVERIFY(!changes.isFollowing());
}

// An import on a server: its bookings are one notice naming no date, sent at its commit;
// one rolled back sends nothing. The notices of single changes are back afterwards.
void tst_book_changes::manyChangesAtOnceAreOneNoticeOfAnyDate() {
    MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(true);
    test::TestBook book;
    const qint64 table = book.addTable(QStringLiteral("T"), 4, 1);
    Database other;
    QVERIFY(other.open(book.location()));
    BookChanges changes(book.db);
    QSignalSpy spy(&changes, &BookChanges::changed);
    changes.start();

    const auto importDays = [&](int days, bool keep) {
        Transaction transaction(other);
        BookChangesBulk bulk(other);
        for (int day = 0; day < days; ++day) {
            const QString start = Day.addDays(day).toString(Qt::ISODate);
            const qint64 id = other.insert(
                QStringLiteral("INSERT INTO Reservation (ReservationDate, ReservationToDate, "
                               "NoGuests, VenueID, ReservationStatusID, CustomerID) "
                               "VALUES (?, ?, 2, 1, 2, 1)"),
                {QVariant(start + QStringLiteral(" 19:00:00")),
                 QVariant(start + QStringLiteral(" 20:59:00"))});
            other.insert(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) "
                                        "VALUES (?, ?)"),
                         {id, table});
        }
        if (!keep)
            return; // rolled back
        bulk.finish();
        transaction.commit();
    };
    importDays(3, false);
    importDays(5, true);
    changes.checkNow();
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 1000);
    QTest::qWait(100);
    changes.checkNow();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(datesOf(spy, 0), QList<QDate>{});

    other.change(QStringLiteral("UPDATE Reservation SET NoGuests = 4 WHERE ReservationDate = ?"),
                 {QVariant(Day.addDays(4).toString(Qt::ISODate) + QStringLiteral(" 19:00:00"))});
    changes.checkNow();
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 1000);
    QCOMPARE(datesOf(spy, 1), QList<QDate>{Day.addDays(4)});
}

// While an import's transaction has the per-row triggers aside, another terminal still reads
// the guests and the bookings (a held read would run into the lock bound and fail); afterwards
// every trigger works.
void tst_book_changes::otherTerminalsReadWhileManyRowsAreWritten() {
    MESALTO_REQUIRE_SERVER();
    const test::StoreChoice store(true);
    test::TestBook book;
    book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 2, 1);
    Database other;
    QVERIFY(other.open(book.location()));
    {
        Transaction transaction(book.db);
        CustomerIndexBulk indexed(book.db);
        ReservationFigures::BulkWrite figures(book.db);
        BookChangesBulk noticed(book.db);
        book.db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName) VALUES (?, ?)"),
                       {QStringLiteral("Ann"), QStringLiteral("Imported")});
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 1);
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toInt(), 1);
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM ReservationTable")).toInt(), 0);
        indexed.finish();
        figures.finish();
        noticed.finish();
        transaction.commit();
    }
    // The imported guest is found, and one added afterwards too (its trigger is back).
    other.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName) VALUES (?, ?)"),
                 {QStringLiteral("Bo"), QStringLiteral("Later")});
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM CustomerSearchName WHERE LastName "
                                         "IN ('imported', 'later')"))
                 .toInt(),
             2);
    const int before = other.scalar(QStringLiteral("SELECT Reservations FROM "
                                                   "ReservationMonthFigures WHERE Month = '05'"))
                           .toInt();
    book.addReservation(QDateTime(Day, QTime(20, 0)), 120, 2, 1);
    QCOMPARE(other.scalar(QStringLiteral("SELECT Reservations FROM ReservationMonthFigures "
                                         "WHERE Month = '05'"))
                 .toInt(),
             before + 1);
}

QTEST_GUILESS_MAIN(tst_book_changes)
#include "tst_book_changes.moc"
