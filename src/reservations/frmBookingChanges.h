#pragma once

#include <QDialog>

class QTableWidget;

namespace mesalto {

class Database;

// The entry screen's "Changes": everything that happened to one booking, newest first.
class frmBookingChanges : public QDialog {
    Q_OBJECT
public:
    frmBookingChanges(Database& db, qint64 reservationId, QWidget* parent = nullptr);
    QTableWidget* grid() const { return m_grid; }

private:
    QTableWidget* m_grid;
};

} // namespace mesalto
