#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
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

    // The server's SQLSTATE (empty for a file book) and the engine's own words for the
    // failure, without the driver's.
    QString sqlState() const { return m_sqlState; }
    QString cause() const { return m_cause.isEmpty() ? m_message : m_cause; }
    DbError& withEngineDetail(const QString& sqlState, const QString& cause) {
        m_sqlState = sqlState;
        m_cause = cause.trimmed();
        return *this;
    }

    // Whether the statement changes the book (or ends a transaction that does).
    bool isWrite() const {
        static const QRegularExpression first(QStringLiteral("^[\\s(]*(\\w+)"));
        const QString keyword = first.match(m_statement).captured(1).toUpper();
        static const QStringList writing{
            QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),    QStringLiteral("DELETE"),
            QStringLiteral("REPLACE"), QStringLiteral("COMMIT"),    QStringLiteral("END"),
            QStringLiteral("BEGIN"),   QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
            QStringLiteral("CREATE"),  QStringLiteral("DROP"),      QStringLiteral("ALTER"),
            QStringLiteral("TRUNCATE"), QStringLiteral("COPY")}; // COPY ... FROM only
        if (writing.contains(keyword))
            return true;
        static const QRegularExpression changes(QStringLiteral("\\b(INSERT|UPDATE|DELETE)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        return keyword == QLatin1String("WITH") && changes.match(m_statement).hasMatch();
    }

    // Why a change could not be written, when the reason lies outside the program (the disk,
    // the file, the server, another program holding the book): the user can put it right and
    // try again. Refused: any other failure of a statement that writes.
    enum class WriteRefusal {
        None,
        DiskFull,
        ReadOnly,
        DiskError,
        Busy,
        ConnectionLost,
        NotAnswering,
        Refused
    };
    WriteRefusal writeRefusal() const {
        const WriteRefusal byCause =
            m_sqlState.isEmpty() ? fromEngineCode(m_nativeCode) : fromSqlState(m_sqlState);
        if (byCause != WriteRefusal::None)
            return byCause;
        return isWrite() ? WriteRefusal::Refused : WriteRefusal::None;
    }

private:
    QString m_message;
    QString m_statement;
    std::source_location m_where;
    int m_nativeCode = 0;
    QString m_sqlState;
    QString m_cause;

    static WriteRefusal fromEngineCode(int code) {
        switch (code & 0xff) { // extended codes carry the primary code in the low byte
        case 13:               // SQLITE_FULL
            return WriteRefusal::DiskFull;
        case 8: // SQLITE_READONLY
            return WriteRefusal::ReadOnly;
        case 3:  // SQLITE_PERM
        case 10: // SQLITE_IOERR
        case 11: // SQLITE_CORRUPT
        case 14: // SQLITE_CANTOPEN
        case 15: // SQLITE_PROTOCOL
        case 26: // SQLITE_NOTADB
            return WriteRefusal::DiskError;
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            return WriteRefusal::Busy;
        default:
            return WriteRefusal::None;
        }
    }
    static WriteRefusal fromSqlState(const QString& state) {
        if (state == QLatin1String("53100")) // disk_full
            return WriteRefusal::DiskFull;
        if (state == QLatin1String("25006")) // read_only_sql_transaction
            return WriteRefusal::ReadOnly;
        if (state.startsWith(QLatin1String("58")) || state.startsWith(QLatin1String("XX")))
            return WriteRefusal::DiskError; // system error, data corrupted
        if (state == QLatin1String("40001") || state == QLatin1String("40P01") ||
            state == QLatin1String("55P03"))
            return WriteRefusal::Busy;       // serialisation failure, deadlock, lock not available
        if (state == QLatin1String("57014")) // a statement timeout, or no answer at all
            return WriteRefusal::NotAnswering;
        if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
            return WriteRefusal::ConnectionLost;
        return WriteRefusal::None;
    }
};

} // namespace mesalto
