#include "output/CustomExport.h"

#include "data/Database.h"
#include "data/StoredSettings.h"
#include "timekeeping/DateFormats.h"

#include <QLocale>
#include <QSqlQuery>
#include <map>
#include <vector>

namespace mesalto::CustomExport {

namespace {

constexpr qint64 CancelledStatus = 5;
constexpr int ProgressEvery = 2000;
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

QString rowSource(const Choices& choices, QVariantList& values) {
    QString sql =
        QStringLiteral(" FROM Customer LEFT JOIN Reservation ON Customer.ID = Reservation.CustomerID");
    QString joiner = QStringLiteral(" WHERE ");
    if (choices.skipCancelled) {
        sql += joiner + QStringLiteral("Reservation.ReservationStatusID <> ?");
        values << CancelledStatus;
        joiner = QStringLiteral(" AND ");
    }
    if (!choices.allDates) {
        sql += joiner + QStringLiteral("Reservation.ReservationDate >= ? AND "
                                       "Reservation.ReservationDate <= ?");
        values << QVariant(DateFormats::MakeIntDate(choices.fromDate) + QStringLiteral(" 00:00:00"))
               << QVariant(DateFormats::MakeIntDate(choices.toDate) + QStringLiteral(" 23:59:59"));
    }
    return sql;
}

// The column expression of a field in the SELECT list.
QString expression(const SqlDialect& sql, const Field& field) {
    switch (field.kind) {
    case Kind::TableNames:
        return QStringLiteral("(SELECT ") +
               sql.joinedTexts(QStringLiteral("t.Name"), QStringLiteral(" "),
                               QStringLiteral("rt.ID")) +
               QStringLiteral(" FROM ReservationTable rt JOIN \"Table\" t ON rt.TableID = t.ID "
                              "WHERE rt.ReservationID = Reservation.ID)");
    case Kind::Plain:
    case Kind::OneLine:
    case Kind::Lookup: // the id; its name is looked up in the list read once
        break;
    }
    return field.fieldName();
}

// An amount as a plain number in the locale's decimal form, cents always shown.
QString priceText(qint64 tenThousandths) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const int places = tenThousandths % 100 == 0 ? 2 : 4;
    return locale.toString(double(tenThousandths) / 10000.0, 'f', places);
}

// A separator, a quote or a line break in the value.
bool needsCare(QStringView text, QChar separator) {
    for (const QChar c : text) {
        if (c == separator || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

} // namespace

QString Field::fieldName() const {
    return QLatin1String(table) + u'.' + QLatin1String(column);
}

QString Field::alias() const {
    return QLatin1String(table) + QLatin1String(column);
}

const std::array<Field, FieldCount>& catalogue() {
    return Catalogue;
}

QStringList extraNames(const QString& coverName) {
    return {QStringLiteral("Total Customer Visits"),
            QStringLiteral("Total ") + coverName + u's',
            QStringLiteral("Total Adults/Children/Infants")};
}

QString writeFailureText(const QString& fileName) {
    return QStringLiteral("Unable to write to file ") + fileName +
           QStringLiteral(". Select a different file and try again.");
}

QStringList orderByNames() {
    QStringList names;
    for (int i = 0; i < TableNames; ++i)
        names << QString::fromLatin1(Catalogue[size_t(i)].friendlyName);
    return names;
}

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

bool nothingSelected(const Choices& choices) {
    return std::none_of(choices.fields.begin(), choices.fields.end(), [](bool f) { return f; });
}

QString dateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString storedDateText(const QDate& date) {
    return QLocale().toString(date, dateFormat());
}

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
    settings.setExportOrderBy(choices.orderBy >= 0 ? orderByNames().at(choices.orderBy)
                                                   : QString::fromLatin1(DontCare));
    for (int i = 0; i < ExtraCount; ++i)
        settings.setExportExtraChecked(i, choices.extras[size_t(i)]);
    settings.setExportAllDates(choices.allDates ? 1 : 0);
    settings.setExportFromDate(storedDateText(choices.fromDate));
    settings.setExportToDate(storedDateText(choices.toDate));
}

Statement selectStatement(const SqlDialect& sql, const Choices& choices) {
    QStringList columns;
    for (int i = 0; i < FieldCount; ++i) {
        const Field& f = Catalogue[size_t(i)];
        if (choices.fields[size_t(i)])
            columns << expression(sql, f) + QStringLiteral(" AS ") + f.alias();
    }
    Statement statement;
    statement.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                    rowSource(choices, statement.values);
    if (choices.orderBy >= 0 && choices.orderBy < TableNames)
        statement.sql += QStringLiteral(" ORDER BY ") +
                         sql.ascending(Catalogue[size_t(choices.orderBy)].fieldName());
    return statement;
}

ExportResult write(Database& db, const Choices& chosen, const QString& coverName,
                   const QString& fileName, const DelimitedText::Progress& progress) {
    Choices choices = chosen;
    tickRequiredFields(choices);
    if (nothingSelected(choices))
        return {ExportResult::NothingToWrite, {}, 0};

    const QString separator = DelimitedText::separator();
    const QChar separatorChar = separator.at(0);
    const QString gap = separator + u' ';
    const QString lineEnd = QLatin1String(DelimitedText::LineEnd);

    QStringList header;
    QList<int> ticked;
    for (int i = 0; i < FieldCount; ++i) {
        if (!choices.fields[size_t(i)])
            continue;
        ticked << i;
        header << (i == TableNames ? QStringLiteral("Tables")
                                   : QString::fromLatin1(Catalogue[size_t(i)].friendlyName));
    }
    const bool visits = choices.extras[CustomerVisits];
    if (visits)
        header << QStringLiteral("Customer Visits");

    const MappedReading mapped(db);
    // Each lookup list once, and every customer's visits in one pass.
    std::map<QString, QHash<qint64, QString>> names;
    std::vector<const QHash<qint64, QString>*> namesOfColumn(size_t(ticked.size()), nullptr);
    for (qsizetype column = 0; column < ticked.size(); ++column) {
        const Field& f = Catalogue[size_t(ticked[column])];
        if (f.kind != Kind::Lookup)
            continue;
        const QString table = QLatin1String(f.lookupTable);
        const bool read = names.count(table) > 0;
        QHash<qint64, QString>& list = names[table];
        if (!read) {
            QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Name FROM ") + table);
            while (q.next())
                list.insert(q.value(0).toLongLong(), q.value(1).toString());
        }
        namesOfColumn[size_t(column)] = &list;
    }
    QHash<qint64, qint64> visitCounts;
    if (visits) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT CustomerID, count(*) FROM Reservation "
                                             "WHERE ReservationStatusID <> ? GROUP BY CustomerID"),
                              {CancelledStatus});
        while (q.next())
            visitCounts.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    }

    QVariantList sourceValues;
    const QString source = rowSource(choices, sourceValues);
    const qint64 total =
        db.scalar(QStringLiteral("SELECT count(*)") + source, sourceValues).toLongLong();

    ExportFile file(fileName, ExportFile::Mark::ByteOrderMark);
    if (!file.open())
        return {ExportResult::Failed, file.errorString(), file.errorNumber()};
    file.write(header.join(gap) + lineEnd);

    const Statement statement = selectStatement(db.dialect(), choices);
    DelimitedText::DateText dates;
    QString line;
    qint64 done = 0;
    bool cancelled = false;
    // Every cell read as text or a number straight from the row: millions of cells without a
    // value object each.
    db.scan(statement.sql, statement.values, [&](const Database::ScanRow& row) {
        if (cancelled)
            return;
        line.resize(0); // keeps its capacity: no allocation per row
        for (int column = 0; column < ticked.size(); ++column) {
            const Field& f = Catalogue[size_t(ticked[column])];
            QString text;
            if (row.isNull(column))
                text = QString();
            else if (f.kind == Kind::Lookup)
                text = namesOfColumn[size_t(column)]->value(row.integer(column));
            else if (f.isDate)
                text = dates.dateTime(row.text(column));
            else if (ticked[column] == PriceField)
                text = priceText(row.integer(column));
            else
                text = row.text(column);
            // Most values hold nothing that needs care: one look at each character.
            if (needsCare(text, separatorChar)) {
                if (f.kind == Kind::OneLine)
                    text = DelimitedText::oneLine(text);
                text = DelimitedText::field(text, separator);
            }
            // A quoted value follows its separator directly: a blank before the quote would
            // keep a spreadsheet from seeing it.
            if (column > 0)
                line += text.startsWith(u'"') ? separator : gap;
            line += text;
        }
        if (visits) // the customer number is the first column whenever an extra is ticked
            line += gap + QString::number(visitCounts.value(row.integer(0)));
        line += lineEnd;
        file.write(line);
        if (progress && ++done % ProgressEvery == 0 && !progress(done, total))
            cancelled = true;
    });
    if (cancelled) {
        file.cancel();
        return {ExportResult::Cancelled, {}, 0};
    }

    if (choices.extras[GuestTotal]) {
        const QVariant guests =
            db.scalar(QStringLiteral("SELECT SUM(NoGuests)") + source, sourceValues);
        file.write(QStringLiteral("Total ") + coverName + QStringLiteral("s: ") +
                   QString::number(guests.toLongLong()) + lineEnd);
    }
    if (choices.extras[AgeTotals]) {
        QSqlQuery sums = db.exec(
            QStringLiteral("SELECT SUM(NoAdults), SUM(NoChildren), SUM(NoInfants)") + source,
            sourceValues);
        sums.next();
        file.write(QStringLiteral("Total Adults: ") + QString::number(sums.value(0).toLongLong()) +
                   QStringLiteral(" Total Children: ") +
                   QString::number(sums.value(1).toLongLong()) +
                   QStringLiteral(" Total Infants: ") +
                   QString::number(sums.value(2).toLongLong()) + lineEnd);
    }

    if (!file.commit())
        return {ExportResult::Failed, file.errorString(), file.errorNumber()};
    return {};
}

} // namespace mesalto::CustomExport
