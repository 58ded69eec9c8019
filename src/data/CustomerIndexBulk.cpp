#include "data/CustomerIndexBulk.h"

#include "data/Database.h"
#include "data/TriggersAside.h"

#include <QSqlQuery>

#include <vector>

namespace mesalto {

namespace {

// Each insert trigger of an index, and how the rows it would have written are written at once.
struct Index {
    const char* trigger;
    QString fill;
};

// A text folded as search_fold() folds it. Plain ASCII is folded here (the server cannot
// inline that function, and its call costs more than the folding); any other text goes to it.
QString serverFolded(const QString& text) {
    return QStringLiteral("CASE WHEN %1 ~ '^[\\x01-\\x7F]*$' THEN lower(%1 COLLATE \"C\") "
                          "ELSE search_fold(%1) END")
        .arg(text);
}

const std::vector<Index>& indexes(const Database& db) {
    static const std::vector<Index> file = {
        {"customer_search_index_insert",
         QStringLiteral("INSERT INTO CustomerSearchIndex (rowid, FirstName, LastName) SELECT ID, "
                        "FirstName, LastName FROM CustomerSearchName WHERE ID > ? ORDER BY ID")},
        {"customer_contact_index_insert",
         QStringLiteral("INSERT INTO CustomerContactIndex (rowid, Contact, Phones) SELECT ID, "
                        "Contact, Phones FROM CustomerContactSearch WHERE ID > ? ORDER BY ID")},
    };
    // On a server the search tables' rows themselves, as customer_search_write() and
    // customer_contact_write() write them.
    static const std::vector<Index> server = {
        {"customer_search_insert",
         QStringLiteral("INSERT INTO CustomerSearchName (ID, FirstName, LastName) SELECT ID, %1, "
                        "%2 FROM Customer WHERE ID > ? ON CONFLICT (ID) DO NOTHING")
             .arg(serverFolded(QStringLiteral("FirstName")),
                  serverFolded(QStringLiteral("LastName")))},
        {"customer_contact_insert",
         QStringLiteral("INSERT INTO CustomerContactSearch (ID, Contact, Phones) SELECT ID, %1, "
                        "phone_digits(Phone) || E'\\n' || phone_digits(Mobile) || E'\\n' || "
                        "phone_digits(Fax) FROM Customer WHERE ID > ? ON CONFLICT (ID) DO NOTHING")
             .arg(serverFolded(
                 QStringLiteral("(coalesce(BusinessName, '') || E'\\n' || coalesce(Email, ''))")))},
    };
    return db.isServer() ? server : file;
}

} // namespace

CustomerIndexBulk::CustomerIndexBulk(Database& db)
    : m_db(db) {
    m_lastBefore =
        m_db.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) FROM Customer")).toLongLong();
    for (const Index& index : indexes(m_db)) {
        const QString name = QLatin1String(index.trigger);
        const QString restore = putTriggerAside(m_db, name, QStringLiteral("Customer"));
        if (!restore.isEmpty())
            m_triggers.append({name, restore});
    }
}

void CustomerIndexBulk::finish() {
    for (const auto& [name, statement] : std::as_const(m_triggers)) {
        for (const Index& index : indexes(m_db))
            if (name == QLatin1String(index.trigger))
                m_db.exec(index.fill, {m_lastBefore});
        m_db.exec(statement);
    }
    m_triggers.clear();
}

} // namespace mesalto
