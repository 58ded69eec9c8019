#pragma once

#include "reservations/ReservationSearch.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace mesalto {

class Database;

// "Reservation Search": lists every reservation starting between two dates, or every
// reservation of the guests a text finds; OK hands back the current row's reservation id.
class frmReservationSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmReservationSearch(Database& db, QWidget* parent = nullptr);

    // The chosen reservation, or -1.
    qint64 chosenId() const { return m_result; }

    void search();
    // Lists the reservations, of every date, of the guests the text of "Guest" finds.
    void searchGuest();

    // Opens the dialog modally; the chosen id or -1.
    static qint64 choose(Database& db, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ok();
    void fill(const QList<ReservationSearch::Row>& rows);

    Database& m_db;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLineEdit* m_guest = nullptr;
    QLabel* m_found = nullptr;
    QTableWidget* m_grid = nullptr;
    qint64 m_result = -1;
};

} // namespace mesalto
