#pragma once

#include <QDialog>

class QLineEdit;

namespace mesalto {

class StoredSettings;

// "Password Protection": sets, changes or (with an empty new password) removes the
// configuration password.
class frmAdminPassword : public QDialog {
    Q_OBJECT
public:
    explicit frmAdminPassword(StoredSettings& settings, QWidget* parent = nullptr);

private:
    void store();

    StoredSettings& m_settings;
    QLineEdit* m_old;
    QLineEdit* m_new;
};

} // namespace mesalto
