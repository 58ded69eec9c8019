#pragma once

#include <functional>

#include "customers/CustomerProfile.h"
#include "uikit/ScreenPanel.h"

#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mesalto {

class Database;
struct AppState;

// "Customer Profile": one customer's details, entered or changed; the customer is
// AppState::giEditCustomerID (-1 while a new one is entered).
class CardNumberMask;

class CustomerProfileScreen : public ScreenPanel {
    Q_OBJECT
public:
    CustomerProfileScreen(Database& db, AppState& app, QWidget* parent = nullptr);

    // Refills the referral and customer-type lists and shows giEditCustomerID's details
    // (empty boxes for a new customer).
    void RefreshCustomerDetailsScreen();

    // What the boxes hold now.
    CustomerRecord record() const;
    QLineEdit* textBox(const QString& objectName) const;
    // The card number is shown masked; "Show" reveals it when gate allows (the configuration
    // password when one is set; without a gate it is revealed at once).
    void setCardGate(std::function<bool()> gate);
    CardNumberMask* cardMask() const { return m_cardMask; }

    // Leaving the profile by a main-window command keeps what was typed: changes are stored
    // as "OK" stores them (a new customer is added), without leaving the screen.
    void commitPendingEdit() override;

Q_SIGNALS:
    // OK or Cancel: the list should be shown with this customer selected (-1 for none).
    void finished(qint64 customerId);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void save();
    void storeChanges();
    void cancel();
    void showRecord(const CustomerRecord& record);
    QLineEdit* addTextBox(const QString& objectName);

    Database& m_db;
    AppState& m_app;
    CustomerProfile m_profile;
    QHash<QString, QLineEdit*> m_boxes;
    QComboBox* m_salutation;
    QComboBox* m_referral;
    QComboBox* m_customerType;
    QPlainTextEdit* m_preferences;
    QPushButton* m_ok;
    CardNumberMask* m_cardMask = nullptr;
    std::function<bool()> m_cardGate;
    QPushButton* m_cancel = nullptr;
    QLabel* m_guestRecord = nullptr; // visits, cancellations and no-shows
    CustomerRecord m_shown; // what the boxes held when last filled or stored
};

} // namespace mesalto
