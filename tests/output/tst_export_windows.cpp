/*
 * Drives the export windows as a user would: the Custom Export dialog, the File-menu exports of
 * the main window, the progress dialog and the mailing-list wizard. ScriptedPrompter and
 * ScriptedFileDialogs replace message boxes and save dialogs. Each queued file answer serves the
 * next save dialog, and with none queued the dialog counts as cancelled, while every message shown
 * is recorded for later checks. ModalDriver hands each modal wizard page in turn to the next
 * queued handler. A fixed clock moment supplies "today" where defaults depend on it, and each test
 * starts in an English US locale.
 */
#include "ExportBook.h"
#include "configuration/AdminPassword.h"

#include "configuration/ModalDriver.h"
#include "data/AppState.h"
#include "output/CustomExport.h"
#include "output/frmCustomExport.h"
#include "output/frmExportProgress.h"
#include "output/frmMailListWizard.h"
#include "shell/frmMain.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::ExportBook;
using mesalto::test::ModalDriver;
using mesalto::test::readWritten;
using mesalto::test::ScriptedFileDialogs;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;
using mesalto::test::writeFile;

namespace {

// The moment every FixedClock here uses; the date defaults and the day sheet open on its date.
const QDateTime Now(QDate(2024, 3, 7), QTime(19, 30));

// Both helpers find their list by object name, so renaming either list in the dialog breaks most
// tests here.
QListWidget* fields(QWidget* dialog) {
    return dialog->findChild<QListWidget*>(QStringLiteral("list"));
}
QListWidget* extras(QWidget* dialog) {
    return dialog->findChild<QListWidget*>(QStringLiteral("lstExtra"));
}
// Checked rows in row order, ready to compare with expected index lists.
QList<int> tickedRows(const QListWidget* list) {
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            rows << i;
    }
    return rows;
}
void untickAll(QListWidget* list) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Unchecked);
}

// The main window over the export book, loaded as at start-up on 7 March 2024, 7:30 PM.
struct MainWindow {
    ExportBook book;
    AppState app;
    std::unique_ptr<frmMain> main;
    // The database path is the book's folder with a trailing slash; frmMain is then built over the
    // same database and settings and loaded, and qFatal ends the run because no later step works
    // without a loaded window.
    MainWindow() {
        book.settings.setDbPath(book.folder() + u'/');
        // The clock is a local of the constructor and ends with it, so the fixed moment is in
        // force while load() runs.
        const FixedClock clock(Now);
        book.db.close();
        main = std::make_unique<frmMain>(book.db, book.settings, app);
        if (!main->load())
            qFatal("main window did not load");
    }
    // A QVERIFY2 failure here returns only from trigger; it is recorded, but the calling test goes
    // on.
    void trigger(const char* entry) {
        QAction* action = main->action(QString::fromLatin1(entry));
        QVERIFY2(action && action->isEnabled(), entry);
        action->trigger();
    }
};

} // namespace

class tst_export_windows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void customExportFirstUse();
    void customExportTickRules();
    void customExportOnlyEmailAndNoKeepsStoredChoices();
    void customExportYesStoresChoices();
    void customExportNothingSelectedAndWriteFailureKeepDialogOpen();
    void fileMenuExports();
    void reservationsExportAsksThePasswordForCardNumbers();
    void displayedExportFailureMessage();
    void progressCancel();
    void mailingList();
    void mailingListCancelKeepsFile();
    void screenshots();
};

void tst_export_windows::init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_export_windows::cleanupTestCase() {
    QLocale::setDefault(QLocale::c());
}

// With nothing stored and the unit "Seat", all 44 fields are ticked, no extra is, and the second
// extra reads "Total Seats".
void tst_export_windows::customExportFirstUse() {
    ExportBook book;
    const FixedClock clock(Now);
    frmCustomExport dialog(book.db, book.settings, QStringLiteral("Seat"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Export"));
    QCOMPARE(fields(&dialog)->count(), 44);
    QCOMPARE(tickedRows(fields(&dialog)).size(), 44);
    QCOMPARE(fields(&dialog)->currentRow(), 0);
    QCOMPARE(mesalto::test::texts(extras(&dialog)),
             (QStringList{"Total Customer Visits", "Total Seats", "Total Adults/Children/Infants"}));
    QVERIFY(tickedRows(extras(&dialog)).isEmpty());
    auto* order = dialog.findChild<QComboBox*>(QStringLiteral("cboOrderBy"));
    QCOMPARE(order->currentText(), QStringLiteral("Don't Care"));
    // The order combo holds "Don't Care" before the 43 order names, so index 43 is the last name.
    QCOMPARE(order->count(), 44);
    QCOMPARE(order->itemText(43), QStringLiteral("Reservation Created Date"));
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("chkAllDates"))->isChecked());
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("chkDontExportCancelled"))->isChecked());
    auto* from = dialog.findChild<QDateEdit*>(QStringLiteral("dtFromDate"));
    // The date edits stay disabled while chkAllDates is ticked and hold the clock's date;
    // unticking chkAllDates enables them.
    QVERIFY(!from->isEnabled());
    QVERIFY(!dialog.findChild<QDateEdit*>(QStringLiteral("dtToDate"))->isEnabled());
    QCOMPARE(from->date(), Now.date());
    dialog.findChild<QCheckBox*>(QStringLiteral("chkAllDates"))->setChecked(false);
    QVERIFY(from->isEnabled());
}

