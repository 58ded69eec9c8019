#pragma once

#include "configuration/frmNameDetails.h"

namespace mesalto {

// "Referral Details": the name of a new referral (referralId -1) or of an existing one.
class frmAddReferral : public frmNameDetails {
    Q_OBJECT
public:
    frmAddReferral(Database& db, qint64 referralId, QWidget* parent = nullptr);
};

} // namespace mesalto
