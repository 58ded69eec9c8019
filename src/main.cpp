#include "data/AppState.h"
#include "data/Database.h"
#include "data/StoredSettings.h"
#include "shell/FailureReporter.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "uikit/Prompter.h"

#include <QScreen>
#include <QStandardPaths>

// Main: failure reporting first, then the splash with the main window loading behind it,
// then the main window with the tip of the day and, on the first start, the offer of the
// tutorial and the configuration wizard; closing the main window compacts the book.
int main(int argc, char** argv) {
    mesalto::MesaltoApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Mesalto"));
    mesalto::FailureReporter::install(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    mesalto::StoredSettings settings;
    mesalto::Database db;
    mesalto::AppState state;
    mesalto::frmMain window(db, settings, state);
    // Read before this start is recorded: a processor fault of the last run is told once.
    const QString crashNotice = mesalto::FailureReporter::takeCrashNotice(settings);

    mesalto::frmSplash splash([&window] { return window.load(); });
    if (splash.exec() != QDialog::Accepted)
        return 1; // the reason has been shown; the main window never appears

    // Fill the screen even where no window manager maximises.
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    window.startBookCheck();
    if (!crashNotice.isEmpty())
        mesalto::Prompter::warning(&window, crashNotice);
    window.showStartupPrompts();

    // From here on a missing book is an error, never a reason to start an empty one:
    // FirstRun is stored as False in every start, whatever the first-run prompts bring.
    settings.setFirstRun(false);

    const int result = QApplication::exec();
    db.compactAndClose();
    return result;
}
