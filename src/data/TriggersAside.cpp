/*
 * Takes one trigger out of action for the caller's transaction and returns the statement that
 * restores it, disabling it on PostgreSQL and dropping it on SQLite.
 */
#include "data/TriggersAside.h"

#include "data/Database.h"

namespace mesalto {

QString putTriggerAside(Database& db, const QString& trigger, const QString& table) {
    if (db.isServer()) {
        // lower(?)::regclass resolves the table name to its catalog id. With no matching row the
        // scalar is invalid and nothing is touched.
        const bool found = db.scalar(QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgrelid = "
                                                    "lower(?)::regclass AND tgname = ?"),
                                     {table, trigger})
                               .isValid();
        if (!found)
            return {};
        // Names from the program's own lists, never from outside.
        db.exec(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER %2").arg(table, trigger));
        return QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER %2").arg(table, trigger);
    }
    const QString statement =
        db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND "
                                 "name = ?"),
                  {trigger})
            .toString();
    if (!statement.isEmpty())
        db.exec(db.dialect().dropTrigger(trigger, table));
    return statement;
}

} // namespace mesalto
