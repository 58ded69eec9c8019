#pragma once

#include <QString>
#include <source_location>
#include <stdexcept>

namespace mesalto {

// A statement that failed. Carries the SQL and where in our code it was run,
// so the failure report can name the procedure.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& statement,
            std::source_location where = std::source_location::current())
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_statement(statement)
        , m_where(where) {}

    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    const std::source_location& where() const { return m_where; }

private:
    QString m_message;
    QString m_statement;
    std::source_location m_where;
};

} // namespace mesalto
