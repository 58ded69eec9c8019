/*
 * Checks the File menu's print entries on a main window built over a small test book: printing the
 * selected reservation, printing the displayed reservations with Ctrl+P, Page Setup, and printing
 * the window itself. The Window fixture builds the book and shows frmMain. ScriptedPrompter and
 * RecordingOpener record messages and opened documents instead of showing them. The window-print
 * tests send WindowPrinter's QPrinter to a PDF in a temporary folder and answer the modal Page
 * Setup and Print dialogs through ModalDriver. When the poppler tools are present, pdfinfo and
 * pdftoppm check the page count, the orientation and what the rendered page shows.
 */
#include "configuration/ModalDriver.h"
#include "data/AppState.h"
#include "reservations/DaySheetScreen.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"
#include "uikit/WindowPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::ModalDriver;
using mesalto::test::RecordingOpener;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// The day the fixture books on and shows; the fixture's clock reads 7:30 PM on it.
const QDate Today(2024, 3, 7);

// A main window whose day sheet shows today, with Ada booked at 7:05 PM on tables 1 and 2.
struct Window {
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> main;
    // Kept so a test can compare it with the day sheet's selected reservation.
    qint64 reservation = 0;

    Window() {
        const qint64 one = book.addTable(QStringLiteral("1"), 4, 1);
        const qint64 two = book.addTable(QStringLiteral("2"), 4, 1);
        const qint64 ada = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"),
                                            QStringLiteral("555-0101"));
        reservation = book.addReservation(QDateTime(Today, QTime(19, 5)), 120, 6, 1, 2, ada);
        book.assignTable(reservation, one);
        book.assignTable(reservation, two);
        // As in the import test, the settings point at the book's folder and the connection is
        // closed before frmMain::load.
        book.settings.setDbPath(book.folder() + u'/');
        book.db.close();
        // This clock object goes out of scope when the constructor ends.
        const FixedClock clock(QDateTime(Today, QTime(19, 30)));
        main = std::make_unique<frmMain>(book.db, book.settings, app);
        // A constructor cannot use QVERIFY, so a fixture that fails to build aborts the whole run
        // with qFatal.
        if (!main->load())
            qFatal("main window did not load");
        // The window has the same size on every run, which the printed-window checks measure
        // against.
        main->resize(1000, 700);
        main->show();
        if (!QTest::qWaitForWindowActive(main.get()))
            qFatal("main window not active");
    }
    void trigger(const char* name) { main->action(QString::fromLatin1(name))->trigger(); }
    // Returns the first WindowPrinter found among the main window's children.
    WindowPrinter* printer() const { return main->findChild<WindowPrinter*>(); }
};

// Gives an empty string when the file cannot be opened, so the startsWith checks that follow fail
// rather than read nothing.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs a poppler tool; an empty result when it is not installed.
std::optional<QByteArray> runTool(const QString& tool, const QStringList& arguments) {
    // There are three results: nullopt when the tool is not on PATH, an empty array on a timeout
    // of more than 60 s or a non-zero exit, and otherwise everything the tool printed on stdout.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

bool toolsRequired() {
    return qEnvironmentVariableIsSet("MESALTO_TEST_TOOLS_REQUIRED");
}

// The page count and size line pdfinfo gives for the file.
QString pdfInfo(const QString& pdf, const QString& field) {
    // pdfinfo prints lines such as "Pages: 1". The field name plus ':' is matched, and the rest of
    // the line is returned trimmed, so this gives "1". A missing tool or field gives an empty
    // string.
    const std::optional<QByteArray> info = runTool(QStringLiteral("pdfinfo"), {pdf});
    for (const QByteArray& line : info.value_or(QByteArray()).split('\n'))
        if (line.startsWith(QByteArray(field.toLatin1() + ':')))
            return QString::fromLatin1(line.mid(field.size() + 1)).trimmed();
    return {};
}

// What a rendered page shows: how much of it is in the main window's blue, and the box
// holding everything that is not paper white.
struct PageLook {
    // This is the fraction of all pixels, from 0 to 1, that match the blue below.
    double blueShare = 0;
    // This is the bounding box of every pixel darker than paper. It stays a null QRect when there
    // is none.
    QRect inked;
    QSize page;
};

PageLook look(const QString& png) {
    PageLook result;
    const QImage page(png);
    // An image that cannot be read leaves every field zero, so the checks that follow fail.
    if (page.isNull())
        return result;
    result.page = page.size();
    qint64 blue = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as blue when each channel lies within 11 of the reference colour.
            if (qAbs(c.red() - 82) < 12 && qAbs(c.green() - 143) < 12 && qAbs(c.blue() - 204) < 12)
                ++blue;
            // Uniting 1x1 rectangles grows the box to cover each dark pixel.
            if (c.lightness() < 245)
                result.inked |= QRect(x, y, 1, 1);
        }
    // The product is taken in qint64 so that a large page cannot overflow int.
    result.blueShare = double(blue) / (qint64(page.width()) * page.height());
    return result;
}

} // namespace

