/*
 * Builds a booking's confirmation or cancellation e-mail. loadBooking reads the reservation with
 * its guest and venue, fill puts booking and restaurant values into the subject and body
 * templates, and calendar writes an iCalendar VCALENDAR holding a VTIMEZONE and one VEVENT.
 * prepare runs these steps in order after checking both e-mail addresses, and takes the UID and
 * SEQUENCE from the latest ConfirmationMail row. record adds that row only once a message has been
 * handed over. The fingerprint stored in each row decides whether a repeat sending keeps its
 * sequence number or raises it, and every calendar line passes through addLine, which folds it and
 * ends it with CRLF.
 */
#include "output/ConfirmationMail.h"

#include "customers/CustomerName.h"
#include "data/Database.h"
#include "reservations/ConfirmationRecord.h"
#include "reservations/DaySheet.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

namespace mesalto::ConfirmationMail {

namespace {

// Reservation status id that marks a booking as cancelled; loadBooking compares the stored status
// with it, and a cancelled booking is sent with METHOD CANCEL and STATUS CANCELLED.
constexpr int CancelledStatus = 5;

QString dateText(const QDate& date) {
    // Uses the default locale's day and month names, e.g. "Friday 6 March" in an English locale;
    // this is the text of the {date} field.
    return QLocale().toString(date, QStringLiteral("dddd d MMMM"));
}

// iCalendar TEXT: backslash, semicolon, comma and line ends escaped (RFC 5545, 3.3.11).
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

// A parameter value in double quotes, which it cannot hold itself (RFC 5545, 3.1).
QString quotedParameter(const QString& text) {
    QString out;
    for (const QChar c : text) {
        // Quotes and control characters are dropped, not escaped, because a quoted parameter value
        // has no escape; e.g. Joe "JJ" Smith becomes "Joe JJ Smith" with only the outer quotes.
        if (c != u'"' && c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out += c;
    }
    return u'"' + out + u'"';
}

// A content line folded to lines of at most 75 octets, a fold never splitting a character.
void addLine(QString& out, const QString& line) {
    // octets counts the UTF-8 length of the physical line being written, not the QString length,
    // since the 75 limit is in octets.
    int octets = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A surrogate pair is measured as one code point of 4 octets and both halves are copied
        // together, so a fold never lands between them.
        const bool pair = line.at(i).isHighSurrogate() && i + 1 < line.size();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(line.at(i), line.at(i + 1)) : line.at(i).unicode();
        const int size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        // Folds before the character that would pass 75. The continuation starts with a space,
        // which counts as the new line's first octet; e.g. 80 ASCII characters give 75, a fold,
        // then a space and 5 characters, 6 octets.
        if (octets + size > 75) {
            out += QStringLiteral("\r\n ");
            octets = 1;
        }
        out += line.at(i);
        if (pair)
            out += line.at(++i);
        octets += size;
    }
    out += QStringLiteral("\r\n");
}

QString localStamp(const QDateTime& reading) {
    // Local form with no Z, read against the TZID that the property names.
    return reading.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

QString offsetText(int seconds) {
    // Zero counts as positive and gives "+0000". E.g. -12600 gives "-0330"; seconds are written
    // only when the offset is not a whole minute, so 3208 gives "+005328".
    const QChar sign = seconds < 0 ? u'-' : u'+';
    seconds = std::abs(seconds);
    QString text = sign + QStringLiteral("%1%2")
                              .arg(seconds / 3600, 2, 10, QChar(u'0'))
                              .arg(seconds % 3600 / 60, 2, 10, QChar(u'0'));
    if (seconds % 60 != 0)
        text += QStringLiteral("%1").arg(seconds % 60, 2, 10, QChar(u'0'));
    return text;
}

QString zoneId(const QTimeZone& zone) {
    // A zone without an id is written as "UTC" so TZID is never empty; VTIMEZONE and DTSTART/DTEND
    // both take the name from here, which keeps them matching.
    const QString id = QString::fromUtf8(zone.id());
    return id.isEmpty() ? QStringLiteral("UTC") : id;
}

// The zone's rules for the two years around the booking: one STANDARD or DAYLIGHT part for the
// offset in force at their start, and one for each change of the clocks within them.
void addTimeZone(QString& out, const QTimeZone& zone, const QDateTime& around) {
    // The window runs from midnight UTC one year before the booking's date to one year after, so a
    // booking near a clock change has the rule on both sides of it.
    const QDateTime from = QDateTime(around.date().addYears(-1), QTime(0, 0), Qt::UTC);
    const QDateTime to = QDateTime(around.date().addYears(1), QTime(0, 0), Qt::UTC);
    addLine(out, QStringLiteral("BEGIN:VTIMEZONE"));
    addLine(out, QStringLiteral("TZID:") + escaped(zoneId(zone)));
    const auto part = [&out](bool daylight, const QString& start, int fromOffset, int toOffset,
                             const QString& name) {
        const QString kind = daylight ? QStringLiteral("DAYLIGHT") : QStringLiteral("STANDARD");
        addLine(out, QStringLiteral("BEGIN:") + kind);
        addLine(out, QStringLiteral("DTSTART:") + start);
        addLine(out, QStringLiteral("TZOFFSETFROM:") + offsetText(fromOffset));
        addLine(out, QStringLiteral("TZOFFSETTO:") + offsetText(toOffset));
        if (!name.isEmpty())
            addLine(out, QStringLiteral("TZNAME:") + escaped(name));
        addLine(out, QStringLiteral("END:") + kind);
    };
    // The opening part gives the offset at the window's start as both from and to, dated 1970, so
    // any time before the first listed change still falls under a rule.
    const int first = zone.offsetFromUtc(from);
    part(zone.isDaylightTime(from), QStringLiteral("19700101T000000"), first, first,
         zone.abbreviation(from));
    int before = first;
    if (zone.hasTransitions()) {
        for (const QTimeZone::OffsetData& change : zone.transitions(from, to)) {
            // The moment of the change as the clocks read it just before.
            const QDateTime local = change.atUtc.toUTC().addSecs(before);
            part(change.daylightTimeOffset != 0,
                 localStamp(QDateTime(local.date(), local.time(), Qt::UTC)), before,
                 change.offsetFromUtc, change.abbreviation);
            // Carries this change's offset forward as the next part's TZOFFSETFROM and as the base
            // for its start time.
            before = change.offsetFromUtc;
        }
    }
    addLine(out, QStringLiteral("END:VTIMEZONE"));
}

QString fingerprintOf(const Booking& booking, const QString& method, bool showTables) {
    // Holds every value the guest sees that can change, plus the method, so a cancellation always
    // differs from the confirmation before it; tables are left out when they are not shown, so a
    // table move alone then keeps the same sequence.
    return QStringList{method,
                       DateFormats::MakeIntDateTime(booking.start),
                       DateFormats::MakeIntDateTime(booking.end),
                       QString::number(booking.covers),
                       booking.venue,
                       showTables ? booking.tables : QString(),
                       booking.guest}
        .join(u'|');
}

} // namespace

std::optional<Booking> loadBooking(Database& db, qint64 reservationId) {
    // Customer is an inner join, so a reservation whose customer row is missing counts as not
    // found; Venue is a left join, so a booking without a venue still loads.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT r.ReservationDate, r.ReservationToDate, r.NoGuests, c.Salutation, "
                       "c.FirstName, c.LastName, c.BusinessName, c.Email, v.Name, "
                       "r.ReservationStatusID FROM Reservation r "
                       "JOIN Customer c ON c.ID = r.CustomerID "
                       "LEFT JOIN Venue v ON v.ID = r.VenueID WHERE r.ID = ?"),
        {reservationId});
    if (!q.next())
        return std::nullopt;
    Booking booking;
    booking.id = reservationId;
    booking.start = DateFormats::ParseDateTime(q.value(0));
    booking.end = DateFormats::ParseDateTime(q.value(1));
    booking.covers = q.value(2).toInt();
    booking.guest =
        CustomerName::guestName(DateFormats::Nz(q.value(3)), DateFormats::Nz(q.value(4)),
                                DateFormats::Nz(q.value(5)), DateFormats::Nz(q.value(6)));
    // Trimmed so an address with stray spaces can pass isPlainAddress in prepare, and one of only
    // spaces counts as empty.
    booking.email = DateFormats::Nz(q.value(7)).trimmed();
    booking.venue = DateFormats::Nz(q.value(8));
    booking.cancelled = q.value(9).toInt() == CancelledStatus;
    booking.tables = GetReservedTableList(db, reservationId);
    return booking;
}

