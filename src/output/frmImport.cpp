/*
 * Runs the import of customers or reservations from a delimited file. run asks for the
 * configuration password and a file name, then builds the dialog and loads the file before showing
 * it. load reads the sheet and fills the preview, the column combo and the mapping, the last taken
 * from the settings. m_mapping holds one column index per target field, with -1 meaning left
 * empty, and the mapping grid is rebuilt from it after each change. Trial Run and Import hand the
 * sheet, the mapping and the long-text option to BookImport under a progress window. The outcome
 * fills the remarks grid, and refused rows can be saved to a file.
 */
#include "output/frmImport.h"

#include "configuration/frmAdminPromptPassword.h"
#include "data/Database.h"
#include "help/HelpTopics.h"
#include "output/frmExportProgress.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileDialogs.h"
#include "uikit/GridKeys.h"
#include "uikit/HelpDesk.h"
#include "uikit/ListHelpers.h"
#include "uikit/MainWindowHost.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mesalto {

// The open-dialog filter for run and browse. Its last entry accepts any file.
const char* const frmImport::Filter =
    "Delimited text (*.csv *.txt *.tsv *.tab);;All files (*)";

namespace {

// Makes a read-only table that selects one whole row at a time, with no row numbers and the last
// column stretched. The preview, mapping and remarks grids are all built by this function.
QTableWidget* grid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    GridKeys::readOnly(g);
    return g;
}

QLabel* caption(const QString& text, QAbstractItemView* list, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setListCaption(label, list);
    return label;
}

// Gives the word for the Outcome column of the remarks grid. A type outside the switch gives an
// empty cell.
QString remarkType(BookImport::Remark::Type type) {
    switch (type) {
    case BookImport::Remark::Refused:
        return QStringLiteral("Refused");
    case BookImport::Remark::Linked:
        return QStringLiteral("Linked");
    case BookImport::Remark::Cut:
        return QStringLiteral("Cut");
    case BookImport::Remark::WithoutTables:
        return QStringLiteral("Without tables");
    }
    return {};
}

// Gives the window and file-dialog caption for a kind. Any kind other than Customers is titled as
// reservations.
QString title(BookImport::Kind kind) {
    return kind == BookImport::Kind::Customers ? QStringLiteral("Import Customers")
                                               : QStringLiteral("Import Reservations");
}

} // namespace