class tst_print_menu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void printReservationNeedsASelectedReservation() {
        Window w;
        ScriptedPrompter prompter;
        RecordingOpener opener;
        // Nothing selected on the day sheet.
        w.main->daySheet()->grid()->setCurrentIndex(QModelIndex());
        w.trigger("mnuFilePrintReservation");
        QCOMPARE(prompter.texts(), QStringList{"No reservation has been selected. Select a "
                                               "reservation to continue."});
        QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
        QVERIFY(opener.opened.isEmpty());

        // A day without reservations shows its one placeholder row: no reservation either.
        w.main->daySheet()->setDate(Today.addDays(1));
        w.trigger("mnuFilePrintReservation");
        QCOMPARE(prompter.shown().size(), 2);
        QVERIFY(opener.opened.isEmpty());
    }

    void printReservationTwiceGivesTwoDocuments() {
        Window w;
        ScriptedPrompter prompter;
        RecordingOpener opener;
        QCOMPARE(w.main->daySheet()->selectedReservationId(), w.reservation);
        w.trigger("mnuFilePrintReservation");
        w.trigger("mnuFilePrintReservation");
        QVERIFY(prompter.shown().isEmpty());
        QCOMPARE(opener.opened.size(), 2);
        // Each print writes its own file. Two URLs that differ show that the second print did not
        // reuse the first one.
        QVERIFY(opener.opened[0] != opener.opened[1]);
        for (const QUrl& url : opener.opened) {
            QVERIFY(url.isLocalFile());
            const QString text = readFile(url.toLocalFile());
            // "3/7/24" is the en_US short date that initTestCase sets. Lines end in CRLF.
            QVERIFY2(text.startsWith(QStringLiteral("Booking Confirmation\r\n\r\nReservation on "
                                                    "3/7/24\r\n")),
                     qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("\r\nTables: 1, 2\r\n")));
            // Each file is removed here because it is written outside the test's own folder.
            QFile::remove(url.toLocalFile());
        }
    }

    void documentNoEditorTakesIsNamed() {
        Window w;
        ScriptedPrompter prompter;
        // Refusing installs itself as the document opener for the test's scope and removes itself
        // in its destructor. Because openUrl returns false, the window has to say where the
        // document was saved.
        struct Refusing : DocumentOpener {
            Refusing() { DocumentOpener::install(this); }
            ~Refusing() override { DocumentOpener::install(nullptr); }
            bool openUrl(const QUrl&) override { return false; }
        } refusing;
        w.trigger("mnuFilePrintReservation");
        QCOMPARE(prompter.shown().size(), 1);
        const QString text = prompter.lastText();
        const QRegularExpressionMatch saved =
            QRegularExpression(QStringLiteral("saved as (\\S+Con\\S+\\.txt);")).match(text);
        QVERIFY2(saved.hasMatch(), qPrintable(text));
        QVERIFY(readFile(saved.captured(1)).startsWith(QStringLiteral("Booking Confirmation")));
        QFile::remove(saved.captured(1));
    }

    void printDisplayedReservationsWithCtrlP() {
        Window w;
        RecordingOpener opener;
        const QString venue =
            w.main->daySheet()->findChild<QComboBox*>(QStringLiteral("cboVenue"))->currentText();
        // Ctrl+P on the main window prints the displayed reservations. The heading holds the date
        // as 07-Mar-2024 and the venue shown in cboVenue.
        QTest::keyClick(w.main.get(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(opener.opened.size(), 1);
        const QString text = readFile(opener.opened[0].toLocalFile());
        QVERIFY2(text.startsWith(QStringLiteral("Displayed Reservations 07-Mar-2024 ") + venue +
                                 QStringLiteral("\r\n\r\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Under name Ada Lovelace\r\nPhone 555-0101\r\n")));
        // Each reservation closes with a "---" line and a blank line, so the last one ends the
        // file this way.
        QVERIFY(text.endsWith(QStringLiteral("Tables: 1, 2\r\n---\r\n\r\n")));
        QFile::remove(opener.opened[0].toLocalFile());
    }

    void printedWindowIsOnePageHoldingItsPicture() {
        Window w;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("window.pdf"));
        w.printer()->printer().setOutputFileName(pdf);

        // Page Setup turns the page; "Print..." then prints on it.
        ModalDriver driver;
        driver.then<QPageSetupDialog>([](QPageSetupDialog* dialog) {
            // Captions may carry '&' mnemonics, so they are compared without them.
            const QList<QRadioButton*> radios = dialog->findChildren<QRadioButton*>();
            for (QRadioButton* radio : radios)
                if (radio->text().remove(u'&') == QStringLiteral("Landscape"))
                    radio->click();
            dialog->accept();
        });
        w.trigger("mnuFilePageSetup");
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(w.printer()->printer().pageLayout().orientation(), QPageLayout::Landscape);

        driver.then<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
        w.trigger("mnuFilePrint");
        QCOMPARE(driver.pending(), 0);
        QVERIFY(QFile::exists(pdf));

        // When tools are required, the checks run even without pdftoppm. They then fail, because
        // pdfInfo returns empty and runTool returns nullopt.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() ||
            toolsRequired()) {
            QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
            const QStringList size = pdfInfo(pdf, QStringLiteral("Page size")).split(u' ');
            // pdfinfo reports the size as, for example, "842 x 595 pts". Split on spaces, index 0
            // is the width and index 2 the height, so width greater than height means landscape.
            QVERIFY2(size.value(0).toDouble() > size.value(2).toDouble(),
                     qPrintable(size.join(u' ')));
            const QString png = dir.filePath(QStringLiteral("page"));
            // "-r 30" renders at 30 dpi to keep the pixel scan small. "-singlefile" writes
            // "page.png" without a page-number suffix, hence the ".png" added below.
            QVERIFY(runTool(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                             QStringLiteral("-singlefile"), pdf, png})
                        .has_value());
            // The window's picture from the top left across most of the page, not a blank
            // page or a sliver.
            const PageLook page = look(png + QStringLiteral(".png"));
            // At least 3% of the pixels must be the window's blue. The inked box must start within
            // the first tenth across and down and span over three quarters of the width.
            QVERIFY2(page.blueShare > 0.03, qPrintable(QString::number(page.blueShare)));
            QVERIFY(page.inked.left() < page.page.width() / 10);
            QVERIFY(page.inked.top() < page.page.height() / 10);
            QVERIFY2(
                page.inked.width() > page.page.width() * 3 / 4,
                qPrintable(
                    QStringLiteral("%1 of %2").arg(page.inked.width()).arg(page.page.width())));
        } else {
            QSKIP("pdftoppm is not installed (scripts/test-setup installs it)");
        }
    }

    void cancelledPrintDialogPrintsNothing() {
        Window w;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("window.pdf"));
        w.printer()->printer().setOutputFileName(pdf);
        ModalDriver driver;
        driver.then<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
        w.trigger("mnuFilePrint");
        QCOMPARE(driver.pending(), 0);
        // A rejected Print dialog must leave no PDF at the output path.
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(tst_print_menu)
#include "tst_print_menu.moc"
