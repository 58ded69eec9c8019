/*
 * Base dialog for editing a list of named entries: the constructor lays out the list, its caption
 * and a column of Add, Edit, Remove and Close buttons, and the buttons route to the subclass's
 * virtual hooks. Add and Edit hand an id to openDetails and then call Setup to refill the list,
 * while Remove hands it to removeEntry. Ids come from EntryListWidget::selectedId, where a
 * negative value means nothing is selected.
 */
#include "configuration/frmEntryListDialog.h"

#include "configuration/EntryListWidget.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmEntryListDialog::frmEntryListDialog(const Texts& texts, QWidget* parent)
    : QDialog(parent)
    , m_nothingToEdit(texts.nothingToEdit)
    , m_nothingToRemove(texts.nothingToRemove)
    , m_list(new EntryListWidget(texts.listName, this)) {
    setObjectName(texts.objectName);
    setWindowTitle(texts.title);

    auto* instruction = new QLabel(texts.instructions, this);
    instruction->setWordWrap(true);
    instruction->setFixedWidth(twipsToPixels(5400));

    auto* listLabel = new QLabel(texts.listLabel, this);
    setListCaption(listLabel, m_list);
    m_list->setMinimumSize(twipsToPixels(3600), twipsToPixels(2400));

    // Buttons are not auto-default, so pressing Enter in the dialog does not fire Add or any other
    // side button.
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
    connect(add, &QPushButton::clicked, this, &frmEntryListDialog::addNew);
    connect(edit, &QPushButton::clicked, this, &frmEntryListDialog::editSelected);
    connect(remove, &QPushButton::clicked, this, &frmEntryListDialog::removeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(edit);
    side->addWidget(remove);
    side->addStretch();
    side->addWidget(close);

    auto* grid = new QGridLayout;
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(m_list, 1, 0);
    grid->addLayout(side, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(grid);
    // Fixed size: the dialog takes its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmEntryListDialog::addNew() {
    // -1 asks the subclass for a new entry; the list is refilled afterwards whether or not
    // anything was stored.
    openDetails(-1);
    Setup();
}

void frmEntryListDialog::editSelected() {
    const qint64 id = m_list->selectedId();
    // A negative id means no row is selected; the message text comes from Texts as Latin-1 bytes.
    if (id < 0) {
        Prompter::error(this, QString::fromLatin1(m_nothingToEdit));
        return;
    }
    openDetails(id);
    Setup();
}

void frmEntryListDialog::removeSelected() {
    const qint64 id = m_list->selectedId();
    if (id < 0) {
        Prompter::error(this, QString::fromLatin1(m_nothingToRemove));
        return;
    }
    // No Setup call follows here: refreshing the list after a removal is left to removeEntry.
    removeEntry(id);
}

} // namespace mesalto
