#pragma once

#include <QDialog>

class QComboBox;

namespace mesalto {

class StoredSettings;

// "Set Default Time Of Day": the service period used for reservations started from the
// menu or the toolbar.
class frmDefaultTimeOfDay : public QDialog {
    Q_OBJECT
public:
    frmDefaultTimeOfDay(StoredSettings& settings, QWidget* parent = nullptr);

private:
    void store();

    StoredSettings& m_settings;
    QComboBox* m_list;
};

} // namespace mesalto
