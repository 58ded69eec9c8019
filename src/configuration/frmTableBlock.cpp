/*
 * Lists the editable table blocks in the shared entry-list dialog, each with a tick for whether it
 * is enabled, and stores a tick change at once through TableBlocks::setEnabled. Setup fills the
 * list and runs again after a removal. m_filling marks the refill so that the itemChanged signals
 * it raises are not stored as the user's ticks.
 */
#include "configuration/frmTableBlock.h"

#include "configuration/EntryListWidget.h"
#include "configuration/TableBlocks.h"
#include "configuration/frmAddTableBlock.h"
#include "uikit/Prompter.h"

namespace mesalto {

frmTableBlock::frmTableBlock(Database& db, QWidget* parent)
    : frmEntryListDialog(
          {QStringLiteral("frmTableBlock"), QStringLiteral("Configure Table Blocks"),
           QStringLiteral("Instructions - configure the Table Blocks that are available. Only "
                          "tables in an enabled Table Block can be used in reservations. To "
                          "enable a Table Block tick the box next to the Table Block's name."),
           QStringLiteral("lstTables"), QStringLiteral("&Table Blocks:"),
           TableBlocks::NothingToEdit, TableBlocks::NothingToRemove},
          parent)
    , m_db(db) {
    connect(list(), &QListWidget::itemChanged, this, &frmTableBlock::tickChanged);
    Setup();
}

void frmTableBlock::Setup() {
    EntryListWidget* blocks = list();
    // Set before clearing and adding because setCheckState raises itemChanged; without it, each
    // refill would write every block's state back to the database.
    m_filling = true;
    blocks->clear();
    for (const TableBlocks::BlockEntry& block : TableBlocks::editableBlocks(m_db)) {
        QListWidgetItem* item = blocks->addEntry({block.id, block.name}, true);
        item->setCheckState(block.enabled ? Qt::Checked : Qt::Unchecked);
    }
    if (blocks->count() > 0)
        blocks->setCurrentRow(0);
    m_filling = false;
}

void frmTableBlock::tickChanged(QListWidgetItem* item) {
    if (m_filling)
        return;
    // The id is the one given to addEntry in Setup; any other tick change is stored straight away,
    // with no OK step.
    TableBlocks::setEnabled(m_db, EntryListWidget::idOf(item), item->checkState() == Qt::Checked);
}

void frmTableBlock::openDetails(qint64 blockId) {
    frmAddTableBlock details(m_db, blockId, this);
    details.exec();
}

void frmTableBlock::removeEntry(qint64 blockId) {
    // Only a Yes removes the block; No or Cancel leaves the list as it is.
    if (Prompter::destructiveQuestionWithCancel(this, QString::fromLatin1(TableBlocks::ConfirmRemove)) !=
        Prompter::Yes)
        return;
    TableBlocks::remove(m_db, blockId);
    // The list is rebuilt from the database so the removed block leaves it and row 0 is selected
    // again.
    Setup();
}

} // namespace mesalto
