/*
 * Turns dates and times into the stored text forms and reads them back. An invalid value gives
 * empty text, and a null or malformed text gives an invalid value. Date-times read back pass
 * through WallClock::at. The screen texts use the current QLocale's names and markers.
 */
#include "timekeeping/DateFormats.h"

#include "timekeeping/WallClock.h"

#include <QLocale>

namespace mesalto::DateFormats {

namespace {
const QString StoredDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString StoredDate = QStringLiteral("yyyy-MM-dd");
const QString StoredTime = QStringLiteral("HH:mm:ss");
} // namespace

QString MakeIntDate(const QDate& date) {
    return date.isValid() ? date.toString(StoredDate) : QString();
}

QString MakeIntDateTime(const QDateTime& dateTime) {
    return dateTime.isValid() ? dateTime.toString(StoredDateTime) : QString();
}

QString MakeIntTime(const QTime& time) {
    return time.isValid() ? time.toString(StoredTime) : QString();
}

QDateTime ParseDateTime(const QVariant& value) {
    if (value.isNull())
        return {};
    // Read as a wall-clock reading: a stored 01:30 on the night the clocks go forward
    // stays 01:30.
    const QString text = value.toString();
    // The date is the first ten characters and the time starts after the space. "2024-03-07
    // 19:05:00" splits into "2024-03-07" and "19:05:00". A value with no readable time gets
    // midnight.
    const QDate date = QDate::fromString(text.left(10), StoredDate);
    const QTime time = ParseTime(text.mid(11));
    return WallClock::at(date, time.isValid() ? time : QTime(0, 0));
}

QDate ParseDate(const QVariant& value) {
    if (value.isNull())
        return {};
    return QDate::fromString(value.toString().left(10), StoredDate);
}

QTime ParseTime(const QVariant& value) {
    if (value.isNull())
        return {};
    const QString text = value.toString();
    // Tries "HH:mm:ss" first, then "HH:mm", so "19:05" reads as 19:05:00.
    QTime parsed = QTime::fromString(text, StoredTime);
    if (!parsed.isValid())
        parsed = QTime::fromString(text, QStringLiteral("HH:mm"));
    return parsed;
}

QString dayMonthYear(const QDate& date) {
    return QLocale().toString(date, QStringLiteral("dd-MMM-yyyy"));
}
QString dayMonthYearTime(const QDateTime& value) {
    return QLocale().toString(value, QStringLiteral("d-MMM-yyyy h:mm AP"));
}
QString monthYear(const QDate& date) {
    return QLocale().toString(date, QStringLiteral("MMM-yyyy"));
}
QString hourMinute12(const QTime& time) {
    return QLocale().toString(time, QStringLiteral("h:mm AP"));
}
QString hourMinute12Padded(const QTime& time) {
    return QLocale().toString(time, QStringLiteral("hh:mm AP"));
}
QString shortTime(const QTime& time) {
    return QLocale().toString(time, QLocale::ShortFormat);
}
// Each apostrophe toggles the quoted state, and only unquoted 't' is dropped, so a quoted literal
// keeps its letters. simplified() then closes the gap left behind: "h:mm:ss AP t" becomes "h:mm:ss
// AP".
QString longTimeFormat() {
    // A time of day has no zone: drop the locale's time-zone field.
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        kept += c;
    }
    return kept.simplified();
}
QString longTime(const QTime& time) {
    return QLocale().toString(time, longTimeFormat());
}
QString shortDate(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}
QString yearMonthDay(const QDate& date) {
    return date.toString(StoredDate);
}

// An invalid date gives 0 days.
int DaysInMonth(const QDate& date) {
    return date.isValid() ? date.daysInMonth() : 0;
}

// The names are fixed English abbreviations, whatever the locale.
QString GetMonthName(int month) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

// A case-sensitive match against English names, numbered like QDate::dayOfWeek: "Monday" gives 1,
// "monday" gives 0.
int GetDayOfWeekIndex(const QString& dayName) {
    static const char* const names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    for (int i = 0; i < 7; ++i) {
        if (dayName == QLatin1String(names[i]))
            return i + 1;
    }
    return 0;
}

QString GetDayOfWeek(const QDate& date) {
    return QLocale().dayName(date.dayOfWeek(), QLocale::LongFormat);
}

QString Nz(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// ":ss" is removed first so its separator goes with it, then ".ss", then a bare "ss": "HH:mm:ss"
// becomes "HH:mm" and "h.mm.ss" becomes "h.mm".
QString timeFormatWithoutSeconds(const QString& localeTimeFormat) {
    QString format = localeTimeFormat;
    format.remove(QLatin1String(":ss"));
    format = format.trimmed();
    format.remove(QLatin1String(".ss"));
    format = format.trimmed();
    format.remove(QLatin1String("ss"));
    return format.trimmed();
}

// A German-style locale, with "," as its decimal point, gets ";".
QString listSeparator() {
    // Locales that write decimals with a comma separate list items with a semicolon.
    return QLocale().decimalPoint() == QLatin1String(",") ? QStringLiteral(";")
                                                          : QStringLiteral(",");
}

} // namespace mesalto::DateFormats
