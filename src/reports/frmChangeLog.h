#pragma once

#include "reservations/ChangeLog.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace mesalto {

class Database;
class MainWindowHost;

// Reservations, "Change Log...": every change to the bookings made on a range of days,
// filtered by staff, terminal or text, sorted by any column, and exported as delimited text.
// Changes other terminals make while it is open are listed as they come.
class frmChangeLog : public QDialog {
    Q_OBJECT
public:
    frmChangeLog(Database& db, const QDate& today, QWidget* parent = nullptr);

    // Connects the menu entry.
    static void attachTo(MainWindowHost& main);

    // Reads the log again with the filters as they stand.
    void reload();
    const QList<ChangeEntry>& entries() const { return m_entries; }

private:
    void exportEntries();

    Database& m_db;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_staff;
    QComboBox* m_terminal;
    QLineEdit* m_text;
    QLabel* m_count;
    QTableWidget* m_grid;
    QList<ChangeEntry> m_entries;
};

} // namespace mesalto
