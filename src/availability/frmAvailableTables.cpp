/*
 * Shows the free tables and saved combinations for one reservation's date, time, party size and
 * venue, and lets staff toggle them before OK stores the choice. The constructor builds the
 * widgets and calls fill. fill runs GetAvailableTables on the search that currentSearch builds,
 * then rebuilds both the grid and m_rows, whose index always equals the grid row. rowClicked,
 * paintRow and setSelectedCovers keep each row's selected flag, its tint and tick, and the cover
 * total in step. The percentage box, header clicks and alternative times all refill the list;
 * store passes the picked tables to the request's storeTables callback or to TableAssignment, and
 * sets m_stored and m_storedTables for the caller to read after exec.
 */
#include "availability/frmAvailableTables.h"

#include "availability/AlternativeTimes.h"
#include "availability/frmAlternativeTimes.h"
#include "data/StoredSettings.h"
#include "uikit/GridKeys.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"
#include "uikit/ScreenPanel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mesalto {

namespace {

const QColor OddRowColour(207, 218, 229);

const QString GridName = QStringLiteral("g");
// The grid keeps this size whatever the rows hold, so the dialog's fixed-size layout does not jump
// between refills.
constexpr int GridWidth = 600;
constexpr int GridHeight = 270;

// The stored percentage picks its list entry; a value off the list takes the nearest one.
int nearestPercentageEntry(int stored) {
    // Values under 5 or over 100 are pulled into the list's range first.
    const int clamped = qBound(5, stored, 100);
    // Rounds to the nearest multiple of 5, halves upwards: a stored 37 gives (39 / 5) * 5 = 35 and
    // 38 gives 40.
    const int multiple = (clamped + 2) / 5 * 5;
    // The list runs 100, 95, ..., 5, so 35 gives entry (100 - 35) / 5 = 13, 100 gives entry 0, and
    // the lowest value, 5, gives entry 19, the last.
    return (100 - multiple) / 5;
}

} // namespace

