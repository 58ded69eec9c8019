#pragma once

#include "availability/CandidateSearch.h"

#include <QDateTime>
#include <QDialog>
#include <optional>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace mesalto {

class Database;
class StoredSettings;

// "Select Alternative Times": the times near the requested one at which some table would be
// offered, with the seats free then. selectedTime() is the time taken with OK (a
// wall-clock reading: a time past midnight carries its own date).
class frmAlternativeTimes : public QDialog {
    Q_OBJECT
public:
    // request: the chooser's search (reservation, date, requested time, party, dining length,
    // venue, percentage); the service period is worked out here from the requested time.
    frmAlternativeTimes(Database& db, StoredSettings& settings, const TableSearch& request,
                        const QString& coverName, QWidget* parent = nullptr);

    std::optional<QDateTime> selectedTime() const { return m_selectedTime; }

private:
    void doSetup();
    void take();

    Database& m_db;
    StoredSettings& m_settings;
    TableSearch m_request;
    std::optional<QDateTime> m_selectedTime;

    QTableWidget* m_grid;
    QComboBox* m_range;
    QPushButton* m_ok;
};

} // namespace mesalto
