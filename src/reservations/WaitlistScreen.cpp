/*
 * Shows one venue's waitlist in a grid and runs the waitlist commands on the party chosen there.
 * refresh reads the waiting parties into m_parties, whose order matches the grid rows one for one,
 * so selected() maps the current row straight to a party. Each command acts on that party, then
 * calls refresh, which reselects the party by id. A timer runs only while the screen is shown and
 * calls tick, which recounts the Waited column each time and rereads the book every TicksPerRead
 * ticks. attachTo wires the screen into the main window, its menu entry and the book changes of
 * other terminals.
 */
#include "reservations/WaitlistScreen.h"

#include "availability/frmAvailableTables.h"
#include "configuration/DiningLengths.h"
#include "data/AppState.h"
#include "data/BookChanges.h"
#include "data/Database.h"
#include "help/HelpTopics.h"
#include "reservations/WalkIn.h"
#include "reservations/frmStandbyList.h"
#include "reservations/frmWaitlistParty.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/GridKeys.h"
#include "uikit/ListHelpers.h"
#include "uikit/MainWindowHost.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <numeric>

namespace mesalto {

namespace {

// Striped background for rows 0, 2, 4 and so on (the first, third and fifth shown); the other rows
// are white.
const QColor OddRowColour(207, 218, 229);
// Text colour of a Waited cell once the party is past its quote, used together with bold and the
// "over by" wording.
const QColor PastQuoteColour(160, 0, 24);

// Builds one command button on the bar; the minimum width keeps every button at least 1300 twips
// wide whatever its caption.
QPushButton* commandButton(QWidget* bar, const QString& objectName, const QString& caption,
                           const QString& toolTip) {
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setMinimumWidth(twipsToPixels(1300));
    return button;
}

// An invalid moment, such as the notifiedAt of a party never called, gives an empty cell rather
// than a time.
QString timeText(const QDateTime& moment) {
    return moment.isValid() ? DateFormats::hourMinute12(moment.time()) : QString();
}

// The Next Table cell reads "None seats N" when no table of the venue takes the party. It reads
// "free now" when quoteUntil gives 0, meaning the table is free by the walk-in time. Otherwise it
// shows the tables followed by " at " and the 12-hour time they free up.
QString nextTableText(const Waitlist::Party& party, const QDateTime& now) {
    if (!party.nextTable)
        return QStringLiteral("None seats %1").arg(party.covers);
    if (Waitlist::quoteUntil(party.nextTable->from, now) == 0)
        return party.nextTable->tables + QStringLiteral(" free now");
    return party.nextTable->tables + QStringLiteral(" at ") + timeText(party.nextTable->from);
}

} // namespace

// The timer is set up here but started only in showEvent, so the waits count up only while the
// screen is visible.
WaitlistScreen::WaitlistScreen(Database& db, StoredSettings& settings, AppState& app,
                               QWidget* parent)
    : ScreenPanel(QStringLiteral("picWaitlist"), QStringLiteral("Waitlist"),
                  QStringLiteral("lblWaitlistInstructions"), QStringLiteral("lblWaitlistHelp"),
                  parent)
    , m_db(db)
    , m_settings(settings)
    , m_app(app)
    , m_timer(new QTimer(this)) {
    instructionLabel()->setText(
        QStringLiteral("Parties waiting for a table, first come first. Add a party with its "
                       "quoted wait, Notify when its table is near, Seat it at the tables "
                       "chosen, or take it off with Left when it has gone."));
    buildBody();
    buildButtons();
    m_timer->setObjectName(QStringLiteral("tmrWaitlist"));
    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, &WaitlistScreen::tick);
    setHelpTopic(HelpTopics::Waitlist);
}

