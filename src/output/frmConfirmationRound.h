#pragma once

#include "output/ConfirmationRound.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace mesalto {

class Database;
class MainWindowHost;

// "Confirmation Round": the bookings of a date (tomorrow at first) that are not confirmed yet,
// with the guests' phones and e-mail addresses. Staff call each guest and mark the booking
// "Confirmed" (Enter or a double-click does too) or "Message Left", or print the list.
class frmConfirmationRound : public QDialog {
    Q_OBJECT
public:
    frmConfirmationRound(Database& db, const QString& coverName, QWidget* parent = nullptr);

    // Lists the bookings of the chosen date again, keeping the current one where it still is.
    void refresh();
    // The e-mail confirmation of the current booking, when the window is given a way to send.
    void setEmailCommand(std::function<void(qint64 reservationId)> command);
    // Whether a status was changed while the window was open.
    bool changedBook() const { return m_changed; }

    // Connects the Reservations menu's "Confirmation Round..." entry.
    static void attachTo(MainWindowHost& main);

private:
    void setStatus(int statusId);
    void printList();
    void emailConfirmation();
    qint64 currentId() const;
    void updateButtons();

    Database& m_db;
    QString m_coverName;
    QDateEdit* m_date = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_confirmed = nullptr;
    QPushButton* m_messageLeft = nullptr;
    QPushButton* m_email = nullptr;
    QPushButton* m_print = nullptr;
    QList<ConfirmationRound::Row> m_rows;
    std::function<void(qint64)> m_emailCommand;
    bool m_changed = false;
};

} // namespace mesalto