// The request is copied, and m_date and m_time start as its date and time. m_time is rebuilt from
// hour and minute, so any seconds in the request time are dropped.
frmAvailableTables::frmAvailableTables(Database& db, StoredSettings& settings,
                                       const AvailabilityRequest& request, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_settings(settings)
    , m_request(request)
    , m_date(request.date)
    , m_time(request.time.hour(), request.time.minute())
    , m_instructions(new QLabel(this))
    , m_grid(new QTableWidget(this))
    , m_percentageCaption(new QLabel(QStringLiteral("Percentage of tables to show:"), this))
    , m_percentage(new QComboBox(this))
    , m_findAlternatives(new QPushButton(QStringLiteral("Find Alternative Times..."), this))
    , m_standby(new QPushButton(QStringLiteral("Put on &Standby..."), this))
    , m_requiredCaption(new QLabel(QStringLiteral("Covers required:"), this))
    , m_required(new QLabel(this))
    , m_selectedCaption(new QLabel(QStringLiteral("Selected covers:"), this))
    , m_selected(new QLabel(this)) {
    setObjectName(QStringLiteral("frmAvailableTables"));
    setWindowTitle(QStringLiteral("Available Tables"));
    ScreenPanel::paintBackground(this, ScreenPanel::backgroundColour());

    auto* heading = new QLabel(QStringLiteral("Available Tables"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    // The heading is bold and 1.3 times the label's default point size.
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    QPalette light = heading->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    heading->setPalette(light);

    m_instructions->setObjectName(QStringLiteral("lblInstructions"));
    m_instructions->setWordWrap(true);
    // The instructions reuse the heading's palette, so both draw white text on the panel
    // background.
    m_instructions->setPalette(light);

    m_grid->setObjectName(GridName);
    m_grid->setAccessibleName(QStringLiteral("Available tables"));
    m_grid->setColumnCount(4);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Neither Qt editing nor Qt selection is used. Which rows are chosen lives only in m_rows and
    // is shown by paintRow.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::StrongFocus);
    GridKeys::readOnly(m_grid);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_grid->setFixedSize(GridWidth, GridHeight);
    // The filter lets Space toggle the current row; see eventFilter.
    m_grid->installEventFilter(this);
    // A header click changes the sort order and refills the list, rather than sorting the rows
    // already shown.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmAvailableTables::headerClicked);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row); });

    m_percentageCaption->setObjectName(QStringLiteral("lblPercentage"));
    m_percentageCaption->setBuddy(m_percentage);
    m_percentage->setObjectName(QStringLiteral("cboPercentage"));
    // Twenty entries, from 100% down to 5%. Each one carries its plain number as item data, which
    // currentSearch reads.
    for (int percent = 100; percent >= 5; percent -= 5)
        m_percentage->addItem(QString::number(percent) + u'%', percent);
    // The entry is chosen even when the box is hidden below, so every search still uses the stored
    // percentage.
    m_percentage->setCurrentIndex(nearestPercentageEntry(m_settings.percentageTablesToShow()));
    if (m_settings.hidePercentageTables()) {
        m_percentageCaption->hide();
        m_percentage->hide();
    }
    // activated fires only on a user's choice, so the setCurrentIndex above does not trigger an
    // extra refill.
    connect(m_percentage, &QComboBox::activated, this, [this](int) { doSetup(); });

    m_findAlternatives->setObjectName(QStringLiteral("cmdFindAlternativeTimes"));
    // With auto-default off, Enter on these buttons does not press them; Enter goes to OK, the
    // dialog's default button.
    m_findAlternatives->setAutoDefault(false);
    connect(m_findAlternatives, &QPushButton::clicked, this,
            &frmAvailableTables::findAlternativeTimes);

    m_standby->setObjectName(QStringLiteral("cmdStandby"));
    m_standby->setAutoDefault(false);
    m_standby->setToolTip(
        QStringLiteral("Keep the request on the standby list, offered when a table comes free"));
    m_standby->hide();
    connect(m_standby, &QPushButton::clicked, this, [this] {
        // Nothing happens when the request has no standby callback. When the callback reports
        // success, the dialog closes as cancelled, with no tables stored.
        if (m_request.standby && m_request.standby(this, m_date, m_time))
            reject();
    });

    auto* options = new QFrame(this);
    options->setObjectName(QStringLiteral("picOptions"));
    ScreenPanel::paintBackground(options, ScreenPanel::frameColour());
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->addWidget(m_percentageCaption);
    optionsLayout->addWidget(m_percentage);
    optionsLayout->addStretch();
    optionsLayout->addWidget(m_findAlternatives);
    optionsLayout->addWidget(m_standby);

    auto* covers = new QFrame(this);
    covers->setObjectName(QStringLiteral("picCovers"));
    covers->setFrameShape(QFrame::StyledPanel);
    ScreenPanel::paintBackground(covers, ScreenPanel::frameColour());
    m_requiredCaption->setObjectName(QStringLiteral("lblCoversRequiredCaption"));
    m_required->setObjectName(QStringLiteral("lblCoversRequired"));
    m_selectedCaption->setObjectName(QStringLiteral("lblSelectedCoversCaption"));
    m_selected->setObjectName(QStringLiteral("lblSelectedCovers"));
    m_requiredCaption->setBuddy(m_required);
    m_selectedCaption->setBuddy(m_selected);
    auto* coversLayout = new QHBoxLayout(covers);
    coversLayout->addWidget(m_requiredCaption);
    coversLayout->addWidget(m_required);
    coversLayout->addSpacing(30);
    coversLayout->addWidget(m_selectedCaption);
    coversLayout->addWidget(m_selected);
    coversLayout->addStretch();

    auto* buttons = new QFrame(this);
    ScreenPanel::paintBackground(buttons, ScreenPanel::frameColour());
    auto* buttonsLayout = new QHBoxLayout(buttons);
    auto* ok = new QPushButton(QStringLiteral("OK"), buttons);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), buttons);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(ok);
    buttonsLayout->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &frmAvailableTables::store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes exactly the size its contents need, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(heading);
    layout->addWidget(m_instructions);
    layout->addWidget(m_grid);
    layout->addWidget(options);
    layout->addWidget(covers);
    layout->addWidget(buttons);

    setTabOrder(m_grid, m_percentage);
    setTabOrder(m_percentage, m_findAlternatives);
    setTabOrder(m_findAlternatives, m_standby);
    setTabOrder(m_standby, ok);
    setTabOrder(ok, cancel);

    // The first list uses the service period of the requested time.
    fill(periodOfTime());
}

QList<qint64> frmAvailableTables::Row::tableIds() const {
    // A combination row has id 0 and lists its tables in members. The "nothing free" row has id -1
    // and no members, so it gives an empty list and rowClicked ignores it.
    if (members.isEmpty())
        return id > 0 ? QList<qint64>{id} : QList<qint64>{};
    QList<qint64> ids;
    for (const TableAssignment::PickedTable& member : members)
        ids << member.id;
    return ids;
}

bool frmAvailableTables::showCustomerSearch() const {
    // True only after OK stored at least one table for a reservation that is new.
    return m_stored && m_request.newReservation && !m_storedTables.isEmpty();
}

ServicePeriods::Period frmAvailableTables::periodOfTime() {
    const std::optional<ServicePeriods::Period> period = ServicePeriods::GetTimeOfDay(m_db, m_time);
    // When no period matches the time, an error is shown and Breakfast is used, so the list is
    // still filled.
    if (!period) {
        Prompter::error(this, QStringLiteral("frmAvailableTables internal error."));
        return ServicePeriods::Breakfast;
    }
    return *period;
}

TableSearch frmAvailableTables::currentSearch(ServicePeriods::Period period) const {
    TableSearch search;
    search.reservationId = m_request.reservationId;
    search.date = m_date;
    search.time = m_time;
    search.covers = m_request.partySize;
    search.diningMinutes = m_request.diningMinutes;
    search.venueId = m_request.venueId;
    // This is the number stored as item data in the percentage box, for example 35 for "35%".
    search.percentage = m_percentage->currentData().toInt();
    search.order = m_order;
    search.period = period;
    search.withCombinations = true;
    return search;
}

// Rebuilds the list from a fresh search: selections not yet stored with OK are dropped, the
// reservation's stored tables come back selected.
int frmAvailableTables::fill(ServicePeriods::Period period) {
    // Each refill queries again, so tables taken since the last search drop out of the list.
    const TableList tables = GetAvailableTables(m_db, m_settings, currentSearch(period));
    const QString cover = m_request.coverName;

    // Repainting is paused while every row is rebuilt and turned back on at the end.
    m_grid->setUpdatesEnabled(false);
    m_grid->clear();
    m_rows.clear();
    m_required->setText(m_request.partySize);
    m_requiredCaption->setText(cover + QStringLiteral("s required:"));
    m_selectedCaption->setText(QStringLiteral("Selected ") + cover + QStringLiteral("s:"));
    // The count starts at 0 and is then built up from the rows that come back selected.
    setSelectedCovers(0);
    m_instructions->setText(QStringLiteral(
        "Instructions - The list below shows the tables available for your selected date and "
        "time. Click the table(s) to reserve and then click Ok. To return to the previous screen "
        "press Cancel."));

    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Total ") + cover + u's',
         QStringLiteral("Table Notes"), QStringLiteral("Table Block")});
    QHeaderView* header = m_grid->horizontalHeader();
    // Default widths in twips, in the order Name, Total covers, Table Notes, Table Block.
    int widths[] = {twipsToPixels(800), twipsToPixels(1000), twipsToPixels(1600),
                    twipsToPixels(1600)};
    int total = 0;
    for (int column = 0; column < 4; ++column) {
        // A header never cut off, whatever the font.
        widths[column] = qMax(widths[column], header->sectionSizeHint(column));
        header->resizeSection(column, widths[column]);
        total += widths[column];
    }
    // Any spare width goes to the notes column, less the equivalent of 400 twips.
    if (m_grid->width() > total)
        header->resizeSection(2, widths[2] + (m_grid->width() - total) - twipsToPixels(400));
    // This runs after the defaults are set, so the stored layout can override them.
    LoadGridLayout(m_settings, header, GridName);

    const auto cell = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    };
    if (tables.isEmpty()) {
        m_grid->setRowCount(1);
        m_grid->setItem(0, 2, cell(QStringLiteral("No tables are available for this time.")));
        m_grid->setRowHeight(0, twipsToPixels(600));
        // The placeholder row has id -1. It has an item only in column 2, and tableIds gives it no
        // table, so it can never be selected.
        m_rows.append({-1, QString(), 0, false, {}});
        // Requests that store through their own callback are never offered alternative times.
        m_findAlternatives->setVisible(!m_request.storeTables);
        // The standby button shows only when the request supplies a standby callback.
        m_standby->setVisible(bool(m_request.standby));
    } else {
        m_grid->setRowCount(int(tables.size()));
        for (int row = 0; row < tables.size(); ++row) {
            const AvailableTable& table = tables.at(row);
            QTableWidgetItem* name = cell(table.Name);
            // The tick tells a screen reader which tables are chosen; the row colour shows it.
            name->setFlags(name->flags() | Qt::ItemIsUserCheckable);
            name->setCheckState(Qt::Unchecked);
            m_grid->setItem(row, 0, name);
            m_grid->setItem(row, 1, cell(QString::number(table.TotalCovers)));
            m_grid->setItem(row, 2, cell(table.Comments));
            m_grid->setItem(row, 3, cell(table.TableBlockName));
            // Column 0 carries the table ID as UserRole data, next to the row's record in m_rows.
            m_grid->item(row, 0)->setData(Qt::UserRole, table.ID);
            m_grid->setRowHeight(row, twipsToPixels(300));
            if (table.isCombination()) {
                addCombinationRow(row, table);
                continue;
            }
            // A table of the reservation listed under two blocks shows selected once only:
            // the same table must never be picked twice.
            bool selected = table.Reserved;
            // Example: table 7 is reserved and listed under blocks A and B. The first row comes
            // back selected; the second finds an earlier selected row with id 7 and stays
            // unselected, so its covers are counted once.
            for (const Row& earlier : std::as_const(m_rows))
                selected = selected && !(earlier.id == table.ID && earlier.selected);
            m_rows.append({table.ID, table.Name, table.TotalCovers, selected, {}});
            if (selected)
                setSelectedCovers(m_selectedCovers + table.TotalCovers);
            paintRow(row);
        }
        // Both buttons show only while the list is empty.
        m_findAlternatives->hide();
        m_standby->hide();
        // A combination's name ("4 + 5") is read whole.
        for (const Row& row : std::as_const(m_rows)) {
            if (!row.members.isEmpty()) {
                // Sizing to contents may only widen the column; a width it would shrink is put
                // back.
                const int before = header->sectionSize(0);
                m_grid->resizeColumnToContents(0);
                if (header->sectionSize(0) < before)
                    header->resizeSection(0, before);
                break;
            }
        }
    }
    m_grid->setUpdatesEnabled(true);
    // Equal to tables.size(): 0 when no table is free.
    return tables.isEmpty() ? 0 : int(tables.size());
}

