/*
 * Builds the referral details dialog by handing frmNameDetails the referral captions, the
 * not-found and no-name messages, and the Lookups functions that read, add and rename a referral.
 */
#include "configuration/frmAddReferral.h"

#include "configuration/Lookups.h"

namespace mesalto {

frmAddReferral::frmAddReferral(Database& db, qint64 referralId, QWidget* parent)
    : frmNameDetails(db, referralId,
                     {QStringLiteral("frmAddReferral"), QStringLiteral("Referral Details"),
                      QStringLiteral("Instructions - enter the Referral name and then click OK."),
                      QStringLiteral("Referral &name:"), Lookups::NotFound, Lookups::ReferralNoName,
                      Lookups::referralName, Lookups::addReferral, Lookups::renameReferral},
                     parent) {}

} // namespace mesalto
