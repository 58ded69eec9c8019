/*
 * Checks the booking rules of the reservation layer against a throwaway TestBook database:
 * planning and creating a booking, rewriting its start and end, storing single fields, parsing
 * prices, completing, cancelling, rounding walk-in starts, searching by date and cutting text by
 * whole characters. Each slot builds its own TestBook, so bookings never carry over between tests;
 * the only shared state is the default locale set once in initTestCase, which the expected price,
 * date and time texts depend on. Stored results are read back from the Reservation table as text,
 * so each check sees exactly what a later read of the row would see.
 */
#include "customers/CustomerProfile.h"
#include "data/TextLength.h"
#include "reservations/Cancellation.h"
#include "reservations/Completion.h"
#include "reservations/ReservationEntry.h"
#include "reservations/ReservationEntryCustomer.h"
#include "reservations/ReservationSearch.h"
#include "reservations/WalkIn.h"
#include "support/TestBook.h"
#include "timekeeping/DateFormats.h"

#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// Only the ID is bound; the column name is spliced into the SQL. The cancellation test expects a
// missing row to give an invalid QVariant.
QVariant column(TestBook& book, const QString& col, qint64 id) {
    // Column names come from the test's own fixed texts.
    return book.db.scalar(
        QStringLiteral("SELECT ") + col + QStringLiteral(" FROM Reservation WHERE ID = ?"), {id});
}

// Builds a local date-time with zero seconds, which every booking time in these tests goes
// through.
QDateTime at(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

// QTest runs the private slots in the order they are declared, and a slot named X_data fills the
// table of rows that slot X then runs once per row.
class tst_booking_rules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void newReservationRowAndTableBlockDuration();
    void startEndRewrite_data();
    void startEndRewrite();
    void fieldStoresBindTextAndSkipBadNumbers();
    void priceParsing_data();
    void priceParsing();
    void reopenedLengthSelectsListEntry();
    void lengthTheListCannotShowIsKept();
    void completionStatusesAndCustomer();
    void completionChecks();
    void cancellationDeletesOrMarks();
    void walkInRounding_data();
    void walkInRounding();
    void reservationSearchRange();
    void textLimitsCountWholeCharacters();
    void textCutsKeepWholeGraphemes_data();
    void textCutsKeepWholeGraphemes();
};

// Runs once before all other slots and pins US English, so formatPrice gives "$12.50" and search
// rows give "07-Mar-2024" and "12:00 AM" on any machine.
void tst_booking_rules::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_booking_rules::newReservationRowAndTableBlockDuration() {
    TestBook book;
    const QDate day(2024, 3, 7);
    // Without an applying block the Settings length (120) is preselected.
    auto plan = ReservationEntry::planNewReservation(book.db, day, QTime(19, 0));
    QVERIFY(plan);
    QCOMPARE(ReservationEntry::durationChoices()[plan->durationIndex].minutes, 120);

    // Of the five blocks below, only "Late" covers 7 March, so its 90 minutes are what the
    // preselected length must pick up.
    book.addTableBlock("Late", true, false, QDate(2024, 3, 1), QDate(2024, 3, 8), true, true, true,
                       90);
    // A block's to-date is not one of its days, as in the table search.
    book.addTableBlock("Ended", true, false, QDate(2024, 3, 1), QDate(2024, 3, 7), true, true, true,
                       150);
    // A disabled block never applies, even though its other flags match.
    book.addTableBlock("Off", false, true, {}, {}, true, true, true, 30); // disabled
    book.addTableBlock("Past", true, false, QDate(2024, 1, 1), QDate(2024, 1, 31), true, true, true,
                       60);                                              // other dates
    book.addTableBlock("Odd", true, true, {}, {}, true, true, true, 45); // no entry
    // Planning is repeated on the same day and time so that only the added blocks can change the
    // result.
    plan = ReservationEntry::planNewReservation(book.db, day, QTime(19, 0));
    QCOMPARE(ReservationEntry::durationChoices()[plan->durationIndex].minutes, 90);
    // The first stored end still uses the whole Settings length.
    QCOMPARE(plan->end, at(2024, 3, 7, 21, 0));

    // The created row keeps the planned end exactly (21:00:00), while storeStartEnd stores one
    // minute less than start plus length.
    const qint64 id =
        ReservationEntry::CreateNewReservation(book.db, 1, 1, plan->start, plan->end, 4);
    QCOMPARE(column(book, "ReservationStatusID", id).toInt(), 4);
    QCOMPARE(column(book, "CustomerID", id).toLongLong(), 1);
    // NoGuests, SpecialOccassionID and MealPlanID are not passed to CreateNewReservation, so these
    // are its own defaults.
    QCOMPARE(column(book, "NoGuests", id).toInt(), 2);
    QCOMPARE(column(book, "ReservationDate", id).toString(), QString("2024-03-07 19:00:00"));
    QCOMPARE(column(book, "ReservationToDate", id).toString(), QString("2024-03-07 21:00:00"));
    QCOMPARE(column(book, "SpecialOccassionID", id).toInt(), 1);
    QCOMPARE(column(book, "MealPlanID", id).toInt(), 1);

    // With Settings empty there is no default length, and planning returns nothing rather than
    // guessing one.
    book.db.change("DELETE FROM Settings");
    QVERIFY(!ReservationEntry::planNewReservation(book.db, day, QTime(19, 0)));
}

