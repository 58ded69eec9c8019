/*
 * Wires the Configure menu's actions on the main window to their dialogs. wire finds each action
 * by name, enables it and connects it; when triggered, a gated entry must pass the password gate
 * before its command runs. Each command builds its dialog on the stack and runs it modally.
 * Afterwards it refreshes what depends on the change, either on the main window or through the
 * optional Followers callbacks. The password entry is the only one wired without the gate.
 */
#include "configuration/frmConfigureMenu.h"

#include "configuration/frmAdminPassword.h"
#include "configuration/frmAdminPromptPassword.h"
#include "configuration/frmAssignTableBlocks.h"
#include "configuration/frmConfigOptionalFields.h"
#include "configuration/frmConfigReferrals.h"
#include "configuration/frmConfigSpecOcc.h"
#include "configuration/frmConfigTableCombinations.h"
#include "configuration/frmConfigTables.h"
#include "configuration/frmConfigVenues.h"
#include "configuration/frmConfigWizard.h"
#include "configuration/frmDiningLengths.h"
#include "configuration/frmMailSettings.h"
#include "configuration/frmSettings.h"
#include "configuration/frmTableBlock.h"
#include "data/AppState.h"
#include "uikit/MainWindowHost.h"

#include <QAction>
#include <functional>

namespace mesalto {

namespace {

// Connects a menu entry; a protected command passes the password gate before it runs.
void wire(MainWindowHost& host, const char* name, bool gated, std::function<void()> command) {
    // An action the host does not have is skipped: it stays as it was and nothing is connected.
    QAction* entry = host.action(QString::fromLatin1(name));
    if (!entry)
        return;
    entry->setEnabled(true);
    QWidget* window = host.hostWidget();
    // The host window is the connection's context, so the connection ends with that window. host
    // is captured by reference and must outlive the window.
    QObject::connect(entry, &QAction::triggered, window, [&host, window, gated, command] {
        if (gated && !frmAdminPromptPassword::passGate(host.settings(), window))
            return;
        command();
    });
}

} // namespace

void frmConfigureMenu::attachTo(MainWindowHost& main, Followers followers) {
    wire(main, "mnuToolsConfigWizard", true, [&main] {
        if (frmConfigWizard::run(main.database(), main.appState(), main.hostWidget()))
            main.RefreshReservationScreen(1, 0);
    });
    wire(main, "mnuConfigTables", true, [&main] {
        frmConfigTables dialog(main.database(), main.hostWidget());
        dialog.exec();
    });
    wire(main, "mnuConfigTableCombinations", true, [&main] {
        frmConfigTableCombinations dialog(main.database(), main.hostWidget());
        dialog.exec();
    });
    wire(main, "mnuToolsConfigVenues", true, [&main] {
        frmConfigVenues dialog(main.database(), main.hostWidget());
        dialog.exec();
        // Venues are reloaded after every close, whatever the result, because the venue dialog
        // removes entries at once.
        main.LoadVenues();
    });
    wire(main, "mnuConfigSettings", true, [&main] {
        frmSettings dialog(main.database(), main.settings(), main.appState(), main.hostWidget());
        // Cancel leaves the cover names and the reservation screen untouched.
        if (dialog.exec() != QDialog::Accepted)
            return;
        main.SetCoverNames(main.appState().gsCoverName);
        main.RefreshReservationScreen(-1, 0);
    });
    wire(main, "mnuToolsConfigOptionalFields", true, [&main, followers] {
        frmConfigOptionalFields dialog(main.settings(), main.hostWidget());
        dialog.exec();
        // Followers callbacks may be empty, and an empty one is skipped.
        if (followers.optionalFieldsChanged)
            followers.optionalFieldsChanged();
    });
    wire(main, "mnuToolsConfigSpecOcc", true, [&main] {
        frmConfigSpecOcc dialog(main.database(), main.hostWidget());
        dialog.exec();
    });
    wire(main, "mnuToolsConfigReferrals", true, [&main, followers] {
        frmConfigReferrals dialog(main.database(), main.hostWidget());
        dialog.exec();
        if (followers.referralsChanged)
            followers.referralsChanged();
    });
    wire(main, "mnuToolsConfigTableBlocks", true, [&main] {
        frmTableBlock dialog(main.database(), main.hostWidget());
        dialog.exec();
    });
    wire(main, "mnuToolsAssignTableBlocks", true, [&main] {
        frmAssignTableBlocks dialog(main.database(), main.hostWidget());
        dialog.exec();
    });
    wire(main, "mnuToolsDiningLengths", true, [&main] {
        frmDiningLengths dialog(main.database(), main.hostWidget());
        if (dialog.exec() == QDialog::Accepted)
            main.RefreshReservationScreen(-1, 0);
    });
    wire(main, "mnuConfigEmailConfirmation", true, [&main] {
        frmMailSettings dialog(main.database(), main.hostWidget());
        dialog.exec();
    });
    // Gated is false here, so this dialog opens without passing the password gate.
    wire(main, "mnuToolsAddConfigPass", false, [&main] {
        frmAdminPassword dialog(main.settings(), main.hostWidget());
        dialog.exec();
    });
}

} // namespace mesalto
