/*
 * A modal dialog that searches customers by name on every change to the name box and lists them in
 * a read-only grid. Each search shows one screen of ids at once. A zero-interval timer then
 * prepends earlier slices below m_fillBelow until a short slice ends the fill. m_fillText and
 * m_fillBelow carry the search between these steps. OK, or Enter on the grid, takes the current
 * row's customer; with no row current, it creates an empty customer or chooses nothing, as
 * WhenNoneChosen says.
 */
#include "customers/frmCustomerSearch.h"

#include "customers/CustomerGridModel.h"
#include "uikit/ListHelpers.h"
#include "uikit/GridKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace mesalto {

namespace {

// Designed widths in twips, one per grid column in heading order (Name, Address1, Postcode,
// Phone), turned into pixels by twipsToPixels.
constexpr std::array<int, 4> ColumnTwips{1600, 1600, 800, 1600};

} // namespace

frmCustomerSearch::frmCustomerSearch(Database& db, const QString& searchText, QWidget* parent,
                                     WhenNoneChosen whenNoneChosen)
    : QDialog(parent)
    , m_search(db)
    , m_whenNoneChosen(whenNoneChosen)
    , m_name(new QLineEdit(this))
    , m_grid(new QTableView(this))
    , m_model(new CustomerGridModel({QStringLiteral("Name"), QStringLiteral("Address1"),
                                     QStringLiteral("Postcode"), QStringLiteral("Phone")},
                                    this)) {
    setObjectName(QStringLiteral("frmCustomerSearch"));
    setWindowTitle(QStringLiteral("Customer Search"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* heading = new QLabel(QStringLiteral("Customer Search"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - Type the name of the customer to find, when they appear in "
                       "the list select their name and then click OK. If the customer isn't found "
                       "just press OK to create a new customer. To return to the previous screen "
                       "press Cancel."),
        this);
    instruction->setObjectName(QStringLiteral("lblInstructions"));
    instruction->setWordWrap(true);

    auto* nameLabel = new QLabel(QStringLiteral("Customer &name:"), this);
    nameLabel->setBuddy(m_name);
    m_name->setObjectName(QStringLiteral("txtCustomerName"));
    auto* searchButton = new QPushButton(QStringLiteral("&Search"), this);
    searchButton->setObjectName(QStringLiteral("cmdSearch"));
    // The list already follows the box; the button must never take Enter from OK.
    searchButton->setAutoDefault(false);

    auto* matchesLabel = new QLabel(QStringLiteral("Customer &matches:"), this);
    matchesLabel->setBuddy(m_grid);
    m_grid->setObjectName(QStringLiteral("g"));
    m_grid->setAccessibleName(QStringLiteral("Customers found"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    // Row height is the font height plus 6 pixels; the minimum grid height below is twelve of
    // these rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    int gridWidth = 0;
    for (size_t column = 0; column < ColumnTwips.size(); ++column) {
        // The designed widths, but never narrower than the heading in this font.
        const int section = static_cast<int>(column);
        // For example, if "Postcode" measures 60 pixels, that column is the larger of
        // twipsToPixels(800) and 76.
        const int width = std::max(twipsToPixels(ColumnTwips[column]),
                                   m_grid->fontMetrics().horizontalAdvance(
                                       m_model->headerData(section, Qt::Horizontal).toString()) +
                                       16);
        m_grid->setColumnWidth(section, width);
        gridWidth += width;
    }
    // Sum of the columns plus a vertical scroll bar and both frame edges, so all four columns fit
    // even when the list scrolls.
    m_grid->setMinimumWidth(gridWidth + m_grid->verticalScrollBar()->sizeHint().width() +
                            2 * m_grid->frameWidth());
    m_grid->setMinimumHeight(12 * m_grid->verticalHeader()->defaultSectionSize());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(nameLabel);
    searchRow->addWidget(m_name, 1);
    searchRow->addWidget(searchButton);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(instruction);
    layout->addLayout(searchRow);
    layout->addWidget(matchesLabel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttonRow);
    // The dialog takes exactly its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Pins the wrapped instructions to the grid's width, so their preferred width does not widen
    // the fixed-size dialog.
    instruction->setFixedWidth(m_grid->minimumWidth());

    setTabOrder(m_name, searchButton);
    setTabOrder(searchButton, m_grid);
    setTabOrder(m_grid, ok);
    setTabOrder(ok, cancel);

    // Every edit searches again, which also restarts the fill for the new text.
    connect(m_name, &QLineEdit::textChanged, this, &frmCustomerSearch::search);
    // A zero interval runs each slice once the event loop has handled waiting input, so typing
    // keeps working between slices.
    m_fill.setInterval(0);
    connect(&m_fill, &QTimer::timeout, this, &frmCustomerSearch::fillSlice);
    // Searches again with the same text and hands focus back to the box.
    connect(searchButton, &QPushButton::clicked, this, [this] {
        search();
        m_name->setFocus();
    });
    connect(ok, &QPushButton::clicked, this, &frmCustomerSearch::takeCurrent);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    GridKeys::readOnly(m_grid);
    GridKeys::openOnEnter(m_grid, [this] { takeCurrent(); });

    // Setting the starting text searches at once; an empty one lists nothing yet.
    m_name->setText(searchText);
}

QString frmCustomerSearch::searchText() const {
    return m_name->text();
}

NameParts frmCustomerSearch::nameParts() const {
    return CustomerSearch::splitName(m_name->text());
}

void frmCustomerSearch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_name->setFocus();
    // The dialog hands focus to its first control once shown, which selects the whole
    // text; the caret belongs after the last character instead.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_name->deselect();
            m_name->end(false);
        },
        Qt::QueuedConnection);
}

void frmCustomerSearch::search() {
    // The previous text's fill must stop before m_fillText changes, or its next slice would
    // continue from an id found for other text.
    m_fill.stop();
    m_fillText = m_name->text();
    std::vector<qint64> ids = m_search.searchSlice(m_fillText, 0, FirstScreen);
    // A full screen means more rows may lie below: 100 ids sets m_fillBelow to the last (lowest)
    // id, while 37 ids sets 0 and nothing is filled.
    m_fillBelow = ids.size() == size_t(FirstScreen) ? ids.back() : 0;
    // Reversed, so the slice's first id becomes the grid's last row, the one made current below.
    std::reverse(ids.begin(), ids.end());
    // The model reads row contents through m_search.rowsFor for pages of ids.
    m_model->setIds(std::move(ids),
                    [this](const std::vector<qint64>& page) { return m_search.rowsFor(page); });
    if (filling())
        m_fill.start();
    // The last customer listed is the current one, so OK without a click takes it.
    const int last = m_model->rowCount() - 1;
    if (last >= 0) {
        const QModelIndex index = m_model->index(last, 0);
        m_grid->setCurrentIndex(index);
        m_grid->selectRow(last);
        m_grid->scrollTo(index);
    }
}

void frmCustomerSearch::fillSlice() {
    // The timer may still fire once after the fill is over.
    if (!filling()) {
        m_fill.stop();
        return;
    }
    std::vector<qint64> ids = m_search.searchSlice(m_fillText, m_fillBelow, FillSlice);
    // Same rule as the first screen: only a full slice of 4000 leaves more to come.
    m_fillBelow = ids.size() == size_t(FillSlice) ? ids.back() : 0;
    // Stops once the last slice is taken, so the timer does not fire again for nothing.
    if (!filling())
        m_fill.stop();
    std::reverse(ids.begin(), ids.end());
    // The rows in sight stay in sight, and the current one current.
    const int top = m_grid->rowAt(0);
    m_model->prependIds(ids);
    if (top >= 0)
        m_grid->scrollTo(m_model->index(top + static_cast<int>(ids.size()), 0),
                         QAbstractItemView::PositionAtTop);
}

void frmCustomerSearch::fillAll() {
    // Runs the slices one after another without returning to the event loop, until a short slice
    // sets m_fillBelow to 0.
    while (filling())
        fillSlice();
}

void frmCustomerSearch::takeCurrent() {
    const QModelIndex current = m_grid->currentIndex();
    // No current row counts as id 0; only a positive id is a choice.
    const qint64 id = current.isValid() ? m_model->idAt(current.row()) : 0;
    if (id > 0) {
        m_customerId = id;
        m_chosen = true;
    } else if (m_whenNoneChosen == WhenNoneChosen::CreateCustomer) {
        m_customerId = m_search.createEmptyCustomer();
        m_created = true;
    }
    // Accepts in every case; callers tell the outcome from customerChosen, customerCreated and
    // customerId.
    accept();
}

} // namespace mesalto
