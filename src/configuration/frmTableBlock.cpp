#include "configuration/frmTableBlock.h"

#include "configuration/EntryListWidget.h"
#include "configuration/TableBlocks.h"
#include "configuration/frmAddTableBlock.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmTableBlock::frmTableBlock(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_blocks(new EntryListWidget(QStringLiteral("lstTables"), this)) {
    setObjectName(QStringLiteral("frmTableBlock"));
    setWindowTitle(QStringLiteral("Configure Table Blocks"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - configure the Table Blocks that are available. Only tables "
                       "in an enabled Table Block can be used in reservations. To enable a Table "
                       "Block tick the box next to the Table Block's name."),
        this);
    instruction->setWordWrap(true);
    instruction->setFixedWidth(twipsToPixels(5400));

    auto* listLabel = new QLabel(QStringLiteral("&Table Blocks:"), this);
    listLabel->setBuddy(m_blocks);
    m_blocks->setMinimumSize(twipsToPixels(3600), twipsToPixels(2400));
    connect(m_blocks, &QListWidget::itemChanged, this, &frmTableBlock::tickChanged);

    auto makeButton = [this](const QString& caption, const QString& name) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    QPushButton* add = makeButton(QStringLiteral("&Add"), QStringLiteral("cmdAdd"));
    QPushButton* edit = makeButton(QStringLiteral("&Edit"), QStringLiteral("cmdEdit"));
    QPushButton* remove = makeButton(QStringLiteral("&Remove"), QStringLiteral("cmdRemove"));
    QPushButton* close = makeButton(QStringLiteral("&Close"), QStringLiteral("cmdClose"));
    connect(add, &QPushButton::clicked, this, &frmTableBlock::addBlock);
    connect(edit, &QPushButton::clicked, this, &frmTableBlock::editBlock);
    connect(remove, &QPushButton::clicked, this, &frmTableBlock::removeBlock);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(edit);
    side->addWidget(remove);
    side->addStretch();
    side->addWidget(close);

    auto* grid = new QGridLayout;
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(m_blocks, 1, 0);
    grid->addLayout(side, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(grid);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Setup();
}

void frmTableBlock::Setup() {
    m_filling = true;
    m_blocks->clear();
    for (const TableBlocks::BlockEntry& block : TableBlocks::editableBlocks(m_db)) {
        QListWidgetItem* item = m_blocks->addEntry({block.id, block.name}, true);
        item->setCheckState(block.enabled ? Qt::Checked : Qt::Unchecked);
    }
    if (m_blocks->count() > 0)
        m_blocks->setCurrentRow(0);
    m_filling = false;
}

void frmTableBlock::tickChanged(QListWidgetItem* item) {
    if (m_filling)
        return;
    TableBlocks::setEnabled(m_db, EntryListWidget::idOf(item), item->checkState() == Qt::Checked);
}

void frmTableBlock::addBlock() {
    frmAddTableBlock details(m_db, -1, this);
    details.exec();
    Setup();
}

void frmTableBlock::editBlock() {
    const qint64 blockId = m_blocks->selectedId();
    if (blockId < 0) {
        Prompter::error(this, QString::fromLatin1(TableBlocks::NothingToEdit));
        return;
    }
    frmAddTableBlock details(m_db, blockId, this);
    details.exec();
    Setup();
}

void frmTableBlock::removeBlock() {
    const qint64 blockId = m_blocks->selectedId();
    if (blockId < 0) {
        Prompter::error(this, QString::fromLatin1(TableBlocks::NothingToRemove));
        return;
    }
    if (Prompter::questionWithCancel(this, QString::fromLatin1(TableBlocks::ConfirmRemove)) !=
        Prompter::Yes)
        return;
    TableBlocks::remove(m_db, blockId);
    Setup();
}

} // namespace mesalto
