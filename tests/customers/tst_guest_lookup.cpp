/*
 * Tests guest lookup and the guest-based views: searchGuest matching typed text against a guest's
 * names, business, e-mail and phone numbers; the contact search following every change to Customer
 * and being refilled when an older book is opened; GuestRecord's counts; the day sheet's recent
 * no-show mark; and the confirmation round with its printout. Each test builds its own TestBook,
 * adds customers by plain SQL through addGuest and bookings through addReservation, then compares
 * what the program reads back. Customer 1 is treated throughout as the placeholder whose bookings
 * belong to no guest.
 */
#include "customers/GuestLookup.h"
#include "customers/GuestRecord.h"
#include "output/ConfirmationRound.h"
#include "reservations/DaySheet.h"
#include "reservations/ReservationSearch.h"
#include "reservations/StatusCommands.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// Every booking and table in these tests is at this one venue.
constexpr qint64 Venue = 1;

// Inserts the six contact fields in this order and returns the new customer's id; arguments left
// out are passed as empty strings.
qint64 addGuest(TestBook& book, const QString& first, const QString& last,
                const QString& business = {}, const QString& email = {}, const QString& phone = {},
                const QString& mobile = {}) {
    return book.db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName, "
                                         "BusinessName, Email, Phone, Mobile) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {first, last, business, email, phone, mobile});
}

// Keeps only the reservation ids, in the order searchGuest returns them; callers that check a set
// sort both lists first.
QList<qint64> found(TestBook& book, const QString& text) {
    QList<qint64> ids;
    for (const ReservationSearch::Row& row : ReservationSearch::searchGuest(book.db, text))
        ids << row.id;
    return ids;
}

// The default hour of 19 is what the listing test reads back as "07:00 PM".
QDateTime at(int y, int m, int d, int h = 19) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

} // namespace

