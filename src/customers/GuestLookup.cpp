#include "customers/GuestLookup.h"

#include "data/Database.h"
#include "data/SearchFolding.h"

#include <QRegularExpression>

namespace mesalto::GuestLookup {

namespace {

constexpr qint64 PlaceholderCustomer = 1;

// The trigram indexes find any run of three or more characters; shorter words are looked for
// by reading the searchable forms of every customer.
bool indexServes(const QString& text) {
    return QStringView(text).toUcs4().size() >= 3;
}

// An FTS5 phrase: the text in double quotes, its own double quotes doubled. Inside a phrase
// every other character, "*", ":" and "-" included, is just text.
QString phrase(const QString& text) {
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A LIKE pattern finding the text anywhere, every character of it taken as itself.
QString containing(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// The server's test of one column (a fixed name of the program) for a folded word. A word with
// an apostrophe is looked up in the index that reads apostrophes as the digit 0, then found in
// the text itself (pg_trgm alone would see next to nothing to look up in "o'b").
QString serverTest(const QString& column, const QString& word, QVariantList& values) {
    const QString pattern = containing(word);
    if (!word.contains(u'\'')) {
        values << pattern;
        return column + QStringLiteral(" LIKE ?");
    }
    values << QString(pattern).replace(u'\'', u'0') << word;
    return QStringLiteral("(strpos(%1, '''') > 0 AND translate(%1, '''', '0') LIKE ? "
                          "AND strpos(%1, ?) > 0)")
        .arg(column);
}

// The customers one word finds, as a list of SELECTs of ids joined by UNION ALL.
QString serverWord(const QString& word, const QString& digits, QVariantList& values) {
    QString sql = QStringLiteral("SELECT ID FROM CustomerSearchName WHERE ") +
                  serverTest(QStringLiteral("FirstName"), word, values) + QStringLiteral(" OR ") +
                  serverTest(QStringLiteral("LastName"), word, values) +
                  QStringLiteral(" UNION ALL SELECT ID FROM CustomerContactSearch WHERE ") +
                  serverTest(QStringLiteral("Contact"), word, values);
    if (!digits.isEmpty()) {
        sql +=
            QStringLiteral(" UNION ALL SELECT ID FROM CustomerContactSearch WHERE Phones LIKE ?");
        values << containing(digits);
    }
    return sql;
}

QString fileWord(const QString& word, const QString& digits, QVariantList& values) {
    QStringList selects;
    if (indexServes(word)) {
        selects << QStringLiteral("SELECT rowid FROM CustomerSearchIndex "
                                  "WHERE CustomerSearchIndex MATCH ?")
                << QStringLiteral("SELECT rowid FROM CustomerContactIndex "
                                  "WHERE CustomerContactIndex MATCH ?");
        values << phrase(word) << QString(QStringLiteral("Contact : ") + phrase(word));
    } else {
        selects << QStringLiteral("SELECT ID FROM CustomerSearchName "
                                  "WHERE instr(FirstName, ?) > 0 OR instr(LastName, ?) > 0")
                << QStringLiteral("SELECT ID FROM CustomerContactSearch "
                                  "WHERE instr(Contact, ?) > 0");
        values << word << word << word;
    }
    if (!digits.isEmpty() && indexServes(digits)) {
        selects << QStringLiteral("SELECT rowid FROM CustomerContactIndex "
                                  "WHERE CustomerContactIndex MATCH ?");
        values << QString(QStringLiteral("Phones : ") + phrase(digits));
    } else if (!digits.isEmpty()) {
        selects << QStringLiteral("SELECT ID FROM CustomerContactSearch "
                                  "WHERE instr(Phones, ?) > 0");
        values << digits;
    }
    return selects.join(QStringLiteral(" UNION ALL "));
}

} // namespace

QStringList words(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList folded;
    for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
        folded << foldedForSearch(word);
    folded.removeDuplicates();
    return folded;
}

QString phoneDigits(const QString& word) {
    QString digits;
    for (const QChar c : word) {
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (!QStringLiteral("+-().,/").contains(c))
            return {};
    }
    return digits;
}

QString condition(const Database& db, const QString& idColumn, const QStringList& words,
                  QVariantList& values) {
    QString sql = idColumn + QStringLiteral(" <> ?");
    values << PlaceholderCustomer;
    for (const QString& word : words) {
        const QString digits = phoneDigits(word);
        sql += QStringLiteral(" AND ") + idColumn + QStringLiteral(" IN (") +
               (db.isServer() ? serverWord(word, digits, values) : fileWord(word, digits, values)) +
               u')';
    }
    return sql;
}

} // namespace mesalto::GuestLookup
