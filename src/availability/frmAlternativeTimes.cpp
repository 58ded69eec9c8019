/*
 * A dialog that lists the alternative times AlternativeTimes::search finds around the requested
 * time and lets the user take one. The constructor lays out the grid, the range box and the
 * buttons, then runs doSetup once; choosing another range runs doSetup again, which clears the
 * grid and refills it from a fresh search. Each row keeps its full date and time on its first
 * cell, and take copies the current row's value into m_selectedTime before accepting, so
 * selectedTime() stays empty after Cancel. OK is enabled only once a row is current or has been
 * clicked.
 */
#include "availability/frmAlternativeTimes.h"

#include "availability/AlternativeTimes.h"
#include "uikit/BusyCursor.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"
#include "uikit/ScreenPanel.h"
#include "uikit/GridKeys.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace mesalto {

namespace {

// The grid has a fixed size, so m_grid->width() in doSetup is always GridWidth when the column
// widths are shared out.
constexpr int GridWidth = 360;
constexpr int GridHeight = 240;

} // namespace

frmAlternativeTimes::frmAlternativeTimes(Database& db, StoredSettings& settings,
                                         const TableSearch& request, const QString& coverName,
                                         QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_settings(settings)
    , m_request(request)
    , m_grid(new QTableWidget(this))
    , m_range(new QComboBox(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("frmAlternativeTimes"));
    setWindowTitle(QStringLiteral("Select Alternative Times"));
    ScreenPanel::paintBackground(this, ScreenPanel::backgroundColour());

    auto* instructions = new QLabel(
        QStringLiteral("Instructions - The list below shows the tables available that are near to "
                       "your selected time. Select the time to change the reservation too and "
                       "click OK. To return to the previous screen press Cancel."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    // This white-text palette is used for both the instructions and the range caption.
    QPalette light = instructions->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    instructions->setPalette(light);

    m_grid->setObjectName(QStringLiteral("g"));
    m_grid->setAccessibleName(QStringLiteral("Alternative times"));
    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Available ") + coverName + u's'});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_grid->setFixedSize(GridWidth, GridHeight);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int, int) { m_ok->setEnabled(true); });
    // Choosing a row by keyboard enables OK as a click does.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The current row becomes -1 when doSetup clears the rows, and in that case OK stays
        // disabled.
        if (row >= 0)
            m_ok->setEnabled(true);
    });
    GridKeys::readOnly(m_grid);
    // Pressing Enter on the grid takes the current row, the same as clicking OK.
    GridKeys::openOnEnter(m_grid, [this] { take(); });

    auto* rangeCaption = new QLabel(QStringLiteral("Check for times within:"), this);
    rangeCaption->setPalette(light);
    rangeCaption->setBuddy(m_range);
    m_range->setObjectName(QStringLiteral("cboRange"));
    for (int minutes : AlternativeTimes::rangeChoices())
        m_range->addItem(QString::number(minutes) + QStringLiteral(" mins"), minutes);
    m_range->setCurrentIndex(
        int(AlternativeTimes::rangeChoices().indexOf(AlternativeTimes::DefaultRange)));
    // activated fires only on a user's choice, so the setCurrentIndex above starts no search; the
    // constructor's own doSetup call runs the first one.
    connect(m_range, &QComboBox::activated, this, [this](int) { doSetup(); });
    auto* rangeLayout = new QHBoxLayout;
    rangeLayout->addWidget(rangeCaption);
    rangeLayout->addWidget(m_range);
    rangeLayout->addStretch();

    auto* buttons = new QFrame(this);
    ScreenPanel::paintBackground(buttons, ScreenPanel::frameColour());
    auto* buttonsLayout = new QHBoxLayout(buttons);
    // The button is created with the dialog as its parent and moved into the button frame here,
    // since the frame did not exist yet when the button was made.
    m_ok->setParent(buttons);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), buttons);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(m_ok);
    buttonsLayout->addWidget(cancel);
    connect(m_ok, &QPushButton::clicked, this, &frmAlternativeTimes::take);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(instructions);
    layout->addWidget(m_grid);
    layout->addLayout(rangeLayout);
    layout->addWidget(buttons);

    // OK was created enabled; this first doSetup call disables it until a row exists.
    doSetup();
}