// A saved combination is one row ("4 + 5", its seats); when the reservation holds all its
// tables it shows selected in place of the single rows of those tables.
void frmAvailableTables::addCombinationRow(int row, const AvailableTable& table) {
    const QString spoken =
        table.Name + QStringLiteral(", seats ") + QString::number(table.TotalCovers);
    // A screen reader reads the name together with the seat count, for example "4 + 5, seats 4".
    m_grid->item(row, 0)->setData(Qt::AccessibleTextRole, spoken);
    Row combination{0, table.Name, table.TotalCovers, false, {}};
    for (int member = 0; member < table.MemberIDs.size(); ++member)
        combination.members.append({table.MemberIDs.at(member), table.MemberNames.value(member)});
    bool overlaps = false;
    // Only combinations selected earlier are checked here. A clash with an earlier single table is
    // resolved below by deselecting that single.
    for (const Row& earlier : std::as_const(m_rows)) {
        if (!earlier.selected || earlier.members.isEmpty())
            continue;
        for (qint64 id : earlier.tableIds())
            overlaps = overlaps || table.MemberIDs.contains(id);
    }
    // A reserved combination that shares a table with a combination already selected stays
    // unselected.
    combination.selected = table.Reserved && !overlaps;
    // Example: singles 4 and 5 (2 seats each) are reserved and selected, and "4 + 5" (4 seats) is
    // reserved too. Both singles are deselected, and the count goes from 4 to 0 and then back to
    // 4.
    if (combination.selected) {
        for (int earlier = 0; earlier < m_rows.size(); ++earlier) {
            Row& single = m_rows[earlier];
            if (single.selected && single.members.isEmpty() &&
                table.MemberIDs.contains(single.id)) {
                single.selected = false;
                setSelectedCovers(m_selectedCovers - single.covers);
                paintRow(earlier);
            }
        }
        setSelectedCovers(m_selectedCovers + table.TotalCovers);
    }
    m_rows.append(combination);
    paintRow(row);
}

