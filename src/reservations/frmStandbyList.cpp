/*
 * Shows the standby requests for one date in a six-column grid and lets the user book or remove
 * the current one. refresh loads m_requests from Standby: only the requests that fit when
 * m_fittingOnly is set, otherwise all of the date. It then rewrites the heading and grid. selected
 * maps the grid's current row back into m_requests, and the Book and Remove handlers act on that
 * entry and then call refresh. Booked reservation ids collect in m_booked, so the static entry
 * points can refresh the reservation screen on the last one after the dialog closes.
 */
#include "reservations/frmStandbyList.h"

#include "data/AppState.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/GridKeys.h"
#include "uikit/ListHelpers.h"
#include "uikit/MainWindowHost.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mesalto {

namespace {
// Background of the rows at even indices (the first, third, fifth…); the others are white. It is
// the same colour as the reservation search grid's alternate rows.
const QColor OddRowColour(207, 218, 229);
} // namespace

frmStandbyList::frmStandbyList(Database& db, qint64 userId, const QDate& date, bool fittingOnly,
                               QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_userId(userId)
    , m_fittingOnly(fittingOnly)
    , m_date(new QDateEdit(date, this))
    , m_heading(new QLabel(this))
    , m_grid(new QTableWidget(0, 6, this))
    , m_book(new QPushButton(QStringLiteral("&Book"), this))
    , m_remove(new QPushButton(QStringLiteral("&Remove"), this)) {
    setObjectName(QStringLiteral("frmStandbyList"));
    setWindowTitle(QStringLiteral("Standby List"));

    m_heading->setObjectName(QStringLiteral("lblStandbyHeading"));
    m_heading->setWordWrap(true);
    m_date->setObjectName(QStringLiteral("dtStandbyDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    auto* dateCaption = new QLabel(QStringLiteral("&Date:"), this);
    dateCaption->setObjectName(QStringLiteral("lblStandbyDate"));
    dateCaption->setBuddy(m_date);

    m_grid->setObjectName(QStringLiteral("grdStandby"));
    m_grid->setAccessibleName(QStringLiteral("Standby requests"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Name"),
                                       QStringLiteral("Covers"), QStringLiteral("Phone"),
                                       QStringLiteral("Notes"), QStringLiteral("Table Now")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Section widths in Column enum order. Each goes through twipsToPixels and is widened to the
    // header's size hint when the caption needs more, so no heading is cut. Notes then stretches
    // over any spare width.
    const int widths[] = {1100, 2200, 800, 1600, 2400, 2000};
    for (int column = 0; column < 6; ++column)
        m_grid->horizontalHeader()->resizeSection(
            column, std::max(twipsToPixels(widths[column]),
                             m_grid->horizontalHeader()->sectionSizeHint(column)));
    m_grid->horizontalHeader()->setSectionResizeMode(Notes, QHeaderView::Stretch);
    m_grid->setMinimumSize(twipsToPixels(10500), twipsToPixels(3000));
    GridKeys::readOnly(m_grid);
    // bookSelected checks for itself that the request fits, so a call through openOnEnter cannot
    // book a row whose Book button is disabled.
    GridKeys::openOnEnter(m_grid, [this] { bookSelected(); });

    m_book->setObjectName(QStringLiteral("cmdStandbyBook"));
    m_remove->setObjectName(QStringLiteral("cmdStandbyRemove"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdStandbyClose"));
    for (QPushButton* b : {m_book, m_remove, close})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(dateCaption);
    top->addWidget(m_date);
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_book);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // Picking another date drops fitting-only mode for good, so the list then shows every request
    // of the new date. The date edit got its first date before this connection, so construction
    // triggers only the explicit refresh below.
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        m_fittingOnly = false;
        refresh();
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { showCommandsEnabled(); });
    connect(m_book, &QPushButton::clicked, this, &frmStandbyList::bookSelected);
    connect(m_remove, &QPushButton::clicked, this, &frmStandbyList::removeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
    m_grid->setFocus();
}

void frmStandbyList::refresh() {
    const QDate date = m_date->date();
    // Reassigning m_requests replaces the list that earlier selected() pointers point into, so
    // callers must be done with such a pointer before calling refresh.
    m_requests = m_fittingOnly ? Standby::fitting(m_db, date) : Standby::onDate(m_db, date);
    const QString day = QLocale().toString(date, QStringLiteral("dddd d MMMM"));
    // There are three headings: the fitting-only text whatever the count, an empty-list text, and
    // the general text. day gives the weekday, day number and month name in the current locale.
    m_heading->setText(
        m_fittingOnly
            ? QStringLiteral("A table has come free on %1. These standby requests now fit; "
                             "Book makes the reservation.")
                  .arg(day)
            : m_requests.isEmpty()
                ? QStringLiteral("No requests are on standby for %1.").arg(day)
                : QStringLiteral("The requests on standby for %1. Those with a table now can be "
                                 "booked.")
                      .arg(day));
    m_grid->clearContents();
    m_grid->setRowCount(int(m_requests.size()));
    for (int row = 0; row < m_requests.size(); ++row) {
        const Standby::Request& r = m_requests.at(row);
        // Cell texts in Column order. The Table column reads "Table " plus the free table's tables
        // text when the request fits, else "None free"; only a fitting cell is bold.
        const QStringList texts{
            DateFormats::hourMinute12(r.requestedAt.time()), r.name, QString::number(r.covers),
            r.phone, r.notes,
            r.fits() ? QStringLiteral("Table ") + r.table->tables : QStringLiteral("None free")};
        for (int column = 0; column < texts.size(); ++column) {
            auto* item = new QTableWidgetItem(texts.at(column));
            item->setBackground(row % 2 == 0 ? OddRowColour : QColor(Qt::white));
            if (column == Table && r.fits()) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            m_grid->setItem(row, column, item);
        }
    }
    // showCommandsEnabled is also called directly, because setCurrentCell emits no signal when the
    // current cell stays the same, and an empty list has no current cell at all.
    if (!m_requests.isEmpty())
        m_grid->setCurrentCell(0, 0);
    showCommandsEnabled();
}

// Returns nullptr when no row is current or the row lies outside m_requests.
const Standby::Request* frmStandbyList::selected() const {
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_requests.size() ? &m_requests.at(row) : nullptr;
}

// Book needs a current request that fits; Remove needs only a current request.
void frmStandbyList::showCommandsEnabled() {
    const Standby::Request* r = selected();
    m_book->setEnabled(r && r->fits());
    m_remove->setEnabled(r != nullptr);
}

// The success message reads r before refresh, since r points into the list that refresh replaces.
// Success and failure both end in refresh, so the grid reloads from the database either way.
void frmStandbyList::bookSelected() {
    const Standby::Request* r = selected();
    if (!r || !r->fits())
        return;
    const Standby::BookResult result = Standby::book(m_db, m_userId, r->id);
    if (result.kind == Standby::BookResult::Kind::Booked) {
        m_booked << result.reservationId;
        Prompter::information(this, QStringLiteral("%1 is booked at %2, table %3.")
                                        .arg(r->name, DateFormats::hourMinute12(r->requestedAt.time()),
                                             r->table->tables));
    } else {
        Prompter::error(this, Standby::bookMessage(result));
    }
    refresh();
}

// Nothing changes unless the user answers Yes. A false from Standby::remove shows GoneMessage, and
// the list is reloaded in both cases.
void frmStandbyList::removeSelected() {
    const Standby::Request* r = selected();
    if (!r)
        return;
    if (Prompter::destructiveQuestion(
            this, QStringLiteral("Take %1 off the standby list?").arg(r->name)) != Prompter::Yes)
        return;
    if (!Standby::remove(m_db, r->id))
        Prompter::error(this, Standby::GoneMessage);
    refresh();
}

// An invalid date, or no request that now fits, opens no dialog at all. Otherwise the list opens
// in fitting-only mode. After it closes, the reservation screen is refreshed on the last
// reservation booked, if any.
void frmStandbyList::offerAfterCancellation(MainWindowHost& main, const QDate& date) {
    if (!date.isValid() || Standby::fitting(main.database(), date).isEmpty())
        return;
    frmStandbyList list(main.database(), main.appState().giUserID, date, true, main.hostWidget());
    list.exec();
    if (!list.booked().isEmpty())
        main.RefreshReservationScreen(1, list.booked().last());
}

// The lambdas capture main by reference with hostWidget as context, so main has to outlive the
// host widget's connections. The menu uses the day sheet's filter date, or today when that panel
// is not a DaySheetScreen. Cancellation signals are wired only for panels present with the
// expected type at the time of this call.
void frmStandbyList::attachTo(MainWindowHost& main) {
    if (QAction* view = main.action(QStringLiteral("mnuViewStandby"))) {
        view->setEnabled(true);
        QObject::connect(view, &QAction::triggered, main.hostWidget(), [&main] {
            auto* sheet = qobject_cast<DaySheetScreen*>(
                main.screenPanel(MainWindowHost::ViewReservations));
            const QDate date = sheet ? sheet->filter().date : Clock::today();
            frmStandbyList list(main.database(), main.appState().giUserID, date, false,
                                main.hostWidget());
            list.exec();
            if (!list.booked().isEmpty())
                main.RefreshReservationScreen(1, list.booked().last());
        });
    }
    if (auto* sheet =
            qobject_cast<DaySheetScreen*>(main.screenPanel(MainWindowHost::ViewReservations)))
        QObject::connect(sheet, &DaySheetScreen::reservationCancelled, main.hostWidget(),
                         [&main](const QDate& date) { offerAfterCancellation(main, date); });
    if (auto* entry =
            qobject_cast<ReservationEntryScreen*>(main.screenPanel(MainWindowHost::NewReservation)))
        QObject::connect(entry, &ReservationEntryScreen::reservationCancelled, main.hostWidget(),
                         [&main](const QDate& date) { offerAfterCancellation(main, date); });
}

} // namespace mesalto
