/*
 * Provides the two fixed dialects and the SQL pieces that differ between SQLite and PostgreSQL.
 * Each method checks isServer() and returns either the server form or the file form. sqlite() and
 * postgres() each hand out one function-local static, built on first use, so callers hold dialects
 * by reference.
 */
#include "data/SqlDialect.h"

namespace mesalto {

const SqlDialect& SqlDialect::sqlite() {
    static const SqlDialect dialect(Engine::Sqlite);
    return dialect;
}

const SqlDialect& SqlDialect::postgres() {
    static const SqlDialect dialect(Engine::Postgres);
    return dialect;
}

QStringList SqlDialect::schemaScripts() const {
    // Scripts run in list order. The server's list has two scripts the file's lacks (customer list
    // orders and book changes), and the scripts both lists share keep the same relative order,
    // with reference data after the figures and before the table combinations.
    if (isServer())
        return {QStringLiteral(":/sql/server-schema.sql"),
                QStringLiteral(":/sql/server-customer-search.sql"),
                QStringLiteral(":/sql/server-customer-list-orders.sql"), guestSearchScript(), QStringLiteral(":/sql/server-book-changes.sql"),
                confirmationMailScript(), reservationFiguresScript(),
                QStringLiteral(":/sql/reference-data.sql"), tableCombinationsScript(),
                diningRulesScript(), waitlistScript()};
    return {QStringLiteral(":/sql/schema.sql"), QStringLiteral(":/sql/customer-search.sql"),
            guestSearchScript(), confirmationMailScript(), reservationFiguresScript(),
            QStringLiteral(":/sql/reference-data.sql"), tableCombinationsScript(),
            diningRulesScript(), waitlistScript()};
}

QString SqlDialect::diningRulesScript() const {
    return isServer() ? QStringLiteral(":/sql/server-dining-rules.sql")
                      : QStringLiteral(":/sql/dining-rules.sql");
}

QString SqlDialect::waitlistScript() const {
    return isServer() ? QStringLiteral(":/sql/server-waitlist.sql")
                      : QStringLiteral(":/sql/waitlist.sql");
}

QString SqlDialect::tableCombinationsScript() const {
    return isServer() ? QStringLiteral(":/sql/server-table-combinations.sql")
                      : QStringLiteral(":/sql/table-combinations.sql");
}

QString SqlDialect::confirmationMailScript() const {
    return isServer() ? QStringLiteral(":/sql/server-confirmation-mail.sql")
                      : QStringLiteral(":/sql/confirmation-mail.sql");
}

QString SqlDialect::guestSearchScript() const {
    return isServer() ? QStringLiteral(":/sql/server-guest-search.sql")
                      : QStringLiteral(":/sql/guest-search.sql");
}

QString SqlDialect::reservationFiguresScript() const {
    return isServer() ? QStringLiteral(":/sql/server-reservation-figures.sql")
                      : QStringLiteral(":/sql/reservation-figures.sql");
}

QString SqlDialect::dropTrigger(const QString& trigger, const QString& table) const {
    // A server's triggers belong to their table.
    return isServer() ? QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(trigger, table)
                      : QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger);
}

QString SqlDialect::caselessAscending(const QString& column) const {
    // On the server the columns are collated "C", so lower() folds A to Z only, as NOCASE.
    return isServer() ? QStringLiteral("lower(%1) NULLS FIRST").arg(column)
                      : column + QStringLiteral(" COLLATE NOCASE");
}

QString SqlDialect::ascending(const QString& column) const {
    // PostgreSQL puts NULLs last in an ascending order unless told otherwise, hence the explicit
    // NULLS FIRST.
    return isServer() ? column + QStringLiteral(" NULLS FIRST") : column;
}

QString SqlDialect::insertReturningId(const QString& insert) const {
    // SQLite hands the id back through the connection (lastInsertId); the server's driver
    // cannot without table OIDs.
    return isServer() ? insert + QStringLiteral(" RETURNING ID") : insert;
}

QString SqlDialect::outerLoopJoin() const {
    // A plain JOIN on the server, which chooses the join order itself.
    return isServer() ? QStringLiteral("JOIN") : QStringLiteral("CROSS JOIN");
}

QString SqlDialect::joinedTexts(const QString& expression, const QString& separator,
                                const QString& orderBy) const {
    // orderBy is used only on the server; on a file, group_concat takes the rows in the order it
    // reads them.
    return isServer() ? QStringLiteral("string_agg(%1, '%2' ORDER BY %3)")
                            .arg(expression, separator, orderBy)
                      : QStringLiteral("group_concat(%1, '%2')").arg(expression, separator);
}

// An empty string tells callers there is nothing to run on a file.
QString SqlDialect::stableReads() const {
    // SQLite holds its read lock, and so one state of the file, until the transaction ends.
    return isServer() ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")
                      : QString();
}

} // namespace mesalto