// The stored end is start plus minutes minus one minute, so that a booking ending at 21:00 does
// not share the 21:00 minute with the next one.
void tst_booking_rules::startEndRewrite_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // 19:00 plus 120 minutes is 21:00; one minute less gives 20:59.
    QTest::newRow("two hours") << QTime(19, 0) << 120 << "2024-03-07 19:00:00"
                               << "2024-03-07 20:59:00";
    // 00:00 plus 1439 minutes is 23:59; one minute less gives 23:58, still on the same day.
    QTest::newRow("all day") << QTime(0, 0) << 1439 << "2024-03-07 00:00:00"
                             << "2024-03-07 23:58:00";
    // 23:00 plus 180 minutes is 02:00 on 8 March; one minute less gives 01:59, so the end moves to
    // the next day.
    QTest::newRow("past midnight") << QTime(23, 0) << 180 << "2024-03-07 23:00:00"
                                   << "2024-03-08 01:59:00";
    // -1 stands for "no length given", and the Settings length of 120 is used: 12:30 becomes
    // 14:29.
    QTest::newRow("settings length") << QTime(12, 30) << -1 << "2024-03-07 12:30:00"
                                     << "2024-03-07 14:29:00";
}

void tst_booking_rules::startEndRewrite() {
    QFETCH(QTime, time);
    QFETCH(int, minutes);
    TestBook book;
    // The booking starts on another date entirely, so the rewritten start must replace both the
    // date and the time.
    const qint64 id = book.addReservation(at(2024, 1, 1, 9, 0), 60, 2, 1, 4);
    // Any minutes value of zero or less is passed as nullopt, which is how the "settings length"
    // row reaches the default.
    QVERIFY(
        ReservationEntry::storeStartEnd(book.db, id, QDate(2024, 3, 7), time,
                                        minutes > 0 ? std::optional<int>(minutes) : std::nullopt));
    QTEST(column(book, "ReservationDate", id).toString(), "start");
    QTEST(column(book, "ReservationToDate", id).toString(), "end");
}

