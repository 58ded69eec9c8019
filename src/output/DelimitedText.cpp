#include "output/DelimitedText.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QLocale>
#include <cstring>

namespace mesalto {

namespace DelimitedText {

QString separator() {
    return DateFormats::listSeparator();
}

void appendQuoted(QString& line, QStringView value) {
    line += u'"';
    if (!value.contains(u'"')) {
        line += value;
    } else {
        for (const QChar c : value) {
            if (c == u'"')
                line += u'"';
            line += c;
        }
    }
    line += u'"';
}

void appendQuoted(QByteArray& line, QByteArrayView value) {
    append(line, '"');
    const char* quote = static_cast<const char*>(std::memchr(value.data(), '"', size_t(value.size())));
    if (!quote) {
        append(line, value);
    } else {
        for (const char c : value) {
            if (c == '"')
                append(line, '"');
            append(line, c);
        }
    }
    append(line, '"');
}

QString q(const QString& value) {
    QString quoted;
    quoted.reserve(value.size() + 2);
    appendQuoted(quoted, value);
    return quoted;
}

QString field(const QString& value, const QString& separator) {
    const bool needsQuotes = value.contains(separator) || value.contains(u'"') ||
                             value.contains(u'\n') || value.contains(u'\r');
    return needsQuotes ? q(value) : value;
}

QString oneLine(QString value) {
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(u'\n', u' ');
    value.replace(u'\r', u' ');
    return value;
}

namespace {

// The number made of the digits at the given places of a stored value ("2024-03-07" gives
// 20240307 for the places of y, m and d); -1 when one is not a digit.
int digitsAt(QStringView text, std::initializer_list<int> places) {
    int number = 0;
    for (int place : places) {
        if (place >= text.size() || !text[place].isDigit())
            return -1;
        number = number * 10 + text[place].digitValue();
    }
    return number;
}

int dayKey(QStringView day) {
    return day.size() == 10 ? digitsAt(day, {0, 1, 2, 3, 5, 6, 8, 9}) : -1;
}

int timeKey(QStringView time) {
    if (time.size() == 8)
        return digitsAt(time, {0, 1, 3, 4, 6, 7});
    if (time.size() == 5)
        return digitsAt(time, {0, 1, 3, 4}) * 100;
    return -1;
}

} // namespace

QString DateText::dateOf(QStringView day) {
    const int key = dayKey(day);
    if (key < 0)
        return day.toString(); // not a stored date: as it stands
    auto found = m_dates.constFind(key);
    if (found != m_dates.constEnd())
        return *found;
    const QDate date(key / 10000, key / 100 % 100, key % 100);
    return *m_dates.insert(key, date.isValid() ? DateFormats::shortDate(date) : day.toString());
}

QString DateText::timeOf(QStringView time, bool padded) {
    const int key = timeKey(time);
    if (key < 0)
        return time.toString();
    QHash<int, QString>& cache = padded ? m_paddedTimes : m_times;
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const QTime parsed(key / 10000, key / 100 % 100, key % 100);
    QString text = time.toString();
    if (parsed.isValid())
        text = padded ? DateFormats::hourMinute12Padded(parsed) : DateFormats::shortTime(parsed);
    return *cache.insert(key, text);
}

QString DateText::dateTime(const QVariant& stored) {
    if (stored.isNull())
        return {};
    const QString text = stored.toString();
    // Stored as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss".
    if (text.size() <= 10)
        return dateOf(text);
    return dateOf(QStringView(text).left(10)) + u' ' + timeOf(QStringView(text).mid(11), false);
}

QString DateText::dateAndPaddedTime(const QVariant& stored) {
    if (stored.isNull())
        return {};
    const QString text = stored.toString();
    const QString time = text.size() > 10 ? timeOf(QStringView(text).mid(11), true)
                                           : timeOf(u"00:00:00", true);
    return dateOf(QStringView(text).left(10)) + u' ' + time;
}

void DateText::appendDateTime(QByteArray& line, QByteArrayView stored) {
    // Stored as "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss": the keys are read from the bytes.
    const auto digits = [&](std::initializer_list<int> places) {
        int number = 0;
        for (int place : places) {
            if (place >= stored.size() || stored[place] < '0' || stored[place] > '9')
                return -1;
            number = number * 10 + (stored[place] - '0');
        }
        return number;
    };
    const int day = stored.size() >= 10 ? digits({0, 1, 2, 3, 5, 6, 8, 9}) : -1;
    const int time = stored.size() == 19 ? digits({11, 12, 14, 15, 17, 18}) : -1;
    if (day < 0 || (stored.size() != 10 && time < 0)) {
        line += dateTime(QString::fromUtf8(stored)).toUtf8();
        return;
    }
    if (day != m_lastDay) {
        auto date = m_dateBytes.constFind(day);
        if (date == m_dateBytes.constEnd()) {
            const QString text = QString::fromLatin1(stored.data(), 10);
            date = m_dateBytes.insert(day, dateOf(text).toUtf8());
        }
        m_lastDay = day;
        m_lastDayBytes = *date;
    }
    append(line, m_lastDayBytes);
    if (time < 0)
        return;
    auto found = m_timeBytes.constFind(time);
    if (found == m_timeBytes.constEnd()) {
        const QString text = QString::fromLatin1(stored.data() + 11, 8);
        found = m_timeBytes.insert(time, timeOf(text, false).toUtf8());
    }
    append(line, ' ');
    append(line, *found);
}

} // namespace DelimitedText

MappedReading::MappedReading(Database& db)
    : m_db(db) {
    // A server's book is read over its connection; there is no file to map.
    if (!m_db.isServer())
        m_db.exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
}

MappedReading::~MappedReading() {
    if (m_db.isServer())
        return;
    try {
        m_db.exec(QStringLiteral("PRAGMA mmap_size = 0"));
    } catch (const DbError&) {
        // The mapping goes with the connection at the latest.
    }
}

namespace {
constexpr qsizetype WriteChunk = 1 << 18; // characters gathered before they go to the file
}

ExportFile::ExportFile(const QString& fileName, Mark mark)
    : m_file(fileName)
    , m_mark(mark) {}

bool ExportFile::open() {
    m_failed = !m_file.open(QIODevice::WriteOnly);
    if (!m_failed && m_mark == Mark::ByteOrderMark)
        m_buffer = QByteArrayLiteral("\xEF\xBB\xBF");
    return !m_failed;
}

void ExportFile::write(const QString& text) {
    if (m_failed)
        return;
    m_pending += text;
    if (m_pending.size() >= WriteChunk)
        writeBuffer();
}

void ExportFile::writeUtf8(QByteArrayView utf8) {
    // Callers hand over large pieces: they go to the file as they are, after anything
    // gathered before them (the piece is not kept, so the caller may reuse its buffer).
    if (m_failed || !writeBuffer())
        return;
    m_failed = m_file.write(utf8.data(), utf8.size()) != utf8.size();
}

bool ExportFile::writeBuffer() {
    if (!m_pending.isEmpty()) {
        m_buffer += m_pending.toUtf8();
        m_pending.resize(0); // keeps its room for the next piece
    }
    if (!m_failed && !m_buffer.isEmpty())
        m_failed = m_file.write(m_buffer) != m_buffer.size();
    m_buffer.clear();
    return !m_failed;
}

bool ExportFile::commit() {
    // On Qt 6.4 a disk that fills during the last flush would otherwise let commit() report
    // success over a truncated file.
    const bool written = writeBuffer() && m_file.flush() && m_file.commit();
    if (!written) {
        m_failed = true;
        m_file.cancelWriting();
    }
    return written;
}

void ExportFile::cancel() {
    m_pending.clear();
    m_buffer.clear();
    m_file.cancelWriting();
    m_failed = true;
}

} // namespace mesalto
