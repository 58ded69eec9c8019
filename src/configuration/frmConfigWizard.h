#pragma once

#include "configuration/ConfigWizard.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimeEdit;

namespace mesalto {

class Database;
struct AppState;

// "Configuration Wizard": six pages that set up the restaurant. The pages only change the
// values they are given; the caller writes them when the wizard is finished.
class frmConfigWizard : public QDialog {
    Q_OBJECT
public:
    frmConfigWizard(ConfigWizard& values, AppState& state, QWidget* parent = nullptr);

    // The whole command after the password gate: loads the values, shows the pages and
    // writes everything on Finish. True when something was written.
    static bool run(Database& db, AppState& state, QWidget* parent);

    int page() const { return m_page; }

    // Escape cancels, as "&Cancel" does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makePage(const QString& text, QLayout* controls = nullptr, bool heading = false);
    void showPage(int page);
    void next();
    void back();
    void addTable();
    void removeTable();
    void refillTables();
    void leave(int result);

    ConfigWizard& m_values;
    AppState& m_state;
    int m_page = ConfigWizard::FirstPage;
    bool m_leaving = false;

    QStackedWidget* m_pages;
    QCheckBox* m_showWelcome;
    QComboBox* m_guestUnit;
    QLineEdit* m_tableName;
    // The finishing page: the restaurant's details.
    QLineEdit* m_restaurantName = nullptr;
    QLineEdit* m_restaurantAddress = nullptr;
    QLineEdit* m_restaurantPhone = nullptr;
    QLineEdit* m_restaurantEmail = nullptr;
    QLabel* m_seatsCaption;
    QLineEdit* m_seats;
    QListWidget* m_tables;
    QComboBox* m_dineLength;
    QTimeEdit* m_endBreakfast;
    QTimeEdit* m_endLunch;
    QPushButton* m_add;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_cancel;
};

} // namespace mesalto
