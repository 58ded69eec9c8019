/*
 * Builds the "View Reports" screen: a statistics group box of caption and value labels with a
 * day-of-week panel inside it, a chart with a button laid over its corner, and a button bar with
 * the graph list, the style list and "Refresh". The Figures table drives both halves of the
 * statistics: buildStatistics makes one value label per entry and files it in m_figures under its
 * object name, and showStatistics reads each computed figure through the entry's member pointer
 * and writes it to that label. Graphs are drawn by RefreshGraph from GraphData::build and the
 * style list's index, and statistics come from ReportStatistics::compute at Clock::now(). attachTo
 * hangs the screen on the host window: a start-up load step, focus when shown, the toolbar command
 * and the Reports menu.
 */
#include "reports/ReportsScreen.h"

#include "reports/GraphData.h"
#include "reports/GraphStyle.h"
#include "reports/GraphWidget.h"
#include "reports/ReportStatistics.h"
#include "timekeeping/Clock.h"
#include "uikit/FileDialogs.h"
#include "uikit/MainWindowHost.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>

namespace mesalto {

namespace {

const QString ExpandText = QStringLiteral("<< E&xpand");
const QString ShrinkText = QStringLiteral("Shri&nk >>");

// One statistics row: the value label's object name, its caption, the text it shows before the
// first count, and the ReportStatistics member it displays, held as a pointer to member so
// showStatistics can walk every figure in one loop.
struct Figure {
    const char* name;
    const char* caption;
    const char* initial;
    std::optional<QString> ReportStatistics::*value;
};

// Top to bottom as the frame lists them, each with what it shows before the first count.
const Figure Figures[] = {
    {"lblCapacityNow", "Capacity Now:", "15%", &ReportStatistics::capacityNow},
    {"lblTotalToday", "Total reservations today:", "0", &ReportStatistics::totalToday},
    {"lblMostReservations", "Most reservations on:", "1-Sep-2002",
     &ReportStatistics::mostReservationsOn},
    {"lblLeastReservations", "Least reservations on:", "1-Sep-2002",
     &ReportStatistics::leastReservationsOn},
    {"lblMostRecurringCustomer", "Most recurring customer:", "n/a",
     &ReportStatistics::mostRecurringCustomer},
    {"lblMostPopularMonth", "Most popular month:", "Sep", &ReportStatistics::mostPopularMonth},
    {"lblLeastPopularMonth", "Least popular month:", "Oct", &ReportStatistics::leastPopularMonth},
    {"lblThisMonth", "Reservations this month:", "123", &ReportStatistics::thisMonth},
    {"lblThisMonthYTD", "Reservations this month YTD:", "123",
     &ReportStatistics::thisMonthYearEarlier},
    {"lblMostCustomers", "Most customers on:", "1-Sep-2002", &ReportStatistics::mostCustomersOn},
    {"lblLeastCustomers", "Least customers on:", "1-Sep-2002", &ReportStatistics::leastCustomersOn},
    {"lblTotalReservations", "Total reservations:", "0", &ReportStatistics::totalReservations},
};

// Indexed like ReportStatistics::week, Monday at 0; showStatistics pairs week[day] with the label
// named "lbl" plus WeekDays[day], and buildStatistics names the labels the same way.
const char* const WeekDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                "Friday", "Saturday", "Sunday"};

// A caption and its value: the caption names the value for a screen reader, and the value
// label reads out what it shows.
QLabel* addFigure(QGridLayout* grid, QWidget* parent, const QString& name, const QString& caption,
                  const QString& initial) {
    // The pair goes on the row after the last one used, so in the week grid the first day lands on
    // row 1, under the heading on row 0.
    const int row = grid->rowCount();
    auto* captionLabel = new QLabel(caption, parent);
    auto* value = new QLabel(initial, parent);
    value->setObjectName(name);
    captionLabel->setObjectName(name + QStringLiteral("Caption"));
    captionLabel->setBuddy(value);
    captionLabel->setMinimumWidth(captionLabel->sizeHint().width()); // never cut a caption
    // chopped(1) drops the trailing colon, so "Capacity Now:" is read out as "Capacity Now"; every
    // caption passed in ends with ':'.
    value->setAccessibleDescription(caption.chopped(1));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(captionLabel, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

} // namespace

// The children are made in the initializer list, which runs in the header's member order;
// m_statistics is declared before m_week, so the group box exists when the week panel is parented
// to it, and hiding the group box hides the week panel with it.
ReportsScreen::ReportsScreen(Database& db, QWidget* parent)
    : ScreenPanel(QStringLiteral("picReports"), QStringLiteral("View Reports"),
                  QStringLiteral("lblReportsInstructions"), QStringLiteral("lblReportsHelp"),
                  parent)
    , m_db(db)
    , m_statistics(new QGroupBox(QStringLiteral("Statistics"), body()))
    , m_week(new QWidget(m_statistics))
    , m_graph(new GraphWidget(body()))
    , m_expand(new QPushButton(ExpandText, body()))
    , m_graphType(new QComboBox(buttonBar()))
    , m_graphStyle(new QComboBox(buttonBar())) {
    instructionLabel()->setText(
        QStringLiteral("Instructions - you are currently viewing the reports. To change the "
                       "graph display select from the View Graph list."));
    // Needs m_statistics and m_week from the initializer list.
    buildStatistics();

    m_graph->setObjectName(QStringLiteral("picGraph"));
    m_graph->setMinimumSize(320, 240);
    m_expand->setObjectName(QStringLiteral("cmdExpand"));
    m_expand->setAutoDefault(false);
    m_expand->setAccessibleDescription(QStringLiteral("Widen or narrow the graph"));
    m_expand->setCursor(Qt::ArrowCursor);

    // The button stands over the chart's top left corner.
    auto* chartArea = new QWidget(body());
    auto* chartLayout = new QGridLayout(chartArea);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    // The chart and the button are moved into one grid cell; raise() keeps the button drawn on top
    // of the chart beneath it.
    m_graph->setParent(chartArea);
    m_expand->setParent(chartArea);
    chartLayout->addWidget(m_graph, 0, 0);
    chartLayout->addWidget(m_expand, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    m_expand->raise();

    auto* bodyLayout = new QHBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_statistics);
    // Stretch 1 gives the chart all spare width; the statistics box keeps its own width.
    bodyLayout->addWidget(chartArea, 1);

    m_graphType->setObjectName(QStringLiteral("cboGraphType"));
    // An item's index is the graph number handed to GraphData::build, and the style list's index
    // is cast to GraphStyle, so the item orders must match those numbers.
    m_graphType->addItems(GraphData::graphNames());
    m_graphStyle->setObjectName(QStringLiteral("cboGraphStyle"));
    m_graphStyle->addItems(GraphStyles::names());
    auto* typeCaption = new QLabel(QStringLiteral("&View Graph:"), buttonBar());
    typeCaption->setBuddy(m_graphType);
    auto* styleCaption = new QLabel(QStringLiteral("Graph St&yle:"), buttonBar());
    styleCaption->setBuddy(m_graphStyle);
    auto* refresh = new QPushButton(QStringLiteral("&Refresh"), buttonBar());
    refresh->setObjectName(QStringLiteral("cmdRefresh"));
    refresh->setAutoDefault(false);
    refresh->setAccessibleDescription(QStringLiteral("Read the statistics and the graph again"));
    auto* buttons = new QHBoxLayout(buttonBar());
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(typeCaption);
    buttons->addWidget(m_graphType);
    buttons->addSpacing(16);
    buttons->addWidget(styleCaption);
    buttons->addWidget(m_graphStyle);
    buttons->addStretch(1);
    buttons->addWidget(refresh);

    setTabOrder(m_graphType, m_graphStyle);
    setTabOrder(m_graphStyle, refresh);
    setTabOrder(refresh, m_expand);
    setTabOrder(m_expand, m_graph);

    // currentIndexChanged passes the new index, which is the graph to draw; a style change redraws
    // whichever graph is selected.
    connect(m_graphType, &QComboBox::currentIndexChanged, this,
            [this](int graph) { RefreshGraph(graph); });
    connect(m_graphStyle, &QComboBox::currentIndexChanged, this,
            [this] { RefreshGraph(m_graphType->currentIndex()); });
    // Refresh reads the database twice: the graph first, then every statistic.
    connect(refresh, &QPushButton::clicked, this, [this] {
        RefreshGraph(m_graphType->currentIndex());
        RefreshReportScreen();
    });
    connect(m_expand, &QPushButton::clicked, this, &ReportsScreen::toggleExpanded);
    connect(m_graph->saveAsAction(), &QAction::triggered, this, &ReportsScreen::saveGraphAs);
}

void ReportsScreen::buildStatistics() {
    m_statistics->setObjectName(QStringLiteral("fraStatistics"));
    // Made without a parent; the QVBoxLayout takes it over at addLayout below.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // Each value label is filed under its object name, the key that figure() and showStatistics
    // look it up by.
    for (const Figure& f : Figures)
        m_figures.insert(QString::fromLatin1(f.name),
                         addFigure(grid, m_statistics, QString::fromLatin1(f.name),
                                   QString::fromLatin1(f.caption), QString::fromLatin1(f.initial)));

    m_week->setObjectName(QStringLiteral("picWeek"));
    auto* weekGrid = new QGridLayout(m_week);
    weekGrid->setContentsMargins(0, 8, 0, 0);
    weekGrid->setHorizontalSpacing(10);
    weekGrid->setVerticalSpacing(4);
    auto* heading = new QLabel(QStringLiteral("Reservations this week"), m_week);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The heading spans both columns, above the captions and the values.
    weekGrid->addWidget(heading, 0, 0, 1, 2);
    for (const char* day : WeekDays) {
        const QString name = QStringLiteral("lbl") + QString::fromLatin1(day);
        m_figures.insert(name, addFigure(weekGrid, m_week, name,
                                         QString::fromLatin1(day) + u':', QStringLiteral("0")));
    }
    weekGrid->setColumnStretch(1, 1);

    // The week's figures line up with those above.
    int captionWidth = 0;
    // The widest caption of the upper grid, in the group box's font, becomes the minimum caption
    // column of both grids, so the day values start at the same x as the figures above.
    for (const Figure& f : Figures)
        captionWidth = std::max(captionWidth, m_statistics->fontMetrics().horizontalAdvance(
                                                  QString::fromLatin1(f.caption)));
    grid->setColumnMinimumWidth(0, captionWidth);
    weekGrid->setColumnMinimumWidth(0, captionWidth);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(m_statistics);
    layout->addLayout(grid);
    layout->addWidget(m_week);
    layout->addStretch(1);
}

// nullptr when no label has that object name.
QLabel* ReportsScreen::figure(const QString& objectName) const {
    return m_figures.value(objectName, nullptr);
}

void ReportsScreen::RefreshReportScreen() {
    showStatistics(ReportStatistics::compute(m_db, Clock::now()));
}

// A figure that is empty leaves its label showing what it had before; the lookups always find a
// label, since buildStatistics filed every name in Figures and WeekDays.
void ReportsScreen::showStatistics(const ReportStatistics& statistics) {
    for (const Figure& f : Figures)
        if (const std::optional<QString>& value = statistics.*(f.value))
            m_figures.value(QString::fromLatin1(f.name))->setText(*value);
    // week has seven entries, one for each of the seven names in WeekDays.
    for (size_t day = 0; day < statistics.week.size(); ++day)
        if (const std::optional<QString>& value = statistics.week[day])
            m_figures.value(QStringLiteral("lbl") + QString::fromLatin1(WeekDays[day]))
                ->setText(*value);
}

// build gives nothing for a graph number it does not know, and the chart then stays as it was.
// currentIndex() is -1 when the style list has no selection, and std::max turns that into style 0.
void ReportsScreen::RefreshGraph(int graph) {
    const std::optional<GraphData> built = GraphData::build(m_db, graph, Clock::today());
    if (!built)
        return;
    m_graph->showGraph(*built, static_cast<GraphStyle>(std::max(0, m_graphStyle->currentIndex())));
}

// The blocker stops currentIndexChanged from calling RefreshGraph while the list is set; it is
// released at the closing brace, so the graph is drawn once, by the call below.
void ReportsScreen::showGraph(int graph) {
    RefreshReportScreen();
    {
        const QSignalBlocker blocker(m_graphType);
        m_graphType->setCurrentIndex(graph);
    }
    RefreshGraph(graph);
}

void ReportsScreen::refreshAll() {
    RefreshReportScreen();
    RefreshGraph(m_graphType->currentIndex());
}

// The state is read from the statistics box's visibility; no separate flag is kept.
bool ReportsScreen::isExpanded() const {
    return m_statistics->isHidden();
}

void ReportsScreen::toggleExpanded() {
    const bool expand = !isExpanded();
    m_statistics->setVisible(!expand);
    m_expand->setText(expand ? ShrinkText : ExpandText);
}

void ReportsScreen::focusFirstField() {
    m_graphType->setFocus(Qt::OtherFocusReason);
}

// The week panel lies inside the statistics box, so hiding it keeps the figures above it.
void ReportsScreen::setWeekShown(bool shown) {
    m_week->setVisible(shown);
}

// A cancelled dialog (no name, or an empty one) does nothing, not even the clipboard copy.
// Otherwise the image goes on the clipboard before the file is written, so it is there even when
// the write fails.
void ReportsScreen::saveGraphAs() {
    const std::optional<QString> chosen =
        FileDialogs::saveFileName(this, QStringLiteral("Save As"), QStringLiteral("Bitmap (*.bmp)"));
    if (!chosen || chosen->isEmpty())
        return;
    const QString& fileName = *chosen;
    const QImage picture = m_graph->picture();
    QGuiApplication::clipboard()->setImage(picture);

    // Written whole or not at all: a failed write leaves any earlier file as it was.
    QSaveFile file(fileName);
    // Each step runs only if the one before it succeeded; commit() then replaces the target file
    // with the finished temporary one.
    bool written = file.open(QIODevice::WriteOnly) && picture.save(&file, "BMP") && file.flush();
    written = written && file.commit();
    if (!written) {
        // errorString() can be empty, and "Unknown error" stands in then; the numeric QFileDevice
        // error code follows it in the message.
        const QString reason = file.errorString().isEmpty() ? QStringLiteral("Unknown error")
                                                           : file.errorString();
        // Drops the partly written temporary file.
        file.cancelWriting();
        Prompter::error(this, QStringLiteral("Unable to write to file ") + fileName + u' ' + reason +
                                  u' ' + QString::number(static_cast<int>(file.error())) + u' ' +
                                  QStringLiteral("Mesalto"));
    }
}

// The screen's parent is the host widget, which owns it; the lambdas below hold `main` by
// reference, so the host has to outlive the screen and its actions.
ReportsScreen* ReportsScreen::attachTo(MainWindowHost& main) {
    auto* reports = new ReportsScreen(main.database(), main.hostWidget());
    main.addScreen(MainWindowHost::ViewReports, reports);
    // At start the first style and the first graph are chosen and drawn; small screens go
    // without the day-of-week panel.
    main.addLoadStep([reports, &main] {
        reports->setWeekShown(!main.isSmallScreen());
        // Draws this graph directly, without changing the "View Graph:" selection.
        reports->RefreshGraph(GraphData::ReservationsThisMonth);
    });

    main.onScreenShown(reports, [reports](int screen) {
        if (screen == MainWindowHost::ViewReports)
            reports->focusFirstField();
    });

    QAction* view = main.action(QStringLiteral("tbViewReports"));
    view->setEnabled(true);
    // Runs after the pending edit is committed, so the recomputed figures include it; only then is
    // the screen shown.
    connect(view, &QAction::triggered, reports, [reports, &main] {
        // A toolbar command of its own: the field being typed is stored first.
        main.commitPendingEdit();
        reports->refreshAll();
        main.ShowScreen(MainWindowHost::ViewReports);
    });
    // Each Reports menu entry opens the screen on a fixed graph.
    const std::pair<const char*, int> entries[] = {
        {"mnuReportsReferrals", GraphData::ReferralsThisMonth},
        {"mnuReportsActivity", GraphData::ReservationsThisMonth},
        {"mnuReportsActivityByMonth", GraphData::ReservationsPerMonth},
    };
    for (const auto& [name, graph] : entries) {
        QAction* entry = main.action(QString::fromLatin1(name));
        entry->setEnabled(true);
        // Copied into a plain int so the lambda captures a value and not the structured binding.
        const int chosen = graph;
        connect(entry, &QAction::triggered, reports, [reports, &main, chosen] {
            // Recomputes the statistics, selects the graph in the list and draws it once.
            reports->showGraph(chosen);
            main.ShowScreen(MainWindowHost::ViewReports);
        });
    }
    return reports;
}

} // namespace mesalto
