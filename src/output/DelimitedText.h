#pragma once

#include <QByteArray>
#include <QHash>
#include <QSaveFile>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <functional>

namespace mesalto {

class Database;

// The delimited-text files a spreadsheet opens: the fixed exports, the custom export and the
// mailing list are all written through here.
namespace DelimitedText {

// Every line ends with a carriage return and a line feed, the last one included.
inline constexpr const char* LineEnd = "\r\n";

// The list separator of the user's locale, read afresh for every export.
QString separator();

// A value inside double quotes, a quote within it doubled, so that a spreadsheet reads the
// value as one cell whatever it holds. A null value gives "".
QString q(const QString& value);

// Appends q(value) to line, without a string of its own on the way.
void appendQuoted(QString& line, QStringView value);

// The same for UTF-8 text appended to a line of bytes: the exports that stream the whole book
// build their lines from the engine's own text without a string per value.
void appendQuoted(QByteArray& line, QByteArrayView value);

// Bytes added at the end of a line that grows in large steps: a copy, without the general
// insertion QByteArray's += goes through (millions of cells in a large export).
Q_ALWAYS_INLINE void append(QByteArray& line, QByteArrayView bytes) {
    auto& d = line.data_ptr();
    // Room for the bytes and the closing zero every QByteArray keeps.
    if (d.needsDetach() || d.freeSpaceAtEnd() <= bytes.size())
        line.reserve(std::max<qsizetype>(2 * (line.size() + bytes.size() + 1), 4096));
    if (!bytes.isEmpty())
        std::memcpy(d.data() + d.size, bytes.data(), size_t(bytes.size()));
    d.size += bytes.size();
    d.data()[d.size] = '\0';
}
inline void append(QByteArray& line, char c) {
    append(line, QByteArrayView(&c, 1));
}

// A value left bare unless it holds the separator, a quote or a line break; then it is quoted
// as q does.
QString field(const QString& value, const QString& separator);

// A value on one line: each line break becomes one blank.
QString oneLine(QString value);

// Called now and then while rows are written: rows done so far and rows in all (0 when not
// known). Returning false cancels the export.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Stored dates and date-times in the locale's short forms: the short date, followed by the
// short time when the stored value has a time. Values repeat (days, quarter hours), so each
// text is worked out once per export.
class DateText {
public:
    QString dateTime(const QVariant& stored);
    // The short date and the time as "hh:mm AMPM" (the displayed-reservations export).
    QString dateAndPaddedTime(const QVariant& stored);
    // dateTime() of a stored text given as UTF-8, appended to a line of bytes.
    void appendDateTime(QByteArray& line, QByteArrayView stored);

private:
    QString dateOf(QStringView day);
    QString timeOf(QStringView time, bool padded);
    // Keyed by the stored digits as numbers (yyyymmdd, hhmmss): no string per lookup.
    QHash<int, QString> m_dates;
    QHash<int, QString> m_times;
    QHash<int, QString> m_paddedTimes;
    QHash<int, QByteArray> m_dateBytes;
    QHash<int, QByteArray> m_timeBytes;
    // Rows in date order repeat a day many times over: the last one is kept at hand.
    int m_lastDay = -1;
    QByteArray m_lastDayBytes;
};

} // namespace DelimitedText

// A file written through a QSaveFile: nothing replaces an older file of that name until the
// whole text has been written and flushed, so a failed or cancelled export leaves it whole.
// Text is UTF-8; with a byte order mark when asked, so spreadsheets read accents right.
class ExportFile {
public:
    enum class Mark { None, ByteOrderMark };
    explicit ExportFile(const QString& fileName, Mark mark = Mark::None);
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    bool open();
    // Text is gathered and handed to the file in large pieces.
    void write(const QString& text);
    // The same for text already in UTF-8.
    void writeUtf8(QByteArrayView utf8);
    // Writes what is left, flushes and replaces the older file. False on any failure.
    bool commit();
    // Drops everything written; the older file stays as it was.
    void cancel();

    QString fileName() const { return m_file.fileName(); }
    // Why the last step failed, and its number (a QFileDevice::FileError).
    QString errorString() const { return m_file.errorString(); }
    int errorNumber() const { return int(m_file.error()); }

private:
    bool writeBuffer();
    QSaveFile m_file;
    QString m_pending;
    QByteArray m_buffer;
    Mark m_mark;
    bool m_failed = false;
};

// Reads the book through a memory mapping while an export runs: a large export visits most of
// the file, and mapped pages cost no copy each. The connection is put back as it was after.
class MappedReading {
public:
    explicit MappedReading(Database& db);
    ~MappedReading();
    MappedReading(const MappedReading&) = delete;
    MappedReading& operator=(const MappedReading&) = delete;

private:
    Database& m_db;
};

// How an export ended.
struct ExportResult {
    enum Status { Written, Cancelled, Failed, NothingToWrite };
    Status status = Written;
    QString errorText; // a write failure
    int errorNumber = 0;
    bool ok() const { return status == Written; }
};

} // namespace mesalto
