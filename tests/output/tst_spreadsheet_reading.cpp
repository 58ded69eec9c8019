// A real spreadsheet program reads an export cell for cell: LibreOffice Calc converts the file
// to its flat XML form, and the cells read from that are compared with the book's values.

#include "ExportBook.h"

#include "output/FixedExports.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace mesalto;
using mesalto::test::ExportBook;

namespace {

using Rows = QList<QStringList>;

// The text of every cell of the first sheet, row by row, without trailing empty cells and rows.
Rows readCells(const QString& flatXmlFile) {
    QFile file(flatXmlFile);
    // An unreadable file yields no rows, which then fails the size comparison in the test.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    Rows rows;
    QStringList row;
    QString cell;
    // How many columns the current cell stands for, taken from table:number-columns-repeated.
    int repeat = 1;
    bool inCell = false;
    // Counts paragraphs in the current cell so each one after the first is preceded by a line
    // break; a two-line note thus reads back with its newline.
    int paragraphs = 0;
    bool inParagraph = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (name == u"table:table-row") {
                row.clear();
            } else if (name == u"table:table-cell" || name == u"table:covered-table-cell") {
                inCell = true;
                cell.clear();
                paragraphs = 0;
                const QStringView repeated =
                    xml.attributes().value(QStringLiteral("table:number-columns-repeated"));
                // Runs of equal cells are written once with a repeat count; a missing attribute
                // means one cell.
                repeat = repeated.isEmpty() ? 1 : repeated.toInt();
            } else if (inCell && name == u"text:p") {
                inParagraph = true;
                if (paragraphs++ > 0)
                    cell += u'\n';
            } else if (inCell && name == u"text:s") {
                const QStringView count = xml.attributes().value(QStringLiteral("text:c"));
                // text:s stands for a run of spaces whose length is text:c, default 1; restoring
                // them lets repeated blanks compare exactly.
                cell += QString(count.isEmpty() ? 1 : count.toInt(), u' ');
            } else if (inCell && name == u"text:line-break") {
                cell += u'\n';
            } else if (inCell && name == u"text:tab") {
                cell += u'\t';
            }
        } else if (xml.isCharacters() && inParagraph) {
            // Only text inside a paragraph belongs to the cell, so whitespace between elements is
            // not collected.
            cell += xml.text();
        } else if (xml.isEndElement()) {
            if (name == u"text:p")
                inParagraph = false;
            if (name == u"table:table-cell" || name == u"table:covered-table-cell") {
                inCell = false;
                // Repeats are capped at 1000 so an empty run reaching the far edge of the sheet
                // cannot bloat the row; those empty cells are trimmed when the row ends.
                for (int i = 0; i < std::min(repeat, 1000); ++i)
                    row << cell;
            } else if (name == u"table:table-row") {
                // Trailing empty cells are dropped, matching how each expected row is trimmed in
                // the test.
                while (!row.isEmpty() && row.last().isEmpty())
                    row.removeLast();
                rows << row;
            } else if (name == u"table:table") {
                // Reading stops at the end of the first sheet.
                break;
            }
        }
    }
    // Trailing empty rows go too, so the count is the header plus one row per reservation.
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

class tst_spreadsheet_reading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reservationsExportReadCellForCell();
};

void tst_spreadsheet_reading::reservationsExportReadCellForCell() {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Without soffice the test is skipped, unless the environment variable requires the tools, in
    // which case it fails.
    if (soffice.isEmpty()) {
        // scripts/test installs LibreOffice Calc and asks for this test to run.
        if (qEnvironmentVariableIsSet("MESALTO_TEST_TOOLS_REQUIRED"))
            QFAIL("LibreOffice (soffice) is not installed; run scripts/test-setup");
        QSKIP("LibreOffice (soffice) is not installed");
    }

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // ";" between values
    ExportBook book;
    // The note holds the separator, double quotes, a line break and a comma, so it comes back
    // intact only if the export quotes and escapes it correctly.
    const QString note = QStringLiteral("Fenster; \"Geburtstag\"\nzweite Zeile, bitte");
    book.db.change(QStringLiteral("UPDATE Reservation SET Notes = ? WHERE ID = ?"),
                   {note, book.dinner});
    // A last name containing the separator and a phone number with a leading zero must come back
    // as the same text.
    book.db.change(QStringLiteral("UPDATE Customer SET LastName = 'Lee; Smith', Phone = '0049 30' "
                                  "WHERE ID = ?"),
                   {book.ann});
    const QString csv = book.path(QStringLiteral("reservations.csv"));
    QVERIFY(FixedExports::exportReservations(book.db, csv).ok());

    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcess office;
    office.setProgram(soffice);
    // A fresh user profile inside the temporary folder keeps this run apart from any existing
    // LibreOffice profile and its state.
    office.setArguments({QStringLiteral("-env:UserInstallation=file://") + work.path() +
                             QStringLiteral("/profile"),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         // ";" between fields, '"' around text, UTF-8, from line 1; quoted
                         // fields stay text.
                         QStringLiteral("--infilter=CSV:59,34,76,1,,1031,true,false"),
                         QStringLiteral("--convert-to"), QStringLiteral("fods"),
                         QStringLiteral("--outdir"), work.path(), csv});
    // Merged output lets a single readAll show everything LibreOffice printed if the converted
    // file is missing.
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start();
    QVERIFY2(office.waitForStarted(), qPrintable(office.errorString()));
    // 180000 ms is the three minutes in the message; a hung process is killed and waited for
    // before the test fails.
    if (!office.waitForFinished(180000)) {
        office.kill();
        office.waitForFinished();
        QFAIL("LibreOffice did not finish the conversion within three minutes");
    }
    const QString fods = work.path() + QStringLiteral("/reservations.fods");
    // soffice can exit without writing the file, so the file's existence is checked, with the
    // process output as the message.
    QVERIFY2(QFile::exists(fods), office.readAll().constData());

    const QString zoe = QString::number(book.zoe);
    const QString ann = QString::number(book.ann);
    const Rows expected = {
        {"ReservationDate", "ReservationToDate", "BookedUserID", "CustomerID", "Notes", "NoGuests",
         "PaymentMethod", "CreditCardNo", "CreditCardExpiry", "CreditCardType",
         "ReservationStatusID", "Firstname", "Lastname", "Phone"},
        {"06.03.24 18:00", "06.03.24 19:59", "1", ann, "", "6", "", "", "", "", "2", "Ann",
         "Lee; Smith", "0049 30"},
        {"07.03.24 12:15", "07.03.24 13:44", "1", ann, "", "2", "", "", "", "", "1", "Ann",
         "Lee; Smith", "0049 30"},
        {"07.03.24 19:30", "07.03.24 21:29", "1", zoe, note, "4", "", "", "", "", "2",
         QStringLiteral("Zo\u00eb"), "O'Brien", "0123 456"},
        {"07.03.24 20:00", "07.03.24 20:59", "1", ann, "", "3", "", "", "", "", "5", "Ann",
         "Lee; Smith", "0049 30"},
    };
    Rows cells = readCells(fods);
    // Sizes are compared first, so indexing cells below stays in range.
    QCOMPARE(cells.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QStringList want = expected[i];
        // Trimmed the same way readCells trims, so a row ending in empty cells still compares
        // equal.
        while (!want.isEmpty() && want.last().isEmpty())
            want.removeLast();
        QCOMPARE(cells[i], want);
    }
}

QTEST_GUILESS_MAIN(tst_spreadsheet_reading)
#include "tst_spreadsheet_reading.moc"
