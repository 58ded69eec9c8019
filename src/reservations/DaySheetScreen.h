#pragma once

#include <QDateTime>

#include "configuration/ListEntry.h"
#include "reservations/DaySheet.h"
#include "uikit/ScreenPanel.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace mesalto {

class Database;
class DaySheetModel;
class StoredSettings;
class TimelineWidget;
struct AppState;

// The day sheet ("View Reservations"): venue, date and period selectors, the grid `g` of the
// day's reservations, the totals and the reservation and status buttons.
class DaySheetScreen : public ScreenPanel {
    Q_OBJECT
public:
    DaySheetScreen(Database& db, StoredSettings& settings, AppState& app,
                   QWidget* parent = nullptr);

    // Rebuilds the list. selectRow is the grid row (from 1) to make current; a listed
    // selectId wins over it (0 selects by row alone). A row that does not exist keeps the
    // current row number; NoRow selects nothing unless selectId is listed.
    static constexpr int NoRow = -1;
    void RefreshReservationScreen(int selectRow, qint64 selectId);
    // Another terminal changed the book (dates touched; empty = any): the list is read again
    // when it shows one of them, keeping the selected reservation and the scroll position.
    // When the selected reservation has left the list, nothing is selected and the notice
    // says so.
    void followBookChanges(const QList<QDate>& dates);
    // Says from when the list could not be read again (the server cannot be reached): other
    // terminals' changes since then are not shown. An invalid time takes the notice away.
    void showNotRefreshedSince(const QDateTime& since);
    static QString notRefreshedNotice(const QDateTime& since);

    inline static const QString SelectionGoneNotice =
        QStringLiteral("The selected reservation was changed or removed on another terminal.");

    // Refills cboVenue: "All Venues" (-1), then the given venues. Keeps the chosen venue when it
    // is still there, else "All Venues". Does not refresh.
    void LoadVenues(const ListEntries& venues);
    void setCoverName(const QString& coverName);
    // Selects the service period of the time in cboTimeOfDay (to the hour).
    void SelectTimeOfDay(const QTime& time);
    void setDate(const QDate& date);
    void selectVenue(qint64 venueId);
    void selectFirstVenue(); // the first venue after "All Venues"

    // What is shown: venue, date, period and the cancelled filter.
    DaySheetFilter filter() const;
    // The grid's current row (from 1), 0 when none.
    int currentRow() const;
    // The reservation of the current row; 0 when none is selected (empty day, no row).
    qint64 selectedReservationId() const;
    const DaySheet& sheet() const { return m_sheet; }

    QPushButton* button(const QString& objectName) const;
    QTableView* grid() const { return m_grid; }

    // The timeline: a second view of the same day, selectors, status buttons and selected
    // reservation shared with the list. The choice of view is kept per terminal.
    void showTimeline(bool shown);
    bool timelineShown() const;
    TimelineWidget* timeline() const { return m_timeline; }

Q_SIGNALS:
    // A reservation row was double-clicked.
    void reservationActivated(qint64 reservationId);
    void viewChanged(bool timelineShown);
    // "Cancel Reservation" cancelled a reservation starting on date (its tables are free).
    void reservationCancelled(const QDate& date);

private:
    // The day's busiest quarter hour against its pace limit, beside the totals.
    void showPace();
    void buildSelectors(QWidget* body);
    void buildButtons();
    void setStatusOfSelected(int statusId);
    void departSelected();
    void cancelSelected();
    void selectorChanged();
    void stepDate(int days);
    QWidget* buildViews(QWidget* body);
    void refreshTimeline(qint64 selectId);

    Database& m_db;
    StoredSettings& m_settings;
    AppState& m_app;
    DaySheet m_sheet;
    DaySheetModel* m_model;
    QComboBox* m_venue = nullptr;
    QDateEdit* m_date = nullptr;
    QComboBox* m_timeOfDay = nullptr;
    QCheckBox* m_showCancelled = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_tablesAllocated = nullptr;
    QLabel* m_guestsCaption = nullptr;
    QLabel* m_guests = nullptr;
    QLabel* m_pace = nullptr;
    QLabel* m_tablesAvailable = nullptr;
    QLabel* m_selectionNotice = nullptr;
    QLabel* m_staleNotice = nullptr;
    QDateTime m_staleSince;
    QStackedWidget* m_views = nullptr;
    TimelineWidget* m_timeline = nullptr;
};

} // namespace mesalto
