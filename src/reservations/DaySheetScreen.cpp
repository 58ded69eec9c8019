/*
 * Implements the View Reservations screen. Selectors for venue, date, period and cancelled
 * bookings sit above a stack holding the list grid and a timeline, with totals, notices and
 * commands below. Any selector change leads to RefreshReservationScreen, which loads a DaySheet,
 * replaces the model rows, updates the totals and pace, restores a selection and reloads the
 * timeline when it is shown. followBookChanges refreshes after changes made elsewhere, keeps the
 * selected reservation and the scroll position, and reports an unreachable server in a notice. The
 * two views share one selection by reservation id, and status commands act on
 * selectedReservationId and refresh with that id selected.
 */
#include "reservations/DaySheetScreen.h"

#include "configuration/KitchenPace.h"
#include "data/AppState.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/StoredSettings.h"
#include "reservations/DaySheetModel.h"
#include "reservations/StatusCommands.h"
#include "reservations/TimelineWidget.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/ServicePeriods.h"
#include "uikit/BusyCursor.h"
#include "uikit/GridKeys.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// The hourglass while the list is rebuilt.

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption,
                        const QString& toolTip = {}) {
    // Every command button gets the same designed minimum width so the grid layouts line up.
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    button->setMinimumWidth(twipsToPixels(1400));
    return button;
}