void tst_export_windows::customExportTickRules() {
    ExportBook book;
    frmCustomExport dialog(book.db, book.settings, QStringLiteral("Cover"));
    untickAll(fields(&dialog));
    fields(&dialog)->setCurrentRow(5);
    // Ticking an extra also ticks Customer Number, row 0, but leaves the current row at 5.
    extras(&dialog)->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(tickedRows(fields(&dialog)), QList<int>{0});
    QCOMPARE(fields(&dialog)->currentRow(), 5);
    untickAll(fields(&dialog));
    // Ticking TableNames also ticks rows 0 and 25, and the current row moves to 43.
    fields(&dialog)->item(CustomExport::TableNames)->setCheckState(Qt::Checked);
    QCOMPARE(tickedRows(fields(&dialog)), (QList<int>{0, 25, 43}));
    QCOMPARE(fields(&dialog)->currentRow(), 43);
}

void tst_export_windows::customExportOnlyEmailAndNoKeepsStoredChoices() {
    ExportBook book;
    // A stored order name selects the matching combo entry when the dialog opens.
    book.settings.setExportOrderBy(QStringLiteral("Customer's Email"));
    ScriptedPrompter prompter;
    ScriptedFileDialogs files;
    const QString file = book.path(QStringLiteral("emails"));
    // The answers are queued before the click: the save dialog takes this path, a name without an
    // extension written as given, and the settings question gets No.
    files.answer(file);
    prompter.answer(Prompter::No);
    frmCustomExport dialog(book.db, book.settings, QStringLiteral("Cover"));
    dialog.show();
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboOrderBy"))->currentText(),
             QStringLiteral("Customer's Email"));
    untickAll(fields(&dialog));
    fields(&dialog)->item(13)->setCheckState(Qt::Checked);
    click(&dialog, "cmdOK");
    QCOMPARE(files.lastFilter(), QStringLiteral("CSV (*.csv);;Text documents (*.txt)"));
    // Only e-mail is ticked and the rows sort by it: the customer without an e-mail has two
    // reservations and gives the two empty lines before the one address.
    QCOMPARE(readWritten(file).text, QStringLiteral("Customer's Email\r\n\r\n\r\nzoe@example.org\r\n"));
    QCOMPARE(prompter.texts(), QStringList{"Export complete. Save export settings?"});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QVERIFY(book.settings.exportFieldChecked(0)); // nothing stored: still the default
}

void tst_export_windows::customExportYesStoresChoices() {
    ExportBook book;
    ScriptedPrompter prompter;
    ScriptedFileDialogs files;
    files.answer(book.path(QStringLiteral("custom.csv")));
    prompter.answer(Prompter::Yes);
    frmCustomExport dialog(book.db, book.settings, QStringLiteral("Cover"));
    // Only field 3 and extra 1 are ticked, and the range is narrowed to a single day.
    untickAll(fields(&dialog));
    fields(&dialog)->item(3)->setCheckState(Qt::Checked);
    extras(&dialog)->item(1)->setCheckState(Qt::Checked);
    dialog.findChild<QCheckBox*>(QStringLiteral("chkAllDates"))->setChecked(false);
    dialog.findChild<QDateEdit*>(QStringLiteral("dtFromDate"))->setDate(QDate(2024, 3, 6));
    dialog.findChild<QDateEdit*>(QStringLiteral("dtToDate"))->setDate(QDate(2024, 3, 6));
    click(&dialog, "cmdOK");
    // One reservation of book.ann with 6 covers is on that day; the extra made tickRequiredFields
    // add Customer Number.
    QCOMPARE(readWritten(book.path(QStringLiteral("custom.csv"))).text,
             QStringLiteral("Customer Number, Customer's Lastname\r\n%1, Lee\r\nTotal Covers: 6\r\n")
                 .arg(book.ann));
    QVERIFY(book.settings.exportFieldChecked(0)); // ticked for the total
    QVERIFY(!book.settings.exportFieldChecked(1));
    QVERIFY(book.settings.exportExtraChecked(1));
    QCOMPARE(book.settings.exportAllDates(), 0);
    QCOMPARE(book.settings.exportFromDate(), QStringLiteral("3/6/2024"));

    // A new dialog reads what Yes stored: rows 0 and 3 ticked, the from date enabled because all
    // dates is off, and the end date restored.
    frmCustomExport again(book.db, book.settings, QStringLiteral("Cover"));
    QCOMPARE(tickedRows(fields(&again)), (QList<int>{0, 3}));
    QVERIFY(again.findChild<QDateEdit*>(QStringLiteral("dtFromDate"))->isEnabled());
    QCOMPARE(again.findChild<QDateEdit*>(QStringLiteral("dtToDate"))->date(), QDate(2024, 3, 6));
}

