/*
 * Keeps the restaurant details and confirmation texts as name/value rows of the BookText table,
 * read with fallbacks and written as upserts. Reads go through value(), which gives a default when
 * a row is absent or its Value is NULL. Writes go through store(), and the public store functions
 * wrap their writes in one Transaction so the group of rows changes together. The texts read as
 * defaultSubject and defaultBody until staff store their own.
 */
#include "configuration/MailSettings.h"

#include "data/Database.h"

#include <QList>
#include <QRegularExpression>
#include <QSqlQuery>

namespace mesalto::MailSettings {

namespace {

// The names of the book's texts (BookText.Name).
constexpr const char* RestaurantName = "RestaurantName";
constexpr const char* RestaurantAddress = "RestaurantAddress";
constexpr const char* RestaurantPhone = "RestaurantPhone";
constexpr const char* RestaurantEmail = "RestaurantEmail";
constexpr const char* ConfirmationSubject = "ConfirmationSubject";
constexpr const char* ConfirmationBody = "ConfirmationBody";
constexpr const char* ConfirmationShowsTables = "ConfirmationShowsTables";

// A missing row (an invalid variant) and a NULL value both give fallback, so a new book reads the
// defaults before any rows exist.
QString value(Database& db, const char* name, const QString& fallback = {}) {
    const QVariant stored = db.scalar(QStringLiteral("SELECT Value FROM BookText WHERE Name = ?"),
                                      {QString::fromLatin1(name)});
    return stored.isValid() && !stored.isNull() ? stored.toString() : fallback;
}

// The update runs first, and a row is inserted only when it changed nothing, so repeated writes of
// one name keep a single row.
void store(Database& db, const char* name, const QString& text) {
    const QString key = QString::fromLatin1(name);
    if (db.change(QStringLiteral("UPDATE BookText SET Value = ? WHERE Name = ?"), {text, key}) == 0)
        db.exec(QStringLiteral("INSERT INTO BookText (Name, Value) VALUES (?, ?)"), {key, text});
}

} // namespace

QString defaultSubject() {
    return QStringLiteral("Your table at {restaurant} on {date} at {time}");
}

QString defaultBody() {
    return QStringLiteral(
        "Dear {guest},\n\n"
        "Thank you for your booking. We are pleased to confirm your table for {covers} at "
        "{restaurant} on {date} at {time}.\n\n"
        "The booking is attached as a calendar event. If your plans change, please let us know "
        "by replying to this e-mail or by calling us on {phone}.\n\n"
        "We look forward to welcoming you.\n\n"
        "{restaurant}\n{address}");
}

const QList<Field>& fields() {
    static const QList<Field> list = {
        {"guest", "the guest's name (or the business name)"},
        {"date", "the day and date of the booking"},
        {"time", "the time of arrival"},
        {"covers", "the number of guests"},
        {"venue", "the venue booked"},
        {"tables", "the tables, when the calendar event shows them"},
        {"restaurant", "the restaurant's name"},
        {"address", "the restaurant's address"},
        {"phone", "the restaurant's phone number"},
        {"email", "the restaurant's e-mail address"},
    };
    return list;
}

Restaurant restaurant(Database& db) {
    return {value(db, RestaurantName), value(db, RestaurantAddress), value(db, RestaurantPhone),
            value(db, RestaurantEmail)};
}

// Every field is trimmed before storing. No transaction is opened here, so the writes join
// whatever transaction the caller holds.
void writeRestaurant(Database& db, const Restaurant& details) {
    store(db, RestaurantName, details.name.trimmed());
    store(db, RestaurantAddress, details.address.trimmed());
    store(db, RestaurantPhone, details.phone.trimmed());
    store(db, RestaurantEmail, details.email.trimmed());
}

void storeRestaurant(Database& db, const Restaurant& details) {
    Transaction transaction(db);
    writeRestaurant(db, details);
    transaction.commit();
}

Texts texts(Database& db) {
    Texts t;
    t.subject = value(db, ConfirmationSubject, defaultSubject());
    t.body = value(db, ConfirmationBody, defaultBody());
    // Only the exact text "True" turns the flag on; a missing row reads as empty and so as false.
    t.showTables = value(db, ConfirmationShowsTables) == QLatin1String("True");
    return t;
}

void storeTexts(Database& db, const Texts& texts) {
    Transaction transaction(db);
    const QString subject = texts.subject.trimmed();
    store(db, ConfirmationSubject, subject.isEmpty() ? defaultSubject() : subject);
    // The body is tested trimmed but stored untrimmed, so its leading and trailing layout is kept;
    // only a blank body is replaced by the default.
    store(db, ConfirmationBody, texts.body.trimmed().isEmpty() ? defaultBody() : texts.body);
    store(db, ConfirmationShowsTables,
          texts.showTables ? QStringLiteral("True") : QStringLiteral("False"));
    transaction.commit();
}

bool isPlainAddress(const QString& address) {
    static const QRegularExpression plain(
        QStringLiteral("^[^\\s@<>()\\[\\]\"',;:\\\\-][^\\s@<>()\\[\\]\"',;:\\\\]*"
                       "@[^\\s@<>()\\[\\]\"',;:\\\\]+\\.[^\\s@<>()\\[\\]\"',;:\\\\.]+$"));
    return plain.match(address).hasMatch();
}

} // namespace mesalto::MailSettings