// Builds the window with no sheet loaded. load must run before Trial Run or Import have a sheet
// and a mapping to work on, and run does this before exec.
frmImport::frmImport(Database& db, StoredSettings& settings, BookImport::Kind kind,
                     QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_settings(settings)
    , m_kind(kind)
    , m_file(new QLineEdit(this))
    , m_fileInfo(new QLabel(this))
    , m_preview(grid(this, "gPreview"))
    , m_fields(grid(this, "gMapping"))
    , m_column(new QComboBox(this))
    , m_cut(new QRadioButton(QStringLiteral("C&ut to fit"), this))
    , m_refuse(new QRadioButton(QStringLiteral("Re&fuse the row"), this))
    , m_remarks(grid(this, "gRemarks"))
    , m_summary(new QLabel(this))
    , m_trial(new QPushButton(QStringLiteral("&Trial Run"), this))
    , m_import(new QPushButton(QStringLiteral("&Import"), this))
    , m_saveRefused(new QPushButton(QStringLiteral("Sa&ve Refused Rows..."), this)) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(title(kind));
    HelpDesk::setTopic(this, HelpTopics::Importing);

    auto* fileLabel = new QLabel(QStringLiteral("File:"), this);
    fileLabel->setBuddy(m_file);
    m_file->setObjectName(QStringLiteral("txtFile"));
    m_file->setReadOnly(true);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    m_fileInfo->setObjectName(QStringLiteral("lblFileInfo"));

    m_preview->setMinimumHeight(150);
    m_fields->setColumnCount(2);
    m_fields->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("From column")});
    m_fields->setMinimumHeight(200);
    m_column->setObjectName(QStringLiteral("cboColumn"));
    auto* columnLabel = new QLabel(QStringLiteral("Co&lumn for the selected field:"), this);
    columnLabel->setBuddy(m_column);

    auto* longTexts = new QGroupBox(QStringLiteral("Text longer than its field keeps"), this);
    m_cut->setObjectName(QStringLiteral("optCut"));
    m_refuse->setObjectName(QStringLiteral("optRefuse"));
    // Cut is the default long-text rule. options() returns Refuse only while that button is
    // checked.
    m_cut->setChecked(true);
    auto* longLayout = new QHBoxLayout(longTexts);
    longLayout->addWidget(m_cut);
    longLayout->addWidget(m_refuse);
    longLayout->addStretch();

    m_remarks->setColumnCount(5);
    m_remarks->setHorizontalHeaderLabels({QStringLiteral("Row"), QStringLiteral("Outcome"),
                                          QStringLiteral("Column"), QStringLiteral("Value"),
                                          QStringLiteral("Why")});
    m_remarks->setMinimumHeight(120);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Leaves room for six lines of summary text.
    m_summary->setMinimumHeight(m_summary->fontMetrics().lineSpacing() * 6);

    m_trial->setObjectName(QStringLiteral("cmdTrial"));
    m_import->setObjectName(QStringLiteral("cmdImport"));
    m_saveRefused->setObjectName(QStringLiteral("cmdSaveRefused"));
    m_saveRefused->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdCancel"));
    // With no auto-default button, pressing Enter in the dialog presses none of these buttons. In
    // the mapping grid, Enter instead moves the focus to the column combo through GridKeys.
    m_trial->setAutoDefault(false);
    m_import->setAutoDefault(false);
    browse->setAutoDefault(false);
    m_saveRefused->setAutoDefault(false);
    close->setAutoDefault(false);

    auto* top = new QGridLayout;
    top->addWidget(fileLabel, 0, 0);
    top->addWidget(m_file, 0, 1);
    top->addWidget(browse, 0, 2);
    top->addWidget(m_fileInfo, 1, 1, 1, 2);

    auto* mapping = new QVBoxLayout;
    mapping->addWidget(caption(QStringLiteral("&Mapping (our fields, and the column of the file "
                                              "that feeds each):"),
                               m_fields, this));
    mapping->addWidget(m_fields);
    auto* columnRow = new QHBoxLayout;
    columnRow->addWidget(columnLabel);
    columnRow->addWidget(m_column, 1);
    mapping->addLayout(columnRow);
    mapping->addWidget(longTexts);

    auto* results = new QVBoxLayout;
    results->addWidget(caption(QStringLiteral("&Rows refused, linked or changed:"), m_remarks,
                               this));
    results->addWidget(m_remarks);
    results->addWidget(m_summary);

    auto* middle = new QHBoxLayout;
    middle->addLayout(mapping, 2);
    middle->addLayout(results, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_trial);
    buttons->addWidget(m_import);
    buttons->addWidget(m_saveRefused);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(caption(QStringLiteral("&Preview of the first rows:"), m_preview, this));
    layout->addWidget(m_preview);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(1000, 680);

    connect(browse, &QPushButton::clicked, this, &frmImport::browse);
    // Moving the current row shows that field's column in the combo.
    connect(m_fields, &QTableWidget::currentCellChanged, this,
            [this](int row) { showMappingRow(row); });
    GridKeys::openOnEnter(m_fields, [this] { m_column->setFocus(); });
    // activated fires only on a user's choice, not on setCurrentIndex. So the combo updates made
    // by showMappingRow never change the mapping.
    connect(m_column, &QComboBox::activated, this, &frmImport::columnChosen);
    connect(m_trial, &QPushButton::clicked, this, &frmImport::trialRun);
    connect(m_import, &QPushButton::clicked, this, &frmImport::import);
    connect(m_saveRefused, &QPushButton::clicked, this, &frmImport::saveRefused);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // The first field of the window is the mapping: the file is already chosen.
    setTabOrder(m_file, browse);
    setTabOrder(browse, m_preview);
    setTabOrder(m_preview, m_fields);
    setTabOrder(m_fields, m_column);
    setTabOrder(m_column, m_cut);
    setTabOrder(m_cut, m_refuse);
    setTabOrder(m_refuse, m_remarks);
    setTabOrder(m_remarks, m_trial);
    setTabOrder(m_trial, m_import);
    setTabOrder(m_import, m_saveRefused);
    setTabOrder(m_saveRefused, close);
    // The focus starts in the mapping grid.
    m_fields->setFocus();
}

