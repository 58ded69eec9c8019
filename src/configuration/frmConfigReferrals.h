#pragma once

#include <QDialog>

namespace mesalto {

class Database;
class EntryListWidget;

// "Configure Referrals": who sent a customer. The default referral and referrals in use stay.
class frmConfigReferrals : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigReferrals(Database& db, QWidget* parent = nullptr);

private:
    void Setup();
    void addReferral();
    void editReferral();
    void removeReferral();

    Database& m_db;
    EntryListWidget* m_list;
};

} // namespace mesalto
