// The import window: File, Import, the preview and mapping, the trial run, the import and the
// refused rows saved; and a file saved by LibreOffice Calc imports as ours does.
#include "ExportBook.h"

#include "configuration/ModalDriver.h"
#include "data/AppState.h"
#include "output/BookImport.h"
#include "output/FixedExports.h"
#include "output/frmImport.h"
#include "shell/frmMain.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::ExportBook;
using mesalto::test::ModalDriver;
using mesalto::test::ScriptedFileDialogs;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;
using mesalto::test::writeFile;

namespace {

const QDateTime Now(QDate(2024, 3, 7), QTime(19, 30));

// Finds a table by object name anywhere under the dialog. findChild returns null when no child has
// that name.
QTableWidget* grid(QWidget* dialog, const char* name) {
    return dialog->findChild<QTableWidget*>(QString::fromLatin1(name));
}

// Reads every customer except ID 1, in ID order. Each row's six fields are joined with '|', so
// empty fields show as adjacent bars: Bo, with no e-mail or notes, ends "555 0202||".
QStringList customers(Database& db) {
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT FirstName, LastName, City, Phone, Email, Preferences FROM Customer WHERE ID <> 1 "
        "ORDER BY ID"));
    while (q.next()) {
        QStringList cells;
        // Six is the number of columns in the SELECT above.
        for (int i = 0; i < 6; ++i)
            cells << q.value(i).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The fields are separated by semicolons and the lines end in CRLF. Ann's notes are quoted and
// hold a ';', a CRLF and doubled quotes, which must come back as Window;\r\n"quiet". The third row
// has only a town and a note. Counting the header as row 1, it is row 4, which is the number the
// remark shows.
const QByteArray GuestFile = "First name;Surname;Town;Tel;Mail;Notes\r\n"
                             "Ann;Lee;Oslo;555 0101;ann@example.org;\"Window;\r\n\"\"quiet\"\"\"\r\n"
                             "Bo;Kim;Bergen;555 0202;;\r\n"
                             ";;Oslo;;;no one\r\n";

} // namespace

class tst_import_window : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // This runs before every test, so captions and formats are in en_US. cleanupTestCase restores
    // the C locale afterwards.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void menuOpensTheFileAndImports();
    void mappingIsChosenByKeyboard();
    void libreOfficeFileImportsAsOursDoes();
};

void tst_import_window::menuOpensTheFileAndImports() {
    TestBook book;
    const QString file = book.folder() + QStringLiteral("/guests.csv");
    writeFile(file, GuestFile);
    // The settings point at the book's folder and the book's connection is closed before
    // frmMain::load runs, and load must succeed against that path.
    book.settings.setDbPath(book.folder() + u'/');
    book.db.close();
    AppState app;
    const FixedClock clock(Now);
    frmMain main(book.db, book.settings, app);
    QVERIFY(main.load());
    ScriptedPrompter prompter;
    ScriptedFileDialogs files;

    // Under File, in a menu of its own, with the captions the entries are known by.
    QAction* entry = main.action(QStringLiteral("mnuFileImportCustomers"));
    QVERIFY(entry && entry->isEnabled());
    QCOMPARE(entry->text(), QStringLiteral("&Import Customers..."));
    QCOMPARE(main.action(QStringLiteral("mnuFileImportReservations"))->text(),
             QStringLiteral("Import &Reservations..."));

    entry->trigger(); // the file dialog cancelled: nothing opens
    QCOMPARE(files.asked(), 1);

    // Answers are used in order. The first one picks the file to import, and the second answers
    // the save dialog raised by cmdSaveRefused.
    files.answer(file);
    files.answer(book.folder() + QStringLiteral("/refused.csv"));
    // driver.then runs the lambda when an frmImport is shown modally. pending() being 0 afterwards
    // proves that it ran.
    ModalDriver driver;
    QStringList previewHeader;
    int previewRows = 0;
    QString summary;
    QString firstRemark;
    QString focus;
    QStringList afterTrial;
    driver.then<frmImport>([&](frmImport* dialog) {
        // Recorded here and compared afterwards: a failed comparison would leave it open.
        QTableWidget* preview = grid(dialog, "gPreview");
        previewRows = preview->rowCount();
        for (int c = 0; c < preview->columnCount(); ++c)
            previewHeader << preview->horizontalHeaderItem(c)->text();
        // Focus is recorded before any click, because the window must open with the mapping grid
        // focused.
        focus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        click(dialog, "cmdTrial");
        // The database is read while the dialog is still open, between the trial and the import,
        // so anything the trial wrote would show here.
        afterTrial = customers(book.db);
        QTableWidget* remarks = grid(dialog, "gRemarks");
        // The remark's columns 0 and 4 give the file row and the reason. The third data row is
        // file row 4, which gives "4 no name, ...".
        if (remarks->rowCount() > 0)
            firstRemark = QStringLiteral("%1 %2").arg(remarks->item(0, 0)->text(),
                                                   remarks->item(0, 4)->text());
        click(dialog, "cmdImport");
        summary = dialog->findChild<QLabel*>(QStringLiteral("lblSummary"))->text();
        click(dialog, "cmdSaveRefused");
        click(dialog, "cmdCancel");
    });
    entry->trigger();
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(focus, QStringLiteral("gMapping"));
    QCOMPARE(afterTrial, QStringList()); // nothing written by the trial
    QCOMPARE(previewRows, 3);
    QCOMPARE(previewHeader, QStringList({"First name", "Surname", "Town", "Tel", "Mail", "Notes"}));
    QCOMPARE(firstRemark, QStringLiteral("4 no name, business name, phone or e-mail"));
    // Ann and Bo are added. The third row is refused, so the count is 2.
    QVERIFY2(summary.contains(QStringLiteral("Customers added: 2")), qPrintable(summary));
    // The trial and the save of refused rows raise no prompt of their own; the one prompt is the
    // import summary.
    QCOMPARE(prompter.shown().size(), 1); // the summary
    QVERIFY(prompter.lastText().startsWith(QStringLiteral("Import complete.")));
    QCOMPARE(customers(book.db),
             QStringList({"Ann|Lee|Oslo|555 0101|ann@example.org|Window;\r\n\"quiet\"",
                          "Bo|Kim|Bergen|555 0202||"}));
    QVERIFY(mesalto::test::readWritten(book.folder() + QStringLiteral("/refused.csv"))
                .text.contains(QStringLiteral("no one")));
}

