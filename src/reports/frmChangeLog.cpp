/*
 * Shows the reservation change log in a modal dialog: date, staff, terminal and text filters above
 * a read-only, sortable five-column table, with a count and an export to delimited text. Each
 * change to a filter calls reload, which queries ChangeLog::between, keeps the result in m_entries
 * and refills the table while keeping the user's sort column and order. Every cell of a row
 * carries the entry's id under Qt::UserRole, and exportEntries uses it to write the entries in the
 * order the rows are shown. attachTo opens the dialog from the menu and, when the host has a
 * BookChanges, reloads the list whenever the book changes while the dialog is open.
 */
#include "reports/frmChangeLog.h"

#include "data/BookChanges.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "help/HelpTopics.h"
#include "output/DelimitedText.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileDialogs.h"
#include "uikit/GridKeys.h"
#include "uikit/HelpDesk.h"
#include "uikit/MainWindowHost.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// Background for rows 0, 2, 4 and so on in display order; the other rows are white.
const QColor OddRow(207, 218, 229);

// A cell that sorts by its key (the time, or the text without regard to case).
class SortedItem : public QTableWidgetItem {
public:
    // The sort key lives under Qt::UserRole + 1, apart from the entry id that reload stores under
    // Qt::UserRole.
    SortedItem(const QString& text, const QVariant& key)
        : QTableWidgetItem(text) {
        setData(Qt::UserRole + 1, key);
    }
    // A 64-bit key compares as a number, any other as text with case ignored, so "alice" sorts
    // before "Bob". The "When" column carries the entry id as its key, so it sorts by id and not
    // by its displayed text.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant mine = data(Qt::UserRole + 1);
        const QVariant theirs = other.data(Qt::UserRole + 1);
        if (mine.typeId() == QMetaType::LongLong)
            return mine.toLongLong() < theirs.toLongLong();
        return mine.toString().compare(theirs.toString(), Qt::CaseInsensitive) < 0;
    }
};