void WaitlistScreen::buildBody() {
    QWidget* bodyWidget = body();
    m_venue = new QComboBox(bodyWidget);
    m_venue->setObjectName(QStringLiteral("cboWaitlistVenue"));
    m_venue->setMinimumWidth(twipsToPixels(2400));
    m_venue->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* venueCaption = new QLabel(QStringLiteral("&Venue:"), bodyWidget);
    venueCaption->setObjectName(QStringLiteral("lblWaitlistVenue"));
    venueCaption->setBuddy(m_venue);
    m_count = new QLabel(bodyWidget);
    m_count->setObjectName(QStringLiteral("lblWaitlistCount"));
    QFont bold = m_count->font();
    bold.setBold(true);
    m_count->setFont(bold);

    auto* selectors = new QHBoxLayout;
    selectors->addWidget(venueCaption);
    selectors->addWidget(m_venue);
    selectors->addSpacing(24);
    selectors->addWidget(m_count);
    selectors->addStretch(1);

    // Nine columns in the order of the Column enum, which refresh and updateWaits use as column
    // indexes.
    m_grid = new QTableWidget(0, 9, bodyWidget);
    m_grid->setObjectName(QStringLiteral("grdWaitlist"));
    m_grid->setAccessibleName(QStringLiteral("Waiting parties"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Covers"), QStringLiteral("Phone"),
         QStringLiteral("Notes"), QStringLiteral("Added"), QStringLiteral("Quoted"),
         QStringLiteral("Waited"), QStringLiteral("Called"), QStringLiteral("Next Table")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(400));
    QPalette gridPalette = m_grid->palette();
    gridPalette.setColor(QPalette::Highlight, QColor(49, 106, 197));
    gridPalette.setColor(QPalette::HighlightedText, Qt::white);
    m_grid->setPalette(gridPalette);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    header->setHighlightSections(false);
    // Minimum widths in twips, one per column in Column order. Each column takes the larger of
    // this width and its header's size hint, and Notes then stretches to take what is left.
    const int widths[] = {2200, 800, 1600, 2000, 1100, 1300, 3000, 1100, 2000};
    for (int column = 0; column < 9; ++column)
        header->resizeSection(column, std::max(twipsToPixels(widths[column]),
                                               header->sectionSizeHint(column)));
    header->setSectionResizeMode(Notes, QHeaderView::Stretch);
    GridKeys::readOnly(m_grid);
    // Enter (or a double-click) on a party seats it, the command a host wants most.
    GridKeys::openOnEnter(m_grid, [this] { seatSelected(); });

    auto* layout = new QVBoxLayout(bodyWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(selectors);
    layout->addWidget(m_grid, 1);

    // A change of venue rereads the list, except while m_app.gbSettingUp is set, so index changes
    // made during setup do not read the book.
    connect(m_venue, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_app.gbSettingUp)
            refresh();
    });
    // Moving the current row enables or disables the commands that need a selected party.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showCommandsEnabled(); });
}

void WaitlistScreen::buildButtons() {
    QWidget* bar = buttonBar();
    m_add = commandButton(bar, QStringLiteral("cmdWaitlistAdd"), QStringLiteral("&Add..."),
                          QStringLiteral("Put a party on the waitlist"));
    // Alt+S opens the Reservations menu: "Seat" takes the T.
    m_seat = commandButton(bar, QStringLiteral("cmdWaitlistSeat"), QStringLiteral("Sea&t..."),
                           QStringLiteral("Choose the tables and make the walk-in booking"));
    m_left = commandButton(bar, QStringLiteral("cmdWaitlistLeft"), QStringLiteral("&Left"),
                           QStringLiteral("Take the party off the list: it has gone"));
    m_notify = commandButton(bar, QStringLiteral("cmdWaitlistNotify"), QStringLiteral("&Notify"),
                             QStringLiteral("Record that the guest was called"));
    // The screen reader tells what each one-word command does, as its tooltip does.
    for (QPushButton* b : {m_add, m_seat, m_left, m_notify})
        b->setAccessibleDescription(b->toolTip());
    m_figures = new QLabel(bar);
    m_figures->setObjectName(QStringLiteral("lblWaitlistFigures"));
    m_figures->setAccessibleName(QStringLiteral("Waits today"));

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_seat, m_left, m_notify})
        commands->addWidget(b);
    commands->addSpacing(24);
    commands->addWidget(m_figures);
    commands->addStretch(1);
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(commands);

    connect(m_add, &QPushButton::clicked, this, &WaitlistScreen::addParty);
    connect(m_seat, &QPushButton::clicked, this, &WaitlistScreen::seatSelected);
    connect(m_left, &QPushButton::clicked, this, &WaitlistScreen::leftSelected);
    connect(m_notify, &QPushButton::clicked, this, &WaitlistScreen::notifySelected);

    setTabOrder(m_venue, m_grid);
    setTabOrder(m_grid, m_add);
    setTabOrder(m_add, m_seat);
    setTabOrder(m_seat, m_left);
    setTabOrder(m_left, m_notify);
    // Run once here, before any list is read, so Seat, Left and Notify start disabled and Add
    // follows whether a venue is chosen.
    showCommandsEnabled();
}

