#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;

namespace mesalto {

class StoredSettings;

// "Configure Optional Fields": which groups of reservation fields staff see.
class frmConfigOptionalFields : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigOptionalFields(StoredSettings& settings, QWidget* parent = nullptr);

private:
    void store();

    StoredSettings& m_settings;
    QList<QCheckBox*> m_boxes; // in the order the choices are stored
};

} // namespace mesalto