void frmAlternativeTimes::doSetup() {
    // busy is kept alive for the whole of doSetup, which includes the search.
    const BusyCursor busy;
    // OK is disabled and the rows are cleared before searching, so a row from the previous range
    // cannot be taken, and repaints are held off until the grid is filled.
    m_ok->setEnabled(false);
    m_grid->setUpdatesEnabled(false);
    m_grid->setRowCount(0);

    QHeaderView* header = m_grid->horizontalHeader();
    const int timeWidth = twipsToPixels(800);
    const int seatsWidth = twipsToPixels(1600);
    header->resizeSection(0, timeWidth);
    header->resizeSection(1, seatsWidth);
    // When the two base widths fit, the time column takes the spare width less twipsToPixels(400);
    // this works out to GridWidth - seatsWidth - twipsToPixels(400).
    if (m_grid->width() > timeWidth + seatsWidth)
        header->resizeSection(0, timeWidth + (m_grid->width() - timeWidth - seatsWidth) -
                                     twipsToPixels(400));

    // One service period for the whole search: the one of the requested time.
    TableSearch request = m_request;
    if (const std::optional<ServicePeriods::Period> period =
            ServicePeriods::GetTimeOfDay(m_db, request.time)) {
        request.period = *period;
    } else {
        Prompter::error(this, QStringLiteral("frmAvailableTables internal error."));
        request.period = ServicePeriods::Breakfast;
    }

    const QList<AlternativeTimes::Found> found =
        AlternativeTimes::search(m_db, m_settings, request, m_range->currentData().toInt());
    // Where a pace limit is set, each time's covers starting are shown beside it.
    const bool paced = std::any_of(found.cbegin(), found.cend(), [](const auto& step) {
        return step.pace.hasLimit();
    });
    // The third column is shown only when at least one found time has a pace limit.
    m_grid->setColumnCount(paced ? 3 : 2);
    if (paced) {
        m_grid->setHorizontalHeaderItem(2, new QTableWidgetItem(QStringLiteral("Starting")));
        // Both columns go back to their base widths, which drops the extra width given above, and
        // the pace column stretches to fill the rest.
        header->resizeSection(0, timeWidth);
        header->resizeSection(1, seatsWidth);
        header->setStretchLastSection(true);
    }
    m_grid->setRowCount(int(found.size()));
    for (int row = 0; row < found.size(); ++row) {
        m_grid->setRowHeight(row, twipsToPixels(300));
        const QDateTime when = found.at(row).when;
        auto* time = new QTableWidgetItem(AlternativeTimes::stepText(when, m_request.date));
        // The time's full QDateTime is stored with the cell, so a time past midnight keeps its own
        // date whatever stepText shows.
        time->setData(Qt::UserRole, when);
        auto* seats = new QTableWidgetItem(QString::number(found.at(row).seats));
        time->setTextAlignment(Qt::AlignCenter);
        seats->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, 0, time);
        m_grid->setItem(row, 1, seats);
        if (paced) {
            const AlternativeTimes::Found& step = found.at(row);
            auto* pace = new QTableWidgetItem(KitchenPace::shortText(step.pace) +
                                              (step.overPace ? QStringLiteral(" (over)")
                                                             : QString()));
            pace->setTextAlignment(Qt::AlignCenter);
            // A time over the pace limit is marked by its text and by a distinct foreground
            // colour.
            if (step.overPace)
                pace->setForeground(QColor(0xb0, 0x00, 0x20));
            m_grid->setItem(row, 2, pace);
        }
    }
    // When results exist, the first row is made current and selected, so OK or Enter takes it
    // without a click.
    if (!found.isEmpty()) {
        m_grid->setCurrentCell(0, 0);
        m_grid->selectRow(0);
        m_ok->setEnabled(true);
    }
    m_grid->setUpdatesEnabled(true);
}

void frmAlternativeTimes::take() {
    const int row = m_grid->currentRow();
    // With no current row, or no item in its first cell, nothing is taken and the dialog stays
    // open.
    if (row < 0 || !m_grid->item(row, 0))
        return;
    // m_selectedTime is set only here, just before accept.
    m_selectedTime = m_grid->item(row, 0)->data(Qt::UserRole).toDateTime();
    accept();
}

} // namespace mesalto
