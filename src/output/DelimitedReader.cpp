/*
 * Reads a delimited text file into a Sheet: the bytes are decoded as UTF-8, noting a byte order
 * mark, or as Windows-1252 when they are not valid UTF-8. The separator is chosen among comma,
 * semicolon and tab by how steadily the first lines split, then every line is split into cells,
 * honouring quotes, and lines of blank cells are dropped. The first kept line becomes the header
 * and each row keeps its line number in the file. joinLine does the reverse for one line.
 */
#include "output/DelimitedReader.h"

#include <QFile>
#include <QStringDecoder>

#include <array>

namespace mesalto::DelimitedReader {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes one character, so the text has as many characters as there are bytes; bytes
// 0x80 to 0x9F are looked up in the table at byte - 0x80, every other byte keeps its value.
QString fromWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(Windows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

bool onlyBlanks(const QStringList& cells) {
    for (const QString& cell : cells) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

// Reads one line of cells from text at pos; pos moves past its line end.
QStringList nextLine(QStringView text, qsizetype& pos, QChar separator) {
    // Unquoted cells are trimmed, quoted ones kept exactly; inside quotes "" is a quote and
    // separators and line breaks belong to the cell. The text a, "b,""c"" " ,d gives "a", then
    // b,"c" with its trailing blank, then "d".
    QStringList cells;
    QString cell;
    bool quoted = false;    // the cell began with a quote
    bool inQuotes = false;  // between its quotes
    const auto endCell = [&] {
        cells << (quoted ? cell : cell.trimmed());
        cell.clear();
        quoted = false;
    };
    const qsizetype size = text.size();
    while (pos < size) {
        const QChar c = text[pos++];
        if (inQuotes) {
            if (c == u'"') {
                if (pos < size && text[pos] == u'"') {
                    cell += u'"';
                    ++pos;
                } else {
                    inQuotes = false;
                }
            } else {
                cell += c;
            }
        } else if (c == separator) {
            endCell();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && pos < size && text[pos] == u'\n')
                ++pos;
            endCell();
            return cells;
        } else if (c == u'"' && !quoted && cell.trimmed().isEmpty()) {
            // A quote opening the cell (blanks before it are the writer's, not the value's).
            cell.clear();
            quoted = true;
            inQuotes = true;
        } else if (quoted && c == u' ') {
            // Blanks between the closing quote and the separator.
        } else {
            cell += c;
        }
    }
    // A last line without a line end still yields its cells.
    endCell();
    return cells;
}

} // namespace

QString Sheet::cell(int row, int column) const {
    const QStringList& cells = rows.at(row);
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

QString decode(const QByteArray& bytes, Encoding* found) {
    QByteArrayView view(bytes);
    Encoding encoding = Encoding::Utf8;
    if (view.startsWith("\xEF\xBB\xBF")) {
        view = view.sliced(3);
        encoding = Encoding::Utf8WithMark;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(view);
    if (utf8.hasError()) {
        text = fromWindows1252(view);
        encoding = Encoding::Legacy;
    }
    if (found)
        *found = encoding;
    return text;
}

// Each candidate must split the header into at least two cells; up to 20 following lines with as
// many cells score 1000 each, the header's cell count breaking ties. Comma with 5 cells and 20
// agreeing lines scores 21005 and beats semicolon with 2 cells and 3 agreeing, 4002. An equal
// score keeps the earlier candidate; when none splits the header, comma is returned.
QChar findSeparator(QStringView text) {
    // The first lines are enough; a quoted line break inside them is read as such.
    const QStringView start = text.left(64 * 1024);
    QChar best = u',';
    qsizetype bestScore = 0;
    for (const QChar candidate : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        qsizetype pos = 0;
        const QStringList header = nextLine(start, pos, candidate);
        if (header.size() < 2)
            continue;
        qsizetype agreeing = 0;
        for (int line = 0; line < 20 && pos < start.size(); ++line) {
            if (nextLine(start, pos, candidate).size() == header.size())
                ++agreeing;
        }
        const qsizetype score = (agreeing + 1) * 1000 + header.size();
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

// rowNumbers gets the 1-based line number of each kept line, counting dropped blank lines; a
// quoted line break inside a cell does not advance it.
QList<QStringList> parse(QStringView text, QChar separator, QList<int>* rowNumbers) {
    QList<QStringList> lines;
    qsizetype pos = 0;
    int number = 0;
    while (pos < text.size()) {
        QStringList cells = nextLine(text, pos, separator);
        ++number;
        if (onlyBlanks(cells))
            continue;
        lines << std::move(cells);
        if (rowNumbers)
            *rowNumbers << number;
    }
    return lines;
}

Sheet fromBytes(const QByteArray& bytes) {
    Sheet sheet;
    const QString text = decode(bytes, &sheet.encoding);
    sheet.separator = findSeparator(text);
    QList<int> numbers;
    QList<QStringList> lines = parse(text, sheet.separator, &numbers);
    if (!lines.isEmpty()) {
        // The header's number is removed too, so rowNumbers[i] stays the line of rows[i].
        sheet.header = lines.takeFirst();
        numbers.removeFirst();
    }
    sheet.rows = std::move(lines);
    sheet.rowNumbers = std::move(numbers);
    return sheet;
}

bool read(const QString& fileName, Sheet& sheet, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    sheet = fromBytes(file.readAll());
    // An empty file or one of only blank lines has no header and is refused.
    if (sheet.header.isEmpty()) {
        if (error)
            *error = QStringLiteral("The file holds no lines.");
        return false;
    }
    return true;
}

QString encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf8WithMark:
        return QStringLiteral("UTF-8 with byte order mark");
    case Encoding::Legacy:
        break;
    }
    return QStringLiteral("Windows-1252");
}

QString separatorName(QChar separator) {
    if (separator == u';')
        return QStringLiteral("Semicolon");
    if (separator == u'\t')
        return QStringLiteral("Tab");
    return QStringLiteral("Comma");
}

// Cells with leading or trailing blanks are quoted too, because nextLine trims unquoted cells.
QString joinLine(const QStringList& cells, QChar separator) {
    QStringList written;
    written.reserve(cells.size());
    for (const QString& cell : cells) {
        const bool needsQuotes = cell.contains(separator) || cell.contains(u'"') ||
                                 cell.contains(u'\n') || cell.contains(u'\r') ||
                                 cell.startsWith(u' ') || cell.endsWith(u' ');
        if (!needsQuotes) {
            written << cell;
            continue;
        }
        QString quoted = cell;
        quoted.replace(u'"', QStringLiteral("\"\""));
        written << u'"' + quoted + u'"';
    }
    return written.join(separator);
}

} // namespace DelimitedReader