void tst_export_windows::customExportNothingSelectedAndWriteFailureKeepDialogOpen() {
    ExportBook book;
    ScriptedPrompter prompter;
    ScriptedFileDialogs files;
    frmCustomExport dialog(book.db, book.settings, QStringLiteral("Cover"));
    dialog.show();

    click(&dialog, "cmdOK"); // the save dialog cancelled: nothing at all
    QVERIFY(prompter.shown().isEmpty());

    untickAll(fields(&dialog));
    files.answer(book.path(QStringLiteral("none.csv")));
    click(&dialog, "cmdOK");
    // Unticking every field gives one Information message and no file at the chosen path.
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Information);
    QCOMPARE(prompter.lastText(), QStringLiteral("Nothing selected!"));
    QVERIFY(!QFile::exists(book.path(QStringLiteral("none.csv"))));

    fields(&dialog)->item(2)->setCheckState(Qt::Checked);
    // 251 characters plus ".csv" make a 255-character name, which leaves no room for the temporary
    // file beside it; the old content written first must survive.
    const QString unwritable = book.path(QString(251, u'w') + QStringLiteral(".csv"));
    writeFile(unwritable, "older");
    files.answer(unwritable);
    click(&dialog, "cmdOK");
    QCOMPARE(prompter.shown().last().kind, Prompter::Kind::Error);
    QCOMPARE(prompter.lastText(), QStringLiteral("Unable to write to file ") + unwritable +
                                      QStringLiteral(". Select a different file and try again."));
    QCOMPARE(readWritten(unwritable).text, QStringLiteral("older"));
    // The dialog stays open after both failures, so another file can be chosen.
    QVERIFY(dialog.isVisible());
}

void tst_export_windows::fileMenuExports() {
    MainWindow w;
    ScriptedPrompter prompter;
    ScriptedFileDialogs files;
    for (const char* entry : {"mnuFileExportReservations", "mnuFileExportCustomers",
                              "mnuFileExportDisplayed", "mnuFileCustomExport",
                              "mnuCustMailingList"})
        QVERIFY2(w.main->action(QString::fromLatin1(entry))->isEnabled(), entry);

    // The first trigger has no file answer queued.
    w.trigger("mnuFileExportReservations"); // the save dialog cancelled
    // asked() counts every save dialog shown, cancelled ones included.
    QCOMPARE(files.asked(), 1);
    QVERIFY(prompter.shown().isEmpty());
    QVERIFY(QDir(w.book.folder()).entryList({QStringLiteral("*.csv")}).isEmpty());

    files.answer(w.book.path(QStringLiteral("reservations.csv")));
    w.trigger("mnuFileExportReservations");
    // Each reservation line starts with a quoted date, so four line breaks followed by a quote
    // mean four reservations were written.
    QCOMPARE(readWritten(w.book.path(QStringLiteral("reservations.csv")))
                 .text.count(QStringLiteral("\r\n\"")),
             4);
    files.answer(w.book.path(QStringLiteral("customers.csv")));
    w.trigger("mnuFileExportCustomers");
    // The non-ASCII city checks that customer text keeps its characters in the file.
    QVERIFY(readWritten(w.book.path(QStringLiteral("customers.csv"))).text.contains(u"K\u00f6ln"));

    // The day sheet opened on 7 March, the first venue, Dinner.
    files.answer(w.book.path(QStringLiteral("displayed.csv")));
    w.trigger("mnuFileExportDisplayed");
    const QStringList lines =
        readWritten(w.book.path(QStringLiteral("displayed.csv"))).text.split(QStringLiteral("\r\n"));
    // A title, the header, one reservation and the empty piece after the last line end: the sheet
    // holds only the dinner reservation at the first venue.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Displayed Reservations 07-Mar-2024 Restaurant"));
    // The third line ends with the table list, unquoted after "Tables: ".
    QVERIFY(lines[2].endsWith(QStringLiteral(",Tables: 4 5")));
    QVERIFY(prompter.shown().isEmpty());
}