// The texts contain quotes and a semicolon, so storing them word for word shows that the values
// are bound and not spliced into the SQL.
void tst_booking_rules::fieldStoresBindTextAndSkipBadNumbers() {
    TestBook book;
    const qint64 id = book.addReservation(at(2024, 3, 7, 19, 0), 120, 2, 1, 4);
    ReservationEntry::storeTakenBy(book.db, id, "O'Neil");
    ReservationEntry::storeConfirmedName(book.db, id, "Mary O'Neil; DROP TABLE x");
    QVERIFY(ReservationEntry::storeNotes(book.db, id, "Window seat, 'quiet' please"));
    QCOMPARE(column(book, "TakenBy", id).toString(), QString("O'Neil"));
    QCOMPARE(column(book, "ConfirmedName", id).toString(), QString("Mary O'Neil; DROP TABLE x"));
    QCOMPARE(column(book, "Notes", id).toString(), QString("Window seat, 'quiet' please"));
    // 256 characters are one over the Notes limit, and the call reports failure; 255 are accepted
    // in the text limit test.
    QVERIFY(!ReservationEntry::storeNotes(book.db, id, QString(256, 'x')));

    // Leading and trailing spaces are allowed, but words, decimals and empty text are refused.
    QVERIFY(ReservationEntry::storeAdults(book.db, id, " 3 "));
    QVERIFY(!ReservationEntry::storeAdults(book.db, id, "three"));
    QVERIFY(!ReservationEntry::storeCovers(book.db, id, "4.5"));
    QVERIFY(!ReservationEntry::storeCovers(book.db, id, ""));
    QVERIFY(ReservationEntry::storeInfants(book.db, id, "1"));
    QCOMPARE(column(book, "NoAdults", id).toInt(), 3);
    // Both storeCovers calls failed, so NoGuests keeps the 2 it was created with.
    QCOMPARE(column(book, "NoGuests", id).toInt(), 2);
    QCOMPARE(column(book, "NoInfants", id).toInt(), 1);

    QVERIFY(ReservationEntry::storePrice(book.db, id, "$1,234.50"));
    QVERIFY(!ReservationEntry::storePrice(book.db, id, "a lot"));
    // Amounts are held in ten-thousandths: 1234.50 times 10000 is 12345000, and the refused "a
    // lot" left it unchanged.
    QCOMPARE(column(book, "Price", id).toLongLong(), 12345000LL);

    ReservationEntry::storeConfirmedDate(book.db, id, QDate(2024, 3, 1));
    QCOMPARE(column(book, "ConfirmedDate", id).toString(), QString("2024-03-01"));
    // An invalid QDate stores NULL rather than an empty string.
    ReservationEntry::storeConfirmedDate(book.db, id, QDate());
    QVERIFY(column(book, "ConfirmedDate", id).isNull());
}

// Amounts are integers in ten-thousandths of a unit, so four decimal places are the most that can
// be stored exactly.
void tst_booking_rules::priceParsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected"); // -999 = not an amount
    QTest::newRow("currency") << "$12.50" << qint64(125000);
    // The currency sign is optional, and one decimal place counts as tenths: 12.5 is 125000.
    QTest::newRow("plain") << "12.5" << qint64(125000);
    QTest::newRow("grouped") << "$1,234.56" << qint64(12345600);
    // 0.0001 is the smallest amount, stored as 1.
    QTest::newRow("four places") << "0.0001" << qint64(1);
    QTest::newRow("negative") << "-$3.00" << qint64(-30000);
    // A leading minus sign and accounting parentheses both give the same negative amount.
    QTest::newRow("accounting") << "($3.00)" << qint64(-30000);
    QTest::newRow("whole") << "40" << qint64(400000);
    QTest::newRow("words") << "forty" << qint64(-999);
    QTest::newRow("empty") << "" << qint64(-999);
    // A fifth decimal place is refused rather than rounded.
    QTest::newRow("five places") << "1.23456" << qint64(-999);
    QTest::newRow("two points") << "1.2.3" << qint64(-999);
    QTest::newRow("symbol only") << "$" << qint64(-999);
}

void tst_booking_rules::priceParsing() {
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    const std::optional<qint64> parsed = ReservationEntry::parsePrice(text);
    if (expected == -999) {
        QVERIFY(!parsed);
    } else {
        QVERIFY(parsed);
        QCOMPARE(*parsed, expected);
        // What is shown reads back as the same amount.
        QCOMPARE(ReservationEntry::parsePrice(ReservationEntry::formatPrice(*parsed)), parsed);
    }
    // Checked on every row, though it does not depend on the row's data.
    QCOMPARE(ReservationEntry::formatPrice(125000), QString("$12.50"));
}

