#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace mesalto {

class Database;

// Finding guests by anything staff remember of them: a part of the first or last name, the
// business name or the e-mail address, or some digits of a phone, mobile or fax number.
namespace GuestLookup {

// The words of a search text, each folded as names are (foldedForSearch); blanks separate
// them. Empty when the text holds nothing to look for.
QStringList words(const QString& text);

// The digits of a word that reads as part of a phone number ("0123", "7946-0123",
// "(020)"): digits with only the signs written in phone numbers between them. Empty for any
// other word.
QString phoneDigits(const QString& word);

// A condition on a customer id column (a fixed name of the program, such as "r.CustomerID")
// that holds for the customers every word finds: in the first or last name, the business
// name or the e-mail address, or, for a word of digits, in a phone number. Letter case and
// accents are ignored; every other character, "%", "_" and "*" included, stands for itself.
// The values of the condition are appended to values. The placeholder customer never
// matches. Lookups go through the folded search indexes on both stores.
QString condition(const Database& db, const QString& idColumn, const QStringList& words,
                  QVariantList& values);

} // namespace GuestLookup
} // namespace mesalto
