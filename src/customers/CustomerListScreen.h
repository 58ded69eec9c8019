#pragma once

#include "customers/CustomerList.h"
#include "uikit/ScreenPanel.h"

#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace mesalto {

class CustomerGridModel;
class CustomerProfileScreen;
class Database;
struct AppState;

// "View Customers": the customer file in a sortable grid `g` with the total beside it, and
// the buttons to add, view or edit, and delete a customer.
class CustomerListScreen : public ScreenPanel {
    Q_OBJECT
public:
    CustomerListScreen(Database& db, AppState& app, QWidget* parent = nullptr);

    // The rows listed at once; a longer list is filled in behind them, FillSlice rows per
    // turn of the event loop (on a server all the rest in one turn).
    static constexpr int FirstScreen = 100;
    static constexpr int FillSlice = 25000;

    // Rebuilds the list and selects a row: the row of selectCustomerId when it is listed
    // (0 for none), else grid row selectRow (from 1), or the last row when there are fewer.
    // Gives the row selected, 0 when the list is empty.
    int RefreshCustomerScreen(int selectRow, qint64 selectCustomerId);

    // "Find Customer...": asks for a customer by name; when one is chosen, rebuilds the
    // list, asks to be shown (showRequested) and brings that customer's row to the top.
    // True when a customer was chosen.
    bool FindCustomer();

    // What "View History" does with the selected customer (the history window); the button
    // stays disabled until one is given.
    void setHistoryHandler(std::function<void(qint64 customerId)> handler);

    CustomerList::Order order() const { return m_order; }
    // False while the rows after the first screen are still being listed.
    bool listComplete() const { return m_complete; }
    // The grid's current row (from 1), 0 when none.
    int currentRow() const;
    // The customer of the current row; 0 when none.
    qint64 selectedCustomerId() const;
    QTableView* grid() const { return m_grid; }
    const CustomerGridModel& model() const { return *m_model; }

Q_SIGNALS:
    // "Add Customer" or "View/Edit Customer": the customer to show is in
    // AppState::giEditCustomerID (-1 for a new one).
    void profileRequested();
    // The list should be brought on screen.
    void showRequested();

private:
    void sortBy(int column);
    void addCustomer();
    void editCustomer();
    void deleteCustomer();
    void viewHistory();
    void selectRow(int row, bool toTop);
    // Lists the next part of the customers after the rows listed (on a server, the rest).
    void listMore(int limit);
    void showTotal(int customers);
    // Lists the rest a part per turn of the event loop, while the list stays the same.
    void fillBehind();

    Database& m_db;
    AppState& m_app;
    CustomerList m_list;
    CustomerList::Order m_order = CustomerList::Order::Name;
    CustomerList::Position m_listedTo;
    bool m_complete = true;
    int m_listing = 0; // counts the rebuilds; a fill of an earlier one stops
    CustomerGridModel* m_model;
    QTableView* m_grid;
    QLabel* m_total;
    QPushButton* m_history = nullptr;
    std::function<void(qint64)> m_historyHandler;
};

// Joins the two customer screens: the list opens the profile, and the profile returns to
// the list with the customer selected. showScreen shows a screen of the main window by
// number (1 profile, 4 list).
void connectCustomerScreens(CustomerListScreen* list, CustomerProfileScreen* profile,
                            std::function<void(int screen)> showScreen);

} // namespace mesalto