// Gives -1 when the combo has no current item or the item carries no data; callers treat any id
// not above 0 as no venue.
qint64 WaitlistScreen::venueId() const {
    const QVariant id = m_venue->currentData();
    return id.isValid() ? id.toLongLong() : -1;
}

// The grid rows mirror m_parties row for row, so the current row indexes the list directly. The
// result is null when no row is current or the row lies outside the list.
const Waitlist::Party* WaitlistScreen::selected() const {
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_parties.size() ? &m_parties.at(row) : nullptr;
}

// 0 stands for no selection.
qint64 WaitlistScreen::selectedParty() const {
    const Waitlist::Party* party = selected();
    return party ? party->id : 0;
}

void WaitlistScreen::showCommandsEnabled() {
    const bool any = selected() != nullptr;
    m_seat->setEnabled(any);
    m_left->setEnabled(any);
    m_notify->setEnabled(any);
    // Add needs only a chosen venue, not a selected party.
    m_add->setEnabled(venueId() > 0);
}

void WaitlistScreen::refresh() {
    // The selected id is taken before m_parties is replaced, because selected() reads the old list
    // through the current row.
    const qint64 keep = selectedParty();
    // One reading of the clock serves the list, the next-table texts and the figures, so they
    // agree with one another.
    const QDateTime now = Clock::now();
    const qint64 venue = venueId();
    m_parties = venue > 0 ? Waitlist::waiting(m_db, venue, now) : QList<Waitlist::Party>{};

    // Updates are held off while every cell is rebuilt, so the grid repaints once at the end.
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(int(m_parties.size()));
    const auto cell = [](const QString& text, Qt::Alignment align = Qt::AlignCenter) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(align | Qt::AlignVCenter);
        return item;
    };
    for (int row = 0; row < m_parties.size(); ++row) {
        const Waitlist::Party& party = m_parties.at(row);
        m_grid->setItem(row, Name, cell(party.name, Qt::AlignLeft));
        m_grid->setItem(row, Covers, cell(QString::number(party.covers)));
        m_grid->setItem(row, Phone, cell(party.phone, Qt::AlignLeft));
        m_grid->setItem(row, Notes, cell(party.notes, Qt::AlignLeft));
        m_grid->setItem(row, Added, cell(timeText(party.addedAt)));
        m_grid->setItem(row, Quoted, cell(Waitlist::minutesText(party.quotedMinutes)));
        // Left empty here; updateWaits fills it, both below and on each tick.
        m_grid->setItem(row, Waited, cell(QString()));
        m_grid->setItem(row, Called, cell(timeText(party.notifiedAt)));
        m_grid->setItem(row, NextTable, cell(nextTableText(party, now), Qt::AlignLeft));
        // Every cell of the row has been set just above, so item() is not null in this loop.
        for (int column = 0; column < m_grid->columnCount(); ++column)
            m_grid->item(row, column)->setBackground(row % 2 == 0 ? OddRowColour
                                                                  : QColor(Qt::white));
    }
    updateWaits();
    m_grid->setUpdatesEnabled(true);
    // Builds the count text. For example, three parties of 2, 4 and 2 covers, with a cover name of
    // "Cover", give "3 waiting, 8 covers".
    m_count->setText(m_parties.isEmpty()
                         ? QStringLiteral("Nobody is waiting")
                         : QStringLiteral("%1 waiting, %2 %3s")
                               .arg(m_parties.size())
                               .arg(std::accumulate(m_parties.cbegin(), m_parties.cend(), 0,
                                                    [](int sum, const Waitlist::Party& p) {
                                                        return sum + p.covers;
                                                    }))
                               .arg(m_app.gsCoverName.toLower()));
    // The day's figures are read only for a chosen venue; with no venue the label is emptied.
    m_figures->setText(venue > 0 ? Waitlist::figuresText(Waitlist::figures(m_db, venue, now))
                                 : QString());
    // Reselects the kept party. When that party has left the list, select falls back to the first
    // row.
    select(keep);
    showCommandsEnabled();
}

