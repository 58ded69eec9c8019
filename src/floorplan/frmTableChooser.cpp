/*
 * Runs one of three modal table choosers, chosen by the stored settings, and turns what it did
 * into a TableChoice.
 */
#include "floorplan/frmTableChooser.h"

#include "data/Database.h"
#include "data/StoredSettings.h"
#include "floorplan/FloorPlan.h"
#include "floorplan/frmVisualLayout.h"
#include "floorplan/frmVisualLayout2.h"
#include "uikit/Prompter.h"

#include <QFileInfo>

namespace mesalto {

QString planNotConfiguredText() {
    return QStringLiteral(
        "The Visual Layout has not been configured. Please configure a Visual Layout to "
        "continue.");
}

TableChoice chooseTables(Database& db, StoredSettings& settings,
                         const AvailabilityRequest& request, QWidget* parent) {
    if (!settings.useVisualLayout()) {
        frmAvailableTables chooser(db, settings, request, parent);
        chooser.exec();
        // Only the list chooser can offer an alternative time; both plan choosers return nullopt
        // for it.
        return {chooser.tablesStored(), int(chooser.storedTables().size()),
                chooser.alternativeTime()};
    }
    if (settings.visualLayoutVersion() == 1) {
        // The picture plan is given the folder that holds the database file as its book folder.
        frmVisualLayout chooser(db, request, QFileInfo(db.filePath()).absolutePath(), parent);
        chooser.exec();
        return {chooser.tablesStored(), int(chooser.storedTables().size()), std::nullopt};
    }
    if (!FloorPlan::isConfigured(db)) {
        Prompter::error(parent, planNotConfiguredText());
        // An empty TableChoice: not accepted, nothing stored, no new time.
        return {};
    }
    frmVisualLayout2 chooser(db, request, parent);
    chooser.exec();
    return {chooser.tablesStored(), int(chooser.storedTables().size()), std::nullopt};
}

} // namespace mesalto
