#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace mesalto {

class Database;

// Many customers added in one transaction (an import): the indexes by which guests are found
// are written once, at the end, instead of row by row. The file's word index writes out what
// it has gathered at every statement, so a customer at a time leaves a small piece per customer
// that later rows must merge again; a server's triggers fold every name and contact one row at
// a time, most of its work for a new customer. From construction the insert triggers stand
// aside (putTriggerAside); finish() indexes every customer added since and brings the triggers
// back. Only for work that adds customers (a change of an existing customer's name meanwhile
// would miss its index). Both run inside the caller's transaction, so a rollback leaves the
// book as it was.
class CustomerIndexBulk {
public:
    explicit CustomerIndexBulk(Database& db);
    void finish();

private:
    Database& m_db;
    qint64 m_lastBefore = 0;                       // the highest customer number before
    QList<std::pair<QString, QString>> m_triggers; // name, the statement bringing it back
};

} // namespace mesalto
