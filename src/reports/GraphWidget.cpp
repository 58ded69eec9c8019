/*
 * Shows one GraphData in a chosen style by switching a stacked layout between a Qt Charts view for
 * flat styles and ObliqueChartWidget for styles with depth. showGraph keeps the data and style,
 * then either hands them to the deep view or builds a fresh QChart in showFlat. Mouse presses on
 * either inner view are filtered back to this widget. The widget takes focus, opens the graph menu
 * on a right press and draws a focus border in its 2-pixel margin. Ctrl+C copies the figures once
 * a graph has been shown.
 */
#include "reports/GraphWidget.h"

#include "reports/ObliqueChartWidget.h"

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStyleOptionFocusRect>
#include <QValueAxis>

namespace mesalto {

namespace {

const QColor TextColour(40, 40, 40);

// With steps, each value becomes a level segment from half a category before its index to half
// after, so value 3 at category 2 runs from x 1.5 to 2.5. Otherwise there is one point per
// category index, which lines up with the bar category axis.
QLineSeries* lineFor(const QList<qint64>& values, bool steps) {
    auto* line = new QLineSeries;
    for (int i = 0; i < values.size(); ++i) {
        const auto value = static_cast<qreal>(values.at(i));
        if (steps) {
            line->append(i - 0.5, value);
            line->append(i + 0.5, value);
        } else {
            line->append(i, value);
        }
    }
    return line;
}

} // namespace

GraphWidget::GraphWidget(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_flat(new QChartView(this))
    , m_deep(new ObliqueChartWidget(this))
    , m_menu(new QMenu(this))
    , m_saveAs(new QAction(QStringLiteral("Save &As..."), this)) {
    // Focus stays on this widget rather than on the views, so Ctrl+C and the menu key arrive here.
    setFocusPolicy(Qt::StrongFocus);
    m_flat->setRenderHint(QPainter::Antialiasing);
    m_flat->setFrameShape(QFrame::NoFrame);
    // The inner views take no focus and raise no context menu, and their presses are sent to
    // eventFilter.
    for (QWidget* view : {static_cast<QWidget*>(m_flat), static_cast<QWidget*>(m_deep)}) {
        view->setFocusPolicy(Qt::NoFocus);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        view->installEventFilter(this);
    }
    // A QChartView gets its mouse events on its viewport, so the viewport needs the same filter
    // and policy.
    m_flat->viewport()->installEventFilter(this);
    m_flat->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    // Leaves the 2-pixel margin in which paintEvent draws the focus border.
    m_stack->setContentsMargins(2, 2, 2, 2);
    m_stack->addWidget(m_deep);
    m_stack->addWidget(m_flat);

    m_menu->setObjectName(QStringLiteral("mnuGraph"));
    m_saveAs->setObjectName(QStringLiteral("mnuGraphSaveAs"));
    m_menu->addAction(m_saveAs);
}

void GraphWidget::showGraph(const GraphData& shown, GraphStyle style) {
    m_data = shown;
    m_style = style;
    m_hasGraph = true;
    // The style's index picks its entry in the "Graph Style:" names.
    const QString styleName = GraphStyles::names().at(static_cast<int>(style));
    setAccessibleName(shown.title + QStringLiteral(", ") + styleName);
    setAccessibleDescription(QStringLiteral("Graph. Ctrl+C copies its figures."));
    // Only the view that is shown is brought up to date; the hidden one keeps whatever graph it
    // had before.
    if (GraphStyles::hasDepth(style)) {
        m_deep->setGraph(shown, GraphStyles::shape(style));
        m_stack->setCurrentWidget(m_deep);
    } else {
        showFlat();
        m_stack->setCurrentWidget(m_flat);
    }
}

void GraphWidget::showFlat() {
    auto* chart = new QChart;
    chart->setTitle(m_data.title);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(TextColour);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setVisible(m_data.legend);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(font());

    auto* categories = new QBarCategoryAxis;
    categories->append(m_data.categories);
    categories->setLabelsFont(font());
    categories->setGridLineVisible(false);
    // Beyond twelve categories the labels turn upright; twelve months still fit across.
    if (m_data.categories.size() > 12)
        categories->setLabelsAngle(-90);
    // This is the same scale the deep view uses, so switching style keeps the axis. Ticks are
    // steps plus one, so a maximum of 40 in steps of 5 gives 9 ticks.
    const GraphStyles::AxisScale scale = GraphStyles::axisScale(m_data.largestValue());
    auto* values = new QValueAxis;
    values->setRange(0, static_cast<qreal>(scale.maximum));
    values->setTickCount(scale.ticks());
    values->setLabelFormat(QStringLiteral("%d"));
    values->setLabelsFont(font());
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);

    const GraphStyles::Shape shape = GraphStyles::shape(m_style);
    QList<QAbstractSeries*> added;
    if (shape == GraphStyles::Shape::Bar) {
        auto* bars = new QBarSeries;
        // Each bar set takes its name from series by index, and value() gives an empty name where
        // series runs short.
        for (int series = 0; series < m_data.values.size(); ++series) {
            auto* set = new QBarSet(m_data.series.value(series));
            for (const qint64 value : m_data.values.at(series))
                *set << static_cast<qreal>(value);
            set->setColor(GraphStyles::seriesColour(series));
            set->setBorderColor(GraphStyles::seriesColour(series).darker(150));
            bars->append(set);
        }
        added << bars;
    } else {
        for (int series = 0; series < m_data.values.size(); ++series) {
            const QColor colour = GraphStyles::seriesColour(series);
            QLineSeries* line =
                lineFor(m_data.values.at(series), shape == GraphStyles::Shape::Step);
            if (shape == GraphStyles::Shape::Area) {
                auto* area = new QAreaSeries(line);
                QColor translucent = colour;
                // When several areas overlap they are made more see-through, so the ones behind
                // still show.
                translucent.setAlpha(m_data.values.size() > 1 ? 110 : 200);
                area->setColor(translucent);
                area->setBorderColor(colour.darker(140));
                area->setName(m_data.series.value(series));
                added << area;
            } else {
                line->setPen(QPen(colour, 2.2));
                line->setName(m_data.series.value(series));
                added << line;
            }
        }
    }
    // The axes were added to the chart first, so each series can attach to the shared category and
    // value axes once it is added.
    for (QAbstractSeries* series : std::as_const(added)) {
        chart->addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(values);
    }
    // setChart releases the chart it replaces rather than deleting it, so the old chart is deleted
    // here after the swap.
    QChart* old = m_flat->chart();
    m_flat->setChart(chart);
    delete old;
}

QImage GraphWidget::picture() {
    // The margin outside the shown view stays white; the view is rendered at its own offset inside
    // the image.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QWidget* shown = m_stack->currentWidget();
    shown->render(&image, shown->pos());
    return image;
}

void GraphWidget::copyFigures() const {
    // Nothing is copied before the first showGraph.
    if (m_hasGraph)
        QGuiApplication::clipboard()->setText(m_data.toTabSeparated());
}

void GraphWidget::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton) {
        // A right press opens the menu at the pointer and ends here; other presses go on to
        // QWidget after focus is taken.
        m_menu->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void GraphWidget::contextMenuEvent(QContextMenuEvent* event) {
    // A right press opened the menu already; the menu key opens it at the chart's corner.
    if (event->reason() == QContextMenuEvent::Keyboard)
        m_menu->popup(mapToGlobal(QPoint(8, 8)));
    // The event is accepted either way, so a mouse-raised context menu event does not travel on to
    // the parent.
    event->accept();
}

void GraphWidget::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyFigures();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool GraphWidget::eventFilter(QObject* watched, QEvent* event) {
    // The views inside pass their mouse presses on, so the whole chart answers the same way.
    if (event->type() == QEvent::MouseButtonPress) {
        // The press is handled as if it came to this widget and is swallowed, so the views never
        // receive it.
        mousePressEvent(static_cast<QMouseEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Both focus handlers repaint so that the border drawn in paintEvent appears or disappears.
void GraphWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void GraphWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void GraphWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The views fill the widget but for a thin margin, where focus is shown.
    if (hasFocus()) {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The rectangle is inset by one pixel so the 2-pixel pen lies inside the margin the layout
        // leaves.
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

} // namespace mesalto
