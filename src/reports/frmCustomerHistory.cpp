/*
 * Shows one customer's reservations in a four-column grid and hands back the reservation chosen
 * for editing through choose(). ShowArrivals fills the grid from CustomerHistory::rows and gives
 * the grid a fixed size, which the fixed-size layout then passes on to the dialog. attachTo joins
 * the dialog to the customer list and the entry screen. A shared Trip carries the customer from
 * the history, through the edit screen and away from it, until the entry screen's returnToDaySheet
 * signal. That signal shows the customer list again and reopens a refreshed history.
 */
#include "reports/frmCustomerHistory.h"

#include "customers/CustomerListScreen.h"
#include "output/TextDocumentOpener.h"
#include "reports/CustomerHistory.h"
#include "reservations/ReservationEntryScreen.h"
#include "uikit/ListHelpers.h"
#include "uikit/MainWindowHost.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace mesalto {

namespace {

// The designed column widths in twips, converted by twipsToPixels and only ever widened. The
// array's size also fixes the grid's column count.
constexpr std::array<int, 4> ColumnTwips{800, 2400, 2400, 1200};
// The grid is always this many rows high: shorter histories leave blank space and longer ones
// scroll.
constexpr int VisibleRows = 12;
// Tint for grid rows 0, 2, 4 and so on.
const QColor OddRow(207, 218, 229);

// With autoDefault off, a button with focus does not become the dialog's default, so Enter on the
// grid arrives as the grid's activated signal.
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the caption, grid and buttons, then fills the grid before the dialog is first shown so
// the fixed-size layout takes the grid's final size.
frmCustomerHistory::frmCustomerHistory(Database& db, qint64 customerId, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_customerId(customerId) {
    setObjectName(QStringLiteral("frmCustomerHistory"));
    setWindowTitle(QStringLiteral("Customer History"));
    // CustomizeWindowHint with only the title and close hints leaves no minimise or maximise
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);

    m_caption = new QLabel(CustomerHistory::caption(db, customerId), this);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    // Plain text, so a customer name holding markup is shown as typed.
    m_caption->setTextFormat(Qt::PlainText);

    m_grid = new QTableWidget(0, int(ColumnTwips.size()), this);
    m_grid->setObjectName(QStringLiteral("g"));
    m_grid->setAccessibleName(QStringLiteral("Booking history"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Table(s)"), QStringLiteral("Arrival"),
                                       QStringLiteral("Departure"), QStringLiteral("Status")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // Headers cannot be clicked, so rows keep the order CustomerHistory::rows gives.
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of the font height plus 8 px; the grid height is computed from it later.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    // Tab leaves the grid; the arrows move between rows.
    m_grid->setTabKeyNavigation(false);

    auto* exportButton =
        makeButton(this, QStringLiteral("cmdExport"), QStringLiteral("&Export..."));
    auto* editButton =
        makeButton(this, QStringLiteral("cmdEdit"), QStringLiteral("E&dit Resevation"));
    editButton->setToolTip(QStringLiteral("Display details of the selected booking."));
    auto* closeButton = makeButton(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addStretch(1);
    buttons->addWidget(editButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(exportButton, &QPushButton::clicked, this, &frmCustomerHistory::exportReservations);
    connect(editButton, &QPushButton::clicked, this, &frmCustomerHistory::editReservation);
    // "&Close" is the cancel button: Esc presses it.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter or a double click on a row opens it, as "Edit Resevation" does.
    connect(m_grid, &QTableWidget::activated, this, &frmCustomerHistory::editReservation);

    ShowArrivals();
    m_grid->setFocus();
}

// Every cell of a row stores the row's reservationId under Qt::UserRole, so the current row's
// first cell is enough to find the booking.
void frmCustomerHistory::ShowArrivals() {
    const QList<CustomerHistory::Row> rows = CustomerHistory::rows(m_db, m_customerId);
    // Spans and rows are cleared first, so a span left from an earlier empty history does not
    // cover new rows.
    m_grid->clearSpans();
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CustomerHistory::Row& row = rows[r];
        const QStringList cells{row.tables, row.arrival, row.departure, row.status};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, row.reservationId);
            if (c > 0)
                item->setTextAlignment(Qt::AlignCenter);
            // Rows from 1 on screen: odd rows tinted, even rows white.
            item->setBackground(r % 2 == 0 ? OddRow : QColor(Qt::white));
            m_grid->setItem(r, c, item);
        }
    }
    // The one row that says there is nothing to list reads across the grid.
    const bool empty = rows.size() == 1 && rows.first().reservationId == -1;
    if (empty)
        m_grid->setSpan(0, 0, 1, m_grid->columnCount());

    // The designed widths, widened where a long table list or status name needs it.
    const QFontMetrics metrics = m_grid->fontMetrics();
    // Room around a cell's text: two average character widths plus 2 px. For example, text 70 px
    // wide needs 70 + padding and wins if that exceeds the designed width.
    const int padding = 2 * metrics.averageCharWidth() + 2;
    // Starts with both frame edges and a vertical scroll bar, so adding the columns gives a width
    // that never needs a horizontal scroll bar.
    int gridWidth = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        int width = twipsToPixels(ColumnTwips[size_t(column)]);
        for (int r = 0; !empty && r < m_grid->rowCount(); ++r)
            width = std::max(width,
                             metrics.horizontalAdvance(m_grid->item(r, column)->text()) + padding);
        m_grid->setColumnWidth(column, width);
        gridWidth += width;
    }
    // Height is the header, twelve rows and both frame edges.
    m_grid->setFixedSize(gridWidth,
                         m_grid->horizontalHeader()->sizeHint().height() +
                             VisibleRows * m_grid->verticalHeader()->defaultSectionSize() +
                             2 * m_grid->frameWidth());
    // The first row is selected even when it is the placeholder; its id of -1 is then ignored by
    // editReservation.
    m_grid->setCurrentCell(0, 0);
    m_grid->selectRow(0);
}

qint64 frmCustomerHistory::currentReservationId() const {
    const QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    // Gives 0 when there is no current row, or the placeholder's -1.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void frmCustomerHistory::editReservation() {
    const qint64 id = currentReservationId();
    // For 0 or -1 the dialog stays open and editReservationId stays -1.
    if (id == -1 || id == 0)
        return;
    // Stored before accept() so choose() can read it once exec() returns.
    m_editReservationId = id;
    accept();
}

void frmCustomerHistory::exportReservations() {
    // The dialog stays open while the exported text document is shown.
    openTextDocument(this, CustomerHistory::reservationsText(m_db, m_customerId));
}

qint64 frmCustomerHistory::choose(Database& db, qint64 customerId, QWidget* parent) {
    frmCustomerHistory dialog(db, customerId, parent);
    // Close, Esc or the window's close button leave the result at -1.
    dialog.exec();
    return dialog.editReservationId();
}

// Does nothing unless both screen panels have the expected types.
void frmCustomerHistory::attachTo(MainWindowHost& main) {
    auto* list = qobject_cast<CustomerListScreen*>(main.screenPanel(MainWindowHost::ViewCustomers));
    auto* entry =
        qobject_cast<ReservationEntryScreen*>(main.screenPanel(MainWindowHost::EditReservation));
    if (!list || !entry)
        return;

    // The customer whose history sent a reservation to the edit screen: while that screen
    // shows it, `editing`; once it has been left, `left` until the entry screen reports how.
    struct Trip {
        qint64 editing = 0;
        qint64 left = 0;
    };
    // One Trip is shared by the three handlers below and lives as long as they do; main is
    // captured by reference and must outlive them.
    auto trip = std::make_shared<Trip>();

    const auto openHistory = [&main, list, entry, trip](qint64 customerId) {
        const qint64 id = choose(main.database(), customerId, main.hostWidget());
        // -1: the history was closed without choosing, so the trip is left as it was.
        if (id == -1)
            return;
        entry->ShowReservationEditScreen(id);
        // Set after the edit screen is shown. A screen-shown report raised by that call only
        // clears `left`, so `editing` stays set.
        trip->editing = customerId;
    };
    list->setHistoryHandler(openHistory);

    // Entry screens clear `left`. Any other screen moves the customer from `editing` to `left`:
    // with editing 42 and the day sheet shown, left becomes 42 and editing 0.
    main.onScreenShown(list, [trip](int screen) {
        if (screen == MainWindowHost::NewReservation || screen == MainWindowHost::EditReservation) {
            trip->left = 0;
            return;
        }
        trip->left = std::exchange(trip->editing, 0);
    });
    // Completed or cancelled: back to the customer and the history as it now stands.
    connect(entry, &ReservationEntryScreen::returnToDaySheet, list,
            [&main, list, trip, openHistory](qint64) {
                // Taking the value clears `left`, so one return reopens the history once; 0 means
                // no trip is pending.
                const qint64 customerId = std::exchange(trip->left, 0);
                if (customerId <= 0)
                    return;
                list->RefreshCustomerScreen(1, customerId);
                main.ShowScreen(MainWindowHost::ViewCustomers);
                // Once the command that finished the reservation has returned.
                QTimer::singleShot(0, list, [openHistory, customerId] { openHistory(customerId); });
            });
}

} // namespace mesalto
