#include "output/FixedExports.h"

#include "data/Database.h"
#include "output/RowStream.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/ServicePeriods.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace mesalto::FixedExports {

namespace {

constexpr qint64 CancelledStatus = 5;
constexpr int ProgressEvery = 2000;

// Builds each line in place (no string per value) and reports progress now and then.
class LineWriter {
public:
    LineWriter(ExportFile& file, const DelimitedText::Progress& progress, qint64 total)
        : m_file(file)
        , m_progress(progress)
        , m_total(total)
        , m_separator(DelimitedText::separator()) {}

    const QString& separator() const { return m_separator; }

    void header(const QStringList& names) {
        m_file.write(names.join(m_separator) + QLatin1String(DelimitedText::LineEnd));
    }
    // One value through q, then the separator (or the line end after the last value).
    void value(const QString& text, bool last = false) {
        DelimitedText::appendQuoted(m_line, text);
        m_line += last ? m_lineEnd : m_separator;
    }
    void bare(const QString& text) { // the last value of the line, as it stands
        m_line += text;
        m_line += m_lineEnd;
    }
    // Hands the line to the file; false when the user cancelled.
    bool endLine() {
        m_file.write(m_line);
        m_line.resize(0);
        return rowDone();
    }

private:
    bool rowDone() {
        ++m_done;
        if (!m_progress || m_done % ProgressEvery != 0)
            return true;
        return m_progress(m_done, m_total);
    }

    ExportFile& m_file;
    const DelimitedText::Progress& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    QString m_separator;
    QString m_lineEnd = QString::fromLatin1(DelimitedText::LineEnd);
    QString m_line;
};

// The same for lines built from the engine's UTF-8 text, for the exports of the whole book.
class ByteLineWriter {
public:
    ByteLineWriter(ExportFile& file, const DelimitedText::Progress& progress, qint64 total)
        : m_file(file)
        , m_progress(progress)
        , m_total(total)
        , m_separator(DelimitedText::separator().toUtf8()) {}

    void header(const QStringList& names) {
        m_file.write(names.join(QString::fromUtf8(m_separator)) +
                     QLatin1String(DelimitedText::LineEnd));
    }
    void value(QByteArrayView text, bool last = false) {
        DelimitedText::appendQuoted(m_line, text);
        DelimitedText::append(m_line, last ? QByteArrayView(DelimitedText::LineEnd)
                                           : QByteArrayView(m_separator));
    }
    void value(const RowStream::Row& row, int column, bool last = false) {
        value(row.text(column, m_store), last);
    }
    void date(const RowStream::Row& row, int column, bool last = false) {
        DelimitedText::append(m_line, '"');
        if (!row.isNull(column))
            m_dates.appendDateTime(m_line, row.utf8(column));
        DelimitedText::append(m_line, '"');
        DelimitedText::append(m_line, last ? QByteArrayView(DelimitedText::LineEnd)
                                           : QByteArrayView(m_separator));
    }
    void raw(QByteArrayView text) { DelimitedText::append(m_line, text); }
    // Hands the finished lines to the file now and then; false when the user cancelled.
    bool endLine() {
        if (m_line.size() >= LineBatch) {
            m_file.writeUtf8(m_line);
            m_line.resize(0);
        }
        ++m_done;
        if (!m_progress || m_done % ProgressEvery != 0)
            return true;
        return m_progress(m_done, m_total);
    }
    void flush() {
        m_file.writeUtf8(m_line);
        m_line.resize(0);
    }

private:
    static constexpr qsizetype LineBatch = 1 << 16;
    ExportFile& m_file;
    const DelimitedText::Progress& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    QByteArray m_separator;
    QByteArray m_line;
    RowStream::Row::Store m_store;
    DelimitedText::DateText m_dates;
};

// The quoted end of every customer's lines, found by customer number. Numbers are most often
// dense (1 to the customer count): then they index a table of where each end lies in one
// block of text, one look in memory per line where a hash of separate texts would take
// several, each a miss of the processor's cache on a large book. Scattered numbers fall back
// to a hash.
class CustomerTails {
public:
    void add(qint64 id, QByteArrayView tail) {
        m_entries.push_back({id, m_text.size(), tail.size()});
        DelimitedText::append(m_text, tail);
    }
    // Once every customer is in.
    void index() {
        qint64 highest = -1;
        bool negative = false;
        for (const Entry& e : m_entries) {
            highest = std::max(highest, e.id);
            negative = negative || e.id < 0;
        }
        m_dense = !negative && highest <= 4 * qint64(m_entries.size()) + 65536;
        if (m_dense) {
            m_where.assign(size_t(highest + 1), Place{});
            for (const Entry& e : m_entries)
                m_where[size_t(e.id)] = {e.offset, e.length};
        } else {
            for (const Entry& e : m_entries)
                m_hash.insert(e.id, {e.offset, e.length});
        }
        m_entries.clear();
        m_entries.shrink_to_fit();
    }
    // The customer's line end, or nothing (a null view) when there is no such customer.
    QByteArrayView find(qint64 id) const {
        Place place;
        if (m_dense) {
            if (id < 0 || id >= qint64(m_where.size()))
                return {};
            place = m_where[size_t(id)];
        } else {
            const auto found = m_hash.constFind(id);
            if (found == m_hash.cend())
                return {};
            place = *found;
        }
        if (place.length <= 0)
            return {};
        return QByteArrayView(m_text.constData() + place.offset, place.length);
    }

private:
    struct Entry {
        qint64 id;
        qsizetype offset;
        qsizetype length;
    };
    struct Place {
        qsizetype offset = 0;
        qsizetype length = 0; // 0: no customer (a tail is never empty: it ends the line)
    };
    std::vector<Entry> m_entries;
    QByteArray m_text;
    bool m_dense = true;
    std::vector<Place> m_where;
    QHash<qint64, Place> m_hash;
};

ExportResult finish(ExportFile& file, bool cancelled) {
    ExportResult result;
    if (cancelled) {
        file.cancel();
        result.status = ExportResult::Cancelled;
    } else if (!file.commit()) {
        result.status = ExportResult::Failed;
        result.errorText = file.errorString();
        result.errorNumber = file.errorNumber();
    }
    return result;
}

ExportResult openFailure(const ExportFile& file) {
    return {ExportResult::Failed, file.errorString(), file.errorNumber()};
}

QString text(const QVariant& value) {
    return DateFormats::Nz(value);
}

} // namespace

