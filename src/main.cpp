#include "data/AppState.h"
#include "data/Database.h"
#include "data/ReservationBook.h"
#include "data/StoredSettings.h"
#include "shell/CommandLine.h"
#include "shell/FailureReporter.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "uikit/Prompter.h"
#include "uikit/UnattendedPrompter.h"

#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <optional>

// Main: failure reporting first, then the splash with the main window loading behind it,
// then the main window with the tip of the day and, on the first start, the offer of the
// tutorial and the configuration wizard; closing the main window compacts the book.
// The command line (--help) is read first, before anything needs a display.
int main(int argc, char** argv) {
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Mesalto"));
    QApplication::setApplicationVersion(QStringLiteral(MESALTO_VERSION));
    const mesalto::CommandLine command = mesalto::CommandLine::parse(argc, argv);
    if (command.action != mesalto::CommandLine::Action::Run)
        return command.answer();
    const bool givenBook = !command.bookPath.isEmpty();

    mesalto::MesaltoApplication app(argc, argv);
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orvane.Mesalto"));
    mesalto::FailureReporter::install(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    mesalto::StoredSettings settings;
    mesalto::Database db;
    // A book named on the command line is opened before anything shows; the window then
    // works on it and the stored DBPath stays as it is.
    QString failure;
    if (givenBook && !mesalto::ReservationBook::openGiven(db, command.bookPath, &failure)) {
        std::fprintf(stderr, "mesalto: %s\n", failure.toLocal8Bit().constData());
        return mesalto::CommandLine::UsageError;
    }
    std::optional<mesalto::UnattendedPrompter> unattended;
    if (command.quitAfterStart)
        unattended.emplace();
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
    if (command.quitAfterStart)
        QTimer::singleShot(0, &window, &QWidget::close);
    else
        window.showStartupPrompts(!givenBook);

    // From here on a missing book is an error, never a reason to start an empty one:
    // FirstRun is stored as False in every start, whatever the first-run prompts bring.
    // A run on a book given for once has not created the stored one, and a check of the
    // installation leaves the first-start offers to the first real start.
    if (!givenBook && !command.quitAfterStart)
        settings.setFirstRun(false);

    const int result = QApplication::exec();
    db.compactAndClose();
    return result;
}