QString fill(const QString& text, const Booking& booking, const MailSettings::Restaurant& place,
             bool showTables) {
    // Only lowercase letter names in braces match; "{Guest}" or "{first_name}" never matches and
    // stays as typed.
    static const QRegularExpression field(QStringLiteral("\\{([a-z]+)\\}"));
    QString out;
    qsizetype done = 0;
    auto it = field.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        QString value;
        if (name == QLatin1String("guest"))
            value = booking.guest;
        else if (name == QLatin1String("date"))
            value = dateText(booking.start.date());
        else if (name == QLatin1String("time"))
            value = DateFormats::hourMinute12(booking.start.time());
        else if (name == QLatin1String("covers"))
            value = QString::number(booking.covers);
        else if (name == QLatin1String("venue"))
            value = booking.venue;
        else if (name == QLatin1String("tables"))
            value = showTables ? booking.tables : QString();
        else if (name == QLatin1String("restaurant"))
            value = place.name;
        else if (name == QLatin1String("address"))
            value = place.address;
        else if (name == QLatin1String("phone"))
            value = place.phone;
        else if (name == QLatin1String("email"))
            value = place.email;
        else
            continue; // not a field: left as typed
        // Text since the last replacement is copied only for a known field; an unknown field does
        // not move done, so it is copied with the next stretch. E.g. "Hi {guest}, {foo}" with
        // guest Ann gives "Hi Ann, {foo}".
        out += QStringView(text).mid(done, m.capturedStart() - done);
        out += value;
        done = m.capturedEnd();
    }
    // Copies what follows the last replaced field, or the whole text when none was replaced.
    out += QStringView(text).mid(done);
    return out;
}

