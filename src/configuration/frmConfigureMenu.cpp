#include "configuration/frmConfigureMenu.h"

#include "configuration/frmAdminPassword.h"
#include "configuration/frmAdminPromptPassword.h"
#include "configuration/frmAssignTableBlocks.h"
#include "configuration/frmConfigOptionalFields.h"
#include "configuration/frmConfigReferrals.h"
#include "configuration/frmConfigSpecOcc.h"
#include "configuration/frmConfigTables.h"
#include "configuration/frmConfigVenues.h"
#include "configuration/frmConfigWizard.h"
#include "configuration/frmSettings.h"
#include "configuration/frmTableBlock.h"
#include "data/AppState.h"
#include "reservations/ReservationEntryScreen.h"
#include "shell/frmMain.h"

#include <QAction>
#include <functional>

namespace mesalto {

namespace {

// Connects a menu entry; a protected command passes the password gate before it runs.
void wire(frmMain& main, const char* name, bool gated, std::function<void()> command) {
    QAction* entry = main.action(QString::fromLatin1(name));
    if (!entry)
        return;
    entry->setEnabled(true);
    QObject::connect(entry, &QAction::triggered, &main, [&main, gated, command] {
        if (gated && !frmAdminPromptPassword::passGate(main.settings(), &main))
            return;
        command();
    });
}

ReservationEntryScreen* entryScreen(frmMain& main) {
    return qobject_cast<ReservationEntryScreen*>(main.screenPanel(frmMain::NewReservation));
}

} // namespace

void frmConfigureMenu::attachTo(frmMain& main) {
    wire(main, "mnuToolsConfigWizard", true, [&main] {
        if (frmConfigWizard::run(main.database(), main.appState(), &main))
            main.RefreshReservationScreen(1, 0);
    });
    wire(main, "mnuConfigTables", true, [&main] {
        frmConfigTables dialog(main.database(), &main);
        dialog.exec();
    });
    wire(main, "mnuToolsConfigVenues", true, [&main] {
        frmConfigVenues dialog(main.database(), &main);
        dialog.exec();
        main.LoadVenues();
    });
    wire(main, "mnuConfigSettings", true, [&main] {
        frmSettings dialog(main.database(), main.settings(), main.appState(), &main);
        if (dialog.exec() != QDialog::Accepted)
            return;
        main.SetCoverNames(main.appState().gsCoverName);
        main.RefreshReservationScreen(-1, 0);
    });
    wire(main, "mnuToolsConfigOptionalFields", true, [&main] {
        frmConfigOptionalFields dialog(main.settings(), &main);
        dialog.exec();
        if (ReservationEntryScreen* entry = entryScreen(main))
            entry->ShowHideOptionalFields();
    });
    wire(main, "mnuToolsConfigSpecOcc", true, [&main] {
        frmConfigSpecOcc dialog(main.database(), &main);
        dialog.exec();
    });
    wire(main, "mnuToolsConfigReferrals", true, [&main] {
        frmConfigReferrals dialog(main.database(), &main);
        dialog.exec();
        // The customer panel offers the referrals as they now are.
        if (ReservationEntryScreen* entry = entryScreen(main))
            entry->loadLists();
    });
    wire(main, "mnuToolsConfigTableBlocks", true, [&main] {
        frmTableBlock dialog(main.database(), &main);
        dialog.exec();
    });
    wire(main, "mnuToolsAssignTableBlocks", true, [&main] {
        frmAssignTableBlocks dialog(main.database(), &main);
        dialog.exec();
    });
    wire(main, "mnuToolsAddConfigPass", false, [&main] {
        frmAdminPassword dialog(main.settings(), &main);
        dialog.exec();
    });
}

} // namespace mesalto