void tst_booking_rules::reopenedLengthSelectsListEntry() {
    TestBook book;
    // The two bookings last 120 and 77 minutes; only 120 is one of the duration choices.
    const qint64 twoHours = book.addReservation(at(2024, 3, 7, 19, 0), 120, 2, 1);
    const qint64 departed = book.addReservation(at(2024, 3, 7, 19, 0), 77, 2, 1);
    const auto a = ReservationEntry::loadReservation(book.db, twoHours);
    const auto b = ReservationEntry::loadReservation(book.db, departed);
    QCOMPARE(ReservationEntry::durationChoices()[a->durationIndex].text, QString("120 minutes"));
    QCOMPARE(a->storedMinutes, 120);
    // A length the list cannot show selects no entry.
    QCOMPARE(b->durationIndex, -1);
    QCOMPARE(b->storedMinutes, 77);
    // An ID with no row loads nothing.
    QVERIFY(!ReservationEntry::loadReservation(book.db, 999));
}

void tst_booking_rules::lengthTheListCannotShowIsKept() {
    TestBook book;
    const qint64 departed = book.addReservation(at(2024, 3, 7, 19, 0), 77, 2, 1);
    const qint64 listed = book.addReservation(at(2024, 3, 7, 19, 0), 90, 2, 1);
    // With no length chosen, a stored length the list cannot show (77) is kept, a staff choice
    // (30) wins, and a length the list can show (90) falls back to the Settings 120.
    QCOMPARE(ReservationEntry::lengthToStore(book.db, departed, std::nullopt), 77);
    QCOMPARE(ReservationEntry::lengthToStore(book.db, departed, 30), 30); // chosen by staff
    QCOMPARE(ReservationEntry::lengthToStore(book.db, listed, std::nullopt), 120); // Settings

    // Moving it to another time keeps its 77 minutes; so does completing it.
    QVERIFY(ReservationEntry::storeStartEnd(book.db, departed, QDate(2024, 3, 7), QTime(20, 0),
                                            std::nullopt));
    // 20:00 plus the kept 77 minutes is 21:17; one minute less gives 21:16.
    QCOMPARE(column(book, "ReservationToDate", departed).toString(),
             QString("2024-03-07 21:16:00"));
    // input.minutes is left unset, so completing keeps the 77 minutes: 12:00 becomes 13:16 on 8
    // March.
    Completion::Input input;
    input.reservationId = departed;
    input.date = QDate(2024, 3, 8);
    input.time = QTime(12, 0);
    Completion::complete(book.db, input);
    QCOMPARE(column(book, "ReservationDate", departed).toString(), QString("2024-03-08 12:00:00"));
    QCOMPARE(column(book, "ReservationToDate", departed).toString(),
             QString("2024-03-08 13:16:00"));
}

// Completing rewrites the times and maps the status, and it writes the customer fields to the
// given customer row.
void tst_booking_rules::completionStatusesAndCustomer() {
    TestBook book;
    const qint64 customer = book.addCustomer("", "");
    struct Case {
        int before;
        int after;
    };
    // Statuses 4 and 5 become 2, while 3 and 7 are left as they are; each case is a new booking
    // for the same customer.
    for (const Case c : {Case{4, 2}, Case{5, 2}, Case{3, 3}, Case{7, 7}}) {
        const qint64 id = book.addReservation(at(2024, 3, 7, 9, 0), 30, 2, 1, c.before);
        Completion::Input input;
        input.reservationId = id;
        input.customerId = customer;
        input.customer.firstName = "Sean";
        input.customer.lastName = "O'Neil";
        input.customer.ccType = "Visa";
        input.customer.referralId = 5;
        input.date = QDate(2024, 3, 7);
        // 23:00 for 180 minutes ends at 01:59 on 8 March, as in the start and end rewrite.
        input.time = QTime(23, 0);
        input.minutes = 180;
        Completion::complete(book.db, input);
        QCOMPARE(column(book, "ReservationStatusID", id).toInt(), c.after);
        QCOMPARE(column(book, "ReservationDate", id).toString(), QString("2024-03-07 23:00:00"));
        QCOMPARE(column(book, "ReservationToDate", id).toString(), QString("2024-03-08 01:59:00"));
    }
    // The customer row was written four times in the loop; its last values are the ones checked.
    const auto stored = ReservationEntryCustomer::load(book.db, customer);
    QCOMPARE(stored->lastName, QString("O'Neil"));
    QCOMPARE(stored->ccType, QString("Visa"));
    QCOMPARE(stored->referralId, 5);

    // The placeholder customer is never written.
    const qint64 id = book.addReservation(at(2024, 3, 7, 9, 0), 30, 2, 1, 4);
    Completion::Input input;
    input.reservationId = id;
    // Customer 1 is the placeholder, and the test expects its first name to stay empty after
    // completion.
    input.customerId = 1;
    input.customer.firstName = "Nobody";
    input.date = QDate(2024, 3, 7);
    input.time = QTime(9, 0);
    input.minutes = 30;
    Completion::complete(book.db, input);
    QCOMPARE(ReservationEntryCustomer::load(book.db, 1)->firstName, QString());
}