// The bookings' card numbers are written as stored, so with a configuration password set the
// export asks for it first; without card numbers nothing is asked.
void tst_export_windows::reservationsExportAsksThePasswordForCardNumbers() {
    MainWindow w;
    ScriptedPrompter prompter;
    ScriptedFileDialogs files;
    // Setting a configuration password through AdminPassword gives the export one to ask for.
    QVERIFY(AdminPassword::change(w.book.settings, QString(), QStringLiteral("secret")));
    // trigger blocks inside the password dialog's own event loop, so the answer is queued first as
    // a zero-delay timer on the main window; it runs once that loop starts, then cancels for an
    // empty password or types the given one and presses OK.
    const auto answerPassword = [&](const QString& password) {
        QTimer::singleShot(0, w.main.get(), [password] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (password.isEmpty()) {
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                                  Qt::LeftButton);
                return;
            }
            dialog->findChild<QLineEdit*>(QStringLiteral("txtPWD"))->setText(password);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
        });
    };
    // No card number is stored yet, so no password is asked; no answer is queued, so nothing would
    // close a password dialog here.
    files.answer(w.book.path(QStringLiteral("plain.csv")));
    w.trigger("mnuFileExportReservations");
    QVERIFY(QFile::exists(w.book.path(QStringLiteral("plain.csv"))));

    // A card number on the lowest-numbered reservation makes the next exports ask for the
    // password.
    w.book.db.change(QStringLiteral("UPDATE Reservation SET CreditCardNo = '4111111111111234' "
                                    "WHERE ID = (SELECT min(ID) FROM Reservation)"));
    answerPassword(QString());
    w.trigger("mnuFileExportReservations");
    QCOMPARE(files.asked(), 1); // cancelled before the file was asked for
    answerPassword(QStringLiteral("secret"));
    files.answer(w.book.path(QStringLiteral("cards.csv")));
    // With the right password the save dialog follows, and the card number is written as stored.
    w.trigger("mnuFileExportReservations");
    QVERIFY(readWritten(w.book.path(QStringLiteral("cards.csv")))
                .text.contains(QStringLiteral("4111111111111234")));
    QVERIFY(prompter.shown().isEmpty());
}

void tst_export_windows::displayedExportFailureMessage() {
    MainWindow w;
    ScriptedPrompter prompter;
    ScriptedFileDialogs files;
    // The target lies in a folder that does not exist, so opening it fails.
    const QString unwritable = w.book.path(QStringLiteral("no such folder/displayed.csv"));
    files.answer(unwritable);
    w.trigger("mnuFileExportDisplayed");
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    // Only the start of the message is compared: the path, then an error number, then its
    // description, whose text can vary.
    QVERIFY2(prompter.lastText().startsWith(QStringLiteral("An error occured writing to file ") +
                                            unwritable + QStringLiteral(". Err = 5. Err Desc = ")),
             qPrintable(prompter.lastText()));
    QVERIFY(!QFile::exists(unwritable));
}

void tst_export_windows::progressCancel() {
    QWidget parent;
    frmExportProgress progress(&parent, QStringLiteral("Exporting..."));
    // The callback gets the done and total counts and returns whether to go on: true until
    // cmdCancel is clicked, false after.
    const DelimitedText::Progress report = progress.callback();
    QVERIFY(report(2000, 10000));
    progress.dialog()->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    QVERIFY(!report(4000, 10000));
}

