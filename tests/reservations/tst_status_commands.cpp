#include "reservations/StatusCommands.h"
#include "support/TestBook.h"
#include "timekeeping/DateFormats.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

class tst_status_commands : public QObject {
    Q_OBJECT

    static QVariant column(TestBook& book, const char* name, qint64 id) {
        return book.db.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(name) +
                                  QStringLiteral(" FROM Reservation WHERE ID = ?"),
                              {id});
    }

private Q_SLOTS:
    void departedEnd_data() {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QTime>("end");
        QTest::newRow("8:07 PM") << QTime(20, 7) << QTime(20, 15);
        QTest::newRow("8:15 PM exactly") << QTime(20, 15) << QTime(20, 15);
        QTest::newRow("8:15 PM and seconds") << QTime(20, 15, 40) << QTime(20, 15);
        QTest::newRow("8:16 PM") << QTime(20, 16) << QTime(20, 30);
        QTest::newRow("11:44 PM") << QTime(23, 44) << QTime(23, 45);
        QTest::newRow("11:50 PM") << QTime(23, 50) << QTime(23, 45);
        QTest::newRow("midnight") << QTime(0, 0) << QTime(0, 15);
        QTest::newRow("just after midnight") << QTime(0, 3) << QTime(0, 15);
    }
    void departedEnd() {
        QFETCH(QTime, now);
        QFETCH(QTime, end);
        QCOMPARE(StatusCommands::departedEnd(now), end);
    }

    void departedKeepsTheReservationsOwnDate() {
        TestBook book;
        const qint64 id =
            book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 0)), 120, 2, 1);
        // Pressed just after midnight, the next day.
        StatusCommands::markDeparted(book.db, id, QDateTime(QDate(2024, 3, 8), QTime(0, 3)));
        QCOMPARE(column(book, "ReservationStatusID", id).toInt(), 6);
        QCOMPARE(column(book, "ReservationToDate", id).toString(),
                 QStringLiteral("2024-03-07 00:15:00"));
        QCOMPARE(column(book, "ReservationDate", id).toString(),
                 QStringLiteral("2024-03-07 19:00:00"));
    }

    void anyStatusFollowsAnyOther() {
        TestBook book;
        const qint64 id = book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 0)), 120, 2, 1,
                                              StatusCommands::Cancelled);
        const qint64 other =
            book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 0)), 120, 2, 1);
        StatusCommands::setStatus(book.db, id, StatusCommands::Seated);
        QCOMPARE(column(book, "ReservationStatusID", id).toInt(), 7);
        StatusCommands::cancel(book.db, id);
        QCOMPARE(column(book, "ReservationStatusID", id).toInt(), 5);
        QCOMPARE(column(book, "ReservationStatusID", other).toInt(), 2);
    }

    void buttonsStoreTheirStatus() {
        QHash<QString, int> expected = {{"Confirmed", 1}, {"NYA", 2},     {"Arrived", 3},
                                        {"Seated", 7},    {"At Bar", 8},  {"N. Confirmed", 9},
                                        {"No Show", 10},  {"Message", 11}};
        QCOMPARE(StatusCommands::statusButtons().size(), expected.size());
        for (const StatusCommands::StatusButton& button : StatusCommands::statusButtons())
            QCOMPARE(button.statusId, expected.value(QString(button.caption).remove(u'&'), -1));
    }
};

QTEST_MAIN(tst_status_commands)
#include "tst_status_commands.moc"
