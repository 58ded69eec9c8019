#pragma once

#include "reservations/Standby.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace mesalto {

class Database;
class MainWindowHost;

// "Standby List": the requests on standby for a date, each marked when a table is free for it
// now. "&Book" makes the reservation of a request that fits; "&Remove" takes one off the list.
// Opened from the View menu, and by itself after a cancellation when requests of that date now
// fit (then only those are listed).
class frmStandbyList : public QDialog {
    Q_OBJECT
public:
    enum Column { Time, Name, Covers, Phone, Notes, Table };

    frmStandbyList(Database& db, qint64 userId, const QDate& date, bool fittingOnly,
                   QWidget* parent = nullptr);

    // Wires View, "Standb&y List..." and the offer after a cancellation on the day sheet or
    // the entry screen.
    static void attachTo(MainWindowHost& main);
    // After a cancellation on date: the list of the requests that now fit, when there are any.
    static void offerAfterCancellation(MainWindowHost& main, const QDate& date);

    void refresh();
    void bookSelected();
    void removeSelected();
    // The reservations booked from the list while it was open.
    QList<qint64> booked() const { return m_booked; }
    QTableWidget* grid() const { return m_grid; }

private:
    const Standby::Request* selected() const;
    void showCommandsEnabled();

    Database& m_db;
    qint64 m_userId;
    bool m_fittingOnly;
    QList<Standby::Request> m_requests;
    QList<qint64> m_booked;
    QDateEdit* m_date;
    QLabel* m_heading;
    QTableWidget* m_grid;
    QPushButton* m_book;
    QPushButton* m_remove;
};

} // namespace mesalto