// Refills at the period of m_time, which may have moved to an alternative time.
void frmAvailableTables::doSetup() {
    fill(periodOfTime());
}

void frmAvailableTables::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_opened makes the question below come up only the first time the dialog is shown.
    if (m_opened)
        return;
    m_opened = true;
    // Asked once the list is on screen, so staff see what the question is about.
    QMetaObject::invokeMethod(this, &frmAvailableTables::askForAlternatives, Qt::QueuedConnection);
}

// Space toggles the current row, as a click does.
bool frmAvailableTables::eventFilter(QObject* watched, QEvent* event) {
    // Only Space pressed on the grid is handled here; every other event goes on to QDialog.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        rowClicked(m_grid->currentRow());
        // The key press is consumed, so the grid does not act on the Space as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAvailableTables::askForAlternatives() {
    // The question is asked only when the list is the "nothing free" placeholder and the request
    // stores through TableAssignment rather than its own callback.
    if (m_rows.isEmpty() || m_rows.first().id != -1 || m_request.storeTables)
        return;
    if (Prompter::question(this, QStringLiteral("No tables are available for this time. Would you "
                                                "like to search for alternative times?")) !=
        Prompter::Yes)
        return;
    // The list found afterwards uses the period of the time first asked for, as the
    // alternative times did.
    const ServicePeriods::Period period = periodOfTime();
    // This call may change m_date and m_time; the period was read before it.
    runAlternativeTimes();
    fill(period);
}

