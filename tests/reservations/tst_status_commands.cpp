/*
 * Checks StatusCommands in five areas. It covers how a departure end is rounded to a quarter hour,
 * and that markDeparted writes it on the reservation's own date and never before its start. It
 * checks that a cancelled reservation can be seated and cancelled again. It checks that a freed
 * reservation holding its tables again gives up one that another reservation has since taken, and
 * which status each button stores. column() reads one named column of a Reservation row, and each
 * test builds its own TestBook.
 */
#include "reservations/StatusCommands.h"
#include "support/TestBook.h"
#include "timekeeping/DateFormats.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

class tst_status_commands : public QObject {
    Q_OBJECT

    static QVariant column(TestBook& book, const char* name, qint64 id) {
        // The column name is pasted into the SQL text, so only the fixed names written in this
        // file are passed.
        return book.db.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(name) +
                                  QStringLiteral(" FROM Reservation WHERE ID = ?"),
                              {id});
    }

private Q_SLOTS:
    // The end is the next quarter hour at or after now, seconds ignored: 8:07 PM and 8:15:40 PM
    // give 8:15 PM, and 8:16 PM gives 8:30 PM. 11:44 PM and 11:50 PM both give 11:45 PM rather
    // than a time on the next day, while midnight and 12:03 AM give 12:15 AM.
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
        StatusCommands::markDeparted(book.db, id, QDateTime(QDate(2024, 3, 7), QTime(20, 7)));
        // 6 is the status stored for a departure; the end is stored as "yyyy-MM-dd HH:mm:ss" text.
        QCOMPARE(column(book, "ReservationStatusID", id).toInt(), 6);
        QCOMPARE(column(book, "ReservationToDate", id).toString(),
                 QStringLiteral("2024-03-07 20:15:00"));
        // Pressed on another day, the end stays on the reservation's own date.
        const qint64 early =
            book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(9, 0)), 60, 2, 1);
        // Pressed two days later at 11:20 AM, the time rounds to 11:30 AM but keeps 7 March, and
        // the start is left alone.
        StatusCommands::markDeparted(book.db, early, QDateTime(QDate(2024, 3, 9), QTime(11, 20)));
        QCOMPARE(column(book, "ReservationToDate", early).toString(),
                 QStringLiteral("2024-03-07 11:30:00"));
        QCOMPARE(column(book, "ReservationDate", early).toString(),
                 QStringLiteral("2024-03-07 09:00:00"));
    }

    // A quarter-hour end that would fall before the start is the start itself: the day sheet
    // never shows "08:00 PM / 07:15 PM".
    void departedNeverEndsBeforeTheStart_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("end");
        // The reservation starts at 8:00 PM. At 7:07 PM rounding gives 7:15 PM, before the start,
        // so the end is 8:00 PM. At 12:03 AM the next day, the 12:15 AM end would fall on 7 March,
        // again before the start. 8:01 PM gives 8:15 PM.
        QTest::newRow("before the start")
            << QDateTime(QDate(2024, 3, 7), QTime(19, 7)) << QStringLiteral("2024-03-07 20:00:00");
        QTest::newRow("just after midnight")
            << QDateTime(QDate(2024, 3, 8), QTime(0, 3)) << QStringLiteral("2024-03-07 20:00:00");
        QTest::newRow("at the start")
            << QDateTime(QDate(2024, 3, 7), QTime(20, 0)) << QStringLiteral("2024-03-07 20:00:00");
        QTest::newRow("after the start")
            << QDateTime(QDate(2024, 3, 7), QTime(20, 1)) << QStringLiteral("2024-03-07 20:15:00");
    }
    void departedNeverEndsBeforeTheStart() {
        QFETCH(QDateTime, now);
        TestBook book;
        const qint64 id =
            book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(20, 0)), 120, 2, 1);
        StatusCommands::markDeparted(book.db, id, now);
        QTEST(column(book, "ReservationToDate", id).toString(), "end");
        QCOMPARE(column(book, "ReservationStatusID", id).toInt(), 6);
    }

    // The reservation is created Cancelled, then set Seated (stored 7) and cancelled again (stored
    // 5). The second reservation keeps status 2 throughout, so each call touches only its own row.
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

    // A freed reservation kept its tables, and another reservation took one meanwhile: a status
    // that makes it hold them again gives that table up (named), keeps the others and is
    // stored; one that frees it or keeps it freed tests nothing.
    void statusHoldingTablesAgainGivesUpATakenOne_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("givenUp");
        const QList<std::pair<const char*, int>> holding = {
            {"Confirmed", StatusCommands::Confirmed}, {"Seated", StatusCommands::Seated},
            {"Arrived", StatusCommands::Arrived},     {"NYA", StatusCommands::NotYetArrived},
            {"No Show", StatusCommands::NoShow},      {"Message", StatusCommands::LeftMessage}};
        // Two freed statuses times six holding ones give twelve rows that expect a table given up;
        // addRow names them from the format, e.g. "cancelled to Seated". Only departed to
        // cancelled checks the other way.
        for (const auto& [freed, from] : {std::pair{"cancelled", int(StatusCommands::Cancelled)},
                                          std::pair{"departed", int(StatusCommands::Departed)}}) {
            for (const auto& [name, to] : holding)
                QTest::addRow("%s to %s", freed, name) << from << to << true;
        }
        QTest::newRow("departed to cancelled")
            << int(StatusCommands::Departed) << int(StatusCommands::Cancelled) << false;
    }
    void statusHoldingTablesAgainGivesUpATakenOne() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, givenUp);
        TestBook book;
        const qint64 taken = book.addTable(QStringLiteral("T1"), 4, 1);
        const qint64 kept = book.addTable(QStringLiteral("T2"), 4, 1);
        // The freed reservation holds T1 and T2 from 7:00 PM for 120 minutes; the second one, from
        // 8:00 PM, overlaps it on T1.
        const qint64 id =
            book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 0)), 120, 2, 1, from);
        book.assignTable(id, taken);
        book.assignTable(id, kept);
        const qint64 other =
            book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(20, 0)), 120, 2, 1);
        book.assignTable(other, taken);

        // setStatus returns the tables it gave up; only T1 should be among them, found by name.
        const auto released = StatusCommands::setStatus(book.db, id, to);
        QCOMPARE(released.size(), givenUp ? 1 : 0);
        if (givenUp)
            QCOMPARE(released.first().name, QStringLiteral("T1"));
        // The new status is stored whether or not a table was given up.
        QCOMPARE(column(book, "ReservationStatusID", id).toInt(), to);
        const auto links = [&](qint64 reservation, qint64 table) {
            return book.db
                .scalar(QStringLiteral("SELECT count(*) FROM ReservationTable WHERE "
                                       "ReservationID = ? AND TableID = ?"),
                        {reservation, table})
                .toInt();
        };
        // Only the link from the reopened reservation to T1 goes; T2 stays with it, and T1 stays
        // with the other reservation.
        QCOMPARE(links(id, taken), givenUp ? 0 : 1);
        QCOMPARE(links(id, kept), 1);
        QCOMPARE(links(other, taken), 1);
    }

    void buttonsStoreTheirStatus() {
        // Captions may carry '&' for keyboard shortcuts, which is stripped before the lookup; an
        // unknown caption gets -1 and fails. The size check makes sure no button is missing or
        // extra, so no button stores Cancelled or Departed.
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
