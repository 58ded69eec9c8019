/*
 * Lists venues through the shared frmEntryListDialog, which is given this dialog's name, title,
 * instructions, list name, caption and two messages. This class supplies the three steps the base
 * leaves open: filling the list, opening one venue's details, and removing one venue. Setup
 * reloads the entries from VenueConfig and selects the first. Removal checks for the default
 * venue, asks, removes, and then reloads.
 */
#include "configuration/frmConfigVenues.h"

#include "configuration/EntryListWidget.h"
#include "configuration/VenueConfig.h"
#include "configuration/frmAddVenue.h"
#include "uikit/GridKeys.h"
#include "uikit/Prompter.h"

namespace mesalto {

frmConfigVenues::frmConfigVenues(Database& db, QWidget* parent)
    : frmEntryListDialog(
          {QStringLiteral("frmConfigVenues"), QStringLiteral("Configure Venues"),
           QStringLiteral("Instructions - configure multiple venues. To add a new venue click "
                          "Add, to edit an existing venue select the venue name and then click "
                          "Edit. When you are finished click Close to finish."),
           QStringLiteral("lstVenues"), QStringLiteral("&Venues:"), VenueConfig::NothingToEdit,
           VenueConfig::NothingToRemove},
          parent)
    , m_db(db) {
    // Enter on the list takes the same editSelected path as the dialog's Edit button.
    GridKeys::openOnEnter(list(), [this] { editSelected(); });
    Setup();
}

void frmConfigVenues::Setup() {
    // The list is rebuilt from the database on every call, so after a removal it matches the
    // stored venues again.
    list()->setEntries(VenueConfig::venues(m_db));
    list()->selectFirst();
}

void frmConfigVenues::openDetails(qint64 venueId) {
    frmAddVenue details(m_db, venueId, this);
    details.exec();
}

void frmConfigVenues::removeEntry(qint64 venueId) {
    // The default venue is refused before any question is asked, so the user never confirms a
    // removal that cannot happen.
    if (VenueConfig::isDefaultVenue(m_db, venueId)) {
        Prompter::error(this, QString::fromLatin1(VenueConfig::IsDefault));
        return;
    }
    if (Prompter::destructiveQuestionWithCancel(this, QString::fromLatin1(VenueConfig::ConfirmRemove)) !=
        Prompter::Yes)
        return;
    // A false result leaves the list as it was and shows the refusal message instead of reloading.
    if (!VenueConfig::remove(m_db, venueId)) {
        Prompter::error(this, QString::fromLatin1(VenueConfig::Refused));
        return;
    }
    Setup();
}

} // namespace mesalto