// autoDefault is off so no button turns into the default button when it takes focus.
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmChangeLog::frmChangeLog(Database& db, const QDate& today, QWidget* parent)
    : QDialog(parent)
    , m_db(db) {
    setObjectName(QStringLiteral("frmChangeLog"));
    setWindowTitle(QStringLiteral("Change Log"));

    // Both dates start at today, so the first load lists today's changes.
    m_from = new QDateEdit(today, this);
    m_from->setObjectName(QStringLiteral("dtFrom"));
    m_to = new QDateEdit(today, this);
    m_to->setObjectName(QStringLiteral("dtTo"));
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    m_staff = new QComboBox(this);
    m_staff->setObjectName(QStringLiteral("cboStaff"));
    m_terminal = new QComboBox(this);
    m_terminal->setObjectName(QStringLiteral("cboTerminal"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtContaining"));
    m_text->setClearButtonEnabled(true);

    auto* filters = new QFormLayout;
    // Adds a captioned row whose label is the buddy of its field, so the label's mnemonic moves
    // focus to the field.
    const auto row = [&](const QString& caption, QWidget* field, const char* labelName) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(field);
        filters->addRow(label, field);
    };
    // The From row holds both date fields, with the "To:" caption between them.
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_from);
    auto* toLabel = new QLabel(QStringLiteral("&To:"), this);
    toLabel->setObjectName(QStringLiteral("lblTo"));
    toLabel->setBuddy(m_to);
    dates->addWidget(toLabel);
    dates->addWidget(m_to);
    dates->addStretch(1);
    auto* fromLabel = new QLabel(QStringLiteral("&From:"), this);
    fromLabel->setObjectName(QStringLiteral("lblFrom"));
    fromLabel->setBuddy(m_from);
    filters->addRow(fromLabel, dates);
    row(QStringLiteral("&Staff:"), m_staff, "lblStaff");
    row(QStringLiteral("Ter&minal:"), m_terminal, "lblTerminal");
    row(QStringLiteral("Containin&g:"), m_text, "lblContaining");

    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("g"));
    m_grid->setAccessibleName(QStringLiteral("Changes"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("When"), QStringLiteral("Terminal"),
                                       QStringLiteral("Staff"), QStringLiteral("Booking"),
                                       QStringLiteral("Change")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The first view is sorted by "When", descending, meaning the highest entry id first.
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(0, Qt::DescendingOrder);
    GridKeys::readOnly(m_grid);
    m_grid->setMinimumSize(900, 360);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblCount"));

    auto* exportButton = makeButton(this, QStringLiteral("cmdExport"), QStringLiteral("&Export..."));
    auto* helpButton = makeButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    auto* closeButton = makeButton(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_count);
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    buttons->addWidget(helpButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // Who and where come from the log itself, with every name first.
    m_staff->addItem(QStringLiteral("(Everyone)"));
    m_terminal->addItem(QStringLiteral("(Every terminal)"));
    try {
        m_staff->addItems(ChangeLog::staffNames(m_db));
        m_terminal->addItems(ChangeLog::terminals(m_db));
    } catch (const DbError&) {
        // The lists stay with their first entry; reload() reports the failure.
    }

    // Connected after the lists are filled, so filling them triggers no reload.
    connect(m_from, &QDateEdit::dateChanged, this, &frmChangeLog::reload);
    connect(m_to, &QDateEdit::dateChanged, this, &frmChangeLog::reload);
    connect(m_staff, &QComboBox::currentIndexChanged, this, &frmChangeLog::reload);
    connect(m_terminal, &QComboBox::currentIndexChanged, this, &frmChangeLog::reload);
    // Each keystroke in the text field queries the log again.
    connect(m_text, &QLineEdit::textChanged, this, &frmChangeLog::reload);
    connect(exportButton, &QPushButton::clicked, this, &frmChangeLog::exportEntries);
    HelpDesk::setTopic(this, HelpTopics::ChangeLog);
    connect(helpButton, &QPushButton::clicked, this,
            [] { HelpDesk::showTopic(HelpTopics::ChangeLog); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    reload();
    m_from->setFocus();
}

// From and To may be chosen in either order: From 10 and To 3 give the range 3 to 10.
void frmChangeLog::reload() {
    ChangeLog::Filter filter;
    filter.from = std::min(m_from->date(), m_to->date());
    filter.to = std::max(m_from->date(), m_to->date());
    if (m_staff->currentIndex() > 0)
        filter.staff = m_staff->currentText();
    if (m_terminal->currentIndex() > 0)
        filter.terminal = m_terminal->currentText();
    filter.text = m_text->text();
    try {
        // The busy cursor lasts only for the query, ending with the try block.
        const BusyCursor busy;
        m_entries = ChangeLog::between(m_db, filter);
    } catch (const DbError& failure) {
        // A failed query leaves an empty table and the count "0 changes" after the message.
        m_entries.clear();
        Prompter::error(this, QStringLiteral("The change log could not be read: ") +
                                  failure.message());
    }
    // The user's sort is saved, and sorting is switched off while filling, because with it on,
    // setItem would move a row as soon as it is filled, and row r would no longer be the row being
    // written.
    const int sortColumn = m_grid->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = m_grid->horizontalHeader()->sortIndicatorOrder();
    m_grid->setSortingEnabled(false);
    // Dropping to zero rows first deletes every item of the previous load.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_entries.size()));
    for (int r = 0; r < m_entries.size(); ++r) {
        const ChangeEntry& e = m_entries.at(r);
        // "When" shows the date and time with the seconds added after a colon; "Booking" sorts by
        // the guest's name followed by the reservation's start.
        const QList<QTableWidgetItem*> cells{
            new SortedItem(QString(DateFormats::dayMonthYearTime(e.at) + QStringLiteral(":") +
                                   e.at.toString(QStringLiteral("ss"))),
                           QVariant(qint64(e.id))),
            new SortedItem(e.terminal, e.terminal),
            new SortedItem(e.staff, e.staff),
            new SortedItem(e.booking(),
                           QString(e.guest + u' ' + DateFormats::MakeIntDateTime(e.reservationStart))),
            new SortedItem(e.what(), e.what())};
        for (int c = 0; c < cells.size(); ++c) {
            // Every cell has the id, so any cell of a row leads back to its entry.
            cells[c]->setData(Qt::UserRole, e.id);
            m_grid->setItem(r, c, cells[c]);
        }
    }
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(sortColumn, order);
    // The stripes are painted after sorting, so they alternate in the order shown.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_grid->item(r, c)->setBackground(r % 2 == 0 ? OddRow : QColor(Qt::white));
    m_grid->resizeColumnsToContents();
    // "1 change" for one entry, else "n changes", including "0 changes".
    m_count->setText(m_entries.size() == 1 ? QStringLiteral("1 change")
                                           : QStringLiteral("%1 changes").arg(m_entries.size()));
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
}

void frmChangeLog::exportEntries() {
    const std::optional<QString> name =
        FileDialogs::saveFileName(this, QStringLiteral("Export Change Log"),
                                  QStringLiteral("CSV (*.csv);;Text documents (*.txt)"));
    if (!name || name->isEmpty())
        return;
    // The rows in the order shown.
    QList<ChangeEntry> shown;
    // Each shown row is matched to the first entry with its id, so the file follows the table's
    // current sort.
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const qint64 id = m_grid->item(r, 0)->data(Qt::UserRole).toLongLong();
        for (const ChangeEntry& e : std::as_const(m_entries))
            if (e.id == id) {
                shown << e;
                break;
            }
    }
    // Each cell is passed through DelimitedText::field with the same separator used to join the
    // line.
    const QString separator = DelimitedText::separator();
    QString text;
    for (const QStringList& line : ChangeLog::exportRows(shown)) {
        QStringList cells;
        for (const QString& cell : line)
            cells << DelimitedText::field(cell, separator);
        text += cells.join(separator) + QLatin1String(DelimitedText::LineEnd);
    }
    // The file begins with a byte order mark; a failed open or commit ends in the same message.
    ExportFile file(*name, ExportFile::Mark::ByteOrderMark);
    bool ok = file.open();
    if (ok) {
        file.write(text);
        ok = file.commit();
    }
    if (!ok)
        Prompter::error(this, QStringLiteral("Unable to write to file ") + *name);
}

// Does nothing when the host has no such menu entry.
void frmChangeLog::attachTo(MainWindowHost& main) {
    QAction* open = main.action(QStringLiteral("mnuReservationChangeLog"));
    if (!open)
        return;
    open->setEnabled(true);
    // The dialog lives on the stack for the length of exec(), and the BookChanges connection goes
    // with it when it is destroyed.
    QObject::connect(open, &QAction::triggered, main.hostWidget(), [&main] {
        frmChangeLog dialog(main.database(), Clock::today(), main.hostWidget());
        // Changes from other terminals are listed as they come.
        if (BookChanges* changes = main.bookChanges())
            QObject::connect(changes, &BookChanges::changed, &dialog, &frmChangeLog::reload);
        dialog.exec();
    });
}

} // namespace mesalto
