#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;

namespace mesalto {

class Database;

// "Table Block Details": a new block (blockId -1) or an existing one. Editing leaves the
// block's enabled state as it is.
class frmAddTableBlock : public QDialog {
    Q_OBJECT
public:
    frmAddTableBlock(Database& db, qint64 blockId, QWidget* parent = nullptr);

private:
    void allDatesChanged();
    void store();

    Database& m_db;
    qint64 m_blockId;
    QLineEdit* m_name;
    QCheckBox* m_allDates;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QListWidget* m_periods;
    QComboBox* m_duration;
};

} // namespace mesalto