// In gMapping each row is a field of ours: column 0 holds its name and column 1 the file column
// feeding it. "Phone" is matched by its header, while "Who" has to be mapped by hand.
void tst_import_window::mappingIsChosenByKeyboard() {
    TestBook book;
    const QString file = book.folder() + QStringLiteral("/guests.csv");
    writeFile(file, "Who;Phone\r\nLee;555 0101\r\n");
    ScriptedPrompter prompter;
    {
        frmImport dialog(book.db, book.settings, BookImport::Kind::Customers, nullptr);
        QVERIFY(dialog.load(file));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableWidget* mapping = grid(&dialog, "gMapping");
        auto* column = dialog.findChild<QComboBox*>(QStringLiteral("cboColumn"));
        // "Who" is nothing we know: left empty. Last name is the third field.
        mapping->setFocus();
        mapping->setCurrentCell(0, 0);
        // Starting at row 0, two presses of Down land on row 2, "Last name", which is still
        // unmapped.
        QTest::keyClick(mapping, Qt::Key_Down);
        QTest::keyClick(mapping, Qt::Key_Down);
        QCOMPARE(mapping->item(mapping->currentRow(), 0)->text(), QStringLiteral("Last name"));
        QCOMPARE(mapping->item(mapping->currentRow(), 1)->text(), QStringLiteral("(left empty)"));
        // Return on a mapping row moves focus to the column chooser.
        QTest::keyClick(mapping, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), column);
        column->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which QComboBox sends only on user choice, so
        // it is emitted by hand.
        Q_EMIT column->activated(1);
        QCOMPARE(mapping->item(2, 1)->text(), QStringLiteral("Who"));
        click(&dialog, "cmdImport");
    }
    // Only "Last name" (from Who) and "Phone" are filled, so the row reads "|Lee||555 0101||".
    QCOMPARE(customers(book.db), QStringList({"|Lee||555 0101||"}));
    // The next file with that header gets the same mapping.
    const DelimitedReader::Sheet sheet = DelimitedReader::fromBytes("Who;Phone\r\n");
    // The mapping is stored under the file's header. value(2) == 0 means field 2, "Last name",
    // takes file column 0, "Who".
    QCOMPARE(BookImport::storedMapping(book.settings, BookImport::Kind::Customers, sheet.header)
                 .value(2),
             0);
    // Screenshots of the preview and mapping, to look at by eye, when asked for.
    if (const QString shots = qEnvironmentVariable("MESALTO_SCREENSHOTS"); !shots.isEmpty()) {
        ExportBook source;
        const QString exported = source.path(QStringLiteral("reservations.csv"));
        QVERIFY(FixedExports::exportReservations(source.db, exported).ok());
        frmImport dialog(source.db, source.settings, BookImport::Kind::Reservations, nullptr);
        QVERIFY(dialog.load(exported));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(shots + QStringLiteral("/import-mapping.png"));
        click(&dialog, "cmdTrial");
        dialog.grab().save(shots + QStringLiteral("/import-trial.png"));
    }
}

