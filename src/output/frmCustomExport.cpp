/*
 * Builds the Custom Export dialog and turns its ticks into a written file. The dialog has one
 * checkable row per catalogue field and per extra, a sort combo, a date range and a cancelled
 * filter, all filled from the stored choices when it opens. The two lists and the Choices
 * structure share their order with the catalogue, so row i of the fields list is
 * choices.fields[i]. Ticking certain rows also ticks the fields they need. OK runs exportNow,
 * which asks for a file, completes and shows the required fields, asks for the password before
 * card numbers, writes under a busy pointer and progress window, and offers to keep the choices.
 */
#include "output/frmCustomExport.h"

#include "configuration/frmAdminPromptPassword.h"
#include "output/frmExportCommands.h"
#include "output/frmExportProgress.h"
#include "timekeeping/Clock.h"
#include "uikit/BusyCursor.h"
#include "uikit/DialogButtons.h"
#include "uikit/FileDialogs.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// Appends an unticked, user-checkable row at the end of the list. Rows are later addressed by
// catalogue index, so the order of these calls fixes which choice each row stands for.
QListWidgetItem* checkItem(QListWidget* list, const QString& text) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// Reads the tick of a row by index. The row must lie within the list, since its item is used
// directly.
bool ticked(const QListWidget* list, int row) {
    return list->item(row)->checkState() == Qt::Checked;
}

// Ticks a row, or clears it when on is false. Once the handlers are connected, changing a check
// state this way goes through itemChanged like a click does.
void tick(QListWidget* list, int row, bool on = true) {
    list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Makes a caption for a field. Item views take it through setListCaption; any other widget becomes
// the label's buddy, so the & mnemonic moves the focus to that widget.
QLabel* buddyLabel(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    if (auto* list = qobject_cast<QAbstractItemView*>(field))
        setListCaption(label, list); // a list reads its name from the caption only so
    else
        label->setBuddy(field);
    return label;
}

} // namespace

