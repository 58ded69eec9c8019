#pragma once

#include "availability/CandidateSearch.h"
#include "availability/TableAssignment.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace mesalto {

class Database;
class StoredSettings;

// The reservation the chooser picks tables for, as the entry screen shows it.
struct AvailabilityRequest {
    qint64 reservationId = 0;
    QDate date;
    QTime time;
    QString partySize;          // "No of covers:" as typed
    int diningMinutes = 0;      // minutes of the selected "Est. Duration:" entry
    qint64 venueId = 0;         // id of the selected "Venue:" entry
    bool newReservation = true; // false on the edit screen of an existing reservation
    QString coverName = QStringLiteral("Cover"); // gsCoverName

    // Tables for a booking that does not exist yet (a waiting party seated now): OK hands the
    // picked tables here instead of assigning them to reservationId, and no alternative times
    // are offered. The store shows its own message when it does not store (parent: the
    // chooser) and says what the chooser does next.
    enum class Stored { Done, ChooseAgain, GiveUp };
    std::function<Stored(const QList<TableAssignment::PickedTable>& picked, QWidget* parent)>
        storeTables = nullptr;
    // When no table is free, "Put on &Standby..." offers the date and time searched here; true
    // when the request went on standby (the chooser then closes as cancelled).
    std::function<bool(QWidget* parent, const QDate& date, const QTime& time)> standby = nullptr;
};

// "Available Tables": staff toggle the free tables for the reservation; OK replaces its
// ReservationTable rows as a whole (each table tested again) and nothing else.
//
// Use:  frmAvailableTables chooser(db, settings, request, this);
//       chooser.exec();
//       if (chooser.alternativeTime())  // set even after Cancel: staff confirmed a new time
//           put it into the time field as if typed there and left (stores start and end);
//       if (chooser.tablesStored()) { label := "Tables: " + names; disable duration and venue;
//           if (chooser.showCustomerSearch()) show the customer search panel; }
class frmAvailableTables : public QDialog {
    Q_OBJECT
public:
    frmAvailableTables(Database& db, StoredSettings& settings, const AvailabilityRequest& request,
                       QWidget* parent = nullptr);

    // OK was pressed: the reservation's tables are now exactly storedTables() (may be none).
    bool tablesStored() const { return m_stored; }
    QList<TableAssignment::PickedTable> storedTables() const { return m_storedTables; }
    // The date and time staff took from "Select Alternative Times", if any.
    std::optional<QDateTime> alternativeTime() const { return m_alternativeTime; }
    // After OK on a new reservation (or walk-in) with at least one table stored.
    bool showCustomerSearch() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        qint64 id = 0; // -1 for the line that says nothing is free
        QString name;
        int covers = 0;
        bool selected = false;
        QList<TableAssignment::PickedTable> members; // a saved combination's tables (id 0)
        // The tables the row gives: the table itself, or the combination's members.
        QList<qint64> tableIds() const;
    };

    ServicePeriods::Period periodOfTime();
    TableSearch currentSearch(ServicePeriods::Period period) const;
    int fill(ServicePeriods::Period period);
    void addCombinationRow(int row, const AvailableTable& table);
    void doSetup();
    void askForAlternatives();
    void findAlternativeTimes();
    void runAlternativeTimes();
    void headerClicked(int column);
    void rowClicked(int row);
    void paintRow(int row);
    void setSelectedCovers(int covers);
    void store();

    Database& m_db;
    StoredSettings& m_settings;
    AvailabilityRequest m_request;
    QDate m_date; // the date and time searched; change when an alternative time is taken
    QTime m_time;
    TableOrder m_order = TableOrder::Standard;
    QList<Row> m_rows;
    int m_selectedCovers = 0;
    bool m_opened = false;
    bool m_stored = false;
    QList<TableAssignment::PickedTable> m_storedTables;
    std::optional<QDateTime> m_alternativeTime;

    QLabel* m_instructions;
    QTableWidget* m_grid;
    QLabel* m_percentageCaption;
    QComboBox* m_percentage;
    QPushButton* m_findAlternatives;
    QPushButton* m_standby;
    QLabel* m_requiredCaption;
    QLabel* m_required;
    QLabel* m_selectedCaption;
    QLabel* m_selected;
};

} // namespace mesalto
