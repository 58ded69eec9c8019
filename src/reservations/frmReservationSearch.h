#pragma once

#include <QDialog>

class QDateEdit;
class QTableWidget;

namespace mesalto {

class Database;

// "Reservation Search": lists every reservation starting between two dates; OK hands back
// the current row's reservation id.
class frmReservationSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmReservationSearch(Database& db, QWidget* parent = nullptr);

    // The chosen reservation, or -1.
    qint64 chosenId() const { return m_result; }

    void search();

    // Opens the dialog modally; the chosen id or -1.
    static qint64 choose(Database& db, QWidget* parent);

private:
    void ok();

    Database& m_db;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QTableWidget* m_grid = nullptr;
    qint64 m_result = -1;
};

} // namespace mesalto
