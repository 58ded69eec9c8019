/*
 * Checks the confirmation e-mail built from the booking book: template fields filled into text,
 * the reasons prepare gives for not building a message, the subject and body settings, and the
 * calendar invitation attached to each message. Calendar text is not matched as a string; readBack
 * hands it to an external Python icalendar parser and the tests compare the JSON fields it prints.
 * initTestCase sets the locale and the process time zone once, and the expected date wording and
 * offsets depend on both. In the calendar test, record is called after each sent prepare, and the
 * expected UID and sequence are judged against those records.
 */
#include "configuration/MailSettings.h"
#include "output/ConfirmationMail.h"
#include "reservations/StatusCommands.h"
#include "support/TestBook.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// Venue id used for every table and reservation made here; the calendar test expects this venue to
// read back with the name Restaurant.
constexpr qint64 Venue = 1;

// Reads a calendar file back with Debian's python3-icalendar and gives what it found: the
// method, and of the one event its UID, sequence, status, summary, location, description,
// organiser, start and end (ISO with offset, as the parser reads them), and the offsets the
// file's own VTIMEZONE gives the start and the end.
const char* const Reader = R"PY(
import json, sys
from icalendar import Calendar
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
event = cal.walk('VEVENT')[0]
zone = cal.walk('VTIMEZONE')[0].to_tz()
def own(prop):
    naive = event[prop].dt.replace(tzinfo=None)
    return zone.localize(naive).isoformat()
print(json.dumps({
    'method': str(cal['METHOD']),
    'uid': str(event['UID']),
    'sequence': int(event['SEQUENCE']),
    'status': str(event['STATUS']),
    'summary': str(event['SUMMARY']),
    'location': str(event['LOCATION']),
    'description': str(event['DESCRIPTION']),
    'organizer': str(event['ORGANIZER']),
    'attendee': str(event['ATTENDEE']),
    'tzid': str(event['DTSTART'].params['TZID']),
    'start': event['DTSTART'].dt.isoformat(),
    'end': event['DTEND'].dt.isoformat(),
    'ownStart': own('DTSTART'),
    'ownEnd': own('DTEND'),
}))
)PY";

// Returns an empty object on any failure (file not writable, interpreter not finished within 60
// seconds, or a non-zero exit), so callers check isEmpty before comparing fields; the temporary
// directory and the file are deleted when dir goes out of scope.
QJsonObject readBack(const QString& calendar) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("booking.ics"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Written as UTF-8 because the reader opens the file in binary and parses bytes; accented
    // names and summaries must survive the round trip.
    file.write(calendar.toUtf8());
    // Closing flushes the data before the child process opens the same path; without it the parser
    // could read a short or empty file.
    file.close();
    QProcess python;
    // Debian's own interpreter, which python3-icalendar belongs to (not one found first on the
    // PATH).
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(Reader), path});
    // The parser's error output is logged so a failing calendar shows the reason in the test log
    // rather than just an empty object.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << python.readAllStandardError();
        return {};
    }
    // The script prints one JSON object; output that is not valid JSON gives a null document,
    // whose object() is empty, matching the failure returns above.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

