#include "data/CustomerIndexBulk.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace mesalto {

namespace {

// Each insert trigger of a word index, and how the rows it would have written are written at
// once.
struct Index {
    const char* trigger;
    const char* fill;
};

const Index Indexes[] = {
    {"customer_search_index_insert",
     "INSERT INTO CustomerSearchIndex (rowid, FirstName, LastName) "
     "SELECT ID, FirstName, LastName FROM CustomerSearchName WHERE ID > ? ORDER BY ID"},
    {"customer_contact_index_insert",
     "INSERT INTO CustomerContactIndex (rowid, Contact, Phones) "
     "SELECT ID, Contact, Phones FROM CustomerContactSearch WHERE ID > ? ORDER BY ID"},
};

} // namespace

CustomerIndexBulk::CustomerIndexBulk(Database& db)
    : m_db(db) {
    if (m_db.isServer())
        return;
    m_lastBefore =
        m_db.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) FROM Customer")).toLongLong();
    for (const Index& index : Indexes) {
        const QString name = QLatin1String(index.trigger);
        const QString statement =
            m_db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' "
                                       "AND name = ?"),
                        {name})
                .toString();
        if (statement.isEmpty())
            continue;
        m_db.exec(QStringLiteral("DROP TRIGGER ") + name);
        m_triggers.append({name, statement});
    }
}

void CustomerIndexBulk::finish() {
    for (const auto& [name, statement] : std::as_const(m_triggers)) {
        for (const Index& index : Indexes)
            if (name == QLatin1String(index.trigger))
                m_db.exec(QLatin1String(index.fill), {m_lastBefore});
        m_db.exec(statement);
    }
    m_triggers.clear();
}

} // namespace mesalto