// On a read failure, the message names the file and gives the reader's error, and any earlier
// sheet stays as it was. On success, the new sheet replaces the earlier one, the remarks, summary
// and saved outcome are cleared, and both run buttons are enabled again.
bool frmImport::load(const QString& fileName) {
    DelimitedReader::Sheet sheet;
    QString error;
    if (!DelimitedReader::read(fileName, sheet, &error)) {
        Prompter::error(this, QStringLiteral("Unable to read the file ") + fileName +
                                  QStringLiteral(". ") + error);
        return false;
    }
    m_sheet = std::move(sheet);
    m_file->setText(QDir::toNativeSeparators(fileName));
    // The count covers only the rows after the header line.
    m_fileInfo->setText(QStringLiteral("%1 separated, %2, %3 rows after the header")
                            .arg(DelimitedReader::separatorName(m_sheet.separator),
                                 DelimitedReader::encodingName(m_sheet.encoding))
                            .arg(m_sheet.rows.size()));

    // Shows at most PreviewRows rows. A file with fewer rows shows all of them.
    const int rows = int(std::min<qsizetype>(PreviewRows, m_sheet.rows.size()));
    m_preview->clear();
    m_preview->setColumnCount(m_sheet.columnCount());
    m_preview->setHorizontalHeaderLabels(m_sheet.header);
    m_preview->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < m_sheet.columnCount(); ++c)
            m_preview->setItem(r, c, new QTableWidgetItem(m_sheet.cell(r, c)));
    }
    m_preview->resizeColumnsToContents();

    m_column->clear();
    // Each combo entry's data is a column index, with -1 for left empty, and showMappingRow looks
    // entries up by that data. For example, the file's third column appears as "3: " plus its
    // header, with data 2.
    m_column->addItem(QStringLiteral("(left empty)"), -1);
    for (int c = 0; c < m_sheet.columnCount(); ++c)
        m_column->addItem(QStringLiteral("%1: %2").arg(c + 1).arg(m_sheet.header.at(c)), c);
    // The mapping stored for this kind is looked up against this file's header.
    m_mapping = BookImport::storedMapping(m_settings, m_kind, m_sheet.header);
    fillMapping();
    m_fields->setCurrentCell(0, 0);
    // Called directly because setCurrentCell emits currentCellChanged only when the current cell
    // actually moves, and on a reload it may already be at 0, 0.
    showMappingRow(0);

    m_remarks->setRowCount(0);
    m_summary->clear();
    m_hasOutcome = false;
    m_saveRefused->setEnabled(false);
    m_import->setEnabled(true);
    m_trial->setEnabled(true);
    return true;
}

void frmImport::browse() {
    const std::optional<QString> name =
        FileDialogs::openFileName(this, title(m_kind), QString::fromLatin1(Filter));
    if (name && !name->isEmpty())
        load(*name);
}

// Writes one grid row per target field. Fields beyond the end of m_mapping are shown as left
// empty, and a mapped column is shown by its header text.
void frmImport::fillMapping() {
    const QList<BookImport::Target>& targets = BookImport::targets(m_kind);
    m_fields->setRowCount(int(targets.size()));
    for (int f = 0; f < targets.size(); ++f) {
        const int column = f < m_mapping.size() ? m_mapping[f] : -1;
        m_fields->setItem(f, 0, new QTableWidgetItem(targets[f].caption));
        m_fields->setItem(f, 1,
                          new QTableWidgetItem(column >= 0 ? m_sheet.header.value(column)
                                                           : QStringLiteral("(left empty)")));
    }
    m_fields->resizeColumnToContents(0);
}

// Shows a field's column in the combo; -1 selects "(left empty)". Rows outside the mapping, such
// as -1 when the grid has no current cell, are ignored.
void frmImport::showMappingRow(int field) {
    if (field < 0 || field >= m_mapping.size())
        return;
    m_column->setCurrentIndex(m_column->findData(m_mapping[field]));
}

// Example: if column 2 feeds field 0, choosing column 2 for field 4 sets m_mapping[0] to -1 and
// m_mapping[4] to 2. Choosing "(left empty)" clears only the current field.
void frmImport::columnChosen(int comboIndex) {
    const int field = m_fields->currentRow();
    if (field < 0 || field >= m_mapping.size())
        return;
    const int column = m_column->itemData(comboIndex).toInt();
    // A column feeds one field: it leaves the field it fed before.
    if (column >= 0) {
        for (int& other : m_mapping) {
            if (other == column)
                other = -1;
        }
    }
    m_mapping[field] = column;
    fillMapping();
    // After the rebuild, puts the current cell back on the changed field, in its column cell.
    m_fields->setCurrentCell(field, 1);
}

// Only the long-text rule comes from the window. Every other option keeps the value a
// default-built Options has.
BookImport::Options frmImport::options() const {
    BookImport::Options o;
    o.longText = m_refuse->isChecked() ? BookImport::LongText::Refuse : BookImport::LongText::Cut;
    return o;
}