// The buddy makes the label's & mnemonic move focus to the field beside it.
QLabel* captionFor(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

DaySheetScreen::DaySheetScreen(Database& db, StoredSettings& settings, AppState& app,
                               QWidget* parent)
    : ScreenPanel(QStringLiteral("picViewReservations"), QStringLiteral("View Reservations"),
                  QStringLiteral("lblViewResInstructions"), QStringLiteral("lblViewResHelp"),
                  parent)
    , m_db(db)
    , m_settings(settings)
    , m_app(app)
    , m_model(new DaySheetModel(this)) {
    // Order matters: buildSelectors creates the grid and the stack, and the handlers it connects
    // use labels that buildButtons creates. Both must exist before any selector signal is handled.
    buildSelectors(body());
    buildButtons();
}

// Limits the busiest-start search to the period shown. Breakfast runs from 00:00 to endBreakfast,
// Lunch from endBreakfast to endLunch, and Dinner from endLunch with until left as a null QTime.
// For "All Day", or when the ends cannot be read, the window is 00:00 with a null until.
void DaySheetScreen::showPace() {
    const DaySheetFilter shown = filter();
    // Only the quarter hours of the period shown: the busiest lunch start says nothing of
    // the dinner being looked at.
    QTime from(0, 0);
    QTime until;
    if (const std::optional<ServicePeriods::Ends> ends = ServicePeriods::loadEnds(m_db)) {
        using namespace ServicePeriods;
        if (shown.timeOfDay == periodName(Breakfast))
            until = ends->endBreakfast;
        else if (shown.timeOfDay == periodName(Lunch)) {
            from = ends->endBreakfast;
            until = ends->endLunch;
        }
        else if (shown.timeOfDay == periodName(Dinner))
            from = ends->endLunch;
    }
    // When busiest finds no figure, the label is hidden.
    const std::optional<KitchenPace::Figure> figure = KitchenPace::busiest(
        KitchenPace::dayFigures(m_db, shown.date), shown.venueId, from, until);
    m_pace->setVisible(figure.has_value());
    if (!figure)
        return;
    m_pace->setText(
        QStringLiteral("Busiest start: %1, %2")
            .arg(DateFormats::hourMinute12(figure->quarter), KitchenPace::shortText(*figure)));
    // A figure over its limit turns the text red; otherwise the label's default style is restored.
    m_pace->setStyleSheet(figure->over() ? QStringLiteral("QLabel { color: rgb(176, 0, 32); }")
                                         : QString());
}

void DaySheetScreen::buildSelectors(QWidget* bodyWidget) {
    m_venue = new QComboBox(bodyWidget);
    m_venue->setObjectName(QStringLiteral("cboVenue"));
    m_venue->setMinimumWidth(twipsToPixels(2400));
    m_venue->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    m_date = new QDateEdit(bodyWidget);
    m_date->setObjectName(QStringLiteral("dtViewReseravtions"));
    m_date->setCalendarPopup(true);
    // Dates display as day, abbreviated month and four-digit year.
    m_date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));

    auto* upDown = new QWidget(bodyWidget);
    upDown->setObjectName(QStringLiteral("ViewResUpDown"));
    auto* up = new QToolButton(upDown);
    up->setObjectName(QStringLiteral("ViewResUpDownUp"));
    up->setArrowType(Qt::UpArrow);
    up->setToolTip(QStringLiteral("Next day"));
    up->setAccessibleName(QStringLiteral("Next day"));
    auto* down = new QToolButton(upDown);
    down->setObjectName(QStringLiteral("ViewResUpDownDown"));
    down->setArrowType(Qt::DownArrow);
    down->setToolTip(QStringLiteral("Previous day"));
    down->setAccessibleName(QStringLiteral("Previous day"));
    // The two small arrows are stacked to look like a spin control. Each one only changes the
    // date, and the dateChanged signal then refreshes the list.
    for (QToolButton* arrow : {up, down})
        arrow->setFixedSize(18, 12);
    auto* upDownLayout = new QVBoxLayout(upDown);
    upDownLayout->setContentsMargins(0, 0, 0, 0);
    upDownLayout->setSpacing(0);
    upDownLayout->addWidget(up);
    upDownLayout->addWidget(down);

    m_timeOfDay = new QComboBox(bodyWidget);
    m_timeOfDay->setObjectName(QStringLiteral("cboTimeOfDay"));
    // The text of the selected entry is what filter() passes as timeOfDay, so it must match the
    // period names that periodWindow compares against.
    m_timeOfDay->addItems(ServicePeriods::dayListEntries());

    m_showCancelled = new QCheckBox(QStringLiteral("Show Cance&lled Reservations"), bodyWidget);
    m_showCancelled->setObjectName(QStringLiteral("chkShowCancelled"));

    auto* selectors = new QHBoxLayout;
    selectors->addWidget(captionFor(bodyWidget, QStringLiteral("&Venue:"), m_venue));
    selectors->addWidget(m_venue);
    selectors->addSpacing(12);
    selectors->addWidget(captionFor(bodyWidget, QStringLiteral("&Date:"), m_date));
    selectors->addWidget(m_date);
    selectors->addWidget(upDown);
    selectors->addSpacing(12);
    selectors->addWidget(captionFor(bodyWidget, QStringLiteral("&Time of Day:"), m_timeOfDay));
    selectors->addWidget(m_timeOfDay);
    selectors->addSpacing(12);
    selectors->addWidget(m_showCancelled);
    selectors->addStretch(1);

    m_grid = new QTableView(bodyWidget);
    m_grid->setObjectName(QStringLiteral("g"));
    m_grid->setAccessibleName(QStringLiteral("Reservations"));
    m_grid->setModel(m_model);
    // Whole-row, single selection with no editing: the grid is only a picker for one reservation
    // at a time.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(true);
    // Built-in alternation is off because the model supplies its own BackgroundRole banding.
    m_grid->setAlternatingRowColors(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed row height leaves room for the two-line time and name cells.
    m_grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(600));
    QPalette gridPalette = m_grid->palette();
    gridPalette.setColor(QPalette::Highlight, QColor(49, 106, 197));
    gridPalette.setColor(QPalette::HighlightedText, Qt::white);
    m_grid->setPalette(gridPalette);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    header->setHighlightSections(false);
    // Designed widths; the Time and covers columns never narrower than their text.
    const QFontMetrics metrics(m_grid->font());
    // The width is the designed width or the text width plus 16 pixels of padding, whichever is
    // larger, so large fonts do not clip "00:00 PM".
    const int timeWidth =
        std::max(twipsToPixels(800), metrics.horizontalAdvance(QStringLiteral("00:00 PM")) + 16);
    header->resizeSection(DaySheetModel::Time, timeWidth);
    header->resizeSection(DaySheetModel::Name, twipsToPixels(1600));
    header->resizeSection(
        DaySheetModel::Covers,
        std::max(twipsToPixels(800), metrics.horizontalAdvance(QStringLiteral("Covers")) + 16));
    header->resizeSection(DaySheetModel::Tables, twipsToPixels(1600));
    header->resizeSection(DaySheetModel::Status, twipsToPixels(1600));
    header->resizeSection(DaySheetModel::Preferences, twipsToPixels(2400));
    // The Name column takes whatever width the others leave.
    header->setSectionResizeMode(DaySheetModel::Name, QHeaderView::Stretch);

    auto* bodyLayout = new QVBoxLayout(bodyWidget);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addLayout(selectors);
    bodyLayout->addWidget(buildViews(bodyWidget), 1);

    // All four selectors go through selectorChanged, so a refresh happens only once setup has
    // finished.
    connect(m_venue, &QComboBox::currentIndexChanged, this, [this] { selectorChanged(); });
    connect(m_timeOfDay, &QComboBox::currentIndexChanged, this, [this] { selectorChanged(); });
    connect(m_showCancelled, &QCheckBox::toggled, this, [this] { selectorChanged(); });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { selectorChanged(); });
    connect(up, &QToolButton::clicked, this, [this] { stepDate(1); });
    connect(down, &QToolButton::clicked, this, [this] { stepDate(-1); });
    // A notice about a vanished selection is cleared as soon as any row becomes current again.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_selectionNotice->clear();
            });
    GridKeys::readOnly(m_grid);
    // Enter opens only a row that holds a reservation; the empty-day and unlisted rows have ids of
    // 0 or less.
    GridKeys::openOnEnter(m_grid, [this] {
        const qint64 id = m_model->reservationId(m_grid->currentIndex().row());
        if (id > 0)
            Q_EMIT reservationActivated(id);
    });
}

