#pragma once

#include "reservations/Waitlist.h"
#include "uikit/ScreenPanel.h"

#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace mesalto {

class Database;
class MainWindowHost;
class StoredSettings;
struct AppState;

// The waitlist screen: the parties of a venue waiting for a table, first come first, with
// their quoted wait, the time waited so far (counting up while the screen is shown) and the
// table that frees up first for each; "Add", "Seat", "Left" and "Notify" under the list, and
// the day's average quoted and actual waits.
class WaitlistScreen : public ScreenPanel {
    Q_OBJECT
public:
    enum Column { Name, Covers, Phone, Notes, Added, Quoted, Waited, Called, NextTable };
    // How often the waits count up, and every how many counts the list is read again (the
    // next free tables move on with the clock).
    static constexpr int TickMs = 15000;
    static constexpr int TicksPerRead = 4;

    WaitlistScreen(Database& db, StoredSettings& settings, AppState& app,
                   QWidget* parent = nullptr);

    // Adds the screen to the main window (View, "&Waitlist", its toolbar button and Ctrl+W),
    // its venue list to the main window's, and follows the changes of other terminals.
    static WaitlistScreen* attachTo(MainWindowHost& main);

    // Reads the list again, keeping the selected party selected while it waits.
    void refresh();
    // Counts the waits up to the clock without reading the book.
    void updateWaits();

    // The commands under the list.
    void addParty();
    void seatSelected();
    void leftSelected();
    void notifySelected();

    qint64 selectedParty() const;
    qint64 venueId() const;
    void focusFirstField();

    QTableWidget* grid() const { return m_grid; }
    QComboBox* venueList() const { return m_venue; }
    QLabel* figuresLabel() const { return m_figures; }

Q_SIGNALS:
    // A party was seated: its walk-in booking was made.
    void partySeated(qint64 reservationId);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildBody();
    void buildButtons();
    void tick();
    void select(qint64 partyId);
    const Waitlist::Party* selected() const;
    void showCommandsEnabled();

    Database& m_db;
    StoredSettings& m_settings;
    AppState& m_app;
    QList<Waitlist::Party> m_parties;
    QComboBox* m_venue = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_figures = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_seat = nullptr;
    QPushButton* m_left = nullptr;
    QPushButton* m_notify = nullptr;
    QTimer* m_timer = nullptr;
    int m_ticks = 0;
};

} // namespace mesalto