// Keeps the outcome for saveRefused and fills one remarks row per remark: the row number, the
// outcome word, the column, the value and the reason. Save Refused Rows is enabled only when at
// least one row was refused.
void frmImport::showOutcome(const BookImport::Outcome& outcome) {
    m_outcome = outcome;
    m_hasOutcome = true;
    m_remarks->setRowCount(int(outcome.remarks.size()));
    for (int r = 0; r < outcome.remarks.size(); ++r) {
        const BookImport::Remark& remark = outcome.remarks[r];
        const QStringList cells{QString::number(remark.row), remarkType(remark.type),
                                remark.column, remark.value, remark.reason};
        for (int c = 0; c < cells.size(); ++c)
            m_remarks->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_remarks->resizeColumnsToContents();
    m_saveRefused->setEnabled(outcome.refused > 0);
}

// Checks every row with the current mapping and writes nothing. A cancelled trial leaves the
// previous outcome and summary on screen.
void frmImport::trialRun() {
    BookImport::Outcome outcome;
    {
        const BusyCursor busy;
        frmExportProgress progress(this, QStringLiteral("Checking every row..."), title(m_kind));
        outcome = BookImport::trial(m_db, m_kind, m_sheet, m_mapping, options(),
                                    progress.callback());
    }
    if (outcome.cancelled)
        return;
    showOutcome(outcome);
    m_summary->setText(QStringLiteral("Trial run, nothing written.\n") +
                       BookImport::summaryText(m_kind, outcome));
}

void frmImport::import() {
    // The mapping is stored before the run, so it is kept even when the import fails or is
    // cancelled.
    BookImport::storeMapping(m_settings, m_kind, m_sheet.header, m_mapping);
    BookImport::Outcome outcome;
    // A DbError or a cancel shows a message and returns. The run buttons stay enabled, so the user
    // can try again.
    try {
        const BusyCursor busy;
        frmExportProgress progress(this,
                                   m_kind == BookImport::Kind::Customers
                                       ? QStringLiteral("Importing customers...")
                                       : QStringLiteral("Importing reservations..."),
                                   title(m_kind));
        outcome = BookImport::run(m_db, m_kind, m_sheet, m_mapping, options(),
                                  progress.callback());
    } catch (const DbError& e) {
        Prompter::error(this, QStringLiteral("The import failed and the book is as it was "
                                             "before.\n") +
                                  e.message());
        return;
    }
    if (outcome.cancelled) {
        Prompter::information(this, QStringLiteral("The import was cancelled; the book is as "
                                                   "it was before."));
        return;
    }
    // After a successful import, both run buttons are disabled, and only a new load enables them
    // again. m_imported is what run returns through imported(), telling the caller the book
    // changed.
    m_imported = true;
    m_import->setEnabled(false);
    m_trial->setEnabled(false);
    showOutcome(outcome);
    const QString summary = BookImport::summaryText(m_kind, outcome);
    m_summary->setText(QStringLiteral("Import complete.\n") + summary);
    Prompter::information(this, QStringLiteral("Import complete.\n\n") + summary);
}

// Does nothing until there is an outcome with refused rows. It then writes those rows of the sheet
// to the chosen file through BookImport and reports a write error with the file name.
void frmImport::saveRefused() {
    if (!m_hasOutcome || m_outcome.refused == 0)
        return;
    const std::optional<QString> name = FileDialogs::saveFileName(
        this, QStringLiteral("Save Refused Rows"), QStringLiteral("CSV (*.csv);;Text documents (*.txt)"));
    if (!name || name->isEmpty())
        return;
    QString error;
    if (!BookImport::saveRefusedRows(*name, m_sheet, m_outcome, &error))
        Prompter::error(this, QStringLiteral("Unable to write to file ") + *name +
                                  QStringLiteral(". ") + error);
}

// Steps, in order: the password gate, the file dialog, then the dialog's creation and load. A
// refusal, a cancel or a failed load returns false without showing the window. It returns true
// only when an import completed.
bool frmImport::run(QWidget* parent, Database& db, StoredSettings& settings,
                    BookImport::Kind kind) {
    if (!frmAdminPromptPassword::passGate(settings, parent))
        return false;
    const std::optional<QString> name =
        FileDialogs::openFileName(parent, title(kind), QString::fromLatin1(Filter));
    if (!name || name->isEmpty())
        return false;
    frmImport dialog(db, settings, kind, parent);
    if (!dialog.load(*name))
        return false;
    dialog.exec();
    return dialog.imported();
}

// An entry missing from the menu is skipped. After a successful import, the reservation screen is
// refreshed.
void frmImport::attachTo(MainWindowHost& main) {
    Database& db = main.database();
    QWidget* window = main.hostWidget();
    const auto attach = [&](const char* name, BookImport::Kind kind) {
        QAction* entry = main.action(QString::fromLatin1(name));
        if (!entry)
            return;
        entry->setEnabled(true);
        // kind is captured by value, because the attach lambda's parameter is gone by the time the
        // entry fires. main and db are captured by reference, so both must outlive the window.
        QObject::connect(entry, &QAction::triggered, window, [&main, window, &db, kind] {
            if (run(window, db, main.settings(), kind))
                main.RefreshReservationScreen(0, 0);
        });
    };
    attach("mnuFileImportCustomers", BookImport::Kind::Customers);
    attach("mnuFileImportReservations", BookImport::Kind::Reservations);
}

} // namespace mesalto
