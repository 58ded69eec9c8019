#pragma once

#include "configuration/MailSettings.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace mesalto {

class Database;

// The e-mail confirmation of a booking: its subject and text filled from the restaurant's
// templates, and a calendar event (iCalendar, RFC 5545) for the guest's calendar. A cancelled
// booking sends the cancellation of the same event. Each sending is recorded on the booking.
namespace ConfirmationMail {

// What a confirmation says of a booking.
struct Booking {
    qint64 id = 0;
    QDateTime start; // wall-clock readings, as stored
    QDateTime end;
    int covers = 0;
    QString guest; // salutation, first and last name, or the business name
    QString email;
    QString venue;
    QString tables; // names joined by ", "
    bool cancelled = false;
};
std::optional<Booking> loadBooking(Database& db, qint64 reservationId);

// A template with its fields ({guest}, {date}, ...; MailSettings::fields()) replaced. A field
// the program does not know stays as typed; a field without a value becomes empty text.
QString fill(const QString& text, const Booking& booking, const MailSettings::Restaurant& place,
             bool showTables);

// What is sent: to, subject, body and the calendar file's text.
struct Message {
    QString to;
    QString subject;
    QString body;
    QString calendar;
    QString method; // "REQUEST" or "CANCEL"
    int sequence = 0;
    QString fingerprint;
    QString uid;
};

// The message for a booking, or the reason there is none (shown to staff as it is): no such
// booking, a guest without a usable e-mail address, no restaurant e-mail address to send from.
struct Prepared {
    std::optional<Message> message;
    QString problem;
};
Prepared prepare(Database& db, qint64 reservationId, const QDateTime& nowUtc,
                 const QTimeZone& zone = QTimeZone::systemTimeZone());

// The calendar text of a booking. The times are given in zone, with its rules for the years
// around the booking, so that a calendar anywhere places the event right across clock changes.
QString calendar(const Booking& booking, const MailSettings::Restaurant& place,
                 const MailSettings::Texts& texts, const QString& method, int sequence,
                 const QString& uid, const QDateTime& stampUtc, const QTimeZone& zone);

// A new UID for a booking's first sending; later sendings reuse the one recorded.
QString newUid(const Booking& booking, const MailSettings::Restaurant& place);

// Records that the message was sent (at is the terminal's local time).
void record(Database& db, qint64 reservationId, const Message& message, const QDateTime& at);

// "Confirmation e-mailed 6-Mar-2026 3:05 PM" (or "Cancellation e-mailed ...") for the latest
// sending; empty when none was sent.
QString lastSentText(Database& db, qint64 reservationId);

// The file name of the calendar file: "booking-<id>.ics".
QString fileName(qint64 reservationId);

} // namespace ConfirmationMail
} // namespace mesalto
