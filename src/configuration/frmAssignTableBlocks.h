#pragma once

#include <QDialog>

class QComboBox;
class QListWidgetItem;

namespace mesalto {

class Database;
class EntryListWidget;

// "Assign Table Blocks": tick the tables of a block; every tick is stored at once.
class frmAssignTableBlocks : public QDialog {
    Q_OBJECT
public:
    explicit frmAssignTableBlocks(Database& db, QWidget* parent = nullptr);

private:
    void loadTicks();
    void tickChanged(QListWidgetItem* item);

    Database& m_db;
    QComboBox* m_block;
    EntryListWidget* m_tables;
    bool bIsSettingUp = false; // set while lists and ticks are loaded: nothing is written then
};

} // namespace mesalto
