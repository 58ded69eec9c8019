#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace mesalto::TableBlockDates {

// The SQL condition "the block applies on this date", for the TableBlock row aliased
// alias, with its values. A block applies when it applies on all dates, or when its range
// holds the whole day: from at or before the day's start and to at or after 11:59 PM. A
// to-date is stored as the start of its day, so a block ends the day before its to-date.
QString condition(const QString& alias);
QVariantList values(const QDate& date);

} // namespace mesalto::TableBlockDates
