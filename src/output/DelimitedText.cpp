#include "output/DelimitedText.h"

#include "timekeeping/DateFormats.h"

#include <QLocale>

namespace mesalto {

namespace DelimitedText {

QString separator() {
    return DateFormats::listSeparator();
}

QString q(const QString& value) {
    QString quoted;
    quoted.reserve(value.size() + 2);
    quoted += u'"';
    for (const QChar c : value) {
        if (c == u'"')
            quoted += u'"';
        quoted += c;
    }
    quoted += u'"';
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

QString DateText::dateOf(QStringView day) {
    const QString key = day.toString();
    auto found = m_dates.constFind(key);
    if (found != m_dates.constEnd())
        return *found;
    const QDate date = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
    const QString text = date.isValid() ? DateFormats::shortDate(date) : key;
    m_dates.insert(key, text);
    return text;
}

QString DateText::timeOf(QStringView time, bool padded) {
    QHash<QString, QString>& cache = padded ? m_paddedTimes : m_times;
    const QString key = time.toString();
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QTime parsed = QTime::fromString(key, QStringLiteral("HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QTime::fromString(key, QStringLiteral("HH:mm"));
    QString text = key;
    if (parsed.isValid())
        text = padded ? DateFormats::hourMinute12Padded(parsed) : DateFormats::shortTime(parsed);
    cache.insert(key, text);
    return text;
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

} // namespace DelimitedText

namespace {
constexpr qsizetype WriteChunk = 1 << 20;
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
    m_buffer += text.toUtf8();
    if (m_buffer.size() >= WriteChunk)
        writeBuffer();
}

bool ExportFile::writeBuffer() {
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
    m_buffer.clear();
    m_file.cancelWriting();
    m_failed = true;
}

} // namespace mesalto