void frmAvailableTables::findAlternativeTimes() {
    runAlternativeTimes();
    // doSetup refills at the period of the current time, which may be a newly taken one.
    doSetup();
}

// Offers the nearby times; a time taken and confirmed becomes the time searched.
void frmAvailableTables::runAlternativeTimes() {
    // The search carries the current date, time, party size, venue and percentage.
    frmAlternativeTimes dialog(m_db, m_settings, currentSearch(ServicePeriods::Breakfast),
                               m_request.coverName, this);
    dialog.exec();
    const std::optional<QDateTime> chosen = dialog.selectedTime();
    // When the dialog closes without a time, or staff decline the question, the searched time
    // stays as it was.
    if (!chosen)
        return;
    if (Prompter::question(this, QStringLiteral("Change reservation time to ") +
                                     AlternativeTimes::stepText(*chosen, m_date) + u'?') !=
        Prompter::Yes)
        return;
    m_date = chosen->date();
    m_time = chosen->time();
    // The time is kept for the caller even if this dialog is later cancelled.
    m_alternativeTime = *chosen;
}

void frmAvailableTables::headerClicked(int column) {
    // Column numbers map to an order through CandidateSearch, and the list is then refilled with
    // it.
    m_order = CandidateSearch::orderForColumn(column);
    doSetup();
}

void frmAvailableTables::rowClicked(int row) {
    // Out-of-range rows (currentRow is -1 when no row is current) and the placeholder row are
    // ignored.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).tableIds().isEmpty())
        return;
    Row& clicked = m_rows[row];
    // A table is picked once, whether alone or as part of a combination.
    const QList<qint64> mine = clicked.tableIds();
    // The check runs only when the row is about to be selected; deselecting never clashes. The
    // loop stops at the first clash.
    for (int other = 0; other < m_rows.size() && !clicked.selected; ++other) {
        if (other == row || !m_rows.at(other).selected)
            continue;
        bool shared = false;
        for (qint64 id : m_rows.at(other).tableIds())
            shared = shared || mine.contains(id);
        if (!shared)
            continue;
        // Both rows single tables: the "table" message. Otherwise the "combination" message.
        Prompter::error(this,
                        clicked.members.isEmpty() && m_rows.at(other).members.isEmpty()
                            ? QStringLiteral("This table has already been selected in this "
                                             "reservation and can not be selected again.")
                            : QStringLiteral("A table of this combination has already been "
                                             "selected in this reservation and can not be "
                                             "selected again."));
        paintRow(row); // undoes a tick the click may have set
        return;
    }
    clicked.selected = !clicked.selected;
    // Example: 4 covers selected and a 2-seat table clicked on gives 6; clicking it again gives 4.
    setSelectedCovers(m_selectedCovers + (clicked.selected ? clicked.covers : -clicked.covers));
    paintRow(row);
}

