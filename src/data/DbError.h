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
            std::source_location where = std::source_location::current(), int nativeCode = 0)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_statement(statement)
        , m_where(where)
        , m_nativeCode(nativeCode) {}

    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    const std::source_location& where() const { return m_where; }
    // The database engine's own result code (0 when the failure did not come from it).
    int nativeCode() const { return m_nativeCode; }

    // Why a change could not be written, when the reason lies with the disk rather than
    // with the program: the user can put it right and try again.
    enum class WriteRefusal { None, DiskFull, ReadOnly };
    WriteRefusal writeRefusal() const {
        switch (m_nativeCode & 0xff) { // extended codes carry the primary code in the low byte
        case 13:                       // SQLITE_FULL
            return WriteRefusal::DiskFull;
        case 8: // SQLITE_READONLY
            return WriteRefusal::ReadOnly;
        default:
            return WriteRefusal::None;
        }
    }

private:
    QString m_message;
    QString m_statement;
    std::source_location m_where;
    int m_nativeCode = 0;
};

} // namespace mesalto