ExportResult exportCustomers(Database& db, const QString& fileName,
                             const DelimitedText::Progress& progress) {
    ExportFile file(fileName, ExportFile::Mark::ByteOrderMark);
    if (!file.open())
        return openFailure(file);
    const MappedReading mapped(db);
    const qint64 total = db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toLongLong();
    LineWriter out(file, progress, total);
    out.header({"FirstName", "LastName", "Address1", "Address2", "City", "State", "PostCode",
                "Country", "Phone", "Email", "BusinessName", "Salutation", "Preferences",
                "ReferralID", "SubmittedDate"});

    ByteLineWriter bytes(file, progress, total);
    bool cancelled = false;
    RowStream::scan(db, QStringLiteral(
                "SELECT FirstName, LastName, Address1, Address2, City, State, PostCode, Country, "
                "Phone, Email, BusinessName, Salutation, Preferences, ReferralID, SubmittedDate "
                "FROM Customer ORDER BY ID"),
            {}, [&](const RowStream::Row& row) {
                if (cancelled)
                    return;
                for (int column = 0; column < 14; ++column)
                    bytes.value(row, column);
                bytes.date(row, 14, true);
                cancelled = !bytes.endLine();
            });
    bytes.flush();
    return finish(file, cancelled);
}

ExportResult exportReservations(Database& db, const QString& fileName,
                                const DelimitedText::Progress& progress) {
    ExportFile file(fileName, ExportFile::Mark::ByteOrderMark);
    if (!file.open())
        return openFailure(file);
    const MappedReading mapped(db);
    // For the progress: every reservation, read off the smallest index (a count of those with
    // a customer would cost a join of the whole book; the few without one end the count early).
    const qint64 total =
        db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong();
    LineWriter out(file, progress, total);
    out.header({"ReservationDate", "ReservationToDate", "BookedUserID", "CustomerID", "Notes",
                "NoGuests", "PaymentMethod", "CreditCardNo", "CreditCardExpiry", "CreditCardType",
                "ReservationStatusID", "Firstname", "Lastname", "Phone"});

    // Each customer's names and phone, read once as the quoted end of its lines and looked up
    // per reservation: on a server, joining half a million reservations to their customers in
    // date order costs more than the whole export otherwise does.
    const QByteArray separator = out.separator().toUtf8();
    CustomerTails contacts;
    QByteArray tail;
    RowStream::scan(db, QStringLiteral("SELECT ID, FirstName, LastName, Phone FROM Customer"), {},
            [&](const RowStream::Row& row) {
                tail.resize(0);
                DelimitedText::appendQuoted(tail, row.utf8(1));
                DelimitedText::append(tail, separator);
                DelimitedText::appendQuoted(tail, row.utf8(2));
                DelimitedText::append(tail, separator);
                DelimitedText::appendQuoted(tail, row.utf8(3));
                DelimitedText::append(tail, QByteArrayView(DelimitedText::LineEnd));
                contacts.add(row.integer(0), tail);
            });
    contacts.index();

    // Every status, cancelled ones included, oldest first; only reservations of a customer
    // in the file, as the count above. Read cell by cell as the engine's text: half a
    // million rows without a string per cell.
    ByteLineWriter bytes(file, progress, total);
    bool cancelled = false;
    RowStream::scan(db, QStringLiteral(
                "SELECT ReservationDate, ReservationToDate, BookedUserID, CustomerID, Notes, "
                "NoGuests, PaymentMethod, CreditCardNo, CreditCardExpiry, CreditCardType, "
                "ReservationStatusID FROM Reservation ORDER BY ReservationDate, ID"),
            {}, [&](const RowStream::Row& row) {
                if (cancelled || row.isNull(3))
                    return;
                const QByteArrayView contact = contacts.find(row.integer(3));
                if (contact.isNull())
                    return;
                // Where the line ends is far off in memory: fetched while the rest is built.
                __builtin_prefetch(contact.data());
                bytes.date(row, 0);
                bytes.date(row, 1);
                for (int column = 2; column < 11; ++column)
                    bytes.value(row, column);
                bytes.raw(contact);
                cancelled = !bytes.endLine();
            });
    bytes.flush();
    return finish(file, cancelled);
}

