/*
 * Runs statements on a PostgreSQL connection through libpq directly. ServerRows sends one
 * statement with its '?' marks renumbered and its values turned into text parameters, then hands
 * the rows back one at a time in single-row mode. CopyRows builds COPY text from the same value
 * conversion, and copyIn streams that text to the server. WireValue is the one place where a
 * QVariant becomes server text, so bound parameters and COPY rows agree. Both paths turn a failure
 * into DbError through serverError and read the connection's remaining results before throwing, so
 * the connection can take the next statement.
 */
#include "data/ServerWire.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace mesalto {

namespace {

constexpr Oid BigIntType = 20; // int8, as the server's catalogue numbers it

// A failure told by the server (its SQLSTATE) or by libpq (a connection that broke).
DbError serverError(PGconn* connection, const PGresult* result, const QString& sql,
                    std::source_location where) {
    // The SQLSTATE and the primary message come only from a result; without one (a send that
    // failed), the connection's own message is used.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString message =
        QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection))
            .trimmed();
    // No state together with a bad connection means the link itself is gone rather than the
    // statement having failed, and that case gets its own fixed state so callers can tell the two
    // apart.
    const bool broken = state == nullptr && PQstatus(connection) == CONNECTION_BAD;
    return DbError(message, sql, where)
        .withEngineDetail(state ? QString::fromLatin1(state)
                                : (broken ? QStringLiteral("08006") : QString()),
                          primary ? QString::fromUtf8(primary) : message);
}

void requireConnection(const PGconn* connection, const QString& sql, std::source_location where) {
    // Checked before every send, so a book without a connection raises DbError instead of passing
    // null to libpq.
    if (connection == nullptr)
        throw DbError(QStringLiteral("not connected to the server"), sql, where)
            .withEngineDetail(QStringLiteral("08003"), QStringLiteral("not connected"));
}

// A value in the text the server reads, as Qt's driver binds it: a null value or a null text is
// NULL, a yes/no or a whole number its digits (the number kept as such), a decimal with all
// its digits, anything else its text.
struct WireValue {
    explicit WireValue(const QVariant& value) {
        if (!value.isValid() || value.isNull()) {
            null = true;
            return;
        }
        switch (value.typeId()) {
        // A yes/no joins the whole numbers: toLongLong gives 1 or 0, so true goes out as 1.
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            whole = true;
            number = value.toLongLong();
            break;
        case QMetaType::Double:
            // Seventeen significant digits let a double read back as the same value; 0.1, for
            // example, goes out as 0.10000000000000001.
            text = QByteArray::number(value.toDouble(), 'g', 17);
            break;
        case QMetaType::QString: {
            const auto* string = static_cast<const QString*>(value.constData());
            // Only a null QString becomes NULL; an empty but non-null one is sent as an empty
            // text.
            null = string->isNull();
            text = string->toUtf8();
            break;
        }
        default:
            // Dates, times and any other type go as QVariant's own conversion to text.
            text = value.toString().toUtf8();
            break;
        }
    }

    bool null = false;
    bool whole = false;
    qint64 number = 0; // when whole
    QByteArray text;   // when neither null nor whole
};

// The values as the server's parameters: text, with whole numbers typed as such (as Qt's
// driver writes them) and the rest left for the server to read by where they stand.
struct Parameters {
    explicit Parameters(const QVariantList& values) {
        texts.reserve(size_t(values.size()));
        for (const QVariant& value : values) {
            WireValue wire(value);
            // texts is reserved to the full count beforehand, so no push_back reallocates it, and
            // each pointer taken from texts.back() keeps pointing at its text.
            texts.push_back(wire.whole ? QByteArray::number(wire.number) : std::move(wire.text));
            // Type 0 leaves the server to infer the type from where the parameter stands; only
            // whole numbers are pinned to bigint.
            types.push_back(wire.whole ? BigIntType : 0);
            // A null pointer is how libpq receives NULL; the text pushed alongside keeps the three
            // vectors the same length.
            pointers.push_back(wire.null ? nullptr : texts.back().constData());
        }
    }
    int count() const { return int(types.size()); }

    std::vector<QByteArray> texts;
    std::vector<Oid> types;
    std::vector<const char*> pointers;
};

} // namespace

// Walks the UTF-8 bytes once: "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c =
// $2". Bytes suffice because '?' and the quotes are ASCII and never occur inside a multi-byte
// character.
QByteArray ServerRows::numberedParameters(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    QByteArray numbered;
    numbered.reserve(text.size() + 16);
    char quote = 0;
    int next = 1;
    for (const char c : text) {
        if (quote != 0) {
            if (c == quote)
                quote = 0; // a doubled quote closes and opens again: the same result
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            numbered += '$';
            numbered += QByteArray::number(next++);
            continue;
        }
        numbered += c;
    }
    return numbered;
}

ServerRows::ServerRows(PGconn* connection, const QString& sql, const QVariantList& values,
                       std::source_location where)
    : m_connection(connection)
    , m_sql(sql)
    , m_where(where) {
    requireConnection(m_connection, sql, where);
    const Parameters parameters(values);
    const QByteArray statement = numberedParameters(sql);
    if (PQsendQueryParams(m_connection, statement.constData(), parameters.count(),
                          parameters.types.data(), parameters.pointers.data(), nullptr, nullptr,
                          0) != 1) {
        // Nothing was sent, so there is no result to read; m_done stops the destructor from
        // waiting for one.
        m_done = true;
        throw serverError(m_connection, nullptr, sql, where);
    }
    // Must come right after the send and before the first PQgetResult; each row then arrives as a
    // result of its own.
    PQsetSingleRowMode(m_connection);
}