class tst_confirmation_mail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // English (United States) fixes the wording the expected strings use, such as "Saturday 7
        // March" and "7:30 PM".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The restaurant's clocks: London, whose clocks change on 29 March 2026.
        qputenv("TZ", "Europe/London");
        // tzset makes the C runtime reread TZ now; calendarReadBack checks that the system zone
        // really is Europe/London before relying on it.
        tzset();
    }

    // Each row gives the guest's name parts or a business name, a template, and the text fill must
    // produce from it.
    void templateFields_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every field")
            << "Mary"
            << "Smith"
            << ""
            << "{guest}|{date}|{time}|{covers}|{venue}|{restaurant}|{phone}|{email}|{address}"
            << "Mary Smith|Saturday 7 March|7:30 PM|4|Terrace|Chez Zoë|020 7946 0000|"
               "book@chez.example|1 High St";
        // Both name parts empty, so the guest becomes the business name, as templateFields builds
        // it.
        QTest::newRow("business without a person") << ""
                                                   << ""
                                                   << "Acme Ltd"
                                                   << "Dear {guest},"
                                                   << "Dear Acme Ltd,";
        QTest::newRow("accents kept") << "Émile"
                                      << "Ångström"
                                      << ""
                                      << "Cher {guest} à {restaurant}"
                                      << "Cher Émile Ångström à Chez Zoë";
        // Field names match exactly and case-sensitively: an unknown name, a capitalised one and
        // empty braces are all left as written.
        QTest::newRow("unknown field stays") << "Mary"
                                             << "Smith"
                                             << ""
                                             << "{guest} {nickname} {Guest} {}"
                                             << "Mary Smith {nickname} {Guest} {}";
        // The booking has tables T1, T2, but fill is called with false, so {tables} becomes empty.
        QTest::newRow("tables not shown") << "Mary"
                                          << "Smith"
                                          << ""
                                          << "[{tables}]"
                                          << "[]";
    }
    void templateFields() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, business);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        ConfirmationMail::Booking booking;
        // Before the spring change London time equals UTC, so 19:30 shows as 7:30 PM whichever of
        // the two zones fill formats in.
        booking.start = QDateTime(QDate(2026, 3, 7), QTime(19, 30), Qt::UTC);
        booking.covers = 4;
        booking.venue = QStringLiteral("Terrace");
        booking.tables = QStringLiteral("T1, T2");
        // Full name when either part is given, otherwise the business name.
        booking.guest = first.isEmpty() && last.isEmpty() ? business : first + u' ' + last;
        const MailSettings::Restaurant place{
            QStringLiteral("Chez Zoë"), QStringLiteral("1 High St"),
            QStringLiteral("020 7946 0000"), QStringLiteral("book@chez.example")};
        QCOMPARE(ConfirmationMail::fill(text, booking, place, false), expected);
    }

    // The guest's record of a booking through the book: what stops a confirmation, and the
    // subject of one that goes.
    void preparesFromTheBook() {
        TestBook book;
        const qint64 table = book.addTable(QStringLiteral("T7"), 4, Venue);
        const qint64 noMail = book.addCustomer(QStringLiteral("Tom"), QStringLiteral("Jones"));
        // A raw insert sets the Email column; this address begins with a dash, and prepare refuses
        // it with a problem about the guest's address.
        const qint64 badMail = book.db.insert(QStringLiteral(
            "INSERT INTO Customer (FirstName, LastName, Email) VALUES ('Ann', 'Lee', "
            "'-oProxyCommand=x@y.example')"));
        const qint64 firm = book.db.insert(QStringLiteral(
            "INSERT INTO Customer (BusinessName, Email) VALUES ('Acme Ltd', 'desk@acme.example')"));
        // The three bookings differ only in their customer, so each refusal below comes from the
        // guest's record.
        const qint64 a = book.addReservation(QDateTime(QDate(2026, 3, 7), QTime(19, 30)), 120, 4,
                                             Venue, 2, noMail);
        const qint64 b = book.addReservation(QDateTime(QDate(2026, 3, 7), QTime(19, 30)), 120, 4,
                                             Venue, 2, badMail);
        const qint64 c = book.addReservation(QDateTime(QDate(2026, 3, 7), QTime(19, 30)), 120, 4,
                                             Venue, 2, firm);
        // Only c has a table, so the later checks on whether T7 is hidden or shown have something
        // to find.
        book.assignTable(c, table);
        const QDateTime now(QDate(2026, 3, 6), QTime(15, 0), Qt::UTC);
        // No restaurant details are stored yet, yet a and b are refused for the guest's address;
        // the guest is checked before the restaurant's e-mail, which is what c, with a valid
        // address, is refused for.
        QCOMPARE(ConfirmationMail::prepare(book.db, a, now).problem,
                 QStringLiteral("This guest has no e-mail address. Add it to the guest's details "
                                "to send a confirmation."));
        QVERIFY(ConfirmationMail::prepare(book.db, b, now)
                    .problem.startsWith(QStringLiteral("The guest's e-mail address")));
        QVERIFY(ConfirmationMail::prepare(book.db, c, now)
                    .problem.startsWith(QStringLiteral("Enter the restaurant's e-mail address")));
        // An id with no reservation gives no message.
        QVERIFY(!ConfirmationMail::prepare(book.db, 9999, now).message);

        // With the restaurant's e-mail stored, c's refusal goes away.
        MailSettings::storeRestaurant(
            book.db, {QStringLiteral("Chez Zoë"), QStringLiteral("1 High St\nLondon"),
                      QStringLiteral("020 7946 0000"), QStringLiteral("book@chez.example")});
        ConfirmationMail::Prepared ready = ConfirmationMail::prepare(book.db, c, now);
        QVERIFY2(ready.message, qPrintable(ready.problem));
        QCOMPARE(ready.message->to, QStringLiteral("desk@acme.example"));
        QCOMPARE(ready.message->subject,
                 QStringLiteral("Your table at Chez Zoë on Saturday 7 March at 7:30 PM"));
        QVERIFY(ready.message->body.startsWith(QStringLiteral("Dear Acme Ltd,")));
        // By default the tables are left out of both the body and the calendar.
        QVERIFY(!ready.message->calendar.contains(QStringLiteral("T7")));
        // Tables only when the setting says so.
        MailSettings::storeTexts(
            book.db, {QStringLiteral("{guest}: {date}"), QStringLiteral("Tables {tables}"), true});
        ready = ConfirmationMail::prepare(book.db, c, now);
        QCOMPARE(ready.message->subject, QStringLiteral("Acme Ltd: Saturday 7 March"));
        QCOMPARE(ready.message->body, QStringLiteral("Tables T7"));
        // With tables shown, the calendar description gains a "Tables: T7" line too.
        QVERIFY(ready.message->calendar.contains(QStringLiteral("Tables: T7")));
        // Blank texts go back to the defaults.
        MailSettings::storeTexts(book.db, {QString(), QStringLiteral("  "), false});
        QCOMPARE(MailSettings::texts(book.db).subject, MailSettings::defaultSubject());
        QCOMPARE(MailSettings::texts(book.db).body, MailSettings::defaultBody());
    }

    // The calendar file as a real parser reads it: one UID for the booking, a sequence raised
    // by a change (not by sending the same again), the times right either side of the clock
    // change, and the cancellation of the same event.
    void calendarReadBack() {
        TestBook book;
        // The comma and semicolon are special in iCalendar text; the read-back summary and
        // location must show them unescaped.
        MailSettings::storeRestaurant(
            book.db, {QStringLiteral("Chez Zoë, Soho"), QStringLiteral("1 High St; London"),
                      QStringLiteral("020 7946 0000"), QStringLiteral("book@chez.example")});
        const qint64 guest =
            book.db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName, Email) "
                                          "VALUES ('Émile', 'Ångström', 'emile@bistro.example')"));
        // Saturday before the clocks go forward, at 7:30 PM.
        const qint64 id = book.addReservation(QDateTime(QDate(2026, 3, 28), QTime(19, 30)), 120, 4,
                                              Venue, 2, guest);
        const QDateTime now(QDate(2026, 3, 20), QTime(10, 0), Qt::UTC);
        const QTimeZone zone = QTimeZone::systemTimeZone();
        // Guards the offsets below: with any other system zone these comparisons would not test
        // the clock change.
        QCOMPARE(zone.id(), QByteArray("Europe/London"));

        ConfirmationMail::Prepared first = ConfirmationMail::prepare(book.db, id, now, zone);
        QVERIFY(first.message);
        QJsonObject ics = readBack(first.message->calendar);
        QVERIFY(!ics.isEmpty());
        QCOMPARE(ics["method"].toString(), QStringLiteral("REQUEST"));
        QCOMPARE(ics["sequence"].toInt(), 0);
        QCOMPARE(ics["status"].toString(), QStringLiteral("CONFIRMED"));
        QCOMPARE(ics["tzid"].toString(), QStringLiteral("Europe/London"));
        // Before the spring change London is on GMT, so the offset is +00:00 both as the parser
        // reads it and as the file's own VTIMEZONE gives it.
        QCOMPARE(ics["start"].toString(), QStringLiteral("2026-03-28T19:30:00+00:00"));
        QCOMPARE(ics["end"].toString(), QStringLiteral("2026-03-28T21:30:00+00:00"));
        QCOMPARE(ics["ownStart"].toString(), QStringLiteral("2026-03-28T19:30:00+00:00"));
        QCOMPARE(ics["summary"].toString(), QStringLiteral("Table for 4 at Chez Zoë, Soho"));
        QCOMPARE(ics["location"].toString(),
                 QStringLiteral("Chez Zoë, Soho, Restaurant, 1 High St; London"));
        QCOMPARE(ics["description"].toString(),
                 QStringLiteral("4 guests\nVenue: Restaurant\nPhone: 020 7946 0000"));
        QCOMPARE(ics["organizer"].toString(), QStringLiteral("mailto:book@chez.example"));
        QCOMPARE(ics["attendee"].toString(), QStringLiteral("mailto:emile@bistro.example"));
        const QString uid = ics["uid"].toString();
        // The UID starts with the booking id; the rest is not fixed here, so later messages are
        // compared against this value.
        QVERIFY(uid.startsWith(QStringLiteral("booking-%1-").arg(id)));
        // Recording stores the sent message; the UID and sequence of later messages are judged
        // against it, and lastSentText reports it.
        ConfirmationMail::record(book.db, id, *first.message, now);
        QVERIFY(ConfirmationMail::lastSentText(book.db, id)
                    .startsWith(QStringLiteral("Confirmation e-mailed 20-Mar-2026")));

        // Sent again unchanged: the same event, the same sequence.
        ConfirmationMail::Prepared again = ConfirmationMail::prepare(book.db, id, now, zone);
        QCOMPARE(again.message->uid, uid);
        QCOMPARE(again.message->sequence, 0);
        ConfirmationMail::record(book.db, id, *again.message, now);

        // Moved to the Sunday after the clocks went forward: British Summer Time.
        book.db.exec(
            QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                           "ReservationToDate = ? WHERE ID = ?"),
            {QStringLiteral("2026-03-29 19:30:00"), QStringLiteral("2026-03-29 21:29:00"), id});
        ConfirmationMail::Prepared moved = ConfirmationMail::prepare(book.db, id, now, zone);
        ics = readBack(moved.message->calendar);
        QCOMPARE(ics["uid"].toString(), uid);
        QCOMPARE(ics["sequence"].toInt(), 1);
        // After the clocks go forward the same wall time 19:30 is British Summer Time, +01:00.
        QCOMPARE(ics["start"].toString(), QStringLiteral("2026-03-29T19:30:00+01:00"));
        QCOMPARE(ics["ownStart"].toString(), QStringLiteral("2026-03-29T19:30:00+01:00"));
        QCOMPARE(ics["ownEnd"].toString(), QStringLiteral("2026-03-29T21:30:00+01:00"));
        ConfirmationMail::record(book.db, id, *moved.message, now);

        // And back across the autumn change, into the next year's rules.
        book.db.exec(
            QStringLiteral("UPDATE Reservation SET ReservationDate = ?, "
                           "ReservationToDate = ? WHERE ID = ?"),
            {QStringLiteral("2026-10-25 12:00:00"), QStringLiteral("2026-10-25 13:59:00"), id});
        // Prepared but not recorded: its sequence 2 is one above the recorded move at 1.
        ics = readBack(ConfirmationMail::prepare(book.db, id, now, zone).message->calendar);
        QCOMPARE(ics["ownStart"].toString(), QStringLiteral("2026-10-25T12:00:00+00:00"));
        QCOMPARE(ics["sequence"].toInt(), 2);

        // Cancelled: the cancellation of the same event, its sequence raised again.
        StatusCommands::cancel(book.db, id);
        ConfirmationMail::Prepared cancel = ConfirmationMail::prepare(book.db, id, now, zone);
        QVERIFY(cancel.message->subject.startsWith(QStringLiteral("Cancelled: ")));
        ics = readBack(cancel.message->calendar);
        QCOMPARE(ics["method"].toString(), QStringLiteral("CANCEL"));
        QCOMPARE(ics["status"].toString(), QStringLiteral("CANCELLED"));
        QCOMPARE(ics["uid"].toString(), uid);
        // Still 2, not 3: the October message was never recorded, so as the expected values show,
        // the last recorded sequence 1 plus one change gives 2 again.
        QCOMPARE(ics["sequence"].toInt(), 2);
        ConfirmationMail::record(book.db, id, *cancel.message, now);
        QVERIFY(ConfirmationMail::lastSentText(book.db, id)
                    .startsWith(QStringLiteral("Cancellation e-mailed")));
    }

    // Long values must be folded so no line of the file passes 75 octets, and unfolding by the
    // parser must give them back whole.
    void foldsLongLines() {
        ConfirmationMail::Booking booking;
        booking.id = 1;
        booking.start = QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC);
        booking.end = QDateTime(QDate(2026, 7, 1), QTime(13, 59), Qt::UTC);
        booking.covers = 2;
        // 100 copies of a two-byte UTF-8 letter: 200 octets, well past one line.
        booking.guest = QStringLiteral("Ö").repeated(100);
        booking.email = QStringLiteral("a@b.example");
        // calendar is called directly with the restaurant's name, address, phone and e-mail, the
        // method, sequence 0, a UID, the time of sending and the zone.
        const QString text = ConfirmationMail::calendar(
            booking, {QStringLiteral("Zoë ").repeated(40), {}, {}, QStringLiteral("r@b.example")},
            {}, QStringLiteral("REQUEST"), 0, QStringLiteral("u@b.example"),
            QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC), QTimeZone("Europe/London"));
        // Measured in UTF-8 bytes, not QChars, since the limit is in octets; a fold must not split
        // one multi-byte letter across lines.
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            QVERIFY2(line.toUtf8().size() <= 75, qPrintable(line));
        // The last line also ends in CRLF.
        QVERIFY(text.endsWith(QStringLiteral("END:VCALENDAR\r\n")));
        const QJsonObject ics = readBack(text);
        // Unfolded, the summary equals the original, trailing space and all.
        QCOMPARE(ics["summary"].toString(),
                 QStringLiteral("Table for 2 at ") + QStringLiteral("Zoë ").repeated(40));
        // The start was given as 12:00 UTC yet reads back as 12:00+01:00: the start's clock
        // reading is written as London wall time, not converted from UTC.
        QCOMPARE(ics["ownStart"].toString(), QStringLiteral("2026-07-01T12:00:00+01:00"));
    }
};

QTEST_MAIN(tst_confirmation_mail)
#include "tst_confirmation_mail.moc"
