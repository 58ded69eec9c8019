/*
 * Adds tables to a venue from a small form and removes the table selected in the list, using
 * TableConfig for adding and TableRemoval for the checks before a removal. Setup reloads both the
 * table list and the venue combo from the database after each successful add or removal. A bad
 * name or covers value moves focus to that field; a removal asks up to two questions, depending on
 * what the removal check finds.
 */
#include "configuration/frmConfigTables.h"

#include "configuration/EntryListWidget.h"
#include "configuration/TableConfig.h"
#include "configuration/TableRemoval.h"
#include "configuration/VenueConfig.h"
#include "data/Database.h"
#include "timekeeping/Clock.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmConfigTables::frmConfigTables(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_venue(new QComboBox(this))
    , m_name(new QLineEdit(this))
    , m_comments(new QPlainTextEdit(this))
    , m_covers(new QLineEdit(QStringLiteral("2"), this))
    , m_tables(new EntryListWidget(QStringLiteral("lstTables"), this)) {
    setObjectName(QStringLiteral("frmConfigTables"));
    setWindowTitle(QStringLiteral("Configure Restaurant Tables"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - configure the tables that should be available for "
                       "reservations. To add a table enter the table name, any notes and the "
                       "maximum covers then click Add. When you have finished click Close."),
        this);
    instruction->setWordWrap(true);

    m_venue->setObjectName(QStringLiteral("cboVenue"));
    m_name->setObjectName(QStringLiteral("txtName"));
    m_comments->setObjectName(QStringLiteral("txtComments"));
    // Tab moves on from the notes box instead of being typed into it.
    m_comments->setTabChangesFocus(true);
    m_comments->setFixedHeight(twipsToPixels(900));
    m_covers->setObjectName(QStringLiteral("txtCovers"));
    m_covers->setMaximumWidth(twipsToPixels(1000));

    auto* form = new QFormLayout;
    auto addRow = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("&Venue:"), m_venue);
    addRow(QStringLiteral("Table &name:"), m_name);
    addRow(QStringLiteral("Table n&otes:"), m_comments);
    addRow(QStringLiteral("&Maximum covers:"), m_covers);

    auto* add = new QPushButton(QStringLiteral("&Add"), this);
    add->setObjectName(QStringLiteral("cmdAdd"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &frmConfigTables::addTable);
    auto* addRowLayout = new QHBoxLayout;
    addRowLayout->addStretch();
    addRowLayout->addWidget(add);

    auto* listLabel = new QLabel(QStringLiteral("Available &Tables:"), this);
    setListCaption(listLabel, m_tables);
    m_tables->setMinimumHeight(twipsToPixels(2400));

    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("cmdRemove"));
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, &frmConfigTables::removeTable);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(form);
    layout->addLayout(addRowLayout);
    layout->addWidget(listLabel);
    layout->addWidget(m_tables);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    instruction->setFixedWidth(twipsToPixels(6000));

    Setup();
    m_name->setFocus();
}

void frmConfigTables::Setup() {
    m_tables->setEntries(TableConfig::tables(m_db));
    // Clearing first keeps repeated Setup calls from listing each venue twice.
    m_venue->clear();
    for (const ListEntry& venue : VenueConfig::venues(m_db))
        m_venue->addItem(venue.text, venue.id);
    // With no venues the combo stays empty; otherwise the first venue is chosen, so after each add
    // the venue choice returns to the first venue.
    if (m_venue->count() > 0)
        m_venue->setCurrentIndex(0);
}

void frmConfigTables::addTable() {
    // Covers travel as raw text; checking the name and the number is left to
    // TableConfig::addTable, whose result names the field at fault.
    const TableConfig::AddResult result = TableConfig::addTable(
        m_db, {m_name->text(), m_comments->toPlainText(), m_covers->text(), comboId(m_venue)});
    if (result.problem == TableConfig::AddResult::Name) {
        Prompter::error(this, result.message);
        m_name->setFocus();
        return;
    }
    if (result.problem == TableConfig::AddResult::Covers) {
        Prompter::error(this, result.message);
        m_covers->setFocus();
        // The covers text is selected so the next keystroke replaces it.
        m_covers->selectAll();
        return;
    }
    // Any result other than Name or Covers is treated as added: the lists reload and the form is
    // reset for the next table.
    Setup();
    m_name->clear();
    m_comments->clear();
    m_covers->setText(QStringLiteral("2"));
    m_name->setFocus();
}

void frmConfigTables::removeTable() {
    const qint64 tableId = m_tables->selectedId();
    if (tableId < 0) {
        Prompter::error(this, QString::fromLatin1(TableConfig::NothingSelected));
        return;
    }
    // Today's date goes into the check, which sorts the removal into a kind such as Blocked or
    // NeedsConfirm and lists any combinations holding the table.
    const TableRemoval::Check check = TableRemoval::check(m_db, tableId, Clock::today());
    if (check.kind == TableRemoval::Check::Blocked) {
        Prompter::error(this, check.blockedMessage(),
                        QString::fromLatin1(TableRemoval::BlockedTitle));
        return;
    }
    // Any answer but Yes ends the removal.
    if (check.kind == TableRemoval::Check::NeedsConfirm &&
        Prompter::destructiveQuestionWithCancel(this, QString::fromLatin1(TableRemoval::ConfirmText),
                                     QString::fromLatin1(TableRemoval::ConfirmTitle)) !=
            Prompter::Yes)
        return;
    // A table that needs confirmation and also sits in combinations gets both questions, this one
    // last; removal happens only after every question asked was answered Yes.
    if (!check.combinations.isEmpty() &&
        Prompter::destructiveQuestion(this, check.combinationsQuestion(),
                                      QStringLiteral("Confirm table deletion.")) != Prompter::Yes)
        return;
    TableRemoval::removeTable(m_db, tableId);
    Setup();
}

} // namespace mesalto
