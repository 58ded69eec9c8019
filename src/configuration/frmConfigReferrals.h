#pragma once

#include "configuration/frmEntryListDialog.h"

namespace mesalto {

class Database;

// "Configure Referrals": who sent a customer. The default referral and referrals in use stay.
class frmConfigReferrals : public frmEntryListDialog {
    Q_OBJECT
public:
    explicit frmConfigReferrals(Database& db, QWidget* parent = nullptr);

private:
    void Setup() override;
    void openDetails(qint64 referralId) override;
    void removeEntry(qint64 referralId) override;

    Database& m_db;
};

} // namespace mesalto