void frmAvailableTables::paintRow(int row) {
    // Reads the state from m_rows, so it also repaints rows that were changed without a click.
    const bool selected = m_rows.at(row).selected;
    // Rows count from 1 on screen: the first, third, ... rows are tinted.
    const QColor background = selected       ? palette().color(QPalette::Highlight)
                              : row % 2 == 0 ? OddRowColour
                                             : QColor(Qt::white);
    const QColor text = selected ? QColor(Qt::white) : QColor(Qt::black);
    // The placeholder row has no item in column 0, so only real rows get a tick.
    if (QTableWidgetItem* name = m_grid->item(row, 0); name && name->flags() & Qt::ItemIsUserCheckable)
        name->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        if (QTableWidgetItem* item = m_grid->item(row, column)) {
            item->setBackground(background);
            item->setForeground(text);
        }
    }
}

void frmAvailableTables::setSelectedCovers(int covers) {
    // Keeps the stored total and the shown label the same.
    m_selectedCovers = covers;
    m_selected->setText(QString::number(covers));
}

void frmAvailableTables::store() {
    // The column layout is saved before any outcome, so it is kept whether or not the tables
    // store.
    SaveGridLayout(m_settings, m_grid->horizontalHeader(), GridName);
    QList<TableAssignment::PickedTable> picked;
    bool combination = false;
    // A selected combination adds every member table. A selected single adds itself. The
    // placeholder (id -1) and unselected rows add nothing.
    for (const Row& row : std::as_const(m_rows)) {
        if (row.selected && !row.members.isEmpty()) {
            picked += row.members;
            combination = true;
        } else if (row.selected && row.id > 0) {
            picked.append({row.id, row.name});
        }
    }
    // A request with its own store callback never reaches TableAssignment below.
    if (m_request.storeTables) {
        switch (m_request.storeTables(picked, this)) {
        case AvailabilityRequest::Stored::Done:
            // The callback reported the tables as stored: the result is recorded for the caller
            // and the dialog closes with OK.
            m_stored = true;
            m_storedTables = picked;
            accept();
            return;
        // The dialog stays open and the list is refilled, dropping the current selection.
        case AvailabilityRequest::Stored::ChooseAgain:
            doSetup();
            return;
        case AvailabilityRequest::Stored::GiveUp:
            reject();
            return;
        }
    }
    // A time taken from the alternative times moves the reservation together with its
    // tables, so that no other terminal sees the tables at one time and the reservation at
    // another.
    const bool alternativeTaken = m_date != m_request.date || m_time != m_request.time;
    // The placement uses the time searched, which may be an alternative time, not the time first
    // requested.
    const TableAssignment::Placement placement{m_date, m_time, m_request.diningMinutes,
                                               m_request.venueId};
    if (combination) {
        // Tables pushed together seat the party only all at once: if any was taken
        // meanwhile nothing is stored and staff choose again from a fresh list.
        const TableAssignment::Result result = TableAssignment::replaceAllOrNone(
            m_db, m_request.reservationId, placement, picked, alternativeTaken);
        // Any refused table means nothing was stored: the names are listed, and the refill shows
        // what is free now.
        if (!result.refused.isEmpty()) {
            QStringList names;
            for (const TableAssignment::PickedTable& table : result.refused)
                names << table.name;
            Prompter::error(this, QStringLiteral("Table ") + names.join(QStringLiteral(", ")) +
                                      QStringLiteral(" is no longer available, so no tables "
                                                     "have been reserved. Please choose "
                                                     "again."));
            doSetup();
            return;
        }
        m_stored = true;
        m_storedTables = result.stored;
        accept();
        return;
    }
    const TableAssignment::Result result = TableAssignment::replace(
        m_db, m_request.reservationId, placement, picked, alternativeTaken);
    // Single tables are stored one by one. Each refused table gets its own message, while the
    // others are still kept.
    for (const TableAssignment::PickedTable& table : result.refused)
        Prompter::error(this, TableAssignment::refusedText(table.name));
    // OK always counts as stored here, even when result.stored is empty.
    m_stored = true;
    m_storedTables = result.stored;
    accept();
}

} // namespace mesalto
