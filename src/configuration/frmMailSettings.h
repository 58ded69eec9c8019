#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace mesalto {

class Database;

// "E-mail Confirmation": the restaurant's name, address, phone and e-mail address, and the
// texts of the confirmation e-mailed to guests, with the fields they may hold.
class frmMailSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmMailSettings(Database& db, QWidget* parent = nullptr);

private:
    void save();

    Database& m_db;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QCheckBox* m_showTables = nullptr;
};

} // namespace mesalto