ServerRows::~ServerRows() {
    // Frees the current row and any kept results first, then reads off whatever the server still
    // sends.
    PQclear(m_row);
    for (PGresult* kept : m_kept)
        PQclear(kept);
    drain();
}

// Collects every remaining result, the closing status included, so next() serves them in order
// from m_kept and still throws a failure when it reaches one.
void ServerRows::keepRest() {
    while (!m_done) {
        PGresult* result = PQgetResult(m_connection);
        if (result == nullptr)
            m_done = true;
        else
            m_kept.push_back(result);
    }
}

void ServerRows::drain() {
    while (!m_done) {
        PGresult* result = PQgetResult(m_connection);
        if (result == nullptr)
            m_done = true;
        // PQclear ignores null, so the final null result needs no branch.
        PQclear(result);
    }
}

bool ServerRows::next() {
    // Each step frees the previous row's result, so a view returned by utf8() lasts only until the
    // next call.
    PQclear(m_row);
    m_row = nullptr;
    PGresult* result = nullptr;
    if (!m_kept.empty()) {
        result = m_kept.front();
        m_kept.pop_front();
    } else if (m_done) {
        return false;
    } else {
        result = PQgetResult(m_connection);
    }
    // A null result where more was expected counts as a failure, reported from the connection's
    // message.
    switch (result ? PQresultStatus(result) : PGRES_FATAL_ERROR) {
    case PGRES_SINGLE_TUPLE:
        m_row = result;
        return true;
    // The closing result ends the statement; drain then consumes the null that follows.
    case PGRES_TUPLES_OK:
    case PGRES_COMMAND_OK:
        PQclear(result);
        drain();
        return false;
    default: {
        const DbError failure = serverError(m_connection, result, m_sql, m_where);
        PQclear(result);
        drain();
        throw failure;
    }
    }
}

bool ServerRows::isNull(int column) const {
    // Always row 0: in single-row mode each result holds exactly one row.
    return PQgetisnull(m_row, 0, column) != 0;
}

qint64 ServerRows::integer(int column) const {
    const char* text = PQgetvalue(m_row, 0, column);
    const char* end = text + PQgetlength(m_row, 0, column);
    qint64 value = 0;
    // from_chars accepts only a whole number, so the server's boolean "t" reads as 1, "f" as 0,
    // and any other text as 0.
    if (std::from_chars(text, end, value).ec != std::errc())
        return *text == 't' ? 1 : 0; // a yes/no of the server's own, or not a number
    return value;
}

QByteArrayView ServerRows::utf8(int column) const {
    return QByteArrayView(PQgetvalue(m_row, 0, column), PQgetlength(m_row, 0, column));
}

void CopyRows::add(const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_text += '\t';
        addValue(values.at(i));
    }
    m_text += '\n';
}

void CopyRows::addValue(const QVariant& value) {
    const WireValue wire(value);
    if (wire.null) {
        m_text += "\\N";
    } else if (wire.whole) {
        // 24 characters hold the longest qint64, -9223372036854775808, which has 20.
        std::array<char, 24> digits;
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), wire.number);
        m_text.append(digits.data(), end.ptr - digits.data());
    } else {
        addText(wire.text);
    }
}

// Escapes the four bytes COPY's text form would read as a separator or an escape; every other
// byte, multi-byte UTF-8 included, passes unchanged.
void CopyRows::addText(QByteArrayView utf8) {
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            m_text += "\\\\";
            break;
        case '\t':
            m_text += "\\t";
            break;
        case '\n':
            m_text += "\\n";
            break;
        case '\r':
            m_text += "\\r";
            break;
        default:
            m_text += c;
        }
    }
}

namespace ServerWire {

// Starts the COPY, sends the rows, ends it, then reads the command's result; every failure goes
// through refuse, so no result is left pending on the connection.
void copyIn(PGconn* connection, const QString& sql, const QByteArray& rows,
            std::source_location where) {
    requireConnection(connection, sql, where);
    const auto drain = [&] {
        while (PGresult* left = PQgetResult(connection))
            PQclear(left);
    };
    // Reads what is left of the answer, so the connection is free, then throws.
    const auto refuse = [&](PGresult* result) {
        const DbError failure = serverError(connection, result, sql, where);
        PQclear(result);
        drain();
        throw failure;
    };
    PGresult* started = PQexec(connection, sql.toUtf8().constData());
    // libpq reports a null result as a fatal error, so a failed PQexec also ends in refuse.
    if (PQresultStatus(started) != PGRES_COPY_IN)
        refuse(started);
    PQclear(started);
    // In pieces of a megabyte: libpq gathers what it is given before it sends.
    constexpr qsizetype Piece = 1 << 20;
    bool sent = true;
    // For example, 2.5 MiB of rows go as pieces of 1 MiB, 1 MiB and 0.5 MiB; the loop stops at the
    // first piece libpq does not take.
    for (qsizetype at = 0; sent && at < rows.size(); at += Piece)
        sent = PQputCopyData(connection, rows.constData() + at,
                             int(std::min(Piece, rows.size() - at))) == 1;
    if (!sent || PQputCopyEnd(connection, nullptr) != 1)
        refuse(nullptr);
    PGresult* ended = PQgetResult(connection);
    if (PQresultStatus(ended) != PGRES_COMMAND_OK)
        refuse(ended);
    PQclear(ended);
    // Reads the final null result, so the connection is ready for the next statement.
    drain();
}

} // namespace ServerWire

} // namespace mesalto
