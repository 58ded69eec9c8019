/*
 * Shows the customer file as a read-only grid that is filled in slices. RefreshCustomerScreen
 * lists the first FirstScreen rows in m_order, and lists more FillSlice slices at once only as far
 * as the row or customer it must select. It then queues the total and fillBehind on the event
 * loop. Between listMore calls, m_listedTo and m_complete record where listing stopped, and
 * m_listing tags each rebuild so that queued work from an older rebuild stops. Header clicks
 * re-sort through sortBy, the buttons act on selectedCustomerId, and connectCustomerScreens ties
 * the profileRequested, showRequested and finished signals to the main window's screens.
 */
#include "customers/CustomerListScreen.h"

#include "customers/CustomerGridModel.h"
#include "customers/CustomerProfileScreen.h"
#include "customers/frmCustomerSearch.h"
#include "data/AppState.h"
#include "data/Database.h"
#include "timekeeping/Clock.h"
#include "uikit/GridKeys.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mesalto {

namespace {

// Grid column numbers. They match the header captions given to the model and the sections that
// sortBy switches on.
enum Column { Name = 0, Address = 1, Postcode = 2, Phone = 3 };
// The least width of each column, in Column order, passed through twipsToPixels. A header caption
// wider than this widens its column instead.
constexpr std::array<int, 4> ColumnTwips{2400, 1600, 1100, 1600};

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Without auto-default, a button does not become the default just by taking the focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CustomerListScreen::CustomerListScreen(Database& db, AppState& app, QWidget* parent)
    : ScreenPanel(QStringLiteral("picViewCustomers"), QStringLiteral("View Customers"),
                  QStringLiteral("lblViewCustInstructions"), QStringLiteral("lblViewCustHelp"),
                  parent)
    , m_db(db)
    , m_app(app)
    , m_list(db)
    , m_model(new CustomerGridModel({QStringLiteral("Name"), QStringLiteral("Address"),
                                     QStringLiteral("Postcode"), QStringLiteral("Phone")},
                                    this))
    , m_grid(new QTableView(body()))
    , m_total(new QLabel(QStringLiteral("0"), body())) {
    instructionLabel()->setText(QStringLiteral(
        "Instructions - you are currently viewing your customer list. To add a new customer "
        "click the Add Customer button or to edit a customer select the the customer from the "
        "list and click the View/Edit Customer button."));

    m_grid->setObjectName(QStringLiteral("g"));
    m_grid->setAccessibleName(QStringLiteral("Customers"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->hide();
    // One row height for all rows keeps a file of many thousands quick to show.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    QPalette gridPalette = m_grid->palette();
    gridPalette.setColor(QPalette::Highlight, QColor(49, 106, 197));
    gridPalette.setColor(QPalette::HighlightedText, Qt::white);
    m_grid->setPalette(gridPalette);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // The list opens in name order, matching m_order's first value, so the indicator starts on the
    // Name column.
    header->setSortIndicator(Name, Qt::AscendingOrder);
    for (size_t column = 0; column < ColumnTwips.size(); ++column) {
        const int section = static_cast<int>(column);
        // Each section gets the wider of its set width and its caption plus 28 pixels; a caption
        // 60 pixels wide gives at least 88. The Stretch mode set below then takes over the Address
        // width.
        header->resizeSection(
            section, std::max(twipsToPixels(ColumnTwips[column]),
                              m_grid->fontMetrics().horizontalAdvance(
                                  m_model->headerData(section, Qt::Horizontal).toString()) +
                                  28));
    }
    // The Address column takes whatever width the others leave.
    header->setSectionResizeMode(Address, QHeaderView::Stretch);

    auto* totalCaption = new QLabel(QStringLiteral("Total Customers:"), body());
    totalCaption->setObjectName(QStringLiteral("lblTotalCustomersCaption"));
    // The count itself is what a screen reader reads; the caption names it.
    totalCaption->setBuddy(m_total);
    m_total->setObjectName(QStringLiteral("lblTotalCustomers"));

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(totalCaption);
    totalRow->addWidget(m_total);
    totalRow->addStretch(1);

    auto* bodyLayout = new QVBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_grid, 1);
    bodyLayout->addLayout(totalRow);

    QWidget* bar = buttonBar();
    QPushButton* add =
        makeButton(bar, QStringLiteral("cmdAddCustomer"), QStringLiteral("&Add Customer"));
    QPushButton* edit =
        makeButton(bar, QStringLiteral("cmdEditCustomer"), QStringLiteral("&View/Edit Customer"));
    m_history = makeButton(bar, QStringLiteral("cmdViewHistory"), QStringLiteral("View Histor&y"));
    m_history->setEnabled(false);
    QPushButton* remove =
        makeButton(bar, QStringLiteral("cmdDeleteCustomer"), QStringLiteral("&Delete Customer"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(m_history);
    buttons->addWidget(remove);
    buttons->addStretch(1);

    connect(header, &QHeaderView::sectionClicked, this, &CustomerListScreen::sortBy);
    GridKeys::readOnly(m_grid);
    // Enter on the grid opens the current customer, just as View/Edit does.
    GridKeys::openOnEnter(m_grid, [this] { editCustomer(); });
    connect(add, &QPushButton::clicked, this, &CustomerListScreen::addCustomer);
    connect(edit, &QPushButton::clicked, this, &CustomerListScreen::editCustomer);
    connect(remove, &QPushButton::clicked, this, &CustomerListScreen::deleteCustomer);
    connect(m_history, &QPushButton::clicked, this, &CustomerListScreen::viewHistory);
}

void CustomerListScreen::setHistoryHandler(std::function<void(qint64)> handler) {
    m_historyHandler = std::move(handler);
    // An empty std::function converts to false, so passing one disables the button again.
    m_history->setEnabled(bool(m_historyHandler));
}

int CustomerListScreen::RefreshCustomerScreen(int selectRow, qint64 selectCustomerId) {
    // Updates are held off while the model is reset and extended, so the grid paints once with the
    // selection already in place.
    m_grid->setUpdatesEnabled(false);
    // A new listing number makes timers queued by earlier rebuilds return without acting.
    ++m_listing;
    // An empty position starts from the first customer in the current order.
    CustomerList::Slice first = m_list.orderedSlice(m_order, {}, FirstScreen);
    m_listedTo = first.end;
    m_complete = first.last;
    // The model gets ids only. The lambda fetches row contents through m_list.rowsFor for the
    // pages the model asks for.
    m_model->setIds(std::move(first.ids),
                    [this](const std::vector<qint64>& page) { return m_list.rowsFor(page); });
    // A row to select beyond the first screen is listed now, with the rows above it; so is
    // the whole list when the customer or row asked for is not in it.
    const auto listed = [&] {
        // With a customer id, this tests whether its row is listed; with none, whether row
        // selectRow exists yet. With selectRow 250 and 100 rows listed, one FillSlice slice is
        // listed and the test runs again.
        return selectCustomerId != 0 ? m_model->rowOf(selectCustomerId) >= 0
                                     : selectRow <= m_model->rowCount();
    };
    while (!m_complete && !listed())
        listMore(FillSlice);
    // The list is complete and the customer is still absent, so the id is dropped and rowToSelect
    // works from selectRow.
    if (!listed())
        selectCustomerId = 0; // no longer there: the row number holds
    while (!m_complete && selectCustomerId == 0 && selectRow > m_model->rowCount())
        listMore(FillSlice);
    // rowToSelect sees only the listed ids, which by now hold the wanted customer or row whenever
    // it exists.
    const int row = CustomerList::rowToSelect(m_model->ids(), selectRow, selectCustomerId);
    this->selectRow(row, false);
    m_grid->setUpdatesEnabled(true);
    if (m_complete) {
        showTotal(m_model->rowCount());
    } else {
        // Counting a large book (a server reads every customer for it) waits until the first
        // screen is shown; so does the rest of the list.
        QTimer::singleShot(0, this, [this, listing = m_listing] {
            // A sort, delete or refresh in between has raised m_listing, so this older listing's
            // work is dropped.
            if (listing != m_listing)
                return;
            showTotal(m_list.totalCustomers());
            fillBehind();
        });
    }
    return row;
}

void CustomerListScreen::showTotal(int customers) {
    // Everyone listed is counted; the placeholder customer is neither.
    m_total->setText(QString::number(customers));
}

void CustomerListScreen::listMore(int limit) {
    // Listing continues from m_listedTo in the same order. The slice's end and last flag are kept
    // for the next call.
    CustomerList::Slice next = m_list.orderedSlice(m_order, m_listedTo, limit);
    m_listedTo = next.end;
    m_complete = next.last;
    m_model->appendIds(next.ids);
    // Once the last slice is in, the model's exact row count replaces the total that came from
    // totalCustomers.
    if (m_complete)
        showTotal(m_model->rowCount());
}

// Lists one slice per call and queues itself again until the list is complete, so the window keeps
// responding between slices.
void CustomerListScreen::fillBehind() {
    if (m_complete)
        return;
    listMore(FillSlice);
    if (!m_complete)
        QTimer::singleShot(0, this, [this, listing = m_listing] {
            if (listing == m_listing)
                fillBehind();
        });
}

void CustomerListScreen::selectRow(int row, bool toTop) {
    // Rows here count from 1. Row 0, a negative row, or one past the listed rows selects nothing,
    // so an empty list leaves the grid unselected.
    if (row < 1 || row > m_model->rowCount())
        return;
    // Grid rows count from 0, so row 1 is model row 0.
    const QModelIndex index = m_model->index(row - 1, Name);
    m_grid->setCurrentIndex(index);
    m_grid->selectRow(row - 1);
    m_grid->scrollTo(index,
                     toTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

int CustomerListScreen::currentRow() const {
    const QModelIndex current = m_grid->currentIndex();
    // Converts the model's 0-based row to the 1-based numbering used by selectRow and
    // RefreshCustomerScreen.
    return current.isValid() ? current.row() + 1 : 0;
}

qint64 CustomerListScreen::selectedCustomerId() const {
    const QModelIndex current = m_grid->currentIndex();
    // Gives 0 when no row is current; the callers treat an id of 0 or less as no customer.
    return current.isValid() ? m_model->idAt(current.row()) : 0;
}

void CustomerListScreen::sortBy(int column) {
    // Any column other than Address, Postcode or Phone sorts by name.
    switch (column) {
    case Address:
        m_order = CustomerList::Order::Address;
        break;
    case Postcode:
        m_order = CustomerList::Order::Postcode;
        break;
    case Phone:
        m_order = CustomerList::Order::Phone;
        break;
    default:
        m_order = CustomerList::Order::Name;
        break;
    }
    // Each click sorts ascending; clicking the same column again does not reverse the order.
    m_grid->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    // The same row number stays selected, not the same customer.
    RefreshCustomerScreen(currentRow(), 0);
}

void CustomerListScreen::addCustomer() {
    // -1 asks the profile screen for a blank, new customer.
    m_app.giEditCustomerID = -1;
    Q_EMIT profileRequested();
}

void CustomerListScreen::editCustomer() {
    const qint64 id = selectedCustomerId();
    if (id <= 0)
        return;
    m_app.giEditCustomerID = id;
    Q_EMIT profileRequested();
}

void CustomerListScreen::viewHistory() {
    const qint64 id = selectedCustomerId();
    // The id is left in giEditCustomerID, as editCustomer does, before the handler runs.
    if (id <= 0 || !m_historyHandler)
        return;
    m_app.giEditCustomerID = id;
    m_historyHandler(id);
}

void CustomerListScreen::deleteCustomer() {
    const qint64 id = selectedCustomerId();
    if (id <= 0)
        return;
    // checkDelete uses today's date to decide whether the customer is refused, needs confirming,
    // or can go outright.
    switch (m_list.checkDelete(id, Clock::today())) {
    case CustomerList::DeleteCheck::Refused:
        Prompter::error(this, CustomerList::RefusedText, CustomerList::RefusedTitle);
        return;
    case CustomerList::DeleteCheck::NeedsConfirmation:
        // Only an explicit Yes deletes; No and Cancel both keep the customer.
        if (Prompter::destructiveQuestionWithCancel(this, CustomerList::ConfirmText,
                                                    CustomerList::ConfirmTitle) != Prompter::Yes)
            return;
        break;
    case CustomerList::DeleteCheck::Allowed:
        break;
    }
    // The row number is taken before the delete, so the refresh selects that same row number in
    // the shortened list.
    const int row = currentRow();
    m_list.deleteCustomer(id);
    RefreshCustomerScreen(row, 0);
}

bool CustomerListScreen::FindCustomer() {
    // The dialog opens with empty starting text. Closing it, or choosing nothing, leaves the list
    // untouched and gives false.
    frmCustomerSearch dialog(m_db, QString(), window(),
                             frmCustomerSearch::WhenNoneChosen::ChooseNothing);
    if (dialog.exec() != QDialog::Accepted || !dialog.customerChosen())
        return false;
    const qint64 id = dialog.customerId();
    // The list is rebuilt from row 1 before searching for the customer's row.
    RefreshCustomerScreen(1, 0);
    Q_EMIT showRequested();
    // Slices are listed until the chosen customer appears or the list ends. A customer never found
    // selects nothing, yet the method still gives true.
    while (!m_complete && m_model->rowOf(id) < 0)
        listMore(FillSlice);
    const int row = m_model->rowOf(id);
    if (row >= 0) {
        // Only scroll when the row is out of sight; then it becomes the top row.
        const QModelIndex index = m_model->index(row, Name);
        // The row counts as visible only when its whole Name cell lies inside the viewport.
        const bool visible = m_grid->viewport()->rect().contains(m_grid->visualRect(index));
        // row + 1 turns the model row into selectRow's 1-based number.
        selectRow(row + 1, !visible);
    }
    return true;
}

void connectCustomerScreens(CustomerListScreen* list, CustomerProfileScreen* profile,
                            std::function<void(int screen)> showScreen) {
    // The profile is filled before it is shown, using the giEditCustomerID the list set before
    // emitting.
    QObject::connect(list, &CustomerListScreen::profileRequested, profile, [profile, showScreen] {
        profile->RefreshCustomerDetailsScreen();
        showScreen(1);
    });
    QObject::connect(list, &CustomerListScreen::showRequested, list,
                     [showScreen] { showScreen(4); });
    QObject::connect(profile, &CustomerProfileScreen::finished, list,
                     [list, showScreen](qint64 customerId) {
                         // The customer the profile hands back is selected. When that customer is
                         // not listed, row 1 is selected.
                         list->RefreshCustomerScreen(1, customerId);
                         showScreen(4);
                     });
}

} // namespace mesalto