// Rewrites only the Waited column from the parties already read, without touching the book. The
// bound on rowCount guards against a grid with fewer rows than the list.
void WaitlistScreen::updateWaits() {
    const QDateTime now = Clock::now();
    for (int row = 0; row < m_parties.size() && row < m_grid->rowCount(); ++row) {
        const Waitlist::Party& party = m_parties.at(row);
        QTableWidgetItem* item = m_grid->item(row, Waited);
        if (!item)
            continue;
        // Take a party quoted 15 minutes that has waited 19. Its cell reads the 19-minute text,
        // then " - over by ", then the 4-minute text, in bold and the past-quote colour.
        const int waited = Waitlist::waitedMinutes(party, now);
        const bool past = Waitlist::pastQuote(party, now);
        // Past the quote is said in words and marked bold, not by colour alone.
        item->setText(past ? QStringLiteral("%1 - over by %2")
                                 .arg(Waitlist::minutesText(waited),
                                      Waitlist::minutesText(waited - party.quotedMinutes))
                           : Waitlist::minutesText(waited));
        // The font is rebuilt from the grid's font on every pass, so the bold is cleared whenever
        // past is false.
        QFont font = m_grid->font();
        font.setBold(past);
        item->setFont(font);
        item->setForeground(past ? PastQuoteColour : QColor(Qt::black));
    }
}

// With TickMs at 15000 and TicksPerRead at 4, the waits recount every 15 seconds. The list and the
// next free tables are reread on every fourth tick, which is once a minute.
void WaitlistScreen::tick() {
    if (++m_ticks % TicksPerRead == 0)
        refresh();
    else
        updateWaits();
}

// Makes the row of partyId current, or row 0 when the id is not in the list (including 0, which
// means no selection). An empty list clears the current cell, which leaves the party commands
// disabled.
void WaitlistScreen::select(qint64 partyId) {
    int row = 0;
    for (int i = 0; i < m_parties.size(); ++i) {
        if (m_parties.at(i).id == partyId)
            row = i;
    }
    if (m_parties.isEmpty())
        m_grid->setCurrentCell(-1, -1);
    else
        m_grid->setCurrentCell(row, 0);
}

void WaitlistScreen::focusFirstField() {
    m_venue->setFocus();
}

void WaitlistScreen::showEvent(QShowEvent* event) {
    ScreenPanel::showEvent(event);
    m_timer->start();
}

void WaitlistScreen::hideEvent(QHideEvent* event) {
    m_timer->stop();
    ScreenPanel::hideEvent(event);
}

