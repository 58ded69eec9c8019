#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;

namespace mesalto {

class Database;
class MainWindowHost;

// "Customer History": every reservation of one customer with its tables, times and status.
// "Edit Resevation" hands the chosen reservation back to be opened on the edit screen;
// "Export..." opens the customer's reservations as a text document.
class frmCustomerHistory : public QDialog {
    Q_OBJECT
public:
    frmCustomerHistory(Database& db, qint64 customerId, QWidget* parent = nullptr);

    // Refills the grid from the book and selects its first row.
    void ShowArrivals();

    // The reservation to open on the edit screen, -1 when none was chosen.
    qint64 editReservationId() const { return m_editReservationId; }

    // Opens the history modally; gives the reservation chosen for editing, or -1.
    static qint64 choose(Database& db, qint64 customerId, QWidget* parent);

    // Connects "View History" of the customer list: a reservation chosen for editing opens
    // on the edit screen, and when that screen is finished with, the customer list and the
    // refreshed history come back.
    static void attachTo(MainWindowHost& main);

private:
    qint64 currentReservationId() const;
    void editReservation();
    void exportReservations();

    Database& m_db;
    qint64 m_customerId;
    qint64 m_editReservationId = -1;
    QLabel* m_caption = nullptr;
    QTableWidget* m_grid = nullptr;
};

} // namespace mesalto