void DaySheetScreen::buildButtons() {
    QWidget* bar = buttonBar();

    m_tablesAllocated = new QLabel(QStringLiteral("0"), bar);
    m_tablesAllocated->setObjectName(QStringLiteral("lblTablesAllocated"));
    m_guests = new QLabel(QStringLiteral("0"), bar);
    m_guests->setObjectName(QStringLiteral("lblGuests"));
    m_tablesAvailable = new QLabel(QStringLiteral("0"), bar);
    m_tablesAvailable->setObjectName(QStringLiteral("lblTablesAvailable"));
    // Hidden, yet refresh still keeps its text current.
    m_tablesAvailable->hide();
    auto* allocatedCaption = new QLabel(QStringLiteral("Tables Allocated:"), bar);
    allocatedCaption->setObjectName(QStringLiteral("lblTablesAllocatedCaption"));
    allocatedCaption->setBuddy(m_tablesAllocated);
    m_guestsCaption = new QLabel(QStringLiteral("Guests:"), bar);
    m_guestsCaption->setObjectName(QStringLiteral("lblGuestsCaption"));
    m_guestsCaption->setBuddy(m_guests);
    QFont bold = m_tablesAllocated->font();
    bold.setBold(true);
    m_tablesAllocated->setFont(bold);
    m_guests->setFont(bold);

    auto* totals = new QHBoxLayout;
    totals->addWidget(allocatedCaption);
    totals->addWidget(m_tablesAllocated);
    totals->addSpacing(24);
    totals->addWidget(m_guestsCaption);
    totals->addWidget(m_guests);
    totals->addWidget(m_tablesAvailable);
    // Where a pace limit is set: the day's busiest quarter hour against it.
    m_pace = new QLabel(bar);
    m_pace->setObjectName(QStringLiteral("lblPace"));
    m_pace->setAccessibleName(QStringLiteral("Busiest start"));
    m_pace->hide();
    totals->addSpacing(24);
    totals->addWidget(m_pace);
    totals->addStretch(1);
    // Says why nothing is selected when another terminal took the selected reservation away.
    m_selectionNotice = new QLabel(bar);
    m_selectionNotice->setObjectName(QStringLiteral("lblViewResSelectionNotice"));
    m_selectionNotice->setStyleSheet(QStringLiteral("QLabel { color: rgb(128, 0, 0); }"));
    m_selectionNotice->setFont(bold);
    totals->addWidget(m_selectionNotice);
    // Says since when the list is not current: the server could not be reached.
    m_staleNotice = new QLabel(bar);
    m_staleNotice->setObjectName(QStringLiteral("lblViewResStaleNotice"));
    m_staleNotice->setStyleSheet(QStringLiteral("QLabel { color: rgb(128, 0, 0); }"));
    m_staleNotice->setFont(bold);
    m_staleNotice->hide();
    totals->addWidget(m_staleNotice);

    // Reservation commands on the left; their actions come with reservation entry.
    auto* left = new QGridLayout;
    QPushButton* make = makeButton(bar, QStringLiteral("cmdViewResMakeReservation"),
                                   QStringLiteral("Make Re&servation"));
    QPushButton* walkIn =
        makeButton(bar, QStringLiteral("cmdViewResWalkIn"), QStringLiteral("Wal&k In"));
    QPushButton* edit = makeButton(bar, QStringLiteral("cmdViewResEdit"), QStringLiteral("Ed&it"));
    QPushButton* cancel = makeButton(bar, QStringLiteral("cmdViewResCancelReservation"),
                                     QStringLiteral("&Cancel Reservation"));
    // Make, Walk In and Edit start disabled, while Cancel is live and connected below.
    for (QPushButton* b : {make, walkIn, edit})
        b->setEnabled(false);
    left->addWidget(make, 0, 0);
    left->addWidget(walkIn, 0, 1);
    left->addWidget(edit, 0, 2);
    left->addWidget(cancel, 1, 0);
    // Connected, with the File menu's entry, by the e-mail confirmation. No letter of its
    // caption is free on this screen: Alt+F, E reaches it through the menu.
    QPushButton* email = makeButton(bar, QStringLiteral("cmdViewResEmailConfirmation"),
                                    QStringLiteral("E-mail Confirmation..."));
    // Starts disabled; see the comment above.
    email->setEnabled(false);
    left->addWidget(email, 1, 1, 1, 2);

    auto* rule = new QFrame(bar);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* right = new QGridLayout;
    const auto& statusButtons = StatusCommands::statusButtons();
    // Builds a status button from the first spec with the given object name and wires its click to
    // setStatusOfSelected with that spec's status id. With no matching spec it returns null.
    auto statusButton = [&](const QString& objectName) {
        for (const StatusCommands::StatusButton& spec : statusButtons) {
            if (spec.objectName == objectName) {
                QPushButton* b = makeButton(bar, spec.objectName, spec.caption, spec.toolTip);
                const int statusId = spec.statusId;
                connect(b, &QPushButton::clicked, this,
                        [this, statusId] { setStatusOfSelected(statusId); });
                return b;
            }
        }
        return static_cast<QPushButton*>(nullptr);
    };
    // Departed is not taken from the status specs, because it goes through markDeparted with the
    // current clock time.
    QPushButton* departed =
        makeButton(bar, QStringLiteral("cmdViewResDeparted"), QStringLiteral("Depa&rted"));
    right->addWidget(statusButton(QStringLiteral("cmdViewResArrived")), 0, 0);
    right->addWidget(departed, 0, 1);
    right->addWidget(statusButton(QStringLiteral("cmdViewResSeated")), 0, 2);
    right->addWidget(statusButton(QStringLiteral("cmdViewResAtBar")), 0, 3);
    right->addWidget(statusButton(QStringLiteral("cmdViewResNYA")), 1, 0);
    right->addWidget(statusButton(QStringLiteral("cmdViewResConfirmed")), 1, 1);
    right->addWidget(statusButton(QStringLiteral("cmdViewResNConfirmed")), 1, 2);
    right->addWidget(statusButton(QStringLiteral("cmdViewResNoShow")), 1, 3);
    right->addWidget(statusButton(QStringLiteral("cmdViewResMessage")), 1, 4);

    connect(departed, &QPushButton::clicked, this, [this] { departSelected(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelSelected(); });

    // What each command does, for a screen reader that hears a bare "Edit" or "Seated".
    const std::pair<QPushButton*, const char*> descriptions[] = {
        {make, "Make a new reservation"},
        {walkIn, "Seat a walk-in party now"},
        {edit, "Edit the selected reservation"},
        {cancel, "Cancel the selected reservation"},
        {departed, "Mark the selected reservation as departed"},
    };
    for (const auto& [b, text] : descriptions)
        b->setAccessibleDescription(QString::fromLatin1(text));
    // Status buttons are found again by object name. Their description uses the tooltip, or the
    // caption with its & removed when there is no tooltip, so a caption "&Seated" reads "Mark the
    // selected reservation as Seated".
    for (const StatusCommands::StatusButton& spec : statusButtons) {
        if (auto* b = bar->findChild<QPushButton*>(spec.objectName))
            b->setAccessibleDescription(
                QStringLiteral("Mark the selected reservation as ") +
                (spec.toolTip.isEmpty() ? QString(spec.caption).remove(u'&') : spec.toolTip));
    }

    auto* commands = new QHBoxLayout;
    commands->addLayout(left);
    commands->addWidget(rule);
    commands->addLayout(right);
    commands->addStretch(1);

    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addLayout(totals);
    barLayout->addLayout(commands);
}

QPushButton* DaySheetScreen::button(const QString& objectName) const {
    // Searches all descendants by object name and returns null when none matches.
    return findChild<QPushButton*>(objectName);
}

void DaySheetScreen::selectorChanged() {
    // While the main window fills its lists nothing is refreshed; it refreshes once at the end.
    if (m_app.gbSettingUp)
        return;
    // A deliberate change of selector starts fresh: the old notice goes and row 1 is selected,
    // with no id kept.
    m_selectionNotice->clear();
    RefreshReservationScreen(1, 0);
}

void DaySheetScreen::stepDate(int days) {
    // Only moves the date; the refresh follows from the date edit's dateChanged signal.
    m_date->setDate(m_date->date().addDays(days));
}

void DaySheetScreen::setDate(const QDate& date) {
    m_date->setDate(date);
}

void DaySheetScreen::selectVenue(qint64 venueId) {
    // Any resulting index change refreshes through the venue's currentIndexChanged signal.
    SelectCombo_ItemData(m_venue, venueId);
}

void DaySheetScreen::selectFirstVenue() {
    // Index 1 is the first real venue after "All Venues"; with a single entry, that entry is
    // chosen.
    if (m_venue->count() > 1)
        m_venue->setCurrentIndex(1);
    else if (m_venue->count() > 0)
        m_venue->setCurrentIndex(0);
}

void DaySheetScreen::SelectTimeOfDay(const QTime& time) {
    const QString entry = ServicePeriods::dayListEntryForHour(m_db, time);
    // An hour that maps to no list entry leaves the period selector as it was.
    if (!entry.isEmpty())
        SelectCombo(m_timeOfDay, entry);
}

void DaySheetScreen::LoadVenues(const ListEntries& venues) {
    // Reads the current id before clearing, since clear() drops the current item. -1 is used when
    // nothing is current.
    const qint64 chosen = m_venue->currentIndex() >= 0 ? comboId(m_venue) : -1;
    // The blocker stops the rebuild and the reselection from each triggering a refresh.
    const QSignalBlocker blocker(m_venue);
    m_venue->clear();
    m_venue->addItem(QStringLiteral("All Venues"), qint64(-1));
    for (const ListEntry& venue : venues)
        m_venue->addItem(venue.text, venue.id);
    // "All Venues" is current unless the previous id is found and selected again.
    m_venue->setCurrentIndex(0);
    SelectCombo_ItemData(m_venue, chosen);
}

void DaySheetScreen::setCoverName(const QString& coverName) {
    // The cover name appears in three places: the totals caption, the grid header and the
    // timeline.
    m_guestsCaption->setText(coverName + QStringLiteral("s:"));
    m_model->setCoverName(coverName);
    m_timeline->setCoverName(coverName);
}

DaySheetFilter DaySheetScreen::filter() const {
    DaySheetFilter f;
    // With no current venue item the filter falls back to -1, meaning all venues.
    f.venueId = m_venue->currentIndex() >= 0 ? comboId(m_venue) : -1;
    f.date = m_date->date();
    f.timeOfDay = m_timeOfDay->currentText();
    f.showCancelled = m_showCancelled->isChecked();
    return f;
}

int DaySheetScreen::currentRow() const {
    const QModelIndex current = m_grid->currentIndex();
    // Rows are counted from 1 as on screen; 0 means no current row.
    return current.isValid() ? current.row() + 1 : 0;
}

qint64 DaySheetScreen::selectedReservationId() const {
    // The timeline's own selection counts while it is shown; otherwise the grid's current row
    // does. The empty-day and unlisted rows give 0.
    if (timelineShown())
        return m_timeline->selectedReservationId();
    const int row = currentRow();
    if (row < 1)
        return 0;
    const qint64 id = m_model->reservationId(row - 1);
    return id > 0 ? id : 0;
}

// selectRow is a row counted from 1, and NoRow means select nothing. A selectId found in the new
// rows takes precedence over selectRow.
void DaySheetScreen::RefreshReservationScreen(int selectRow, qint64 selectId) {
    const BusyCursor busy;
    // The blocker keeps this index change from re-entering selectorChanged and starting a second
    // refresh.
    if (m_venue->currentIndex() < 0 && m_venue->count() > 0) {
        const QSignalBlocker blocker(m_venue);
        m_venue->setCurrentIndex(0);
    }
    DaySheetOptions options;
    options.showToTime = m_settings.showToTimeOnResList();
    options.showSpecialOccasion = m_settings.showSpecialOccassionOnResList();

    DaySheet sheet = DaySheet::load(m_db, filter(), options);
    instructionLabel()->setText(sheet.instructions);
    // An unloaded sheet updates only the instructions; the grid, totals and selection keep what
    // they showed.
    if (!sheet.loaded)
        return;

    // The current row is read before setRows, because the model reset clears it.
    const int previousRow = currentRow();
    // Updates stay off from the reset until the new current row is set, so the grid does not
    // visibly jump to no selection and back.
    m_grid->setUpdatesEnabled(false);
    m_sheet = std::move(sheet);
    m_model->setRows(m_sheet.rows);
    m_tablesAllocated->setText(QString::number(m_sheet.tablesAllocated));
    m_guests->setText(QString::number(m_sheet.guests));
    showPace();
    m_tablesAvailable->setText(QString::number(m_sheet.tablesAvailable));

    const int rowCount = m_model->rowCount();
    // Example with 4 rows: selectRow 1 and no id gives row 1; an id found at row 3 gives 3; NoRow
    // gives 0, so nothing is selected; selectRow 9 gives min(previousRow, 4).
    int target = m_sheet.rowToSelect(selectRow, selectId);
    if (target == NoRow)
        target = 0;
    else if (target < 1 || target > rowCount)
        target = std::min(previousRow, rowCount); // keeps the current row number
    if (target >= 1) {
        const QModelIndex index = m_model->index(target - 1, 0);
        m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    }
    m_grid->setUpdatesEnabled(true);
    // The same selectId passes to the timeline so both views agree.
    refreshTimeline(selectId);
}

void DaySheetScreen::followBookChanges(const QList<QDate>& dates) {
    // An empty dates list means any date may have changed; otherwise the refresh runs only when
    // the shown date is among the dates.
    if (m_app.gbSettingUp || (!dates.isEmpty() && !dates.contains(m_date->date())))
        return;
    QScrollBar* vertical = m_grid->verticalScrollBar();
    QScrollBar* horizontal = m_grid->horizontalScrollBar();
    // Scroll positions are saved now because the model reset moves them.
    const int top = vertical->value();
    const int left = horizontal->value();
    // The same reservation stays selected. One that has left the list is not replaced by its
    // neighbour: the next command would act on a reservation staff never chose.
    const qint64 selected = selectedReservationId();
    try {
        // With a reservation selected, NoRow means it stays selected only if it is still listed.
        // With none selected, the current row number is kept.
        RefreshReservationScreen(selected != 0 ? NoRow : currentRow(), selected);
    } catch (const DbError& failure) {
        // Nobody asked for this refresh: a server out of reach is told on the screen, not in
        // a box, and the list stays as it was.
        const auto refusal = failure.writeRefusal();
        // Only the two lost-server refusals are handled here; every other database failure is
        // rethrown.
        if (refusal != DbError::WriteRefusal::ConnectionLost &&
            refusal != DbError::WriteRefusal::NotAnswering)
            throw;
        // Across repeated failures the first failure time is kept, so the notice tells how long
        // the list has been out of date.
        showNotRefreshedSince(m_staleSince.isValid() ? m_staleSince
                                                     : QDateTime::currentDateTime());
        return;
    }
    // A successful refresh hides the stale notice.
    showNotRefreshedSince({});
    // The notice appears only when the reservation staff had selected is no longer the selected
    // one.
    if (selected != 0 && selectedReservationId() != selected)
        m_selectionNotice->setText(SelectionGoneNotice);
    // The rows are laid out now, so the scroll range is that of the new list.
    m_grid->doItemsLayout();
    vertical->setValue(top);
    horizontal->setValue(left);
}

QString DaySheetScreen::notRefreshedNotice(const QDateTime& since) {
    return QStringLiteral("Not refreshed since %1: the server cannot be reached. It is tried "
                          "again at your next action.")
        .arg(QLocale().toString(since.time(), QLocale::ShortFormat));
}

void DaySheetScreen::showNotRefreshedSince(const QDateTime& since) {
    // An invalid time clears and hides the notice.
    m_staleSince = since;
    m_staleNotice->setText(since.isValid() ? notRefreshedNotice(since) : QString());
    m_staleNotice->setVisible(since.isValid());
}

void DaySheetScreen::setStatusOfSelected(int statusId) {
    const qint64 id = selectedReservationId();
    // With nothing selected, the command does nothing.
    if (id == 0)
        return;
    const auto released = StatusCommands::setStatus(m_db, id, statusId);
    // The refresh runs before the error boxes, so the list already shows the new status. The same
    // reservation stays selected, or row 1 is used if it has left the list.
    RefreshReservationScreen(1, id);
    // Each table that setStatus returned gets its own error box.
    for (const TableAssignment::PickedTable& table : released)
        Prompter::error(this, TableAssignment::refusedText(table.name));
}

void DaySheetScreen::departSelected() {
    const qint64 id = selectedReservationId();
    if (id == 0)
        return;
    // The departure is stamped with Clock::now().
    StatusCommands::markDeparted(m_db, id, Clock::now());
    RefreshReservationScreen(1, id);
}

void DaySheetScreen::cancelSelected() {
    // Asked even with nothing selected.
    if (Prompter::destructiveQuestion(this, StatusCommands::CancelQuestion) != Prompter::Yes)
        return;
    const qint64 id = selectedReservationId();
    if (id == 0)
        return;
    // The booking date is read before cancelling so that reservationCancelled can name the day
    // that changed.
    const QDate date =
        DateFormats::ParseDateTime(
            m_db.scalar(QStringLiteral("SELECT ReservationDate FROM Reservation WHERE ID = ?"), {id}))
            .date();
    StatusCommands::cancel(m_db, id);
    // The refresh passes no id, since a cancelled booking drops out of the list when cancelled
    // bookings are hidden; the current row number is kept instead.
    RefreshReservationScreen(currentRow(), 0);
    Q_EMIT reservationCancelled(date);
}

// The timeline view.

QWidget* DaySheetScreen::buildViews(QWidget* body) {
    // The grid is page 0 and the timeline page 1. The stored DaySheetView option picks the
    // starting page, and "List" is the default.
    m_views = new QStackedWidget(body);
    m_views->setObjectName(QStringLiteral("daySheetViews"));
    m_timeline = new TimelineWidget(m_db, m_views);
    m_views->addWidget(m_grid);
    m_views->addWidget(m_timeline);

    // One selection for both views.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!timelineShown())
                    m_timeline->selectReservation(m_model->reservationId(current.row()));
            });
    connect(m_timeline, &TimelineWidget::selectionChanged, this, [this](qint64 id) {
        // rowToSelect(0, id) returns 0 for an id that is not in the list, and the grid's current
        // row is then left alone.
        const int row = m_sheet.rowToSelect(0, id);
        if (row >= 1)
            m_grid->selectionModel()->setCurrentIndex(m_model->index(row - 1, 0),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    });
    connect(m_timeline, &TimelineWidget::activated, this,
            [this](qint64 id) { Q_EMIT reservationActivated(id); });
    connect(m_timeline, &TimelineWidget::changed, this,
            [this](qint64 id) { RefreshReservationScreen(currentRow(), id); });
    connect(m_timeline, &TimelineWidget::stepDay, this, [this](int days) { stepDate(days); });

    if (m_settings.readText(QString::fromLatin1(StoredSettings::ProgramName),
                            QStringLiteral("Options"), QStringLiteral("DaySheetView"),
                            QStringLiteral("List")) == QLatin1String("Timeline"))
        m_views->setCurrentWidget(m_timeline);
    return m_views;
}