// Once the dialog is accepted, the list is reread and the new party is selected by the id the
// dialog gives back.
void WaitlistScreen::addParty() {
    if (venueId() <= 0)
        return;
    frmWaitlistParty dialog(m_db, venueId(), m_app.gsCoverName, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    refresh();
    select(dialog.partyId());
    m_grid->setFocus();
}

void WaitlistScreen::seatSelected() {
    const Waitlist::Party* chosen = selected();
    if (!chosen)
        return;
    // The party is copied by value. A modal exec keeps the event loop running, so a timer tick or
    // a book change can replace m_parties while the chooser is open, and the callback below refers
    // to this copy.
    const Waitlist::Party party = *chosen;
    // Tables are looked for from the walk-in start, the next quarter hour, the same time the
    // walk-in booking is made from.
    const QDateTime start = WalkIn::walkInStart(Clock::now());
    AvailabilityRequest request;
    request.reservationId = 0;
    request.date = start.date();
    request.time = start.time();
    request.partySize = QString::number(party.covers);
    // When no dining length is found for the venue, start time and covers, 0 minutes is passed.
    request.diningMinutes =
        DiningLengths::lengthOf(m_db, party.venueId, start.time(), party.covers).value_or(0);
    request.venueId = party.venueId;
    request.newReservation = true;
    request.coverName = m_app.gsCoverName;
    qint64 booked = 0;
    // The chooser calls this with the tables picked. An empty pick, or tables taken meanwhile,
    // keeps the chooser open to choose again. A party no longer waiting, or any other failure,
    // gives up. Success keeps the booking id for use after the chooser returns.
    request.storeTables = [this, &party, &booked](
                              const QList<TableAssignment::PickedTable>& picked,
                              QWidget* chooser) {
        if (picked.isEmpty()) {
            Prompter::error(chooser, QStringLiteral("Please choose the table(s) for the party."));
            return AvailabilityRequest::Stored::ChooseAgain;
        }
        const Waitlist::SeatResult result =
            Waitlist::seat(m_db, m_app.giUserID, party.id, picked, Clock::now());
        if (result.kind == Waitlist::SeatResult::Kind::Seated) {
            booked = result.reservationId;
            return AvailabilityRequest::Stored::Done;
        }
        Prompter::error(chooser, Waitlist::seatMessage(result));
        return result.kind == Waitlist::SeatResult::Kind::TablesTaken
                   ? AvailabilityRequest::Stored::ChooseAgain
                   : AvailabilityRequest::Stored::GiveUp;
    };
    frmAvailableTables chooser(m_db, m_settings, request, this);
    chooser.setWindowTitle(QStringLiteral("Seat %1").arg(party.name));
    chooser.exec();
    // The list is reread whatever the outcome, since a seat, a refusal or another terminal's
    // change may each have altered it.
    refresh();
    m_grid->setFocus();
    // partySeated is emitted only after the chooser has closed and the list has been reread, and
    // only when a booking was made.
    if (booked > 0)
        Q_EMIT partySeated(booked);
}

void WaitlistScreen::leftSelected() {
    const Waitlist::Party* party = selected();
    if (!party)
        return;
    // Nothing is written unless the host answers Yes.
    if (Prompter::destructiveQuestion(
            this, QStringLiteral("Take %1 off the waitlist? The party has gone.").arg(party->name)) !=
        Prompter::Yes)
        return;
    // A false result means the party was seated or removed on another terminal first. The refresh
    // that follows drops it from the grid either way.
    if (!Waitlist::markLeft(m_db, party->id, Clock::now()))
        Prompter::error(this, Waitlist::GoneMessage);
    refresh();
}

void WaitlistScreen::notifySelected() {
    const Waitlist::Party* party = selected();
    if (!party)
        return;
    // Each Notify stores now as the latest call, so the Called column shows the most recent call.
    if (!Waitlist::notify(m_db, party->id, Clock::now()))
        Prompter::error(this, Waitlist::GoneMessage);
    refresh();
}

// Creates the screen under the host widget and registers it, handing addScreen a callback that
// rereads the list.
WaitlistScreen* WaitlistScreen::attachTo(MainWindowHost& main) {
    auto* screen = new WaitlistScreen(main.database(), main.settings(), main.appState(),
                                      main.hostWidget());
    main.addScreen(MainWindowHost::Waitlist, screen, [screen] { screen->refresh(); });
    main.addVenueList(screen->venueList());
    main.onScreenShown(screen, [screen](int shown) {
        if (shown == MainWindowHost::Waitlist)
            screen->focusFirstField();
    });
    // The View menu entry is enabled and connected only when the main window has one.
    if (QAction* view = main.action(QStringLiteral("mnuViewWaitlist"))) {
        view->setEnabled(true);
        connect(view, &QAction::triggered, screen,
                [&main] { main.ShowScreen(MainWindowHost::Waitlist); });
    }
    // The day sheet shows the booking made; the list follows every terminal's changes.
    connect(screen, &WaitlistScreen::partySeated, screen,
            [&main](qint64 reservationId) { main.RefreshReservationScreen(1, reservationId); });
    // Book changes reread the list only while this screen is current, and only when no dates are
    // given or the dates include today or yesterday. Yesterday counts because a party added before
    // midnight can stay listed for up to ListedHours after it was added.
    if (BookChanges* changes = main.bookChanges()) {
        connect(changes, &BookChanges::changed, screen, [screen, &main](const QList<QDate>& dates) {
            if (main.currentScreen() != MainWindowHost::Waitlist)
                return;
            const QDate today = Clock::today();
            if (dates.isEmpty() || dates.contains(today) || dates.contains(today.addDays(-1)))
                screen->refresh();
        });
    }
    // The standby list of full days: its menu entry and the offer after a cancellation.
    frmStandbyList::attachTo(main);
    return screen;
}

} // namespace mesalto
