/*
 * Writes the customer and reservation fields the user ticks to a delimited text file, one line per
 * customer-and-reservation pair, with optional visit counts and totals. Choices are kept in the
 * settings through loadChoices and storeChoices, and write first runs tickRequiredFields so that
 * the numbers the table names and extras depend on are present. write reads every lookup list, all
 * table names and all visit counts once, then streams rows and appends each cell as UTF-8 bytes to
 * a buffer flushed every 64 KiB. With a sort order the database sorts one joined statement;
 * without one, reservations are read once, sorted in memory, and merged with customers streamed in
 * number order.
 */
#include "output/CustomExport.h"

#include "data/Database.h"
#include "data/StoredSettings.h"
#include "output/RowStream.h"
#include "timekeeping/DateFormats.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <vector>

namespace mesalto::CustomExport {

namespace {

// Status id left out by rowSource when skipCancelled is set, and never counted as a customer
// visit.
constexpr qint64 CancelledStatus = 5;
// The progress callback is called once per this many lines (or reservations); when it returns
// false the export is cancelled.
constexpr int ProgressEvery = 2000;
// Catalogue index of "Reservation Price", whose stored integer is formatted by priceText rather
// than copied.
constexpr int PriceField = 34;

// Field names and lookup tables reach the SQL only from this list.
const std::array<Field, FieldCount> Catalogue = {{
    {"Customer Number", "Customer", "ID"},
    {"Customer's Salutation", "Customer", "Salutation"},
    {"Customer's Firstname", "Customer", "Firstname"},
    {"Customer's Lastname", "Customer", "Lastname"},
    {"Customer's Address 1", "Customer", "Address1"},
    {"Customer's Address 2", "Customer", "Address2"},
    {"Customer's City", "Customer", "City"},
    {"Customer's State", "Customer", "State"},
    {"Customer's Zipcode/Postcode", "Customer", "Postcode"},
    {"Customer's Country", "Customer", "Country"},
    {"Customer's Phone", "Customer", "Phone"},
    {"Customer's Fax", "Customer", "Fax"},
    {"Customer's Cell/Mobile", "Customer", "Mobile"},
    {"Customer's Email", "Customer", "Email"},
    {"Customer's Business", "Customer", "BusinessName"},
    {"Customer's Preferences", "Customer", "Preferences"},
    {"Who Referred Customer", "Customer", "ReferralID", Kind::Lookup, "Referral"},
    {"Date Customer Information Created", "Customer", "SubmittedDate", Kind::Plain, nullptr, true},
    {"Customer's Room Number", "Customer", "RoomNo"},
    {"Customer's Account Number", "Customer", "AccountNo"},
    {"Customer Type", "Customer", "CustomerTypeID", Kind::Lookup, "CustomerType"},
    {"Customer's Credit Card Name", "Customer", "CCName", Kind::OneLine},
    {"Customer's Credit Card Number", "Customer", "CCNumber", Kind::OneLine},
    {"Customer's Credit Card Expiry Date", "Customer", "CCExpiry", Kind::OneLine},
    {"Customer's Credit Card Type", "Customer", "CCType", Kind::OneLine},
    {"Reservation Number", "Reservation", "ID", Kind::OneLine},
    {"Reservation Start Time and Date", "Reservation", "ReservationDate", Kind::OneLine, nullptr,
     true},
    {"Reservation End Time", "Reservation", "ReservationToDate", Kind::OneLine, nullptr, true},
    {"Reservation Notes", "Reservation", "Notes", Kind::OneLine},
    {"Reservation Total Guests", "Reservation", "NoGuests", Kind::OneLine},
    {"Reservation Payment Method", "Reservation", "PaymentMethod", Kind::OneLine},
    {"Reservation Status (confirmed etc)", "Reservation", "ReservationStatusID", Kind::Lookup,
     "ReservationStatus"},
    {"Reservation Special Occasion", "Reservation", "SpecialOccassionID", Kind::Lookup,
     "SpecialOccassion"},
    {"Reservation Meal Plan", "Reservation", "MealPlanID", Kind::Lookup, "MealPlan"},
    {"Reservation Price", "Reservation", "Price"},
    {"Reservation Venue", "Reservation", "VenueID", Kind::Lookup, "Venue"},
    {"Reservation Taken By", "Reservation", "TakenBy"},
    {"Reservation Confirmed Name", "Reservation", "ConfirmedName"},
    {"Reservation Confirmed Date", "Reservation", "ConfirmedDate", Kind::Plain, nullptr, true},
    {"Reservation Number of Adults", "Reservation", "NoAdults"},
    {"Reservation Number of Children", "Reservation", "NoChildren"},
    {"Reservation Number of Infants", "Reservation", "NoInfants"},
    {"Reservation Created Date", "Reservation", "SubmittedDate", Kind::Plain, nullptr, true},
    {"Table Names", "Table", "Name", Kind::TableNames},
}};

// Builds the FROM and WHERE part shared by the sorted statement, the row count and the sums,
// appending the bound values in the order of their placeholders. The LEFT JOIN keeps customers
// without reservations, but any condition here compares a NULL reservation column and so drops
// them, which is why the unsorted path in write leaves them out whenever a filter applies.
QString rowSource(const Choices& choices, QVariantList& values) {
    QString sql =
        QStringLiteral(" FROM Customer LEFT JOIN Reservation ON Customer.ID = Reservation.CustomerID");
    // The joiner turns into " AND " after the first condition, so either condition alone or both
    // give a valid clause.
    QString joiner = QStringLiteral(" WHERE ");
    if (choices.skipCancelled) {
        sql += joiner + QStringLiteral("Reservation.ReservationStatusID <> ?");
        values << CancelledStatus;
        joiner = QStringLiteral(" AND ");
    }
    if (!choices.allDates) {
        sql += joiner + QStringLiteral("Reservation.ReservationDate >= ? AND "
                                       "Reservation.ReservationDate <= ?");
        // The bounds run from the first second of fromDate to the last second of toDate, so the
        // whole of the last day is included.
        values << QVariant(DateFormats::MakeIntDate(choices.fromDate) + QStringLiteral(" 00:00:00"))
               << QVariant(DateFormats::MakeIntDate(choices.toDate) + QStringLiteral(" 23:59:59"));
    }
    return sql;
}

// The column expression of a field in the SELECT list.
QString expression(const Field& field) {
    // Table names: the reservation's id, whose names are looked up in the list read once;
    // lookups: the id, whose name is looked up likewise.
    if (field.kind == Kind::TableNames)
        return QStringLiteral("Reservation.ID");
    // Lookups select the stored id; write maps it to a name through the list it read beforehand.
    return field.fieldName();
}

// An amount as a plain number in the locale's decimal form, cents always shown.
QString priceText(qint64 tenThousandths) {
    // The amount is stored in ten-thousandths: 125000 has no digits below cents and prints
    // "12.50"; 123456 keeps four places and prints "12.3456". The group separator is left out so
    // the cell stays one plain number.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const int places = tenThousandths % 100 == 0 ? 2 : 4;
    return locale.toString(double(tenThousandths) / 10000.0, 'f', places);
}

// A separator, a quote or a line break in the value (the separator is a single byte in UTF-8).
bool needsCare(QByteArrayView text, char separator) {
    // A byte-wise scan is enough because the separator, the quote and line breaks are ASCII, and
    // no byte of a multi-byte UTF-8 sequence is below 0x80.
    for (const char c : text) {
        if (c == separator || c == '"' || c == '\n' || c == '\r')
            return true;
    }
    return false;
}

} // namespace

// The qualified name used in expressions and ORDER BY.
QString Field::fieldName() const {
    return QLatin1String(table) + u'.' + QLatin1String(column);
}

// Table and column run together without a dot, used as the AS name of a selected column.
QString Field::alias() const {
    return QLatin1String(table) + QLatin1String(column);
}

const std::array<Field, FieldCount>& catalogue() {
    return Catalogue;
}

// The entries are in the order of the Extra enum, so list position i is extras[i].
QStringList extraNames(const QString& coverName) {
    return {QStringLiteral("Total Customer Visits"),
            QStringLiteral("Total ") + coverName + u's',
            QStringLiteral("Total Adults/Children/Infants")};
}

QString writeFailureText(const QString& fileName) {
    return QStringLiteral("Unable to write to file ") + fileName +
           QStringLiteral(". Select a different file and try again.");
}

// Stops before TableNames, so list position i is catalogue index i; loadChoices relies on this
// when it turns a stored name back into orderBy.
QStringList orderByNames() {
    QStringList names;
    for (int i = 0; i < TableNames; ++i)
        names << QString::fromLatin1(Catalogue[size_t(i)].friendlyName);
    return names;
}

// Every extra needs the customer number: in the sorted path appendVisits reads the customer from
// column 0, and CustomerNumber, being index 0, is then the first selected column.
void tickRequiredFields(Choices& choices) {
    if (choices.fields[TableNames]) {
        choices.fields[ReservationNumber] = true;
        choices.fields[CustomerNumber] = true;
    }
    for (bool extra : choices.extras) {
        if (extra)
            choices.fields[CustomerNumber] = true;
    }
}

// Extras alone never reach here as nothing, because write runs tickRequiredFields first and any
// ticked extra ticks the customer number.
bool nothingSelected(const Choices& choices) {
    return std::none_of(choices.fields.begin(), choices.fields.end(), [](bool f) { return f; });
}

// A short format with a two-digit year, such as "M/d/yy", becomes "M/d/yyyy", so a stored date
// reads back in the right century.
QString dateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString storedDateText(const QDate& date) {
    return QLocale().toString(date, dateFormat());
}

// Tries the full-year format, then the locale's plain short form, then an ISO date in the first
// ten characters; an invalid date means none matched, and loadChoices then uses today.
QDate parseStoredDate(const QString& text) {
    QDate date = QLocale().toDate(text.trimmed(), dateFormat());
    if (!date.isValid())
        date = QLocale().toDate(text.trimmed(), QLocale::ShortFormat);
    if (!date.isValid())
        date = QDate::fromString(text.trimmed().left(10), Qt::ISODate);
    return date;
}

Choices loadChoices(const StoredSettings& settings, const QDate& today) {
    Choices choices;
    for (int i = 0; i < FieldCount; ++i)
        choices.fields[size_t(i)] = settings.exportFieldChecked(i);
    for (int i = 0; i < ExtraCount; ++i)
        choices.extras[size_t(i)] = settings.exportExtraChecked(i);
    // indexOf gives -1 for "Don't Care" or any name not in the list, which is the unsorted choice.
    choices.orderBy = int(orderByNames().indexOf(settings.exportOrderBy()));
    choices.allDates = settings.exportAllDates() == 1;
    const QDate from = parseStoredDate(settings.exportFromDate());
    const QDate to = parseStoredDate(settings.exportToDate());
    choices.fromDate = from.isValid() ? from : today;
    choices.toDate = to.isValid() ? to : today;
    return choices;
}

void storeChoices(StoredSettings& settings, const Choices& choices) {
    for (int i = 0; i < FieldCount; ++i)
        settings.setExportFieldChecked(i, choices.fields[size_t(i)]);
    // A non-negative orderBy must be below TableNames, or at() leaves the list; -1 is stored as
    // the "Don't Care" text.
    settings.setExportOrderBy(choices.orderBy >= 0 ? orderByNames().at(choices.orderBy)
                                                   : QString::fromLatin1(DontCare));
    for (int i = 0; i < ExtraCount; ++i)
        settings.setExportExtraChecked(i, choices.extras[size_t(i)]);
    settings.setExportAllDates(choices.allDates ? 1 : 0);
    settings.setExportFromDate(storedDateText(choices.fromDate));
    settings.setExportToDate(storedDateText(choices.toDate));
}

// Selects each ticked field as "expression AS alias" in catalogue order, so result column i
// belongs to the i-th ticked field, which is the order write's ticked list uses.
Statement selectStatement(const SqlDialect& sql, const Choices& choices) {
    QStringList columns;
    for (int i = 0; i < FieldCount; ++i) {
        const Field& f = Catalogue[size_t(i)];
        if (choices.fields[size_t(i)])
            columns << expression(f) + QStringLiteral(" AS ") + f.alias();
    }
    Statement statement;
    statement.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                    rowSource(choices, statement.values);
    // The range check keeps "Table Names" and any out-of-range index out of ORDER BY.
    if (choices.orderBy >= 0 && choices.orderBy < TableNames)
        statement.sql += QStringLiteral(" ORDER BY ") +
                         sql.ascending(Catalogue[size_t(choices.orderBy)].fieldName());
    return statement;
}

ExportResult write(Database& db, const Choices& chosen, const QString& coverName,
                   const QString& fileName, const DelimitedText::Progress& progress) {
    // A copy, so the fields tickRequiredFields adds do not change the caller's choices.
    Choices choices = chosen;
    tickRequiredFields(choices);
    if (nothingSelected(choices))
        return {ExportResult::NothingToWrite, {}, 0};

    const QString separator = DelimitedText::separator();
    const QChar separatorChar = separator.at(0);
    // Header cells and unquoted cells are joined by the separator followed by a blank.
    const QString gap = separator + u' ';
    const QString lineEnd = QLatin1String(DelimitedText::LineEnd);

    QStringList header;
    QList<int> ticked;
    for (int i = 0; i < FieldCount; ++i) {
        if (!choices.fields[size_t(i)])
            continue;
        ticked << i;
        // The table-names column is headed "Tables", not by its catalogue name.
        header << (i == TableNames ? QStringLiteral("Tables")
                                   : QString::fromLatin1(Catalogue[size_t(i)].friendlyName));
    }
    const bool visits = choices.extras[CustomerVisits];
    if (visits)
        header << QStringLiteral("Customer Visits");

    const MappedReading mapped(db);
    // Each lookup list once, every reservation's table names and every customer's visits in
    // one pass each: no statement per row.
    using Names = QHash<qint64, QByteArray>;
    // Keyed by lookup table, so a table is read at most once however many ticked columns use it.
    std::map<QString, Names> names;
    // Indexed by position in ticked; null for every column that is not a lookup.
    std::vector<const Names*> namesOfColumn(size_t(ticked.size()), nullptr);
    for (qsizetype column = 0; column < ticked.size(); ++column) {
        const Field& f = Catalogue[size_t(ticked[column])];
        if (f.kind != Kind::Lookup)
            continue;
        const QString table = QLatin1String(f.lookupTable);
        // Checked before operator[], which inserts an empty list and would make the table look
        // already read.
        const bool read = names.count(table) > 0;
        Names& list = names[table];
        if (!read) {
            QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Name FROM ") + table);
            while (q.next())
                list.insert(q.value(0).toLongLong(), q.value(1).toString().toUtf8());
        }
        // std::map never moves its elements, so this pointer stays valid while later tables are
        // inserted.
        namesOfColumn[size_t(column)] = &list;
    }
    // Every reservation's table names joined by blanks, in the order the tables were given (as
    // the chooser lists them): one text, and the reservations in number order with their part.
    struct TablesOf {
        qint64 reservation;
        qsizetype from;
        qsizetype length;
    };
    // Sorted by reservation through the query's ORDER BY, which tableNamesOf's lower_bound needs;
    // from and length mark each reservation's names inside tableText.
    std::vector<TablesOf> tablesOf;
    QByteArray tableText;
    if (choices.fields[TableNames]) {
        RowStream::scan(db,
                        QStringLiteral("SELECT rt.ReservationID, t.Name FROM ReservationTable rt "
                                       "JOIN \"Table\" t ON rt.TableID = t.ID "
                                       "ORDER BY rt.ReservationID, rt.ID"),
                        {}, [&](const RowStream::Row& row) {
                            const qint64 reservation = row.integer(0);
                            // Rows (7,"A"), (7,"B"), (9,"C") give tableText "A BC" with entries
                            // {7,0,3} and {9,3,1}: a new entry when the reservation changes,
                            // otherwise a blank before the next name.
                            if (tablesOf.empty() || tablesOf.back().reservation != reservation)
                                tablesOf.push_back({reservation, tableText.size(), 0});
                            else
                                DelimitedText::append(tableText, ' ');
                            DelimitedText::append(tableText, row.utf8(1));
                            tablesOf.back().length = tableText.size() - tablesOf.back().from;
                        });
    }
    // Reservations are mostly read in number order: the search starts where the last ended.
    auto lastTables = tablesOf.cbegin();
    // Returns a view into tableText, which is not changed after the scan, or an empty view when
    // the reservation has no tables. A cursor remembers the last match, so ascending lookups cost
    // constant time in the usual case.
    const auto tableNamesOf = [&](qint64 reservation) {
        const auto before = [](const TablesOf& t, qint64 id) { return t.reservation < id; };
        // A lookup below the cursor, or a cursor at the end, starts again from the beginning.
        if (lastTables == tablesOf.cend() || lastTables->reservation > reservation)
            lastTables = tablesOf.cbegin();
        auto found = lastTables;
        // The same or the next entry is checked directly; only a larger jump falls back to a
        // binary search over the rest.
        if (found != tablesOf.cend() && found->reservation < reservation) {
            ++found;
            if (found != tablesOf.cend() && found->reservation < reservation)
                found = std::lower_bound(found, tablesOf.cend(), reservation, before);
        }
        lastTables = found;
        if (found == tablesOf.cend() || found->reservation != reservation)
            return QByteArrayView();
        return QByteArrayView(tableText.constData() + found->from, found->length);
    };
    // Counted here as the rows come: a server would group them all before sending the first
    // (and spill to disk doing it), with the export waiting.
    QHash<qint64, qint64> visitCounts;
    // Counts every non-cancelled reservation per customer; a customer with none reads 0 through
    // value().
    if (visits) {
        RowStream::scan(db,
                        QStringLiteral("SELECT CustomerID FROM Reservation WHERE "
                                       "ReservationStatusID <> ? AND CustomerID IS NOT NULL"),
                        {CancelledStatus},
                        [&](const RowStream::Row& row) { ++visitCounts[row.integer(0)]; });
    }
    ExportFile file(fileName, ExportFile::Mark::ByteOrderMark);
    if (!file.open())
        return {ExportResult::Failed, file.errorString(), file.errorNumber()};
    // The header goes through the QString write; rows are written as UTF-8 bytes with writeUtf8.
    file.write(header.join(gap) + lineEnd);

    const QByteArray separatorBytes = separator.toUtf8();
    const QByteArray gapBytes = gap.toUtf8();
    // needsCare compares single bytes, so the separator is taken as one Latin-1 byte.
    const char separatorByte = separatorChar.toLatin1();
    DelimitedText::DateText dates;
    // Formatted text per amount, so a price repeated over many rows is formatted once.
    QHash<qint64, QByteArray> prices;
    // One cell of the row (column of the statement, field of the catalogue), after its
    // separator when it is not the line's first. Every cell is taken as the engine's UTF-8
    // text (or a number) straight from the row: millions of cells without a string each.
    QByteArray value;
    RowStream::Row::Store store;
    // row is null for the empty reservation cells of a customer without bookings; column is the
    // position in the row, ticks the position in ticked, which decides the field and whether a
    // separator goes first.
    const auto appendCell = [&](QByteArray& line, const RowStream::Row* row, int column,
                                qsizetype ticks) {
        const int index = ticked[ticks];
        const bool first = ticks == 0;
        const Field& f = Catalogue[size_t(index)];
        QByteArrayView cell;
        const auto listed = [&](const Names& list, qint64 id) {
            const auto found = list.constFind(id);
            return found == list.constEnd() ? QByteArrayView() : QByteArrayView(*found);
        };
        if (!row || row->isNull(column)) {
            // empty
        } else if (f.kind == Kind::Lookup) {
            cell = listed(*namesOfColumn[size_t(ticks)], row->integer(column));
        } else if (f.kind == Kind::TableNames) {
            cell = tableNamesOf(row->integer(column));
        } else if (f.isDate) {
            // value is reused for each date; the view into it is appended before the next cell
            // overwrites it.
            value.resize(0);
            dates.appendDateTime(value, row->utf8(column));
            cell = value;
        } else if (index == PriceField) {
            const qint64 amount = row->integer(column);
            auto found = prices.constFind(amount);
            if (found == prices.constEnd())
                found = prices.insert(amount, priceText(amount).toUtf8());
            cell = *found;
        } else {
            cell = row->text(column, store);
        }
        // Most values hold nothing that needs care: one look at each byte.
        QByteArray cared;
        // Only a value holding the separator, a quote or a line break is decoded and rewritten
        // through DelimitedText::field, OneLine fields losing their line breaks first; so a
        // OneLine value without line breaks is copied as it is.
        if (needsCare(cell, separatorByte)) {
            QString text = QString::fromUtf8(cell);
            if (f.kind == Kind::OneLine)
                text = DelimitedText::oneLine(text);
            cared = DelimitedText::field(text, separator).toUtf8();
            cell = cared;
        }
        // A quoted value follows its separator directly: a blank before the quote would
        // keep a spreadsheet from seeing it.
        if (!first)
            DelimitedText::append(line, cell.startsWith('"') ? separatorBytes : gapBytes);
        DelimitedText::append(line, cell);
    };
    // The count always follows a separator and blank, as it is never the line's first cell.
    const auto appendVisits = [&](QByteArray& line, qint64 customer) {
        DelimitedText::append(line, gapBytes);
        DelimitedText::append(line, QByteArray::number(visitCounts.value(customer)));
    };

    QVariantList sourceValues;
    // The same FROM and WHERE, with its own bound values, for the count and the sums.
    const QString source = rowSource(choices, sourceValues);
    QByteArray lines;
    qint64 done = 0;
    bool cancelled = false;
    // Flushes the buffer once it reaches 65536 bytes; after the callback returns false, cancelled
    // makes the scan callbacks ignore every later row.
    const auto lineDone = [&](qint64 total) {
        if (lines.size() >= (1 << 16)) {
            file.writeUtf8(lines);
            lines.resize(0);
        }
        if (progress && ++done % ProgressEvery == 0 && !progress(done, total))
            cancelled = true;
    };
    qint64 guestTotal = 0;
    std::array<qint64, 3> ageTotals{};

    if (choices.orderBy >= 0) {
        // In the order asked for: the book sorts the pairs.
        const qint64 total =
            db.scalar(QStringLiteral("SELECT count(*)") + source, sourceValues).toLongLong();
        const Statement statement = selectStatement(db.dialect(), choices);
        RowStream::scan(db, statement.sql, statement.values, [&](const RowStream::Row& row) {
            if (cancelled)
                return;
            for (int column = 0; column < ticked.size(); ++column)
                appendCell(lines, &row, column, column);
            if (visits) // the customer number is the first column whenever an extra is ticked
                appendVisits(lines, row.integer(0));
            DelimitedText::append(lines, DelimitedText::LineEnd);
            lineDone(total);
        });
        // The sums run over the same rows as the lines; a sum over no rows is NULL, which
        // toLongLong turns into 0.
        if (choices.extras[GuestTotal])
            guestTotal =
                db.scalar(QStringLiteral("SELECT SUM(NoGuests)") + source, sourceValues).toLongLong();
        if (choices.extras[AgeTotals]) {
            QSqlQuery sums = db.exec(
                QStringLiteral("SELECT SUM(NoAdults), SUM(NoChildren), SUM(NoInfants)") + source,
                sourceValues);
            // An aggregate without GROUP BY yields exactly one row.
            sums.next();
            for (int i = 0; i < 3; ++i)
                ageTotals[size_t(i)] = sums.value(i).toLongLong();
        }
    } else {
        // Each customer in number order, with its reservations in number order (or alone,
        // its reservation cells empty, when it has none and nothing is left out). The
        // reservations are read once in the order the book keeps them, their part of the line
        // built at once, and put with their customers here: joining through the customer
        // index would fetch every reservation from a different place in the book.
        const qsizetype firstBooking =
            std::find_if(ticked.cbegin(), ticked.cend(),
                         [](int index) { return index >= ReservationNumber; }) -
            ticked.cbegin();
        // With any filter, customers without a matching reservation are left out, as the WHERE
        // clause of the sorted path leaves them out. firstBooking is the first ticked reservation
        // field: ticked is ascending, so the fields before it are all customer fields.
        const bool filtered = choices.skipCancelled || !choices.allDates;
        // Every reservation plus every customer: both phases count into the same done counter.
        const qint64 total =
            db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong() +
            db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toLongLong();
        struct Booking {
            qint64 customer;
            qint64 id;
            qsizetype from; // its part of the line in parts
            qsizetype length;
            std::array<qint64, 4> people; // guests, adults, children, infants
        };
        std::vector<Booking> bookings;
        QByteArray parts;
        {
            QStringList columns{QStringLiteral("Reservation.CustomerID"),
                                QStringLiteral("Reservation.ID"),
                                QStringLiteral("Reservation.NoGuests"),
                                QStringLiteral("Reservation.NoAdults"),
                                QStringLiteral("Reservation.NoChildren"),
                                QStringLiteral("Reservation.NoInfants")};
            // The six leading columns, so the ticked column c is read at row column Fixed + c -
            // firstBooking.
            constexpr int Fixed = 6;
            for (qsizetype column = firstBooking; column < ticked.size(); ++column)
                columns << expression(Catalogue[size_t(ticked[column])]);
            QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM Reservation");
            // Only the WHERE part is reused; its conditions name Reservation columns alone, so
            // they apply to Reservation without the join.
            const qsizetype where = source.indexOf(QStringLiteral(" WHERE "));
            if (where >= 0)
                sql += source.mid(where);
            RowStream::scan(db, sql, sourceValues, [&](const RowStream::Row& row) {
                // A reservation without a customer gets no line.
                if (cancelled || row.isNull(0))
                    return;
                Booking booking{row.integer(0), row.integer(1), parts.size(), 0,
                                {row.integer(2), row.integer(3), row.integer(4), row.integer(5)}};
                for (qsizetype column = firstBooking; column < ticked.size(); ++column)
                    appendCell(parts, &row, int(Fixed + column - firstBooking), column);
                booking.length = parts.size() - booking.from;
                bookings.push_back(booking);
                // Progress is also reported while reservations are read, counting toward the same
                // total.
                if (progress && ++done % ProgressEvery == 0 && !progress(done, total))
                    cancelled = true;
            });
            // Sorted by customer, then reservation number, so the merge with the customer scan in
            // ID order walks both lists once.
            std::sort(bookings.begin(), bookings.end(), [](const Booking& a, const Booking& b) {
                return a.customer != b.customer ? a.customer < b.customer : a.id < b.id;
            });
        }
        // The reservation cells of a customer without reservations.
        QByteArray noBooking;
        // Built once: appendCell with a null row gives the empty cells, each with its separator.
        for (qsizetype column = firstBooking; column < ticked.size(); ++column)
            appendCell(noBooking, nullptr, 0, column);

        // Customer.ID is column 0, so customer field c is read at row column c + 1.
        QStringList columns{QStringLiteral("Customer.ID")};
        for (qsizetype column = 0; column < firstBooking; ++column)
            columns << expression(Catalogue[size_t(ticked[column])]);
        // The merge cursor into bookings; both sides ascend by customer number.
        auto next = bookings.cbegin();
        QByteArray customerPart;
        RowStream::scan(
            db,
            QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM Customer ORDER BY Customer.ID"),
            {}, [&](const RowStream::Row& row) {
                if (cancelled)
                    return;
                const qint64 customer = row.integer(0);
                customerPart.resize(0);
                for (qsizetype column = 0; column < firstBooking; ++column)
                    appendCell(customerPart, &row, int(column + 1), column);
                // Skips reservations whose customer number is below the current customer.
                while (next != bookings.cend() && next->customer < customer)
                    ++next; // a reservation of no customer in the file is left out
                // appendCell chose each separator by position in ticked, so the reservation part
                // starts with its separator exactly when a customer field precedes it, and the two
                // parts join as they are.
                const auto line = [&](QByteArrayView part) {
                    DelimitedText::append(lines, customerPart);
                    DelimitedText::append(lines, part);
                    if (visits)
                        appendVisits(lines, customer);
                    DelimitedText::append(lines, DelimitedText::LineEnd);
                    lineDone(total);
                };
                // A customer without bookings gets one line of empty reservation cells, unless a
                // filter applies.
                if (next == bookings.cend() || next->customer != customer) {
                    if (!filtered)
                        line(noBooking);
                    return;
                }
                // One line per booking; in this path the totals are summed from the bookings
                // written, not by SQL.
                for (; next != bookings.cend() && next->customer == customer; ++next) {
                    line(QByteArrayView(parts.constData() + next->from, next->length));
                    guestTotal += next->people[0];
                    for (size_t i = 0; i < 3; ++i)
                        ageTotals[i] += next->people[i + 1];
                }
            });
    }
    // Lines still in the buffer are not written when cancelled.
    if (cancelled) {
        file.cancel();
        return {ExportResult::Cancelled, {}, 0};
    }
    // Writes the rest of the buffered lines before the totals.
    file.writeUtf8(lines);

    // The total lines follow all rows, in the order of the Extra enum.
    if (choices.extras[GuestTotal])
        file.write(QStringLiteral("Total ") + coverName + QStringLiteral("s: ") +
                   QString::number(guestTotal) + lineEnd);
    if (choices.extras[AgeTotals])
        file.write(QStringLiteral("Total Adults: ") + QString::number(ageTotals[0]) +
                   QStringLiteral(" Total Children: ") + QString::number(ageTotals[1]) +
                   QStringLiteral(" Total Infants: ") + QString::number(ageTotals[2]) + lineEnd);

    if (!file.commit())
        return {ExportResult::Failed, file.errorString(), file.errorNumber()};
    return {};
}

} // namespace mesalto::CustomExport
