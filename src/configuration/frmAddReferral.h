#pragma once

#include <QDialog>

class QLineEdit;

namespace mesalto {

class Database;

// "Referral Details": the name of a new referral (referralId -1) or of an existing one.
class frmAddReferral : public QDialog {
    Q_OBJECT
public:
    frmAddReferral(Database& db, qint64 referralId, QWidget* parent = nullptr);

private:
    void store();

    Database& m_db;
    qint64 m_referralId;
    QLineEdit* m_name;
};

} // namespace mesalto
