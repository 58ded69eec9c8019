/*
 * Runs the File menu's delimited exports and wires up their menu entries. The whole-book exports
 * of reservations and of customers share runWholeBookExport: ask for a file, write under a busy
 * pointer and progress window, then report a failure. The reservations export first asks for the
 * configuration password when the book holds card numbers. The displayed-reservations export
 * writes what the day sheet's filter and venue choice show. attachTo enables each entry and binds
 * it to these functions, to the custom export dialog or to the mailing list wizard, then hands the
 * import entries to frmImport.
 */
#include "output/frmExportCommands.h"

#include "data/AppState.h"
#include "configuration/frmAdminPromptPassword.h"
#include "data/Database.h"
#include "output/FixedExports.h"
#include "output/frmCustomExport.h"
#include "output/frmExportProgress.h"
#include "output/frmImport.h"
#include "output/frmMailListWizard.h"
#include "reservations/DaySheetScreen.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileDialogs.h"
#include "uikit/MainWindowHost.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QComboBox>
#include <functional>

namespace mesalto {

// Shared by the save dialog of every export here and by frmCustomExport.
const char* const frmExportCommands::Filter = "CSV (*.csv);;Text documents (*.txt)";

namespace {

// Gives no name both when the dialog is cancelled and when it returns an empty name, so callers
// only test whether a name is there.
std::optional<QString> askFileName(QWidget* parent, const QString& caption) {
    std::optional<QString> name =
        FileDialogs::saveFileName(parent, caption, QString::fromLatin1(frmExportCommands::Filter));
    if (!name || name->isEmpty())
        return std::nullopt;
    return name;
}

// A write failure gets a message and the program goes on; the older file is untouched.
void reportFailure(QWidget* parent, const QString& fileName, const ExportResult& result) {
    // Only a Failed result gets a message. A cancelled or successful result is silent.
    if (result.status == ExportResult::Failed)
        Prompter::error(parent, FixedExports::displayedFailureText(fileName, result.errorNumber,
                                                                   result.errorText));
}

// Asks for the file, writes it with the busy pointer and the progress window, and reports a
// write failure: the shape of Export Reservations and Export Customers.
void runWholeBookExport(
    QWidget* parent, const QString& caption, const QString& progressLabel,
    const std::function<ExportResult(const QString&, const DelimitedText::Progress&)>& write) {
    const std::optional<QString> name = askFileName(parent, caption);
    if (!name)
        return;
    ExportResult result;
    {
        // The progress window is destroyed at the end of this block, before any failure message is
        // shown.
        const BusyCursor busy;
        frmExportProgress progress(parent, progressLabel);
        result = write(*name, progress.callback());
    }
    reportFailure(parent, *name, result);
}

} // namespace

void frmExportCommands::exportReservations(QWidget* parent, Database& db,
                                           StoredSettings& settings) {
    // The password is asked before the file dialog, and only when the book holds card numbers.
    // Refusing it ends the command before anything is written.
    if (FixedExports::reservationsHoldCardNumbers(db) &&
        !frmAdminPromptPassword::passGate(settings, parent))
        return;
    runWholeBookExport(parent, QStringLiteral("Export Reservations"),
                       QStringLiteral("Exporting reservations..."),
                       [&db](const QString& name, const DelimitedText::Progress& progress) {
                           // db is captured by reference. The lambda is called only within
                           // runWholeBookExport, while db is still alive.
                           return FixedExports::exportReservations(db, name, progress);
                       });
}

void frmExportCommands::exportCustomers(QWidget* parent, Database& db) {
    runWholeBookExport(parent, QStringLiteral("Export Customers"),
                       QStringLiteral("Exporting customers..."),
                       [&db](const QString& name, const DelimitedText::Progress& progress) {
                           return FixedExports::exportCustomers(db, name, progress);
                       });
}

void frmExportCommands::exportDisplayed(QWidget* parent, Database& db,
                                        const DaySheetScreen& daySheet) {
    const std::optional<QString> name =
        askFileName(parent, QStringLiteral("Export Displayed Reservations"));
    if (!name)
        return;
    // Looks up the day sheet's venue combo by its object name. Without that combo, the venue text
    // is "All Venues".
    const auto* venues = daySheet.findChild<QComboBox*>(QStringLiteral("cboVenue"));
    const QString venueText = venues ? venues->currentText() : QStringLiteral("All Venues");
    ExportResult result;
    // A DbError thrown from exportDisplayed is shown with error number 0 and its message. Any
    // other failure comes back in the result and is reported below.
    try {
        const BusyCursor busy;
        frmExportProgress progress(parent, QStringLiteral("Exporting reservations..."));
        result = FixedExports::exportDisplayed(db, daySheet.filter(), venueText, *name,
                                               progress.callback());
    } catch (const DbError& e) {
        Prompter::error(parent, FixedExports::displayedFailureText(*name, 0, e.message()));
        return;
    }
    reportFailure(parent, *name, result);
}

void frmExportCommands::attachTo(MainWindowHost& main) {
    Database& db = main.database();
    QWidget* window = main.hostWidget();
    // Enables the named action and connects it with window as the context, so the connection ends
    // when the window is destroyed. main and db are captured by reference, so both must outlive
    // the window.
    auto enable = [&main, window](const char* name, std::function<void()> command) {
        QAction* entry = main.action(QString::fromLatin1(name));
        entry->setEnabled(true);
        QObject::connect(entry, &QAction::triggered, window, std::move(command));
    };
    enable("mnuFileExportReservations",
           [&main, window, &db] { exportReservations(window, db, main.settings()); });
    enable("mnuFileExportCustomers", [window, &db] { exportCustomers(window, db); });
    // Exports only when the reservations panel is a DaySheetScreen. Otherwise the entry does
    // nothing.
    enable("mnuFileExportDisplayed", [&main, window, &db] {
        if (auto* sheet =
                qobject_cast<DaySheetScreen*>(main.screenPanel(MainWindowHost::ViewReservations)))
            exportDisplayed(window, db, *sheet);
    });
    enable("mnuFileCustomExport", [&main, window, &db] {
        // A new modal dialog is built each time the entry fires, so the stored choices are
        // reloaded on every use.
        frmCustomExport dialog(db, main.settings(), main.appState().gsCoverName, window);
        dialog.exec();
    });
    enable("mnuCustMailingList",
           [&main, window, &db] { frmMailListWizard::run(window, db, main.appState()); });
    frmImport::attachTo(main);
}

} // namespace mesalto
