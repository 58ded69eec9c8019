#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace mesalto {

// The one place where dates and times become database values and screen texts.
// Stored forms: date-time "yyyy-MM-dd HH:mm:ss", date "yyyy-MM-dd", time "HH:mm:ss".
namespace DateFormats {

// Values to bind into SQL. Empty text for an invalid value.
QString MakeIntDate(const QDate& date);
QString MakeIntDateTime(const QDateTime& dateTime);
QString MakeIntTime(const QTime& time);

// Reading stored values back (null or malformed gives an invalid value); date-times are
// wall-clock readings (WallClock).
QDateTime ParseDateTime(const QVariant& value);
QDate ParseDate(const QVariant& value);
QTime ParseTime(const QVariant& value);

// Screen texts in the locale's names and markers.
QString dayMonthYear(const QDate& date);          // "dd-mmm-yyyy"   07-Mar-2024
QString dayMonthYearTime(const QDateTime& value); // "d-mmm-yyyy h:mm AMPM" 7-Mar-2024 7:05 PM
QString monthYear(const QDate& date);             // "mmm-yyyy"      Mar-2024
QString hourMinute12(const QTime& time);          // "h:mm AMPM"     7:05 PM
QString hourMinute12Padded(const QTime& time);    // "hh:mm AMPM"    07:05 PM
QString shortTime(const QTime& time);             // the locale's short time
QString longTime(const QTime& time);
QString longTimeFormat(); // the locale's long time format, without a time zone              // the
                          // locale's long time
QString shortDate(const QDate& date);    // the locale's short date
QString yearMonthDay(const QDate& date); // "yyyy-mm-dd"    2024-03-07

// Month and day helpers.
int DaysInMonth(const QDate& date);
QString GetMonthName(int month);               // "Jan".."Dec", empty otherwise
int GetDayOfWeekIndex(const QString& dayName); // 1 "Monday" .. 7 "Sunday", else 0
QString GetDayOfWeek(const QDate& date);       // full weekday name
QString Nz(const QVariant& value);             // empty text for null

// The locale's time format without seconds ("HH:mm:ss" -> "HH:mm", "h:mm:ss AP" -> "h:mm AP").
QString timeFormatWithoutSeconds(const QString& localeTimeFormat);
// The locale's list separator, used by the delimited exports.
QString listSeparator();

} // namespace DateFormats
} // namespace mesalto
