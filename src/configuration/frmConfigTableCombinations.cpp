/*
 * Edits the table combinations of one venue at a time: the left list shows the chosen venue's
 * combinations, the right form holds one combination, and New, Save and Remove act on that form.
 * m_combinations caches the listed combinations, and combinationChosen copies one into the form.
 * m_editing carries the id of the combination in the form, 0 for a new one, through fromForm into
 * TableCombinations::save. Changing venue, saving and removing all end in venueChosen, which
 * reloads the list and the venue's tables and clears the form.
 */
#include "configuration/frmConfigTableCombinations.h"

#include "configuration/EntryListWidget.h"
#include "configuration/VenueConfig.h"
#include "data/Database.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mesalto {

namespace {

constexpr int LargestParty = 999;

// Seats, smallest and largest party all share this range, so none of them can be entered as 0 or
// above LargestParty.
QSpinBox* partySpin(const QString& name, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(1, LargestParty);
    return spin;
}

} // namespace

frmConfigTableCombinations::frmConfigTableCombinations(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_venue(new QComboBox(this))
    , m_list(new EntryListWidget(QStringLiteral("lstCombinations"), this))
    , m_name(new QLineEdit(this))
    , m_tables(new EntryListWidget(QStringLiteral("lstMemberTables"), this))
    , m_seats(partySpin(QStringLiteral("spnSeats"), this))
    , m_minParty(partySpin(QStringLiteral("spnSmallestParty"), this))
    , m_maxParty(partySpin(QStringLiteral("spnLargestParty"), this)) {
    setObjectName(QStringLiteral("frmConfigTableCombinations"));
    setWindowTitle(QStringLiteral("Table Combinations"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - a combination is two or more tables of a venue pushed "
                       "together for a large party. Tick the tables, enter the seats they give "
                       "together and the smallest and largest party to offer them for, then "
                       "click Save. The table chooser offers a free combination as one choice."),
        this);
    instruction->setWordWrap(true);
    instruction->setFixedWidth(twipsToPixels(7000));

    m_venue->setObjectName(QStringLiteral("cboVenue"));
    m_name->setObjectName(QStringLiteral("txtName"));
    m_list->setMinimumHeight(twipsToPixels(1800));
    m_tables->setMinimumHeight(twipsToPixels(1800));
    m_tables->setAccessibleDescription(QStringLiteral("Space ticks a table to join"));

    auto* venueLabel = new QLabel(QStringLiteral("&Venue:"), this);
    venueLabel->setBuddy(m_venue);
    auto* listLabel = new QLabel(QStringLiteral("Co&mbinations:"), this);
    setListCaption(listLabel, m_list);

    auto* form = new QFormLayout;
    // The label is returned so the tables row can also be tied to its list through setListCaption.
    auto addRow = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
        return label;
    };
    addRow(QStringLiteral("&Name:"), m_name);
    setListCaption(addRow(QStringLiteral("T&ables to join:"), m_tables), m_tables);
    addRow(QStringLiteral("Sea&ts together:"), m_seats);
    addRow(QStringLiteral("Smallest &party:"), m_minParty);
    addRow(QStringLiteral("&Largest party:"), m_maxParty);

    auto button = [this](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* add = button(QStringLiteral("N&ew"), QStringLiteral("cmdNew"));
    QPushButton* saveButton = button(QStringLiteral("&Save"), QStringLiteral("cmdSave"));
    QPushButton* remove = button(QStringLiteral("&Remove"), QStringLiteral("cmdRemove"));
    QPushButton* close = button(QStringLiteral("&Close"), QStringLiteral("cmdClose"));
    // Clearing the current item emits currentRowChanged; combinationChosen finds no combination
    // with id -1 and changes nothing, then clearForm sets m_editing to 0, so the next Save adds a
    // new combination.
    connect(add, &QPushButton::clicked, this, [this] {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
        clearForm();
        m_name->setFocus();
    });
    connect(saveButton, &QPushButton::clicked, this, &frmConfigTableCombinations::save);
    connect(remove, &QPushButton::clicked, this, &frmConfigTableCombinations::removeCombination);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* venueRow = new QHBoxLayout;
    venueRow->addWidget(venueLabel);
    venueRow->addWidget(m_venue, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_list);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch();
    left->addLayout(listButtons);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    auto* formButtons = new QHBoxLayout;
    formButtons->addStretch();
    formButtons->addWidget(saveButton);
    right->addLayout(formButtons);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(venueRow);
    layout->addLayout(columns);
    layout->addLayout(closeRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab runs through the venue and list side first, then the form fields top to bottom, then
    // Save and Close.
    setTabOrder(m_venue, m_list);
    setTabOrder(m_list, add);
    setTabOrder(add, remove);
    setTabOrder(remove, m_name);
    setTabOrder(m_name, m_tables);
    setTabOrder(m_tables, m_seats);
    setTabOrder(m_seats, m_minParty);
    setTabOrder(m_minParty, m_maxParty);
    setTabOrder(m_maxParty, saveButton);
    setTabOrder(saveButton, close);

    // The combo is filled before its signal is connected, so the explicit venueChosen call below
    // does the single first load.
    for (const ListEntry& venue : VenueConfig::venues(m_db))
        m_venue->addItem(venue.text, venue.id);
    connect(m_venue, &QComboBox::currentIndexChanged, this,
            &frmConfigTableCombinations::venueChosen);
    connect(m_list, &QListWidget::currentRowChanged, this,
            &frmConfigTableCombinations::combinationChosen);
    venueChosen();
    m_venue->setFocus();
}

void frmConfigTableCombinations::venueChosen() {
    const qint64 venue = comboId(m_venue);
    m_combinations = TableCombinations::list(m_db, venue);
    // The blocker keeps any current-row change made while the list is refilled from reaching
    // combinationChosen, so the form is left to clearForm and ends blank with m_editing 0.
    const QSignalBlocker quiet(m_list);
    ListEntries entries;
    for (const TableCombination& combination : std::as_const(m_combinations))
        entries.append({combination.id, TableCombinations::describe(combination)});
    m_list->setEntries(entries);
    // Only the chosen venue's tables are offered for ticking, reloaded with each venue change.
    m_tables->setEntries(TableCombinations::venueTables(m_db, venue), true);
    clearForm();
}

void frmConfigTableCombinations::clearForm() {
    m_editing = 0;
    m_name->clear();
    for (int row = 0; row < m_tables->count(); ++row)
        m_tables->item(row)->setCheckState(Qt::Unchecked);
    // Defaults for a new combination: 8 seats, offered to parties of 5 to 8.
    m_seats->setValue(8);
    m_minParty->setValue(5);
    m_maxParty->setValue(8);
}

void frmConfigTableCombinations::combinationChosen() {
    // -1 stands for no current row; when no cached combination has the id, the form keeps whatever
    // it held.
    const qint64 id = m_list->currentItem() ? EntryListWidget::idOf(m_list->currentItem()) : -1;
    for (const TableCombination& combination : std::as_const(m_combinations)) {
        if (combination.id != id)
            continue;
        m_editing = id;
        m_name->setText(combination.name);
        for (int row = 0; row < m_tables->count(); ++row) {
            QListWidgetItem* item = m_tables->item(row);
            // Each table is set from membership, so ticks left from the previous combination are
            // cleared as well.
            item->setCheckState(combination.members.contains(EntryListWidget::idOf(item))
                                    ? Qt::Checked
                                    : Qt::Unchecked);
        }
        m_seats->setValue(combination.seats);
        m_minParty->setValue(combination.minParty);
        m_maxParty->setValue(combination.maxParty);
        return;
    }
}

TableCombination frmConfigTableCombinations::fromForm() const {
    TableCombination combination;
    // 0 when the form holds a new combination, otherwise the id loaded by combinationChosen.
    combination.id = m_editing;
    // Trimmed, so a name of spaces only reaches the check as empty.
    combination.name = m_name->text().trimmed();
    combination.venueId = comboId(m_venue);
    for (int row = 0; row < m_tables->count(); ++row) {
        const QListWidgetItem* item = m_tables->item(row);
        if (item->checkState() == Qt::Checked)
            combination.members << EntryListWidget::idOf(item);
    }
    combination.seats = m_seats->value();
    combination.minParty = m_minParty->value();
    combination.maxParty = m_maxParty->value();
    return combination;
}

void frmConfigTableCombinations::save() {
    const TableCombination combination = fromForm();
    // An empty text from TableCombinations::problem means the combination may be saved; any other
    // text is shown as it is.
    const QString problem = TableCombinations::problem(m_db, combination);
    if (!problem.isEmpty()) {
        Prompter::error(this, problem);
        // Only an empty name moves focus; for other problems focus stays where it was.
        if (combination.name.isEmpty())
            m_name->setFocus();
        return;
    }
    // venueChosen reloads the list and clears the form; the loop then makes the saved row current,
    // and that signal is no longer blocked, so combinationChosen refills the form. If save returns
    // 12, the row with id 12 is selected and m_editing becomes 12, so a second Save passes 12
    // rather than 0.
    const qint64 id = TableCombinations::save(m_db, combination);
    venueChosen();
    for (int row = 0; row < m_list->count(); ++row) {
        if (EntryListWidget::idOf(m_list->item(row)) == id)
            m_list->setCurrentRow(row);
    }
}

void frmConfigTableCombinations::removeCombination() {
    // A negative id is how the list reports that nothing is selected.
    const qint64 id = m_list->selectedId();
    if (id < 0) {
        Prompter::error(this, QStringLiteral("Please select a combination to remove."));
        return;
    }
    if (Prompter::destructiveQuestion(
            this,
            QStringLiteral("Remove the combination ") + m_list->currentItem()->text() +
                QStringLiteral("? The tables themselves stay."),
            QStringLiteral("Confirm combination removal.")) != Prompter::Yes)
        return;
    // After removal the list is reloaded and the form cleared, whatever it held.
    TableCombinations::remove(m_db, id);
    venueChosen();
}

} // namespace mesalto
