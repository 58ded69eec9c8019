#pragma once

#include <QDialog>

class QListWidgetItem;

namespace mesalto {

class Database;
class EntryListWidget;

// "Configure Table Blocks": the blocks with their enabled ticks, which are stored at once.
class frmTableBlock : public QDialog {
    Q_OBJECT
public:
    explicit frmTableBlock(Database& db, QWidget* parent = nullptr);

private:
    void Setup();
    void tickChanged(QListWidgetItem* item);
    void addBlock();
    void editBlock();
    void removeBlock();

    Database& m_db;
    EntryListWidget* m_blocks;
    bool m_filling = false;
};

} // namespace mesalto
