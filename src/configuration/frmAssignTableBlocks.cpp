/*
 * Shows one block at a time in a combo box and all tables as a tickable list. Choosing a block
 * loads its members as ticks, and each tick or untick is written through TableBlocks at once, so
 * Close has nothing left to save. The bIsSettingUp flag ties loadTicks to tickChanged: ticks set
 * from stored data must not be written back.
 */
#include "configuration/frmAssignTableBlocks.h"

#include "configuration/EntryListWidget.h"
#include "configuration/TableBlocks.h"
#include "configuration/TableConfig.h"
#include "uikit/ListHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmAssignTableBlocks::frmAssignTableBlocks(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_block(new QComboBox(this))
    , m_tables(new EntryListWidget(QStringLiteral("lstTables"), this)) {
    setObjectName(QStringLiteral("frmAssignTableBlocks"));
    setWindowTitle(QStringLiteral("Assign Table Blocks"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - assign tables to Table Blocks. To assign a table to a "
                       "Table Block, select the Table Block and then select each table that "
                       "should be within it. When you have finished click Close."),
        this);
    instruction->setWordWrap(true);
    instruction->setFixedWidth(twipsToPixels(5400));

    m_block->setObjectName(QStringLiteral("cboTableBlock"));
    auto* blockLabel = new QLabel(QStringLiteral("Table &Block:"), this);
    blockLabel->setBuddy(m_block);
    auto* form = new QFormLayout;
    form->addRow(blockLabel, m_block);

    auto* listLabel = new QLabel(QStringLiteral("&Table's Assigned to the Table Block:"), this);
    setListCaption(listLabel, m_tables);
    m_tables->setMinimumHeight(twipsToPixels(3000));

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(form);
    layout->addWidget(listLabel);
    layout->addWidget(m_tables);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both lists are filled before any signal is connected, so loading them causes no writes and
    // no reloads.
    bIsSettingUp = true;
    m_tables->setEntries(TableConfig::tables(m_db), true);
    for (const ListEntry& block : TableBlocks::blocksForAssignment(m_db))
        m_block->addItem(block.text, block.id);
    bIsSettingUp = false;

    connect(m_tables, &QListWidget::itemChanged, this, &frmAssignTableBlocks::tickChanged);
    connect(m_block, &QComboBox::currentIndexChanged, this, &frmAssignTableBlocks::loadTicks);
    // Adding the first item to an empty combo box already makes index 0 current, so this call
    // usually emits nothing; the direct loadTicks call is what shows the first block's ticks.
    m_block->setCurrentIndex(0);
    loadTicks();
}

void frmAssignTableBlocks::loadTicks() {
    // Each setCheckState below emits itemChanged; with the flag set, tickChanged ignores those
    // instead of assigning or unassigning what was just read.
    bIsSettingUp = true;
    const QSet<qint64> members = TableBlocks::members(m_db, comboId(m_block));
    for (int row = 0; row < m_tables->count(); ++row) {
        QListWidgetItem* item = m_tables->item(row);
        item->setCheckState(members.contains(EntryListWidget::idOf(item)) ? Qt::Checked
                                                                          : Qt::Unchecked);
    }
    m_tables->selectFirst();
    bIsSettingUp = false;
}

void frmAssignTableBlocks::tickChanged(QListWidgetItem* item) {
    // A negative index means no block is chosen, so there is no block to write to.
    if (bIsSettingUp || m_block->currentIndex() < 0)
        return;
    const qint64 tableId = EntryListWidget::idOf(item);
    // The new state picks the call: ticked assigns the table to the current block, unticked takes
    // it out.
    if (item->checkState() == Qt::Checked)
        TableBlocks::assign(m_db, tableId, comboId(m_block));
    else
        TableBlocks::unassign(m_db, tableId, comboId(m_block));
}

} // namespace mesalto
