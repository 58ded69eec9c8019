#pragma once

#include "configuration/frmEntryListDialog.h"

class QListWidgetItem;

namespace mesalto {

class Database;

// "Configure Table Blocks": the blocks with their enabled ticks, which are stored at once.
class frmTableBlock : public frmEntryListDialog {
    Q_OBJECT
public:
    explicit frmTableBlock(Database& db, QWidget* parent = nullptr);

private:
    void Setup() override;
    void openDetails(qint64 blockId) override;
    void removeEntry(qint64 blockId) override;
    void tickChanged(QListWidgetItem* item);

    Database& m_db;
    bool m_filling = false;
};

} // namespace mesalto