void tst_export_windows::mailingList() {
    TestBook book;
    // Two of the three customers get an e-mail; the third has none and is left out of the list.
    const qint64 beta = book.addCustomer(QStringLiteral("B"), QStringLiteral("Beta"));
    const qint64 alpha = book.addCustomer(QStringLiteral("A"), QStringLiteral("Alpha"));
    book.addCustomer(QStringLiteral("C"), QStringLiteral("None"));
    book.db.change(QStringLiteral("UPDATE Customer SET Email = 'beta' WHERE ID = ?"), {beta});
    book.db.change(QStringLiteral("UPDATE Customer SET Email = 'alpha' WHERE ID = ?"), {alpha});
    AppState app;
    ScriptedPrompter prompter;
    const QString file = book.folder() + QStringLiteral("/list");

    // Each then() handler takes the next modal frmMailListWizard page in order; pending() counts
    // handlers not yet run, so 0 shows every expected page appeared.
    ModalDriver driver;
    driver
        .then<frmMailListWizard>([](frmMailListWizard* page) {
            QCOMPARE(page->windowTitle(), QStringLiteral("Email Mailing List Wizard"));
            QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("cmdBack"))->isVisible());
            page->findChild<QCheckBox*>(QStringLiteral("chkShowWelcome"))->setChecked(false);
            // Unticking chkShowWelcome turns off AppState's WizMailList_ShowWelcome, checked after
            // the run.
            click(page, "cmdNext");
        })
        .then<frmMailListWizard>([&](frmMailListWizard* page) {
            QCOMPARE(page->windowTitle(), QStringLiteral("Enter the Mailing List filename"));
            click(page, "cmdNext"); // empty: stays
            QVERIFY(page->isVisible());
            QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("txtFilename")), file);
            click(page, "cmdNext");
        })
        .then<frmMailListWizard>([](frmMailListWizard* page) {
            QCOMPARE(page->windowTitle(), QStringLiteral("Finished"));
            // Going back from Finished returns to the name page, which still holds the typed name.
            click(page, "cmdBack");
        })
        .then<frmMailListWizard>([&](frmMailListWizard* page) {
            QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("txtFilename"))->text(), file);
            click(page, "cmdNext");
        })
        .then<frmMailListWizard>([&](frmMailListWizard* page) {
            QVERIFY(!QFile::exists(file)); // nothing before Finish
            QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("cmdNext"))->text(),
                     QStringLiteral("&Finish"));
            click(page, "cmdNext");
        });
    // run shows the pages modally and returns once the wizard closes.
    frmMailListWizard::run(nullptr, book.db, app);
    QCOMPARE(driver.pending(), 0);
    // The only message is the error for Next with an empty name.
    QCOMPARE(prompter.texts(), QStringList{"No mailing list filename has been entered. Please "
                                           "enter a filename to continue."});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The addresses are joined by ", " with no line end; beta was added first yet comes second.
    QCOMPARE(written.readAll(), QByteArray("alpha, beta"));
    QVERIFY(!app.WizMailList_ShowWelcome);

    // The next run in the same session opens on the file name, the name kept.
    book.db.change(QStringLiteral("UPDATE Customer SET Email = ''"));
    // With the welcome page off, the wizard starts on the name page, so two handlers cover the
    // whole run.
    ModalDriver again;
    again
        .then<frmMailListWizard>([&](frmMailListWizard* page) {
            QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("txtFilename"))->text(), file);
            click(page, "cmdNext");
        })
        .then<frmMailListWizard>([](frmMailListWizard* page) { click(page, "cmdNext"); });
    frmMailListWizard::run(nullptr, book.db, app);
    QCOMPARE(again.pending(), 0);
    QCOMPARE(QFileInfo(file).size(), 0); // no address: an empty file
}

void tst_export_windows::mailingListCancelKeepsFile() {
    TestBook book;
    AppState app;
    // Welcome is off, so the first page is the file name page.
    app.WizMailList_ShowWelcome = false;
    ScriptedPrompter prompter;
    const QString file = book.folder() + QStringLiteral("/list.txt");
    writeFile(file, "older list");
    ModalDriver driver;
    driver
        .then<frmMailListWizard>([&](frmMailListWizard* page) {
            QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("txtFilename")), file);
            click(page, "cmdNext");
        })
        .then<frmMailListWizard>([](frmMailListWizard* page) { click(page, "cmdCancel"); });
    frmMailListWizard::run(nullptr, book.db, app);
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(readWritten(file).text, QStringLiteral("older list"));
    QVERIFY(prompter.shown().isEmpty());
}

void tst_export_windows::screenshots() {
    // Pictures for looking at the windows by eye; only when asked for.
    const QString folder = qEnvironmentVariable("MESALTO_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("set MESALTO_SCREENSHOTS to a folder to take the pictures");
    ExportBook book;
    frmCustomExport dialog(book.db, book.settings, QStringLiteral("Cover"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(folder + QStringLiteral("/custom-export.png"));
    AppState app;
    // Each wizard page is built on its own and saved under its enum value.
    for (auto page : {frmMailListWizard::Welcome, frmMailListWizard::FileName,
                      frmMailListWizard::Finished}) {
        frmMailListWizard wizard(page, app);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        wizard.grab().save(folder + QStringLiteral("/wizard-%1.png").arg(int(page)));
    }
}

QTEST_MAIN(tst_export_windows)
#include "tst_export_windows.moc"
