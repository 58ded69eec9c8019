#pragma once

#include "customers/CustomerSearch.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace mesalto {

class CustomerGridModel;
class Database;

// "Customer Search": finds a customer by name while it is typed. OK takes the current
// row, which after every search is the last one listed. With no row current, OK either
// creates an empty customer (when attaching a guest to a reservation) or chooses nothing
// (when only looking a customer up).
class frmCustomerSearch : public QDialog {
    Q_OBJECT
public:
    enum class WhenNoneChosen { CreateCustomer, ChooseNothing };

    frmCustomerSearch(Database& db, const QString& searchText, QWidget* parent = nullptr,
                      WhenNoneChosen whenNoneChosen = WhenNoneChosen::CreateCustomer);

    // After the dialog closed: the customer chosen or created, -1 for none (cancelled, or
    // no row current when nothing is to be created).
    qint64 customerId() const { return m_customerId; }
    // An existing customer was taken from the list.
    bool customerChosen() const { return m_chosen; }
    // A new empty customer was created on OK.
    bool customerCreated() const { return m_created; }
    // The box's text, and the first and last name it gives a new customer.
    QString searchText() const;
    NameParts nameParts() const;

    // The list as it stands (tests and callers that need the rows).
    const CustomerGridModel& results() const { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void search();
    void takeCurrent();

    CustomerSearch m_search;
    WhenNoneChosen m_whenNoneChosen;
    QLineEdit* m_name;
    QTableView* m_grid;
    CustomerGridModel* m_model;
    qint64 m_customerId = -1;
    bool m_chosen = false;
    bool m_created = false;
};

} // namespace mesalto
