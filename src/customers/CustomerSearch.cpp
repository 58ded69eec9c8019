#include "customers/CustomerSearch.h"

#include "customers/CustomerList.h"
#include "data/Database.h"
#include "data/SearchFolding.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace mesalto {

namespace {

constexpr qint64 PlaceholderCustomer = 1;

// The trigram index finds any run of three or more characters; shorter words are looked
// for by reading every customer's folded names.
bool indexServes(const QString& foldedWord) {
    return QStringView(foldedWord).toUcs4().size() >= 3;
}

// An FTS5 phrase: the word in double quotes, its own double quotes doubled. Inside a phrase
// every other character, "*", ":" and "-" included, is just text.
QString phrase(const QString& foldedWord) {
    return u'"' + QString(foldedWord).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A LIKE pattern finding the text anywhere, every character of it taken as itself.
QString containing(const QString& foldedWord) {
    QString escaped = foldedWord;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// The test of one name column (a fixed name of the program) for a folded word, its values
// appended. A word with an apostrophe is looked up in the index that reads apostrophes as
// the digit 0, which holds only names with an apostrophe, then found in the name itself;
// the conditions are written so that the plain index cannot take them over.
QString serverNameTest(const QString& column, const QString& foldedWord, QVariantList& values) {
    const QString pattern = containing(foldedWord);
    if (!foldedWord.contains(u'\'')) {
        values << pattern;
        return column + QStringLiteral(" LIKE ?");
    }
    values << QString(pattern).replace(u'\'', u'0') << foldedWord;
    return QStringLiteral("(strpos(%1, '''') > 0 AND translate(%1, '''', '0') LIKE ? "
                          "AND strpos(%1, ?) > 0)")
        .arg(column);
}

// On the server the folded names carry trigram indexes (pg_trgm), which serve LIKE with a
// pattern of three or more characters and leave shorter ones to a scan. The ids come back as
// one array value, "{3,17,42}": a hundred thousand rows one by one cost the driver far more
// than one long text.
std::vector<qint64> serverSearch(Database& db, const QString& first, const QString& second) {
    QVariantList values;
    const QString firstTest = serverNameTest(QStringLiteral("FirstName"), first, values);
    const QString secondTest = serverNameTest(QStringLiteral("LastName"), second, values);
    values << PlaceholderCustomer;
    const QString array =
        db.scalar(QStringLiteral("SELECT array_agg(ID) FROM CustomerSearchName "
                                 "WHERE (%1 OR %2) AND ID <> ?")
                      .arg(firstTest, secondTest),
                  values)
            .toString();
    std::vector<qint64> ids; // no customer found gives no array at all
    ids.reserve(static_cast<size_t>(array.size() / 4));
    qint64 id = 0;
    bool inId = false;
    for (const QChar c : array) {
        if (c >= u'0' && c <= u'9') {
            id = id * 10 + (c.unicode() - u'0');
            inId = true;
        } else if (inId) {
            ids.push_back(id);
            id = 0;
            inId = false;
        }
    }
    // The server hands them back in the order it read them, which is nearly always the ids'.
    if (!std::is_sorted(ids.begin(), ids.end()))
        std::sort(ids.begin(), ids.end());
    return ids;
}

// The same, as one slice from the end (see CustomerSearch::searchSlice).
std::vector<qint64> serverSlice(Database& db, const QString& first, const QString& second,
                                qint64 below, int limit) {
    QVariantList values;
    const QString firstTest = serverNameTest(QStringLiteral("FirstName"), first, values);
    const QString secondTest = serverNameTest(QStringLiteral("LastName"), second, values);
    values << PlaceholderCustomer << below << limit;
    std::vector<qint64> ids;
    db.scan(QStringLiteral("SELECT ID FROM CustomerSearchName WHERE (%1 OR %2) AND ID <> ? "
                           "AND ID < ? ORDER BY ID DESC LIMIT ?")
                .arg(firstTest, secondTest),
            values, [&](const Database::ScanRow& row) { ids.push_back(row.integer(0)); });
    return ids;
}

} // namespace

CustomerSearch::CustomerSearch(Database& db)
    : m_db(db) {}

NameParts CustomerSearch::searchWords(const QString& sName) {
    // Blanks around the text are dropped first: a trailing blank typed on the way to a
    // second word must not list every customer.
    const QString text = sName.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return {text, {}};
    return {text.left(blank).trimmed(), text.mid(blank + 1).trimmed()};
}

std::vector<qint64> CustomerSearch::DoSearch(const QString& sName) const {
    const NameParts words = searchWords(sName);
    // One word is looked for in both names; with two, the first in the first name and
    // the second in the last name. Both sides are compared folded, and as plain text:
    // "%" and "_" find themselves.
    const QString first = foldedForSearch(words.firstName);
    const QString second = words.lastName.isEmpty() ? first : foldedForSearch(words.lastName);
    if (m_db.isServer())
        return serverSearch(m_db, first, second);
    QSqlQuery query =
        indexServes(first) && indexServes(second)
            ? m_db.exec(QStringLiteral("SELECT rowid FROM CustomerSearchIndex "
                                       "WHERE CustomerSearchIndex MATCH ? AND rowid <> ? "
                                       "ORDER BY rowid"),
                        {QString(QStringLiteral("FirstName : ") + phrase(first) +
                                 QStringLiteral(" OR LastName : ") + phrase(second)),
                         PlaceholderCustomer})
            : m_db.exec(QStringLiteral("SELECT ID FROM CustomerSearchName "
                                       "WHERE (instr(FirstName, ?) > 0 OR instr(LastName, ?) > 0) "
                                       "AND ID <> ? ORDER BY ID"),
                        {first, second, PlaceholderCustomer});
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    return ids;
}

std::vector<qint64> CustomerSearch::searchSlice(const QString& sName, qint64 below,
                                                int limit) const {
    const NameParts words = searchWords(sName);
    const QString first = foldedForSearch(words.firstName);
    const QString second = words.lastName.isEmpty() ? first : foldedForSearch(words.lastName);
    const qint64 upper = below > 0 ? below : std::numeric_limits<qint64>::max();
    if (m_db.isServer())
        return serverSlice(m_db, first, second, upper, limit);
    std::vector<qint64> ids;
    const auto take = [&](const Database::ScanRow& row) { ids.push_back(row.integer(0)); };
    if (indexServes(first) && indexServes(second))
        m_db.scan(QStringLiteral("SELECT rowid FROM CustomerSearchIndex "
                                 "WHERE CustomerSearchIndex MATCH ? AND rowid <> ? AND rowid < ? "
                                 "ORDER BY rowid DESC LIMIT ?"),
                  {QString(QStringLiteral("FirstName : ") + phrase(first) +
                           QStringLiteral(" OR LastName : ") + phrase(second)),
                   PlaceholderCustomer, upper, limit},
                  take);
    else
        m_db.scan(QStringLiteral("SELECT ID FROM CustomerSearchName "
                                 "WHERE (instr(FirstName, ?) > 0 OR instr(LastName, ?) > 0) "
                                 "AND ID <> ? AND ID < ? ORDER BY ID DESC LIMIT ?"),
                  {first, second, PlaceholderCustomer, upper, limit}, take);
    return ids;
}

std::vector<CustomerGridRow> CustomerSearch::rowsFor(const std::vector<qint64>& ids) const {
    return CustomerList::gridRows(m_db, ids, CustomerList::AddressCell::Address1);
}

NameParts CustomerSearch::splitName(const QString& searchText) {
    const qsizetype blank = searchText.indexOf(u' ');
    if (blank < 0)
        return {searchText, {}};
    return {searchText.left(blank), searchText.mid(blank + 1)};
}

qint64 CustomerSearch::createEmptyCustomer() const {
    // Unlike the entry screen's empty customer, Mobile, Fax, the card columns and both ids
    // keep the store's defaults here; completing the reservation writes them.
    return m_db.insert(QStringLiteral(
        "INSERT INTO Customer (FirstName, LastName, Address1, Address2, City, State, PostCode, "
        "Country, Phone, Email, BusinessName, Salutation, RoomNo, AccountNo, Preferences) "
        "VALUES ('', '', '', '', '', '', '', '', '', '', '', '', '', '', '')"));
}

int CustomerSearch::previousReservations(qint64 customerId) const {
    const int count =
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Reservation "
                                   "WHERE ReservationStatusID <> 5 AND CustomerID = ?"),
                    {customerId})
            .toInt();
    return count - 1;
}

QString CustomerSearch::returnedTimesHeading(int previous) {
    if (previous <= 0)
        return QStringLiteral("Customer Details - New Customer");
    if (previous == 1)
        return QStringLiteral("Customer Details - 1 previous reservation");
    return QStringLiteral("Customer Details - ") + QString::number(previous) +
           QStringLiteral(" previous reservations");
}

QString CustomerSearch::UpdateReturnedTimes(qint64 customerId) const {
    return returnedTimesHeading(previousReservations(customerId));
}

} // namespace mesalto