ExportResult exportDisplayed(Database& db, const DaySheetFilter& sheet, const QString& venueText,
                             const QString& fileName, const DelimitedText::Progress& progress) {
    const std::optional<ServicePeriods::Ends> ends = ServicePeriods::loadEnds(db);
    if (!ends)
        return {ExportResult::NothingToWrite, {}, 0};

    // The period's window on the day; both bounds belong to it.
    const QString day = DateFormats::MakeIntDate(sheet.date) + u' ';
    QString from = day + QStringLiteral("00:00:00");
    QString to = day + QStringLiteral("23:59:59");
    const QString breakfastEnd = day + DateFormats::MakeIntTime(ends->endBreakfast);
    const QString lunchEnd = day + DateFormats::MakeIntTime(ends->endLunch);
    using namespace ServicePeriods;
    if (sheet.timeOfDay == periodName(Breakfast)) {
        to = breakfastEnd;
    } else if (sheet.timeOfDay == periodName(Lunch)) {
        from = breakfastEnd;
        to = lunchEnd;
    } else if (sheet.timeOfDay == periodName(Dinner)) {
        from = lunchEnd;
    }

    QString where = QStringLiteral(" WHERE r.ReservationDate BETWEEN ? AND ? "
                                   "AND r.ReservationStatusID <> ?");
    QVariantList values{from, to, CancelledStatus};
    if (sheet.venueId != -1) {
        where += QStringLiteral(" AND r.VenueID = ?");
        values << sheet.venueId;
    }
    const QString joins = QStringLiteral(" FROM Reservation r "
                                         "JOIN Customer c ON r.CustomerID = c.ID "
                                         "JOIN Venue v ON r.VenueID = v.ID");
    const QString rowSource = joins + where;

    // The tables of every listed reservation, in one pass.
    QHash<qint64, QStringList> tables;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT rt.ReservationID, t.Name") + joins +
                                  QStringLiteral(" JOIN ReservationTable rt ON rt.ReservationID = "
                                                 "r.ID JOIN \"Table\" t ON rt.TableID = t.ID") +
                                  where + QStringLiteral(" ORDER BY rt.ReservationID, rt.ID"),
                              values);
        while (q.next())
            tables[q.value(0).toLongLong()] << q.value(1).toString();
    }
    const qint64 total =
        db.scalar(QStringLiteral("SELECT count(*)") + rowSource, values).toLongLong();

    ExportFile file(fileName, ExportFile::Mark::ByteOrderMark);
    if (!file.open())
        return openFailure(file);
    LineWriter out(file, progress, total);
    file.write(QStringLiteral("Displayed Reservations ") + DateFormats::dayMonthYear(sheet.date) +
               u' ' + venueText + QLatin1String(DelimitedText::LineEnd));
    out.header({"ReservationDate", "ReservationToDate", "NoGuests", "Firstname", "Lastname",
                "Phone", "Notes", "Tables"});

    QSqlQuery rows =
        db.exec(QStringLiteral("SELECT r.ID, r.ReservationDate, r.ReservationToDate, "
                               "r.NoGuests, c.FirstName, c.LastName, c.Phone, r.Notes") +
                    rowSource + QStringLiteral(" ORDER BY r.ReservationDate, r.ID"),
                values);
    DelimitedText::DateText dates;
    while (rows.next()) {
        out.value(dates.dateAndPaddedTime(rows.value(1)));
        out.value(dates.dateAndPaddedTime(rows.value(2)));
        for (int column = 3; column < 8; ++column)
            out.value(text(rows.value(column)));
        // Left bare as the header names it; quoted only when a table name needs it.
        out.bare(DelimitedText::field(QStringLiteral("Tables: ") +
                                          tables.value(rows.value(0).toLongLong()).join(u' '),
                                      out.separator()));
        if (!out.endLine())
            return finish(file, true);
    }
    return finish(file, false);
}

bool reservationsHoldCardNumbers(Database& db) {
    return db.scalar(QStringLiteral("SELECT 1 FROM Reservation WHERE CreditCardNo <> '' LIMIT 1"))
        .isValid();
}

QString displayedFailureText(const QString& fileName, int number, const QString& description) {
    return QStringLiteral("An error occured writing to file ") + fileName +
           QStringLiteral(". Err = ") + QString::number(number) + QStringLiteral(". Err Desc = ") +
           description;
}

} // namespace mesalto::FixedExports