bool DaySheetScreen::timelineShown() const {
    return m_views->currentWidget() == m_timeline;
}

void DaySheetScreen::showTimeline(bool shown) {
    // Switching to the view already shown does nothing, so nothing is written to settings and no
    // signal is emitted.
    if (shown == timelineShown())
        return;
    const bool hadFocus = m_views->isAncestorOf(QApplication::focusWidget());
    // The selection is read before the switch, because selectedReservationId depends on which view
    // is current.
    const qint64 selected = selectedReservationId();
    m_views->setCurrentWidget(shown ? static_cast<QWidget*>(m_timeline) : m_grid);
    m_settings.writeText(QString::fromLatin1(StoredSettings::ProgramName),
                         QStringLiteral("Options"), QStringLiteral("DaySheetView"),
                         shown ? QStringLiteral("Timeline") : QStringLiteral("List"));
    if (shown) {
        // Showing the timeline reloads it, since it is not read while hidden.
        refreshTimeline(selected);
    } else if (const int row = m_sheet.rowToSelect(0, selected); row >= 1) {
        m_grid->selectionModel()->setCurrentIndex(m_model->index(row - 1, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    }
    // Focus moves to the new view only when it was inside the stack, so a switch made from a menu
    // does not pull focus away from elsewhere.
    if (hadFocus)
        m_views->currentWidget()->setFocus(Qt::OtherFocusReason);
    Q_EMIT viewChanged(shown);
}

void DaySheetScreen::refreshTimeline(qint64 selectId) {
    // Read only while it is seen; showing it reads it.
    if (!timelineShown())
        return;
    // The id to keep is chosen in order: selectId when positive, else the timeline's own
    // selection, else the grid's current reservation.
    qint64 keep = selectId;
    if (keep <= 0)
        keep = m_timeline->selectedReservationId();
    if (keep <= 0 && currentRow() >= 1)
        keep = m_model->reservationId(currentRow() - 1);
    // The timeline is loaded with the same filter as the list and labelled with the venue combo's
    // text.
    m_timeline->setTimeline(DayTimeline::load(m_db, filter(), m_venue->currentText()), keep);
}

} // namespace mesalto
