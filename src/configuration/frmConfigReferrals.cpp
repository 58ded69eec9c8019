/*
 * Fills the shared entry-list dialog with the referrals, opens frmAddReferral modally for the
 * chosen one, and removes a referral only after it passes each guard in turn. Setup reloads the
 * whole list from the database.
 */
#include "configuration/frmConfigReferrals.h"

#include "configuration/EntryListWidget.h"
#include "configuration/Lookups.h"
#include "configuration/frmAddReferral.h"
#include "uikit/GridKeys.h"
#include "uikit/Prompter.h"

namespace mesalto {

frmConfigReferrals::frmConfigReferrals(Database& db, QWidget* parent)
    : frmEntryListDialog(
          {QStringLiteral("frmConfigReferrals"), QStringLiteral("Configure Referrals"),
           QStringLiteral("Instructions - configure customer referrals. To add a new referral "
                          "click Add, to edit an existing referral select the referral name and "
                          "then click Edit. When you are finished click Close."),
           QStringLiteral("lst"), QStringLiteral("Customer Re&ferrals:"),
           Lookups::ReferralNothingToEdit, Lookups::ReferralNothingToRemove},
          parent)
    , m_db(db) {
    GridKeys::openOnEnter(list(), [this] { editSelected(); });
    // Setup is virtual, and a call from the base class constructor would not reach this override,
    // so the first load happens here.
    Setup();
}

void frmConfigReferrals::Setup() {
    list()->setEntries(Lookups::referrals(m_db));
    list()->selectFirst();
}

void frmConfigReferrals::openDetails(qint64 referralId) {
    frmAddReferral details(m_db, referralId, this);
    details.exec();
}

void frmConfigReferrals::removeEntry(qint64 referralId) {
    // The default referral is refused before any question is asked.
    if (referralId == Lookups::DefaultReferralId) {
        Prompter::error(this, QString::fromLatin1(Lookups::ReferralIsDefault));
        return;
    }
    // Only after a Yes is the database asked whether any customer still uses the referral.
    if (Prompter::destructiveQuestionWithCancel(this, QString::fromLatin1(Lookups::ReferralConfirmRemove)) !=
        Prompter::Yes)
        return;
    if (Lookups::customersWithReferral(m_db, referralId) > 0) {
        Prompter::error(this, QString::fromLatin1(Lookups::ReferralInUse));
        return;
    }
    // removeReferral can still refuse; the list is reloaded only after it succeeds.
    if (!Lookups::removeReferral(m_db, referralId)) {
        Prompter::error(this, QString::fromLatin1(Lookups::ReferralRefused));
        return;
    }
    Setup();
}

} // namespace mesalto
