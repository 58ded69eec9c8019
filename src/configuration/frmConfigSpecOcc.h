#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace mesalto {

class Database;
class EntryListWidget;

// "Configure Special Occassions": add and remove occasions in place. Occasions recorded on
// reservations stay.
class frmConfigSpecOcc : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigSpecOcc(Database& db, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Setup();
    void addOccasion();
    void removeOccasion();

    Database& m_db;
    QLineEdit* m_name;
    EntryListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_close;
};

} // namespace mesalto
