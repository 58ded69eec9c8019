#include "data/BookCopy.h"

#include "data/ChangeLogSchema.h"
#include "data/Database.h"
#include "data/ReservationFigures.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

namespace mesalto {

namespace {

// Rows between two progress reports.
constexpr qint64 Batch = 500;

// The columns of a table as the store names them (a server folds unquoted names).
QStringList columnsOf(Database& db, const QString& table) {
    const QSqlRecord record =
        db.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)).record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

QString quoted(Database& db, const QString& name) {
    return db.connection().driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

// A value in the form the book stores it in on every store: dates and times as text
// ("yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "HH:mm:ss"), yes/no as 0 or 1. A server may hand
// back typed values where a file holds text.
QVariant storedForm(const QVariant& value) {
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

// One table's columns on both sides: the source's name and the target's for each.
struct ColumnPairs {
    QStringList source;
    QStringList target;
    int idColumn = -1;
};

ColumnPairs pairColumns(Database& source, Database& target, const QString& table,
                        QString* missing) {
    const QStringList from = columnsOf(source, table);
    const QStringList to = columnsOf(target, table);
    ColumnPairs pairs;
    for (const QString& name : from) {
        const auto match = std::find_if(to.begin(), to.end(), [&name](const QString& other) {
            return other.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (match == to.end()) {
            // A value the target cannot hold would be lost without a word.
            *missing = name;
            return {};
        }
        pairs.source << name;
        pairs.target << *match;
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            pairs.idColumn = static_cast<int>(pairs.source.size()) - 1;
    }
    return pairs;
}

} // namespace

const QStringList& BookCopy::tables() {
    static const QStringList names = {
        QStringLiteral("Venue"),
        QStringLiteral("Referral"),
        QStringLiteral("SpecialOccassion"),
        QStringLiteral("CustomerType"),
        QStringLiteral("MealPlan"),
        QStringLiteral("ReservationStatus"),
        QStringLiteral("VLTableType"),
        QStringLiteral("TableBlock"),
        QStringLiteral("Settings"),
        QStringLiteral("VisualLayoutSettings"),
        QStringLiteral("Customer"),
        QStringLiteral("\"Table\""),
        QStringLiteral("Table_TableBlock"),
        QStringLiteral("TableCombination"),
        QStringLiteral("TableCombinationMember"),
        QStringLiteral("VisualLayout"),
        QStringLiteral("VLTablePos"),
        QStringLiteral("Reservation"),
        QStringLiteral("ReservationTable"),
        QStringLiteral("DiningLength"),
        QStringLiteral("PaceLimit"),
        QStringLiteral("ChangeLog"),
        QStringLiteral("ChangeLogKeep"),
        QStringLiteral("BookText"),
        QStringLiteral("ConfirmationMail"),
        QStringLiteral("WaitingParty"),
        QStringLiteral("StandbyRequest"),
    };
    return names;
}

bool BookCopy::holdsBookings(Database& db) {
    // What staff enter; lookup names and the Settings row come with every new book.
    static const char* const checks[] = {
        "SELECT count(*) FROM Reservation",
        "SELECT count(*) FROM Customer WHERE ID <> 1",
        "SELECT count(*) FROM \"Table\"",
        "SELECT count(*) FROM TableBlock WHERE ID <> 1",
        "SELECT count(*) FROM VisualLayout",
        "SELECT count(*) FROM VLTablePos",
    };
    for (const char* sql : checks) {
        if (db.scalar(QString::fromLatin1(sql)).toLongLong() > 0)
            return true;
    }
    return false;
}

BookCopy::Result BookCopy::copy(Database& source, Database& target, const Progress& progress) {
    Result result;
    try {
        // A whole book may take longer than any statement of a terminal's.
        const Database::LongWork longReading(source);
        const Database::LongWork longWriting(target);
        if (holdsBookings(target)) {
            result.outcome = Outcome::Refused;
            result.reason = QStringLiteral("it already holds a reservation book");
            return result;
        }

        // The source is read as it stands at the start, whatever else writes to it meanwhile.
        Transaction reading(source);
        if (const QString stable = source.dialect().stableReads(); !stable.isEmpty())
            source.exec(stable);

        QList<ColumnPairs> columns;
        qint64 total = 0;
        for (const QString& table : tables()) {
            QString missing;
            ColumnPairs pairs = pairColumns(source, target, table, &missing);
            if (!missing.isEmpty()) {
                result.outcome = Outcome::Refused;
                result.reason = QStringLiteral("its table %1 has no column %2")
                                    .arg(QString(table).remove(u'"'), missing);
                return result;
            }
            columns << pairs;
            total += source.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table))
                         .toLongLong();
        }

        Transaction writing(target);
        ReservationFigures::BulkWrite figures(target);
        // The copied rows are no change to the bookings: the source's log comes with them.
        ChangeLogSchema::dropTriggers(target);
        // The new book's reference rows make way for the source's, children first.
        for (auto table = tables().crbegin(); table != tables().crend(); ++table)
            target.exec(QStringLiteral("DELETE FROM %1").arg(*table));

        if (progress && !progress(0, total)) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        for (int t = 0; t < tables().size(); ++t) {
            const QString& table = tables().at(t);
            const ColumnPairs& pairs = columns.at(t);
            QStringList from;
            QStringList to;
            for (int c = 0; c < pairs.source.size(); ++c) {
                from << quoted(source, pairs.source.at(c));
                to << quoted(target, pairs.target.at(c));
            }
            QString select =
                QStringLiteral("SELECT %1 FROM %2").arg(from.join(QStringLiteral(", ")), table);
            if (pairs.idColumn >= 0)
                select += QStringLiteral(" ORDER BY ") + from.at(pairs.idColumn);
            const QString insert =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, to.join(QStringLiteral(", ")),
                         QStringList(to.size(), QStringLiteral("?")).join(QStringLiteral(", ")));

            QSqlQuery write(target.connection());
            if (!write.prepare(insert))
                throw DbError(write.lastError().text(), insert, std::source_location::current(),
                              Database::nativeCode(write.lastError()));
            QSqlQuery rows = source.exec(select);
            const int width = static_cast<int>(pairs.source.size());
            while (rows.next()) {
                for (int c = 0; c < width; ++c)
                    write.bindValue(c, storedForm(rows.value(c)));
                if (!write.exec())
                    throw DbError(write.lastError().text(), insert,
                                  std::source_location::current(),
                                  Database::nativeCode(write.lastError()));
                ++result.rows;
                if (progress && result.rows % Batch == 0 && !progress(result.rows, total)) {
                    result.outcome = Outcome::Cancelled;
                    return result;
                }
            }
        }
        ChangeLogSchema::install(target);
        // New rows go on after the copied ids.
        figures.finish();
        target.restartIdCounters();
        writing.commit();
        if (progress)
            progress(result.rows, total);
        result.outcome = Outcome::Copied;
    } catch (const DbError& failure) {
        result.outcome = Outcome::Failed;
        result.reason = failure.message();
    }
    return result;
}

} // namespace mesalto