void tst_import_window::libreOfficeFileImportsAsOursDoes() {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // With MESALTO_TEST_TOOLS_REQUIRED set, a missing soffice fails the test instead of skipping
    // it.
    if (soffice.isEmpty()) {
        if (qEnvironmentVariableIsSet("MESALTO_TEST_TOOLS_REQUIRED"))
            QFAIL("LibreOffice (soffice) is not installed; run scripts/test-setup");
        QSKIP("LibreOffice (soffice) is not installed");
    }
    // Our export of the guests, and a sheet holding the same cells that Calc saves as CSV.
    ExportBook source;
    const QString ours = source.path(QStringLiteral("ours.csv"));
    QVERIFY(FixedExports::exportCustomers(source.db, ours).ok());
    // Reading our own export back gives the header and the cells that the spreadsheet is built
    // from.
    DelimitedReader::Sheet sheet;
    QVERIFY(DelimitedReader::read(ours, sheet, nullptr));

    // This is a flat OpenDocument spreadsheet (.fods) written as plain XML, so Calc can open it
    // without a zip container.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"Guests\">");
    // The header is written as the first table row, followed by the data rows in order.
    for (const QStringList& row : QList<QStringList>{sheet.header} + sheet.rows) {
        xml += QStringLiteral("<table:table-row>");
        for (const QString& cell : row) {
            xml += QStringLiteral("<table:table-cell office:value-type=\"string\">");
            // Each line of a cell becomes its own text:p, which is how OpenDocument holds line
            // breaks inside a cell. toHtmlEscaped escapes &, <, > and quotes.
            for (const QString& paragraph : cell.split(u'\n'))
                xml += QStringLiteral("<text:p>") + paragraph.toHtmlEscaped() +
                       QStringLiteral("</text:p>");
            xml += QStringLiteral("</table:table-cell>");
        }
        xml += QStringLiteral("</table:table-row>");
    }
    xml += QStringLiteral("</table:table></office:spreadsheet></office:body></office:document>");
    const QString fods = source.path(QStringLiteral("guests.fods"));
    writeFile(fods, xml.toUtf8());

    QProcess office;
    office.setProgram(soffice);
    // A profile inside the test folder keeps the conversion away from the user's own LibreOffice
    // profile.
    office.setArguments({QStringLiteral("-env:UserInstallation=file://") + source.folder() +
                             QStringLiteral("/profile"),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         // "," between fields, '"' around text, UTF-8.
                         QStringLiteral("--convert-to"),
                         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                         QStringLiteral("--outdir"), source.folder() + QStringLiteral("/calc"),
                         fods});
    // Merged channels let readAll at 244 report stdout and stderr together when no CSV appears.
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start();
    QVERIFY2(office.waitForStarted(), qPrintable(office.errorString()));
    // 180000 ms is three minutes. The process is killed and waited for before failing, so it does
    // not outlive the test.
    if (!office.waitForFinished(180000)) {
        office.kill();
        office.waitForFinished();
        QFAIL("LibreOffice did not finish the conversion within three minutes");
    }
    // Calc names its output after the input, so guests.fods becomes calc/guests.csv.
    const QString calc = source.folder() + QStringLiteral("/calc/guests.csv");
    QVERIFY2(QFile::exists(calc), office.readAll().constData());

    QStringList imported[2];
    int i = 0;
    // Each file goes into a fresh TestBook with the mapping guessed from its own header and empty
    // options, so the two files differ only in their bytes.
    for (const QString& file : {ours, calc}) {
        TestBook target;
        DelimitedReader::Sheet read;
        QVERIFY(DelimitedReader::read(file, read, nullptr));
        const auto outcome = BookImport::run(
            target.db, BookImport::Kind::Customers, read,
            BookImport::guessMapping(BookImport::Kind::Customers, read.header), {});
        QCOMPARE(outcome.added, 2);
        imported[i++] = customers(target.db);
    }
    // The two imports must agree with each other and with the source book's customers, which
    // closes the round trip.
    QCOMPARE(imported[1], imported[0]);
    QCOMPARE(imported[0], customers(source.db));
}

QTEST_MAIN(tst_import_window)
#include "tst_import_window.moc"
