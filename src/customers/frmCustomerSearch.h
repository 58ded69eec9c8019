#pragma once

#include "customers/CustomerSearch.h"

#include <QDialog>
#include <QTimer>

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
    // A search shows the last rows of its list at once and fills in the earlier ones behind
    // them, a slice at a time, while the window stays free for typing. Whether rows are still
    // to come, and all of them at once (tests).
    static constexpr int FirstScreen = 100;
    static constexpr int FillSlice = 4000;
    bool filling() const { return m_fillBelow > 0; }
    void fillAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void search();
    void takeCurrent();
    void fillSlice();

    CustomerSearch m_search;
    WhenNoneChosen m_whenNoneChosen;
    QLineEdit* m_name;
    QTableView* m_grid;
    CustomerGridModel* m_model;
    qint64 m_customerId = -1;
    bool m_chosen = false;
    bool m_created = false;
    QString m_fillText;
    qint64 m_fillBelow = 0; // the lowest id listed while earlier ones are still to come
    QTimer m_fill;
};

} // namespace mesalto