QString newUid(const Booking& booking, const MailSettings::Restaurant& place) {
    // at > 0 needs at least one character before the @; otherwise, as for an empty address, the
    // fallback domain is used. E.g. id 42 and an address at domain d give booking-42- then 32 hex
    // digits, then @d.
    const qsizetype at = place.email.lastIndexOf(u'@');
    const QString domain = at > 0 ? place.email.mid(at + 1) : QStringLiteral("mesalto.invalid");
    return QStringLiteral("booking-%1-%2@%3")
        .arg(booking.id)
        .arg(QUuid::createUuid().toString(QUuid::Id128), domain);
}

QString calendar(const Booking& booking, const MailSettings::Restaurant& place,
                 const MailSettings::Texts& texts, const QString& method, int sequence,
                 const QString& uid, const QDateTime& stampUtc, const QTimeZone& zone) {
    const bool cancel = method == QLatin1String("CANCEL");
    // An Olson name ("Europe/London") is written as it is; anything else in quotes.
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_/+.-]+$"));
    // A name with characters outside this set, such as a space, colon or semicolon, would break
    // the parameter unquoted, so it goes through quotedParameter.
    const QString tzid =
        plainId.match(zoneId(zone)).hasMatch() ? zoneId(zone) : quotedParameter(zoneId(zone));
    QString out;
    addLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    addLine(out, QStringLiteral("VERSION:2.0"));
    addLine(out, QStringLiteral("PRODID:-//Mesalto//Reservation Book//EN"));
    addLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    addLine(out, QStringLiteral("METHOD:") + method);
    // The VTIMEZONE comes before the event and is built around the booking's start, so its window
    // covers the event.
    addTimeZone(out, zone, booking.start);
    addLine(out, QStringLiteral("BEGIN:VEVENT"));
    addLine(out, QStringLiteral("UID:") + uid);
    // DTSTAMP is the sending time in UTC with a Z, unlike DTSTART and DTEND, which are local to
    // the zone.
    addLine(out, QStringLiteral("DTSTAMP:") +
                     stampUtc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    // Together with the UID this lets a calendar tell a newer version of the same event; prepare
    // works the number out.
    addLine(out, QStringLiteral("SEQUENCE:") + QString::number(sequence));
    addLine(out, QStringLiteral("DTSTART;TZID=") + tzid + u':' + localStamp(booking.start));
    // The stored end is the last minute the table is held; the event ends a minute later.
    QDateTime end = WallClock::addMinutes(booking.end, 1);
    // An end that is invalid or not after the start gives a one-minute event. E.g. start 19:00
    // with stored end 20:59 gives DTEND 21:00; a stored end of 18:00 gives 19:01.
    if (!end.isValid() || end <= booking.start)
        end = WallClock::addMinutes(booking.start, 1);
    addLine(out, QStringLiteral("DTEND;TZID=") + tzid + u':' + localStamp(end));
    // Fallback used in the summary and the organizer's CN when the restaurant has no name.
    const QString place_ = place.name.isEmpty() ? QStringLiteral("the restaurant") : place.name;
    addLine(out, QStringLiteral("SUMMARY:") +
                     escaped((cancel ? QStringLiteral("Cancelled: table for %1 at %2")
                                     : QStringLiteral("Table for %1 at %2"))
                                 .arg(booking.covers)
                                 .arg(place_)));
    QStringList location;
    for (const QString& part : {place.name, booking.venue, place.address}) {
        // Line breaks in a multi-line address become ", " and simplified collapses runs of spaces,
        // so the location is one line; empty parts are skipped, so a name with a two-line address
        // A, B gives "name, A, B".
        const QString simple = QString(part).replace(u'\n', QStringLiteral(", ")).simplified();
        if (!simple.isEmpty())
            location << simple;
    }
    if (!location.isEmpty())
        addLine(out, QStringLiteral("LOCATION:") + escaped(location.join(QStringLiteral(", "))));
    // The first line is always the party size, singular only for exactly one, so 0 covers reads "0
    // guests".
    QStringList description{
        QStringLiteral("%1 %2")
            .arg(booking.covers)
            .arg(booking.covers == 1 ? QStringLiteral("guest") : QStringLiteral("guests"))};
    if (!booking.venue.isEmpty())
        description << QStringLiteral("Venue: ") + booking.venue;
    if (texts.showTables && !booking.tables.isEmpty())
        description << QStringLiteral("Tables: ") + booking.tables;
    if (!place.phone.isEmpty())
        description << QStringLiteral("Phone: ") + place.phone;
    // Lines are joined with a line feed, which escaped turns into the TEXT \n escape.
    addLine(out, QStringLiteral("DESCRIPTION:") + escaped(description.join(u'\n')));
    // The mailto values are not escaped; when called from prepare, both addresses have already
    // passed isPlainAddress.
    addLine(out, QStringLiteral("ORGANIZER;CN=") + quotedParameter(place_) +
                     QStringLiteral(":mailto:") + place.email);
    // The guest is marked as having accepted already, and RSVP=FALSE asks for no reply.
    addLine(out, QStringLiteral("ATTENDEE;CN=") + quotedParameter(booking.guest) +
                     QStringLiteral(";ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED;RSVP=FALSE:mailto:") +
                     booking.email);
    addLine(out, QStringLiteral("STATUS:") +
                     (cancel ? QStringLiteral("CANCELLED") : QStringLiteral("CONFIRMED")));
    addLine(out, QStringLiteral("TRANSP:OPAQUE"));
    addLine(out, QStringLiteral("END:VEVENT"));
    addLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}

