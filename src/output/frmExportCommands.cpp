#include "output/frmExportCommands.h"

#include "data/AppState.h"
#include "data/Database.h"
#include "output/FixedExports.h"
#include "output/frmCustomExport.h"
#include "output/frmExportProgress.h"
#include "output/frmMailListWizard.h"
#include "reservations/DaySheetScreen.h"
#include "shell/frmMain.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileDialogs.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QComboBox>

namespace mesalto {

const char* const frmExportCommands::Filter = "CSV (*.csv);;Text documents (*.txt)";

namespace {

std::optional<QString> askFileName(QWidget* parent, const QString& caption) {
    std::optional<QString> name =
        FileDialogs::saveFileName(parent, caption, QString::fromLatin1(frmExportCommands::Filter));
    if (!name || name->isEmpty())
        return std::nullopt;
    return name;
}

// A write failure gets a message and the program goes on; the older file is untouched.
void reportFailure(QWidget* parent, const QString& fileName, const ExportResult& result) {
    if (result.status == ExportResult::Failed)
        Prompter::error(parent, FixedExports::displayedFailureText(fileName, result.errorNumber,
                                                                   result.errorText));
}

} // namespace

void frmExportCommands::exportReservations(QWidget* parent, Database& db) {
    const std::optional<QString> name = askFileName(parent, QStringLiteral("Export Reservations"));
    if (!name)
        return;
    ExportResult result;
    {
        const BusyCursor busy;
        frmExportProgress progress(parent, QStringLiteral("Exporting reservations..."));
        result = FixedExports::exportReservations(db, *name, progress.callback());
    }
    reportFailure(parent, *name, result);
}

void frmExportCommands::exportCustomers(QWidget* parent, Database& db) {
    const std::optional<QString> name = askFileName(parent, QStringLiteral("Export Customers"));
    if (!name)
        return;
    ExportResult result;
    {
        const BusyCursor busy;
        frmExportProgress progress(parent, QStringLiteral("Exporting customers..."));
        result = FixedExports::exportCustomers(db, *name, progress.callback());
    }
    reportFailure(parent, *name, result);
}

void frmExportCommands::exportDisplayed(QWidget* parent, Database& db,
                                        const DaySheetScreen& daySheet) {
    const std::optional<QString> name =
        askFileName(parent, QStringLiteral("Export Displayed Reservations"));
    if (!name)
        return;
    const auto* venues = daySheet.findChild<QComboBox*>(QStringLiteral("cboVenue"));
    const QString venueText = venues ? venues->currentText() : QStringLiteral("All Venues");
    ExportResult result;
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

void frmExportCommands::attachTo(frmMain& main) {
    Database& db = main.database();
    auto enable = [&main](const char* name, std::function<void()> command) {
        QAction* entry = main.action(QString::fromLatin1(name));
        entry->setEnabled(true);
        QObject::connect(entry, &QAction::triggered, &main, std::move(command));
    };
    enable("mnuFileExportReservations", [&main, &db] { exportReservations(&main, db); });
    enable("mnuFileExportCustomers", [&main, &db] { exportCustomers(&main, db); });
    enable("mnuFileExportDisplayed",
           [&main, &db] { exportDisplayed(&main, db, *main.daySheet()); });
    enable("mnuFileCustomExport", [&main, &db] {
        frmCustomExport dialog(db, main.settings(), main.appState().gsCoverName, &main);
        dialog.exec();
    });
    enable("mnuCustMailingList", [&main, &db] { frmMailListWizard::run(&main, db, main.appState()); });
}

} // namespace mesalto