void tst_booking_rules::completionChecks() {
    using Completion::Check;
    // A blank phone and a phone of only spaces are both missing, and a missing phone is reported
    // before a missing Taken By.
    QCOMPARE(Completion::check({true, "", true, true, ""}), Check::PhoneMissing);
    QCOMPARE(Completion::check({true, "  ", false, true, ""}), Check::PhoneMissing);
    QCOMPARE(Completion::check({true, "555", true, true, ""}), Check::TakenByMissing);
    // A hidden "Taken By:" field is never demanded.
    QCOMPARE(Completion::check({false, "", false, true, ""}), Check::Ok);
    QCOMPARE(Completion::check({false, "", true, false, ""}), Check::Ok);
    QCOMPARE(Completion::message(Check::PhoneMissing),
             QString("No phone number has been entered. Please enter a phone number to continue."));
    QCOMPARE(Completion::message(Check::TakenByMissing),
             QString("No name has been entered in the Taken By field. Please enter a name to "
                     "continue."));
}

// Cancelling with true deletes the booking and its table links; with false it only sets status 5
// and keeps the links.
void tst_booking_rules::cancellationDeletesOrMarks() {
    TestBook book;
    const qint64 table = book.addTable("T1", 4, 1);
    const qint64 customer = book.addCustomer("Ann", "Lee");
    const qint64 making = book.addReservation(at(2024, 3, 7, 19, 0), 120, 2, 1, 4, customer);
    const qint64 other = book.addReservation(at(2024, 3, 7, 12, 0), 120, 2, 1, 2);
    // Both bookings share the same table, so deleting one must remove only that booking's link.
    book.assignTable(making, table);
    book.assignTable(other, table);

    Cancellation::cancel(book.db, making, true);
    // The deleted ID gives no row at all, and scalar returns an invalid QVariant.
    QVERIFY(!book.db.scalar("SELECT ID FROM Reservation WHERE ID = ?", {making}).isValid());
    QCOMPARE(
        book.db.scalar("SELECT COUNT(*) FROM ReservationTable WHERE ReservationID = ?", {making})
            .toInt(),
        0);
    // The other booking's link is left untouched.
    QCOMPARE(book.db.scalar("SELECT COUNT(*) FROM ReservationTable").toInt(), 1);
    QVERIFY(ReservationEntryCustomer::load(book.db, customer)); // the guest stays

    Cancellation::cancel(book.db, other, false);
    // Marking keeps the row and its table link, so the link count stays at 1.
    QCOMPARE(column(book, "ReservationStatusID", other).toInt(), 5);
    QCOMPARE(book.db.scalar("SELECT COUNT(*) FROM ReservationTable").toInt(), 1);
}

// A walk-in starts at the next quarter hour; a time already on a quarter hour stays, and seconds
// are ignored.
void tst_booking_rules::walkInRounding_data() {
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QDateTime>("start");
    const QDate day(2024, 3, 7);
    const auto on = [](const QDate& d, int h, int m) { return QDateTime(d, QTime(h, m), Qt::UTC); };
    QTest::newRow("7:07 PM") << QTime(19, 7) << on(day, 19, 15);
    // 19:30:40 is counted as 19:30, so it is not pushed on to 19:45.
    QTest::newRow("7:30 PM") << QTime(19, 30, 40) << on(day, 19, 30);
    QTest::newRow("7:31 PM") << QTime(19, 31) << on(day, 19, 45);
    // 19:46 rounds up past the hour to 20:00.
    QTest::newRow("7:46 PM") << QTime(19, 46) << on(day, 20, 0);
    QTest::newRow("11:45 PM") << QTime(23, 45) << on(day, 23, 45);
    // After 11:45 PM the walk-in starts at midnight of the next day, not of today.
    QTest::newRow("11:50 PM") << QTime(23, 50) << on(day.addDays(1), 0, 0);
    QTest::newRow("11:59 PM") << QTime(23, 59, 59) << on(day.addDays(1), 0, 0);
    // Midnight is on a quarter hour and stays on the same day.
    QTest::newRow("midnight") << QTime(0, 0) << on(day, 0, 0);
}