Prepared prepare(Database& db, qint64 reservationId, const QDateTime& nowUtc,
                 const QTimeZone& zone) {
    // Exactly one of message and problem ends up set; each early return leaves message empty with
    // a problem worded for staff.
    Prepared result;
    const std::optional<Booking> booking = loadBooking(db, reservationId);
    if (!booking) {
        result.problem = QStringLiteral("The reservation could not be found.");
        return result;
    }
    // Checks run in this order, so a missing booking is reported before any address problem, and
    // the restaurant settings are read only after the guest's address is usable.
    if (booking->email.isEmpty()) {
        result.problem = QStringLiteral("This guest has no e-mail address. Add it to the "
                                        "guest's details to send a confirmation.");
        return result;
    }
    if (!MailSettings::isPlainAddress(booking->email)) {
        result.problem = QStringLiteral("The guest's e-mail address \u201C%1\u201D cannot be used. "
                                        "Correct it in the guest's details first.")
                             .arg(booking->email);
        return result;
    }
    const MailSettings::Restaurant place = MailSettings::restaurant(db);
    // The restaurant address is needed as the ORGANIZER and for the UID's domain.
    if (!MailSettings::isPlainAddress(place.email)) {
        result.problem = QStringLiteral(
            "Enter the restaurant's e-mail address under Configure, E-mail Confirmation "
            "first: the calendar event is sent from it.");
        return result;
    }
    const MailSettings::Texts texts = MailSettings::texts(db);

    Message m;
    m.to = booking->email;
    m.method = booking->cancelled ? QStringLiteral("CANCEL") : QStringLiteral("REQUEST");
    // Computed before the lookup so it can be compared with the fingerprint stored by the last
    // sending.
    m.fingerprint = fingerprintOf(*booking, m.method, texts.showTables);
    // The same booking sent again keeps its number; a changed one (or its cancellation)
    // raises it, so that the guest's calendar takes the newer event.
    QSqlQuery last = db.exec(QStringLiteral("SELECT Sequence, Fingerprint, Uid FROM "
                                            "ConfirmationMail WHERE ReservationID = ? "
                                            "ORDER BY ID DESC LIMIT 1"),
                             {reservationId});
    // Only the latest row counts. The same fingerprint keeps its sequence and any change raises it
    // by one, so a last sequence of 2 gives 2 unchanged or 3 after a time change. Without a row
    // the sequence stays 0 with a new UID; nothing is stored here, so preparing alone never raises
    // it.
    if (last.next()) {
        const int sequence = last.value(0).toInt();
        m.sequence = last.value(1).toString() == m.fingerprint ? sequence : sequence + 1;
        m.uid = last.value(2).toString();
    } else {
        m.uid = newUid(*booking, place);
    }
    // simplified turns a template's line breaks and runs of spaces into single spaces, as a
    // subject is one line.
    const QString subject = fill(texts.subject, *booking, place, texts.showTables).simplified();
    // A cancellation uses a fixed body instead of the restaurant's body template, and keeps only
    // the filled subject template behind a prefix.
    if (booking->cancelled) {
        m.subject = QStringLiteral("Cancelled: ") + subject;
        m.body = fill(QStringLiteral("Dear {guest},\n\nYour booking at {restaurant} on {date} at "
                                     "{time} has been cancelled. The calendar event attached "
                                     "removes it from your calendar.\n\n{restaurant}\n{phone}"),
                      *booking, place, texts.showTables);
    } else {
        m.subject = subject;
        m.body = fill(texts.body, *booking, place, texts.showTables);
    }
    // nowUtc becomes the event's DTSTAMP.
    m.calendar = calendar(*booking, place, texts, m.method, m.sequence, m.uid, nowUtc, zone);
    result.message = m;
    return result;
}

void record(Database& db, qint64 reservationId, const Message& message, const QDateTime& at) {
    // The Sequence, Fingerprint and Uid stored here are what the next prepare reads back; SentAt
    // is stored from WallClock::reading of the local time.
    db.exec(QStringLiteral("INSERT INTO ConfirmationMail (ReservationID, SentAt, Method, "
                           "Sequence, Fingerprint, Uid) VALUES (?, ?, ?, ?, ?, ?)"),
            {reservationId, DateFormats::MakeIntDateTime(WallClock::reading(at)), message.method,
             message.sequence, message.fingerprint, message.uid});
}

QString lastSentText(Database& db, qint64 reservationId) {
    return ConfirmationRecord::lastSentText(db, reservationId);
}

QString fileName(qint64 reservationId) {
    // Named only by the reservation id, so a later sending for the same booking writes over the
    // earlier file in the calendar folder.
    return QStringLiteral("booking-%1.ics").arg(reservationId);
}

} // namespace mesalto::ConfirmationMail
