/*
 * A dialog that edits a table block's name, date range, meal periods and reservation duration. The
 * constructor builds the form with defaults: all dates, every period checked, the first duration
 * and today's dates. For an existing block id it overwrites those from TableBlocks::load.
 * allDatesChanged() enables the date pickers only when All Dates is off. OK runs store(), which
 * refuses an empty name and otherwise copies every field into a TableBlock. It inserts for id -1,
 * updates otherwise, and then closes the dialog.
 */
#include "configuration/frmAddTableBlock.h"

#include "configuration/TableBlocks.h"
#include "timekeeping/Clock.h"
#include "uikit/DialogButtons.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace mesalto {

namespace {

QDateEdit* datePicker(const QString& name, QWidget* parent) {
    // Each picker starts on today, which stays shown whenever a loaded block has no valid date for
    // it.
    auto* picker = new QDateEdit(Clock::today(), parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    return picker;
}

} // namespace

frmAddTableBlock::frmAddTableBlock(Database& db, qint64 blockId, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_blockId(blockId)
    , m_name(new QLineEdit(this))
    , m_allDates(new QCheckBox(QStringLiteral("A&ll Dates:"), this))
    , m_from(datePicker(QStringLiteral("dtFromDate"), this))
    , m_to(datePicker(QStringLiteral("dtToDate"), this))
    , m_periods(new QListWidget(this))
    , m_duration(new QComboBox(this)) {
    setObjectName(QStringLiteral("frmAddTableBlock"));
    setWindowTitle(QStringLiteral("Table Block Details"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - enter the Table Block name, select the dates, time of day, "
                       "duration and then click OK."),
        this);
    instruction->setWordWrap(true);

    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->setMinimumWidth(twipsToPixels(3600));
    m_allDates->setObjectName(QStringLiteral("chkAllDates"));
    // The caption stands to the left of its box.
    m_allDates->setLayoutDirection(Qt::RightToLeft);
    m_allDates->setChecked(true);
    m_periods->setObjectName(QStringLiteral("lstTimeOfDay"));
    m_periods->setAccessibleName(QStringLiteral("Time of Day Available"));
    for (const QString& period :
         {QStringLiteral("Breakfast"), QStringLiteral("Lunch"), QStringLiteral("Dinner")}) {
        auto* item = new QListWidgetItem(period, m_periods);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    m_periods->setCurrentRow(0);
    // The height fits three rows plus the frame on both sides and a 4-pixel margin, so all three
    // periods show without scrolling.
    m_periods->setFixedHeight(m_periods->sizeHintForRow(0) * 3 + 2 * m_periods->frameWidth() + 4);
    m_duration->setObjectName(QStringLiteral("cboDuration"));
    // Each entry shows its text and keeps its minutes as item data, which store() reads back
    // through currentData().
    for (const auto& [text, minutes] : TableBlocks::durationChoices())
        m_duration->addItem(text, minutes);
    m_duration->setCurrentIndex(0);

    auto* form = new QFormLayout;
    auto addRow = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("Table Block &name:"), m_name);
    auto* allDatesRow = new QHBoxLayout;
    allDatesRow->addWidget(m_allDates);
    allDatesRow->addStretch();
    form->addRow(allDatesRow);
    addRow(QStringLiteral("&From Date:"), m_from);
    addRow(QStringLiteral("&To Date:"), m_to);
    addRow(QStringLiteral("Time of &Day Available:"), m_periods);
    addRow(QStringLiteral("&Set duration on reservation to:"), m_duration);

    QDialogButtonBox* buttons = OkCancelButtons(this, [this] { store(); });
    connect(m_allDates, &QCheckBox::toggled, this, &frmAddTableBlock::allDatesChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (m_blockId != -1) {
        if (const std::optional<TableBlock> block = TableBlocks::load(m_db, m_blockId)) {
            m_name->setText(block->name);
            // Invalid stored dates are skipped, so the picker keeps today's date instead.
            if (block->fromDate.isValid())
                m_from->setDate(block->fromDate);
            if (block->toDate.isValid())
                m_to->setDate(block->toDate);
            m_allDates->setChecked(block->allDates);
            // The array follows the row order the constructor used for m_periods: Breakfast,
            // Lunch, Dinner.
            const bool periods[] = {block->availBreak, block->availLunch, block->availDinner};
            for (int row = 0; row < 3; ++row)
                m_periods->item(row)->setCheckState(periods[row] ? Qt::Checked : Qt::Unchecked);
            SelectCombo_ItemData(m_duration, block->duration);
        } else {
            // When the block is missing, the message is shown and the form keeps its defaults.
            // m_blockId is unchanged, so OK would go to update with that id.
            Prompter::plain(this, QString::fromLatin1(TableBlocks::NotFound));
        }
    }
    // This runs once by hand because toggled fires only on a change of state. A new block, or a
    // loaded one with All Dates still on, would otherwise leave the pickers enabled.
    allDatesChanged();
    m_name->setFocus();
}

void frmAddTableBlock::allDatesChanged() {
    const bool someDates = !m_allDates->isChecked();
    m_from->setEnabled(someDates);
    m_to->setEnabled(someDates);
}

void frmAddTableBlock::store() {
    if (m_name->text().isEmpty()) {
        Prompter::error(this, QString::fromLatin1(TableBlocks::NoName));
        m_name->setFocus();
        return;
    }
    TableBlock block;
    block.id = m_blockId;
    block.name = m_name->text();
    block.allDates = m_allDates->isChecked();
    // Both dates are stored even when All Dates is checked; they are then whatever the pickers
    // show.
    block.fromDate = m_from->date();
    block.toDate = m_to->date();
    block.availBreak = m_periods->item(0)->checkState() == Qt::Checked;
    block.availLunch = m_periods->item(1)->checkState() == Qt::Checked;
    block.availDinner = m_periods->item(2)->checkState() == Qt::Checked;
    block.duration = m_duration->currentData().toInt();
    // The id chooses the call: -1 inserts a new block, and any other id updates that block.
    if (m_blockId == -1)
        TableBlocks::insert(m_db, block);
    else
        TableBlocks::update(m_db, block);
    accept();
}

} // namespace mesalto
