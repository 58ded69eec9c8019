#include "data/AppState.h"
#include "data/Database.h"
#include "data/StoredSettings.h"
#include "shell/FailureReporter.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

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

    mesalto::frmSplash splash([&window] { return window.load(); });
    if (splash.exec() != QDialog::Accepted)
        return 1; // the reason has been shown; the main window never appears

    // Fill the screen even where no window manager maximises.
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    window.showStartupPrompts();
    const int result = QApplication::exec();
    db.compactAndClose();
    return result;
}