void tst_booking_rules::walkInRounding() {
    QFETCH(QTime, now);
    // The date is always 7 March, so the rows that roll over expect 8 March.
    QTEST(WalkIn::walkInStart(QDateTime(QDate(2024, 3, 7), now)), "start");
}

// A search finds bookings whose start date lies between the two dates, both included, ordered by
// start.
void tst_booking_rules::reservationSearchRange() {
    TestBook book;
    const qint64 guest = book.addCustomer("Sean", "O'Neil");
    const qint64 early = book.addReservation(at(2024, 3, 7, 0, 0), 60, 2, 1, 2, guest);
    const qint64 late = book.addReservation(at(2024, 3, 7, 23, 59), 60, 2, 1, 5, guest);
    // Midnight on 8 March is just outside the one-day range of 7 March.
    book.addReservation(at(2024, 3, 8, 0, 0), 60, 2, 1, 2, guest);
    book.addReservation(at(2024, 3, 7, 12, 0), 60, 2, 1, 2, 9999); // customer row missing

    QList<ReservationSearch::Row> rows =
        ReservationSearch::search(book.db, QDate(2024, 3, 7), QDate(2024, 3, 7));
    // Two rows, not three: the booking whose customer row is missing is left out.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].id, early);
    QCOMPARE(rows[1].id, late);                     // cancelled ones are found too
    QCOMPARE(rows[0].name, QString("Sean O'Neil")); // no blank for the missing salutation
    QCOMPARE(rows[0].date, QString("07-Mar-2024"));
    QCOMPARE(rows[0].arrival, QString("12:00 AM"));
    // 00:00 plus 60 minutes, minus one minute, is 00:59, shown as 12:59 AM.
    QCOMPARE(rows[0].departure, QString("12:59 AM"));

    // A range whose start is after its end finds nothing rather than swapping the dates.
    QVERIFY(ReservationSearch::search(book.db, QDate(2024, 3, 8), QDate(2024, 3, 7)).isEmpty());
    // All of March gives the two bookings of the 7th and the one of the 8th; the booking with no
    // customer row is still left out.
    QCOMPARE(ReservationSearch::search(book.db, QDate(2024, 3, 1), QDate(2024, 3, 31)).size(), 3);

    // A booking under a business name shows the business, as the day sheet does; name parts
    // that are missing leave no blanks.
    const qint64 firm = book.addCustomer("", "");
    // The salutation is set too, yet the row must show only the business name.
    book.db.change("UPDATE Customer SET BusinessName = 'Acme Ltd', Salutation = 'Mr' WHERE ID = ?",
                   {firm});
    const qint64 walk = book.addCustomer("Walk", "");
    book.addReservation(at(2024, 3, 9, 12, 0), 60, 2, 1, 2, firm);
    book.addReservation(at(2024, 3, 9, 13, 0), 60, 2, 1, 2, walk);
    rows = ReservationSearch::search(book.db, QDate(2024, 3, 9), QDate(2024, 3, 9));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].name, QString("Acme Ltd"));
    // Rows are ordered by start: the 12:00 business booking comes before the 13:00 walk-in.
    QCOMPARE(rows[1].name, QString("Walk"));
}

