#pragma once

#include "data/Database.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <deque>
#include <source_location>

struct pg_conn;
struct pg_result;

namespace mesalto {

// libpq spoken directly, where Qt's driver costs more than the work itself: it sends a bound
// statement as three (prepare, execute, deallocate) and makes a value object of every cell.

// The rows of one statement on a server, taken one at a time as they arrive (libpq's
// single-row mode): one round trip, and each cell in the server's own text. Nothing else may
// run on the connection until the rows are read, kept (keepRest) or the object is gone.
class ServerRows final : public Database::ScanRow {
public:
    // Sends sql, its '?' marks bound to values in order; throws DbError when it cannot.
    ServerRows(pg_conn* connection, const QString& sql, const QVariantList& values,
               std::source_location where);
    // Reads and drops whatever is left, so that the connection is free again.
    ~ServerRows() override;
    ServerRows(const ServerRows&) = delete;
    ServerRows& operator=(const ServerRows&) = delete;

    // Moves to the next row: false after the last; throws DbError when the statement failed.
    bool next();
    // Takes the rest of the rows off the connection now, to be handed on from memory, so that
    // another statement can run meanwhile.
    void keepRest();

    bool isNull(int column) const override;
    qint64 integer(int column) const override;
    QByteArrayView utf8(int column) const override;

    // sql with its '?' marks numbered as the server's parameters ($1, $2, ...); a mark inside
    // quotes is text, not a parameter.
    static QByteArray numberedParameters(const QString& sql);

private:
    void drain();

    pg_conn* m_connection;
    QString m_sql;
    std::source_location m_where;
    pg_result* m_row = nullptr;
    std::deque<pg_result*> m_kept; // rows (and the end) taken off the connection early
    bool m_done = false;
};

// Rows in the text form COPY reads: values split by tabs, a row a line, NULL as \N, and the
// characters that would end a value or a line escaped. Values are written as Qt's driver binds
// them: a null value or a null text is NULL, a yes/no 1 or 0.
class CopyRows {
public:
    void add(const QVariantList& values);
    const QByteArray& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }

private:
    void addValue(const QVariant& value);
    void addText(QByteArrayView utf8);

    QByteArray m_text;
};

namespace ServerWire {

// Sends rows (CopyRows' text) to the server with sql, a COPY ... FROM STDIN; throws DbError
// when the server refuses them (the transaction it ran in is then failed).
void copyIn(pg_conn* connection, const QString& sql, const QByteArray& rows,
            std::source_location where);

} // namespace ServerWire

} // namespace mesalto