// Creates the widgets, fills the lists in catalogue and extra-name order and lays them out. It
// then shows the stored choices, and only after that connects the tick handlers.
frmCustomExport::frmCustomExport(Database& db, StoredSettings& settings, const QString& coverName,
                                 QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_settings(settings)
    , m_coverName(coverName)
    , m_fields(new QListWidget(this))
    , m_extras(new QListWidget(this))
    , m_orderBy(new QComboBox(this))
    , m_allDates(new QCheckBox(QStringLiteral("All Reservation &Dates:"), this))
    , m_fromDate(new QDateEdit(this))
    , m_toDate(new QDateEdit(this))
    , m_skipCancelled(new QCheckBox(QStringLiteral("Don't Export Ca&ncelled Reservations:"), this)) {
    setObjectName(QStringLiteral("frmCustomExport"));
    setWindowTitle(QStringLiteral("Custom Export"));
    // CustomizeWindowHint drops the default title-bar buttons, so only the title and the close
    // button remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    m_fields->setObjectName(QStringLiteral("list"));
    m_extras->setObjectName(QStringLiteral("lstExtra"));
    m_orderBy->setObjectName(QStringLiteral("cboOrderBy"));
    m_allDates->setObjectName(QStringLiteral("chkAllDates"));
    m_fromDate->setObjectName(QStringLiteral("dtFromDate"));
    m_toDate->setObjectName(QStringLiteral("dtToDate"));
    m_skipCancelled->setObjectName(QStringLiteral("chkDontExportCancelled"));

    // Adds one row per catalogue entry, in catalogue order. showChoices, choices and exportNow all
    // index the rows and choices.fields by that same order.
    for (const CustomExport::Field& field : CustomExport::catalogue())
        checkItem(m_fields, QString::fromLatin1(field.friendlyName));
    for (const QString& extra : CustomExport::extraNames(m_coverName))
        checkItem(m_extras, extra);
    // The combo index is what counts: "don't care" sits at index 0 and sort name i at index i + 1.
    // choices() stores orderBy as index - 1, giving -1 for don't care, 0 for the first sort name
    // and so on; showChoices maps it back with +1.
    m_orderBy->addItem(QString::fromLatin1(CustomExport::DontCare), -1);
    const QStringList sortNames = CustomExport::orderByNames();
    for (int i = 0; i < sortNames.size(); ++i)
        m_orderBy->addItem(sortNames[i], i + 1);
    for (QDateEdit* picker : {m_fromDate, m_toDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(CustomExport::dateFormat());
    }
    m_fields->setMinimumSize(twipsToPixels(4200), twipsToPixels(4800));
    // Makes the extras list exactly three rows high: three row heights, plus the top and bottom
    // frame, plus 8 pixels. For example, 20-pixel rows and a 1-pixel frame give 60 + 2 + 8 = 70.
    // This has to follow the filling of m_extras, because sizeHintForRow(0) needs a row to
    // measure.
    m_extras->setFixedHeight(m_extras->sizeHintForRow(0) * 3 + 2 * m_extras->frameWidth() + 8);
    m_extras->setMinimumWidth(twipsToPixels(4200));

    auto* instructions = new QLabel(QStringLiteral("Instructions - select the fields you would "
                                                   "like to export and then click OK."),
                                    this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);

    auto* left = new QVBoxLayout;
    left->addWidget(buddyLabel(QStringLiteral("Available &Fields:"), m_fields, this));
    left->addWidget(m_fields, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(buddyLabel(QStringLiteral("E&xtras:"), m_extras, this));
    right->addWidget(m_extras);
    right->addSpacing(8);
    right->addWidget(buddyLabel(QStringLiteral("&Order Output By:"), m_orderBy, this));
    right->addWidget(m_orderBy);
    right->addSpacing(8);
    right->addWidget(m_allDates);
    auto* dates = new QGridLayout;
    dates->addWidget(buddyLabel(QStringLiteral("Fro&m Date:"), m_fromDate, this), 0, 0);
    dates->addWidget(m_fromDate, 0, 1);
    dates->addWidget(buddyLabel(QStringLiteral("&To Date:"), m_toDate, this), 1, 0);
    dates->addWidget(m_toDate, 1, 1);
    dates->setColumnStretch(1, 1);
    right->addLayout(dates);
    right->addSpacing(8);
    right->addWidget(m_skipCancelled);
    right->addStretch();

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(right);

    // exportNow is handed to OkCancelButtons as the OK action. exportNow itself calls accept, and
    // only after a successful write.
    QDialogButtonBox* buttons = OkCancelButtons(this, [this] { exportNow(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    // SetFixedSize holds the window at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Ticked each time the dialog opens. showChoices never touches this box.
    m_skipCancelled->setChecked(true);
    // Today's date is handed to loadChoices together with the stored settings. The result is then
    // ticked into the widgets.
    showChoices(CustomExport::loadChoices(m_settings, Clock::today()));
    m_fields->setCurrentRow(0);
    m_fields->setFocus();

    // These are connected only after showChoices, so restoring the stored ticks does not run the
    // tick rules.
    connect(m_fields, &QListWidget::itemChanged, this, &frmCustomExport::fieldTicked);
    connect(m_extras, &QListWidget::itemChanged, this, &frmCustomExport::extraTicked);
    connect(m_allDates, &QCheckBox::toggled, this, &frmCustomExport::allDatesTicked);
}

// Pushes a Choices into the widgets by index: the first FieldCount field rows, the first
// ExtraCount extra rows, the combo at orderBy + 1, and the date state. When exportNow calls this,
// the tick handlers are already connected.
void frmCustomExport::showChoices(const CustomExport::Choices& choices) {
    for (int i = 0; i < CustomExport::FieldCount; ++i)
        tick(m_fields, i, choices.fields[size_t(i)]);
    for (int i = 0; i < CustomExport::ExtraCount; ++i)
        tick(m_extras, i, choices.extras[size_t(i)]);
    m_orderBy->setCurrentIndex(choices.orderBy + 1);
    m_allDates->setChecked(choices.allDates);
    // Called directly because setChecked emits toggled only on a change, and in the constructor
    // toggled is not yet connected. This keeps the date pickers' enabled state in step with the
    // box.
    allDatesTicked(choices.allDates);
    m_fromDate->setDate(choices.fromDate);
    m_toDate->setDate(choices.toDate);
}

// Reads the widgets back into a Choices, the inverse of showChoices, and adds the cancelled
// filter, which showChoices leaves alone.
CustomExport::Choices frmCustomExport::choices() const {
    CustomExport::Choices choices;
    for (int i = 0; i < CustomExport::FieldCount; ++i)
        choices.fields[size_t(i)] = ticked(m_fields, i);
    for (int i = 0; i < CustomExport::ExtraCount; ++i)
        choices.extras[size_t(i)] = ticked(m_extras, i);
    choices.orderBy = m_orderBy->currentIndex() - 1;
    choices.allDates = m_allDates->isChecked();
    choices.fromDate = m_fromDate->date();
    choices.toDate = m_toDate->date();
    choices.skipCancelled = m_skipCancelled->isChecked();
    return choices;
}

// Ticking the TableNames row also ticks ReservationNumber and CustomerNumber. Unticking it, or
// ticking any other row, changes nothing. Those two ticks come back here through itemChanged and
// stop at the row test.
void frmCustomExport::fieldTicked(QListWidgetItem* item) {
    if (m_fields->row(item) != CustomExport::TableNames || item->checkState() != Qt::Checked)
        return;
    tick(m_fields, CustomExport::ReservationNumber);
    tick(m_fields, CustomExport::CustomerNumber);
    // Puts the current row back on the TableNames row that was just ticked.
    m_fields->setCurrentItem(item);
}

// Ticking the CustomerVisits extra ticks the CustomerNumber field. Unticking CustomerVisits later
// leaves CustomerNumber ticked.
void frmCustomExport::extraTicked(QListWidgetItem* item) {
    if (m_extras->row(item) == CustomExport::CustomerVisits && item->checkState() == Qt::Checked)
        tick(m_fields, CustomExport::CustomerNumber);
}

// The from and to pickers can be edited only while All Reservation Dates is unticked.
void frmCustomExport::allDatesTicked(bool allDates) {
    m_fromDate->setEnabled(!allDates);
    m_toDate->setEnabled(!allDates);
}

// The file is asked for first. A cancelled file dialog or an empty name leaves the dialog open
// with nothing changed.
void frmCustomExport::exportNow() {
    const std::optional<QString> name = FileDialogs::saveFileName(
        this, QStringLiteral("Custom Export"), QString::fromLatin1(frmExportCommands::Filter));
    if (!name || name->isEmpty())
        return;

    CustomExport::Choices chosen = choices();
    // tickRequiredFields may add fields to the chosen set, and showChoices then shows them, so the
    // window matches what will be written.
    CustomExport::tickRequiredFields(chosen);
    showChoices(chosen);
    // With nothing selected, a message is shown and the dialog stays open.
    if (CustomExport::nothingSelected(chosen)) {
        Prompter::information(this, QString::fromLatin1(CustomExport::NothingSelectedText));
        return;
    }
    // Card numbers go into a file only for whoever knows the configuration password.
    for (std::size_t i = 0; i < CustomExport::catalogue().size(); ++i)
        if (chosen.fields[i] &&
            qstrcmp(CustomExport::catalogue()[i].column, "CCNumber") == 0 &&
            !frmAdminPromptPassword::passGate(m_settings, this))
            return;

    // The busy cursor and the progress window live only inside this block. Both are gone before
    // any message box below appears.
    ExportResult result;
    {
        const BusyCursor busy;
        frmExportProgress progress(this, QStringLiteral("Exporting..."));
        result = CustomExport::write(m_db, chosen, m_coverName, *name, progress.callback());
    }
    // After a cancel in the progress window there is no message, and the dialog stays open.
    if (result.status == ExportResult::Cancelled)
        return;
    if (result.status == ExportResult::Failed) {
        Prompter::error(this, CustomExport::writeFailureText(*name));
        return;
    }
    // Keeping the choices is offered only after a successful write. The dialog is accepted whether
    // or not the user keeps them.
    if (Prompter::question(this, QString::fromLatin1(CustomExport::SaveQuestionText)) ==
        Prompter::Yes)
        CustomExport::storeChoices(m_settings, chosen);
    accept();
}

} // namespace mesalto