// TextLength counts characters, not UTF-16 units, so the emoji counts as one.
void tst_booking_rules::textLimitsCountWholeCharacters() {
    // 254 characters and an emoji: 255 characters, 256 UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8D\x95");
    const QString full = QString(254, u'a') + emoji;
    QCOMPARE(TextLength::count(full), 255);
    QCOMPARE(TextLength::cut(full, 255), full);
    // A cut never splits the emoji: it goes whole.
    QCOMPARE(TextLength::cut(QString(255, u'a') + emoji, 255), QString(255, u'a'));
    // With a limit of 1, the first of the two emojis is kept.
    QCOMPARE(TextLength::cut(emoji + emoji, 1), emoji);

    TestBook book;
    const qint64 id = book.addReservation(at(2024, 3, 7, 19, 0), 120, 2, 1, 4);
    // 255 characters are accepted even though they take 256 UTF-16 units, while 256 letters were
    // refused in the field store test.
    QVERIFY(ReservationEntry::storeNotes(book.db, id, full));
    QCOMPARE(column(book, "Notes", id).toString(), full);
    // Read back as bytes, the stored text is valid UTF-8 ending in the whole emoji.
    const QByteArray bytes =
        book.db
            .scalar(book.db.isServer()
                        ? "SELECT convert_to(Notes, 'UTF8') FROM Reservation WHERE ID = ?"
                        : "SELECT CAST(Notes AS BLOB) FROM Reservation WHERE ID = ?",
                    {id})
            .toByteArray();
    QVERIFY(bytes.endsWith("\xF0\x9F\x8D\x95"));
    QCOMPARE(QString::fromUtf8(bytes), full);
    // One more letter makes 256 characters, and the notes are refused rather than cut.
    QVERIFY(!ReservationEntry::storeNotes(book.db, id, full + u'b'));

    // The profile keeps 255 characters of preferences, cutting before a split emoji.
    CustomerRecord record;
    record.preferences = QString(255, u'a') + emoji;
    // Inserting a profile cuts preferences of 256 characters to 255 and drops the emoji whole;
    // updating with exactly 255 keeps everything.
    const qint64 customer = CustomerProfile(book.db).insert(record);
    QCOMPARE(CustomerProfile(book.db).load(customer)->preferences, QString(255, u'a'));
    record.preferences = full;
    CustomerProfile(book.db).update(customer, record);
    QCOMPARE(CustomerProfile(book.db).load(customer)->preferences, full);
}

// The limit counts characters, but a cut never leaves part of a cluster that shows as one symbol:
// the whole cluster goes.
void tst_booking_rules::textCutsKeepWholeGraphemes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("kept");
    // A family: man, woman and girl joined by two zero-width joiners, five characters.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"
                                             "\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString accented = QStringLiteral("e\u0301"); // e and a combining acute accent
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
    const QString a252(252, u'a');
    // 252 letters plus the five-character family is 257, over 255, so the whole family is dropped.
    QTest::newRow("family across the limit goes whole")
        << a252 + family << 255 << a252;
    // 250 letters plus the family is exactly 255 and fits.
    QTest::newRow("family within the limit stays") << QString(250, u'a') + family << 255
                                                   << QString(250, u'a') + family;
    // 250 plus 5 plus 1 is 256, so only the final letter is dropped.
    QTest::newRow("family then a letter past the limit")
        << QString(250, u'a') + family + u'b' << 255 << QString(250, u'a') + family;
    // "caf" plus e and the accent is five characters; the limit of 4 would split the accent from
    // its e, so both go.
    QTest::newRow("accent kept with its letter") << QStringLiteral("caf") + accented << 4
                                                 << QStringLiteral("caf");
    // With "ab" the flag goes over 3, and it is dropped whole.
    QTest::newRow("flag not split") << QStringLiteral("ab") + flag << 3 << QStringLiteral("ab");
    QTest::newRow("short text untouched") << family << 5 << family;
}

void tst_booking_rules::textCutsKeepWholeGraphemes() {
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, kept);
    QCOMPARE(TextLength::cut(text, limit), kept);
    // Whatever is dropped, the kept text's count never goes over the limit.
    QVERIFY(TextLength::count(TextLength::cut(text, limit)) <= limit);

    // The profile stores its preferences cut the same way.
    if (limit == 255) {
        TestBook book;
        CustomerRecord record;
        record.preferences = text;
        const qint64 customer = CustomerProfile(book.db).insert(record);
        QCOMPARE(CustomerProfile(book.db).load(customer)->preferences, kept);
    }
}

// Creates the application and runs every slot; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(tst_booking_rules)
#include "tst_booking_rules.moc"
