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
    if (isServer())
        return {QStringLiteral(":/sql/server-schema.sql"),
                QStringLiteral(":/sql/server-customer-search.sql"),
                QStringLiteral(":/sql/server-book-changes.sql"),
                QStringLiteral(":/sql/reference-data.sql")};
    return {QStringLiteral(":/sql/schema.sql"), QStringLiteral(":/sql/customer-search.sql"),
            QStringLiteral(":/sql/reference-data.sql")};
}

QString SqlDialect::caseless(const QString& column) const {
    // On the server the columns are collated "C", so lower() folds A to Z only, as NOCASE.
    return isServer() ? QStringLiteral("lower(%1)").arg(column)
                      : column + QStringLiteral(" COLLATE NOCASE");
}

QString SqlDialect::insertReturningId(const QString& insert) const {
    // SQLite hands the id back through the connection (lastInsertId); the server's driver
    // cannot without table OIDs.
    return isServer() ? insert + QStringLiteral(" RETURNING ID") : insert;
}

QString SqlDialect::joinedTexts(const QString& expression, const QString& separator) const {
    return isServer() ? QStringLiteral("string_agg(%1, '%2')").arg(expression, separator)
                      : QStringLiteral("group_concat(%1, '%2')").arg(expression, separator);
}

QString SqlDialect::stableReads() const {
    // SQLite holds its read lock, and so one state of the file, until the transaction ends.
    return isServer() ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")
                      : QString();
}

} // namespace mesalto