class tst_guest_lookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the default locale so the date and time strings compared below, such as "01-Mar-2026"
    // and "07:00 PM", have one format.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // What each text finds, over every date, the latest booking first.
    void findsBookingsByTheGuest_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("guests");
        // Upper-case text finds lower-case names, and "smith" also matches inside "Smithson".
        QTest::newRow("last name, any case") << "SMITH" << QStringList{"smith", "smithson"};
        QTest::newRow("accents folded") << "emile" << QStringList{"emile"};
        QTest::newRow("accents typed") << "Ångström" << QStringList{"emile"};
        // The apostrophe is kept as a character, so "o'b" matches O'Brien while "obr" below does
        // not; the typographic ’ matches the plain ' stored.
        QTest::newRow("apostrophe") << "o'b" << QStringList{"obrien"};
        QTest::newRow("typographic apostrophe") << "O\u2019Bri" << QStringList{"obrien"};
        QTest::newRow("no apostrophe finds none") << "obr" << QStringList{};
        // Two letters from inside "Ångström" are enough to find it.
        QTest::newRow("short word") << "ng" << QStringList{"emile"}; // Ångström
        // Each word must match the same guest: only Mary Smith has both "mary" and "smith", and no
        // guest has both "mary" and "smithson".
        QTest::newRow("both words must be found") << "mary smith" << QStringList{"smith"};
        QTest::newRow("words in any field") << "smith acme" << QStringList{"smithson"};
        QTest::newRow("words that meet nobody") << "mary smithson" << QStringList{};
        QTest::newRow("business name") << "acme" << QStringList{"smithson"};
        QTest::newRow("e-mail address") << "bistro.example" << QStringList{"emile"};
        // Digits match inside the phone with its spaces ignored: "020 7946 0123" holds "0123", and
        // "7946-0123" finds it despite the hyphen.
        QTest::newRow("phone's last digits") << "0123" << QStringList{"smith"};
        QTest::newRow("phone written otherwise") << "7946-0123" << QStringList{"smith"};
        QTest::newRow("mobile") << "(07700) 900" << QStringList{"obrien"};
        // Only Smith's phone digits contain "23"; Smithson's "01632 960000" has "32" but not "23".
        QTest::newRow("two digits") << "23" << QStringList{"smith"};
        // LIKE wildcards are matched as themselves: "%" finds only the business holding a percent
        // sign, and "a_b" only the one holding "a_b".
        QTest::newRow("percent typed as itself") << "100%" << QStringList{"percent"};
        QTest::newRow("underscore typed as itself") << "a_b" << QStringList{"percent"};
        QTest::newRow("wildcards find nothing else") << "%" << QStringList{"percent"};
        // Full-text operators such as * and quotes are searched for as text, and no guest has
        // them.
        QTest::newRow("fts syntax is text") << "smith*" << QStringList{};
        QTest::newRow("quotes are text") << "\"smith\"" << QStringList{};
        // Text of only spaces finds nothing rather than everyone.
        QTest::newRow("blank text") << "   " << QStringList{};
    }
    // Five guests with one booking each on different dates, plus one booking of customer 1 that no
    // text may find.
    void findsBookingsByTheGuest() {
        QFETCH(QString, text);
        QFETCH(QStringList, guests);
        TestBook book;
        QHash<QString, qint64> bookings; // the guest's latest booking
        const auto guest = [&](const QString& key, qint64 customer, const QDateTime& start) {
            // The third argument is the covers, the fifth the status and the last the customer.
            bookings.insert(key, book.addReservation(start, 120, 2, Venue, 2, customer));
        };
        guest("smith", addGuest(book, "Mary", "Smith", {}, "mary@home.example", "020 7946 0123"),
              at(2026, 3, 7));
        guest("smithson", addGuest(book, "Tom", "Smithson", "ACME Ltd", {}, "01632 960000"),
              at(2026, 5, 1));
        guest("emile", addGuest(book, "Émile", "Ångström", {}, "emile@bistro.example"),
              at(2025, 12, 24));
        guest("obrien", addGuest(book, "Sean", "O'Brien", {}, {}, {}, "07700 900456"),
              at(2026, 1, 2));
        guest("percent", addGuest(book, "Pat", "Cent", "100% a_b Foods"), at(2026, 2, 2));
        // The placeholder's bookings are no guest's.
        book.addReservation(at(2026, 3, 8), 120, 2, Venue, 2, 1);

        QList<qint64> expected;
        for (const QString& key : guests)
            expected << bookings.value(key);
        // Both lists are sorted, so only which bookings are found is compared, not their order.
        QList<qint64> result = found(book, text);
        std::sort(expected.begin(), expected.end());
        std::sort(result.begin(), result.end());
        QCOMPARE(result, expected);
    }

    // All three of Smith's bookings are listed, past and cancelled ones too, latest start first:
    // August 2026, March 2026, June 2024.
    void listsEveryDateLatestFirst() {
        TestBook book;
        const qint64 smith = addGuest(book, "Mary", "Smith");
        const qint64 past = book.addReservation(at(2024, 6, 1), 120, 4, Venue, 6, smith);
        const qint64 cancelled = book.addReservation(at(2026, 8, 1), 120, 2, Venue, 5, smith);
        const qint64 next = book.addReservation(at(2026, 3, 1), 120, 3, Venue, 2, smith);
        const QList<ReservationSearch::Row> rows =
            ReservationSearch::searchGuest(book.db, QStringLiteral("smith"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE((QList<qint64>{rows[0].id, rows[1].id, rows[2].id}),
                 (QList<qint64>{cancelled, next, past}));
        // Status 5 is shown as "Cancelled".
        QCOMPARE(rows[0].status, QStringLiteral("Cancelled"));
        // The name is first and last joined by a space, the date is written dd-MMM-yyyy, and 19:00
        // becomes "07:00 PM".
        QCOMPARE(rows[1].name, QStringLiteral("Mary Smith"));
        QCOMPARE(rows[1].date, QStringLiteral("01-Mar-2026"));
        QCOMPARE(rows[1].arrival, QStringLiteral("07:00 PM"));
        QCOMPARE(rows[1].covers, 3);

        // A guest known only by the business is listed by it.
        const qint64 firm = addGuest(book, {}, {}, "Acme Ltd");
        // A customer with no first or last name is shown by the business name.
        book.addReservation(at(2026, 4, 1), 120, 8, Venue, 2, firm);
        QCOMPARE(ReservationSearch::searchGuest(book.db, QStringLiteral("acme")).value(0).name,
                 QStringLiteral("Acme Ltd"));

        // More than the limit: the latest are listed, and it is said that there are more.
        bool more = false;
        // Smith has three bookings: a limit of 2 returns two rows and sets more to true, while a
        // limit of 3 fits them all and sets it to false.
        QCOMPARE(ReservationSearch::searchGuest(book.db, QStringLiteral("smith"), 2, &more).size(),
                 2);
        QVERIFY(more);
        ReservationSearch::searchGuest(book.db, QStringLiteral("smith"), 3, &more);
        QVERIFY(!more);
    }

    // A change to a customer, whoever writes it, is found at once; a deleted one is gone.
    void followsChangesToTheCustomer() {
        // The customer is changed by plain SQL rather than through program code, and the search
        // reflects each change at once.
        TestBook book;
        const qint64 guest = addGuest(book, "Ann", "Lee");
        const qint64 booking = book.addReservation(at(2026, 3, 1), 120, 2, Venue, 2, guest);
        // Before the update Ann has no phone, so "0161" finds nothing.
        QCOMPARE(found(book, "0161"), QList<qint64>{});
        book.db.exec(QStringLiteral("UPDATE Customer SET Phone = '(0161) 496 0000', "
                                    "Email = 'ann@lee.example', BusinessName = 'Café Lee' "
                                    "WHERE ID = ?"),
                     {guest});
        // Digits typed without brackets or spaces find "(0161) 496 0000", and "cafe" finds "Café
        // Lee" with the accent folded.
        QCOMPARE(found(book, "01614960000"), QList<qint64>{booking});
        QCOMPARE(found(book, "lee.example"), QList<qint64>{booking});
        QCOMPARE(found(book, "cafe"), QList<qint64>{booking});
        // Clearing the e-mail removes it from what is searched.
        book.db.exec(QStringLiteral("UPDATE Customer SET Email = NULL WHERE ID = ?"), {guest});
        QCOMPARE(found(book, "lee.example"), QList<qint64>{});
        // The booking is deleted before its customer; afterwards no CustomerContactSearch row is
        // left for that id.
        book.db.exec(QStringLiteral("DELETE FROM Reservation WHERE ID = ?"), {booking});
        book.db.exec(QStringLiteral("DELETE FROM Customer WHERE ID = ?"), {guest});
        QCOMPARE(book.db
                     .scalar(QStringLiteral("SELECT count(*) FROM CustomerContactSearch "
                                            "WHERE ID = ?"),
                             {guest})
                     .toInt(),
                 0);
    }

    // A book of the previous version finds its customers' contacts once opened.
    void upgradeFillsTheContactSearch() {
        // Takes a current book back to schema version 9 by removing the contact search, then
        // reopens it and expects open to upgrade it and fill the search from the existing
        // customers.
        TestBook book;
        const qint64 guest = addGuest(book, "Ann", "Lee", "Lee & Co", {}, "0161 496 0000");
        const qint64 booking = book.addReservation(at(2026, 3, 1), 120, 2, Venue, 2, guest);
        // A server book removes the table, the trigger function with CASCADE and the index, and
        // records version 9 in BookInfo.
        if (book.db.isServer()) {
            book.db.exec(QStringLiteral("DROP TABLE CustomerContactSearch"));
            book.db.exec(QStringLiteral("DROP FUNCTION customer_contact_write CASCADE"));
            book.db.exec(QStringLiteral("DROP INDEX idx_reservation_customer_status"));
            book.db.exec(QStringLiteral("UPDATE BookInfo SET SchemaVersion = 9"));
        } else {
            // A file book removes the three triggers by name, both contact tables and the index,
            // and records version 9 in user_version.
            for (const char* trigger :
                 {"customer_contact_insert", "customer_contact_update", "customer_contact_delete"})
                book.db.exec(QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
            book.db.exec(QStringLiteral("DROP TABLE CustomerContactIndex"));
            book.db.exec(QStringLiteral("DROP TABLE CustomerContactSearch"));
            book.db.exec(QStringLiteral("DROP INDEX idx_reservation_customer_status"));
            book.db.exec(QStringLiteral("PRAGMA user_version = 9"));
        }
        book.db.close();
        QString error;
        QVERIFY2(book.db.open(book.location(), &error), qPrintable(error));
        QCOMPARE(book.db.storedVersion(), Database::SchemaVersion);
        // After the upgrade the phone's last digits and the business name with its ampersand are
        // both found.
        QCOMPARE(found(book, "4960000"), QList<qint64>{booking});
        QCOMPARE(found(book, "lee & co"), QList<qint64>{booking});
    }

    // With no bookings the record is empty and summarised as "No visits yet".
    void guestRecordCountsTheBookings() {
        TestBook book;
        const qint64 guest = addGuest(book, "Mary", "Smith");
        QVERIFY(GuestRecord::of(book.db, guest).isEmpty());
        QCOMPARE(GuestRecord::of(book.db, guest).summary(), QStringLiteral("No visits yet"));
        using namespace StatusCommands;
        // The month is one past the status value, so each status gets its own date and the two
        // Departed bookings share one. Visits count the two Departed and the Seated, NotYetArrived
        // and Confirmed count in none of the totals, and the other guest's no-show is not counted.
        for (const int status :
             {Departed, Departed, Seated, Cancelled, NoShow, NoShow, NotYetArrived, Confirmed})
            book.addReservation(at(2025, 1 + status, 3), 120, 2, Venue, status, guest);
        const qint64 other = addGuest(book, "Tom", "Jones");
        book.addReservation(at(2025, 5, 5), 120, 2, Venue, NoShow, other);

        GuestRecord record = GuestRecord::of(book.db, guest);
        QCOMPARE(record.visits, 3);
        QCOMPARE(record.cancellations, 1);
        QCOMPARE(record.noShows, 2);
        QCOMPARE(record.lastNoShow, QDate(2025, 11, 3));
        QCOMPARE(record.summary(),
                 QStringLiteral("Visits: 3   Cancellations: 1   No-shows: 2 (last 03-Nov-2025)"));

        // Kept current: a status changed by the status commands counts at once.
        const qint64 tonight = book.addReservation(at(2026, 1, 9), 120, 2, Venue, 2, guest);
        // A change made by setStatus counts at once: the no-show raises the count to 3 and moves
        // the last no-show to 09-Jan-2026, and Arrived then brings visits to 4.
        StatusCommands::setStatus(book.db, tonight, NoShow);
        record = GuestRecord::of(book.db, guest);
        QCOMPARE(record.noShows, 3);
        QCOMPARE(record.lastNoShow, QDate(2026, 1, 9));
        StatusCommands::setStatus(book.db, tonight, Arrived);
        QCOMPARE(GuestRecord::of(book.db, guest).visits, 4);
        // Customer 1 has no bookings in this test, so its record is empty.
        QVERIFY(GuestRecord::of(book.db, 1).isEmpty());
    }

    // The day sheet marks a guest who did not come to another booking in the year before.
    void daySheetMarksRecentNoShows() {
        // The table is only made so that the sheet has a table; its id is not used.
        TestBook book;
        const qint64 table = book.addTable(QStringLiteral("T1"), 4, Venue);
        Q_UNUSED(table);
        const qint64 recent = addGuest(book, "Mary", "Smith");
        const qint64 longAgo = addGuest(book, "Tom", "Jones");
        const qint64 faithful = addGuest(book, "Ann", "Lee");
        using namespace StatusCommands;
        // Mary's no-show on 02-Nov-2025 falls within the year before 07-Mar-2026, Tom's on
        // 01-Dec-2024 does not, and Ann's earlier booking ended as Departed.
        book.addReservation(at(2025, 11, 2), 120, 2, Venue, NoShow, recent);
        book.addReservation(at(2024, 12, 1), 120, 2, Venue, NoShow, longAgo);
        book.addReservation(at(2025, 11, 2), 120, 2, Venue, Departed, faithful);
        const qint64 maryTonight = book.addReservation(at(2026, 3, 7), 120, 2, Venue, 2, recent);
        const qint64 tomTonight = book.addReservation(at(2026, 3, 7), 120, 2, Venue, 2, longAgo);
        const qint64 annMissed =
            book.addReservation(at(2026, 3, 7), 120, 2, Venue, NoShow, faithful);
        // Customer 1 has a no-show and a later booking on the same day; neither may be marked.
        const qint64 walkIn = book.addReservation(at(2026, 3, 7), 120, 2, Venue, NoShow, 1);
        book.addReservation(at(2026, 3, 7, 20), 120, 2, Venue, 2, 1);

        DaySheetFilter filter;
        filter.date = QDate(2026, 3, 7);
        filter.timeOfDay = QStringLiteral("All Day");
        const DaySheet sheet = DaySheet::load(book.db, filter, DaySheetOptions{});
        QHash<qint64, QDate> marks;
        for (const DaySheetRow& row : sheet.rows)
            marks.insert(row.reservationId, row.recentNoShow);
        QCOMPARE(marks.value(maryTonight), QDate(2025, 11, 2));
        QCOMPARE(marks.value(tomTonight), QDate()); // more than a year ago
        QCOMPARE(marks.value(annMissed), QDate());  // its own no-show is no warning
        QCOMPARE(marks.value(walkIn), QDate());     // the placeholder is nobody
        // All five bookings of the day are on the "All Day" sheet, each once.
        QCOMPARE(marks.size(), 5);
    }

    // The confirmation round lists a day's bookings still awaiting confirmation, by time.
    void roundListsWhatAwaitsConfirmation() {
        TestBook book;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const qint64 smith = book.db.insert(
            QStringLiteral("INSERT INTO Customer (FirstName, LastName, Phone, Mobile, Email) "
                           "VALUES ('Mary', 'Smith', '020 7946 0123', '07700 900123', "
                           "'mary@home.example')"));
        const qint64 firm = addGuest(book, {}, {}, "Acme Ltd");
        using namespace StatusCommands;
        const QDate day(2026, 3, 8);
        const qint64 late =
            book.addReservation(QDateTime(day, QTime(20, 30)), 120, 6, Venue, NotConfirmed, firm);
        const qint64 early =
            book.addReservation(QDateTime(day, QTime(12, 0)), 120, 2, Venue, NotYetArrived, smith);
        const qint64 message =
            book.addReservation(QDateTime(day, QTime(19, 0)), 120, 4, Venue, LeftMessage, smith);
        // These five statuses at 18:00 are all left out of the round.
        for (const int status : {Confirmed, Cancelled, BeingMade, Arrived, NoShow})
            book.addReservation(QDateTime(day, QTime(18, 0)), 120, 2, Venue, status, smith);
        // Midnight of the next day is outside the day, while 23:59 with status 2 is inside it and
        // is the fourth row, which is not checked here.
        book.addReservation(QDateTime(day.addDays(1), QTime(0, 0)), 120, 2, Venue, 2, smith);
        book.addReservation(QDateTime(day, QTime(23, 59)), 120, 2, Venue, 2, smith);

        // The expected order is 12:00, 19:00, 20:30, then 23:59.
        QList<ConfirmationRound::Row> rows = ConfirmationRound::load(book.db, day);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].reservationId, early);
        QCOMPARE(rows[0].time, QStringLiteral("12:00 PM"));
        QCOMPARE(rows[0].name, QStringLiteral("Mary Smith"));
        QCOMPARE(rows[0].phone, QStringLiteral("020 7946 0123"));
        QCOMPARE(rows[0].mobile, QStringLiteral("07700 900123"));
        QCOMPARE(rows[0].email, QStringLiteral("mary@home.example"));
        QCOMPARE(rows[0].covers, 2);
        QCOMPARE(rows[1].reservationId, message);
        QCOMPARE(rows[1].status, QStringLiteral("Left Message"));
        QCOMPARE(rows[2].reservationId, late);
        QCOMPARE(rows[2].name, QStringLiteral("Acme Ltd"));

        // A confirmed booking leaves the round, while one changed to LeftMessage stays with its
        // new status.
        StatusCommands::setStatus(book.db, early, Confirmed);
        StatusCommands::setStatus(book.db, late, LeftMessage);
        rows = ConfirmationRound::load(book.db, day);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].reservationId, message);
        QCOMPARE(rows[1].reservationId, late);
        QCOMPARE(rows[1].status, QStringLiteral("Left Message"));

        // The printout begins with a title and the weekday and date on CRLF lines, writes the
        // cover word in the plural, marks Acme Ltd as having no phone or e-mail, and ends with the
        // count.
        const QString text = ConfirmationRound::printout(day, rows, QStringLiteral("Cover"));
        QVERIFY(text.startsWith(QStringLiteral("Confirmation Round\r\nSunday 08-Mar-2026\r\n")));
        QVERIFY(text.contains(QStringLiteral("07:00 PM  Mary Smith  (4 Covers)  Left Message")));
        QVERIFY(text.contains(QStringLiteral("    No phone or e-mail\r\n")));
        QVERIFY(text.contains(QStringLiteral("3 bookings to confirm")));
        // An empty list prints the line saying every booking of the day is confirmed.
        QVERIFY(ConfirmationRound::printout(day, {}, QStringLiteral("Cover"))
                    .contains(QStringLiteral("Every booking of the day is confirmed.")));
    }
};

// QTEST_MAIN builds the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_guest_lookup)
#include "tst_guest_lookup.moc"
