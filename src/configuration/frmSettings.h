#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTimeEdit;

namespace mesalto {

class Database;
class StoredSettings;
struct AppState;

// "Settings": the general settings. Nothing is stored before OK; OK stores every value shown.
class frmSettings : public QDialog {
    Q_OBJECT
public:
    frmSettings(Database& db, StoredSettings& settings, AppState& state, QWidget* parent = nullptr);

    // A book without its Settings row has nothing to show: the dialog does not open then.
    int exec() override;
    bool hasSettings() const { return m_loaded; }

private:
    void visualLayoutTicked(bool ticked);
    void store();

    Database& m_db;
    StoredSettings& m_settings;
    AppState& m_state;
    bool m_loaded = false;

    QComboBox* m_coverName;
    QTimeEdit* m_endBreakfast;
    QTimeEdit* m_endLunch;
    QComboBox* m_dineLength;
    QSpinBox* m_changeLogDays = nullptr;
    QCheckBox* m_phoneMandatory;
    QCheckBox* m_takenByMandatory;
    QCheckBox* m_hideBreakfastOnNew;
    QComboBox* m_percentage;
    QCheckBox* m_hidePercentage;
    QCheckBox* m_useVisualLayout;
    QComboBox* m_version;
    QCheckBox* m_showSpecialOccassion;
    QCheckBox* m_showToTime;
    QCheckBox* m_seatMatch;
};

} // namespace mesalto
