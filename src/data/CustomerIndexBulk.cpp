#include "data/CustomerIndexBulk.h"

#include "data/Database.h"

#include <QSqlQuery>

#include <span>

namespace mesalto {

namespace {

// Each insert trigger of a word index, and how the rows it would have written are written at
// once.
struct Index {
    const char* trigger;
    const char* fill;
};

const Index FileIndexes[] = {
    {"customer_search_index_insert",
     "INSERT INTO CustomerSearchIndex (rowid, FirstName, LastName) "
     "SELECT ID, FirstName, LastName FROM CustomerSearchName WHERE ID > ? ORDER BY ID"},
    {"customer_contact_index_insert",
     "INSERT INTO CustomerContactIndex (rowid, Contact, Phones) "
     "SELECT ID, Contact, Phones FROM CustomerContactSearch WHERE ID > ? ORDER BY ID"},
};

// On a server the search tables' rows themselves, as customer_search_write() and
// customer_contact_write() write them.
const Index ServerIndexes[] = {
    {"customer_search_insert",
     "INSERT INTO CustomerSearchName (ID, FirstName, LastName) "
     "SELECT ID, search_fold(FirstName), search_fold(LastName) FROM Customer WHERE ID > ? "
     "ON CONFLICT (ID) DO NOTHING"},
    {"customer_contact_insert",
     "INSERT INTO CustomerContactSearch (ID, Contact, Phones) "
     "SELECT ID, search_fold(coalesce(BusinessName, '') || E'\\n' || coalesce(Email, '')), "
     "phone_digits(Phone) || E'\\n' || phone_digits(Mobile) || E'\\n' || phone_digits(Fax) "
     "FROM Customer WHERE ID > ? ON CONFLICT (ID) DO NOTHING"},
};

std::span<const Index> indexes(const Database& db) {
    if (db.isServer())
        return ServerIndexes;
    return FileIndexes;
}

} // namespace

CustomerIndexBulk::CustomerIndexBulk(Database& db)
    : m_db(db) {
    m_lastBefore =
        m_db.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) FROM Customer")).toLongLong();
    const QString definition =
        m_db.isServer()
            ? QStringLiteral("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgrelid = "
                             "'customer'::regclass AND tgname = ?")
            : QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?");
    for (const Index& index : indexes(m_db)) {
        const QString name = QLatin1String(index.trigger);
        const QString statement = m_db.scalar(definition, {name}).toString();
        if (statement.isEmpty())
            continue;
        m_db.exec(m_db.dialect().dropTrigger(name, QStringLiteral("Customer")));
        m_triggers.append({name, statement});
    }
}

void CustomerIndexBulk::finish() {
    for (const auto& [name, statement] : std::as_const(m_triggers)) {
        for (const Index& index : indexes(m_db))
            if (name == QLatin1String(index.trigger))
                m_db.exec(QLatin1String(index.fill), {m_lastBefore});
        m_db.exec(statement);
    }
    m_triggers.clear();
}

} // namespace mesalto
