#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace mesalto {

// Reading a delimited text file that a spreadsheet or another program saved: the separator
// (comma, semicolon or tab) is found from the file, the text is UTF-8 with or without a byte
// order mark or, when it is not valid UTF-8, the Western legacy code page (Windows-1252), and
// cells follow the usual quoting: a quoted cell may hold the separator, doubled quotes and line
// breaks.
namespace DelimitedReader {

enum class Encoding { Utf8, Utf8WithMark, Legacy };

struct Sheet {
    QChar separator = u',';
    Encoding encoding = Encoding::Utf8;
    QStringList header;       // the first line's cells
    QList<QStringList> rows;  // every later line with a value, as cells
    QList<int> rowNumbers;    // each row's number as a spreadsheet shows it (the header is 1)
    int columnCount() const { return int(header.size()); }
    // The cell of a row, empty where the row is short.
    QString cell(int row, int column) const;
};

// The text of the file's bytes, and which encoding was found.
QString decode(const QByteArray& bytes, Encoding* found = nullptr);

// The separator that splits the first lines into the same number of cells most often; the
// comma when nothing splits them.
QChar findSeparator(QStringView text);

// Every line of text as cells. Cells not in quotes lose the blanks around them (the custom
// export puts one after each separator); quoted cells are kept exactly. Lines without any
// value are left out; rowNumbers (when given) receives each kept line's number from 1.
QList<QStringList> parse(QStringView text, QChar separator, QList<int>* rowNumbers = nullptr);

// The whole file as a sheet; false with a reason when it cannot be read or holds no line.
bool read(const QString& fileName, Sheet& sheet, QString* error);
Sheet fromBytes(const QByteArray& bytes);

// "UTF-8", "UTF-8 with byte order mark", "Windows-1252".
QString encodingName(Encoding encoding);
// "Comma", "Semicolon", "Tab".
QString separatorName(QChar separator);

// One line of cells written back in the same form (quoted where needed), without a line end.
QString joinLine(const QStringList& cells, QChar separator);

} // namespace DelimitedReader
} // namespace mesalto
