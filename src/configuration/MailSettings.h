#pragma once

#include <QString>

namespace mesalto {

class Database;

// What the e-mail confirmations say: the restaurant's own details and the texts sent, kept in
// the book so that every terminal sends the same.
namespace MailSettings {

struct Restaurant {
    QString name;
    QString address;
    QString phone;
    QString email; // the organiser of the calendar event, and where guests reply
};

struct Texts {
    QString subject;
    QString body;
    bool showTables = false; // the tables of the booking in the calendar event and {tables}
};

// The texts a new book sends until staff change them.
QString defaultSubject();
QString defaultBody();

// The fields a text may hold, each written in braces, with what it stands for.
struct Field {
    const char* name;
    const char* meaning;
};
const QList<Field>& fields();

Restaurant restaurant(Database& db);
void storeRestaurant(Database& db, const Restaurant& details);
// The same inside a transaction the caller holds.
void writeRestaurant(Database& db, const Restaurant& details);
Texts texts(Database& db);
// An empty subject or body stores the default one.
void storeTexts(Database& db, const Texts& texts);

// Whether an e-mail address is one the mail program can be given: one address, local part
// "@" domain, no blanks, quotes, brackets or separators, not starting with "-".
bool isPlainAddress(const QString& address);

} // namespace MailSettings
} // namespace mesalto
