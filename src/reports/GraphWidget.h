#pragma once

#include "reports/GraphData.h"
#include "reports/GraphStyle.h"

#include <QWidget>

class QAction;
class QChartView;
class QMenu;
class QStackedLayout;

namespace mesalto {

class ObliqueChartWidget;

// The reports screen's chart: one graph in one of the eight styles, flat ones through Qt
// Charts, those with depth through ObliqueChartWidget. A press of the right mouse button
// (or the menu key) opens the graph menu; Ctrl+C copies the graph's figures as a table.
class GraphWidget : public QWidget {
    Q_OBJECT
public:
    explicit GraphWidget(QWidget* parent = nullptr);

    void showGraph(const GraphData& shown, GraphStyle style);
    const GraphData& graph() const { return m_data; }
    GraphStyle style() const { return m_style; }
    bool hasGraph() const { return m_hasGraph; }

    // The chart as it stands, painted off screen at the chart's size.
    QImage picture();
    // "Save &As..." on the graph menu.
    QAction* saveAsAction() const { return m_saveAs; }
    QMenu* menu() const { return m_menu; }
    // Puts the figures on the clipboard as tab-separated text.
    void copyFigures() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFlat();

    QStackedLayout* m_stack;
    QChartView* m_flat;
    ObliqueChartWidget* m_deep;
    QMenu* m_menu;
    QAction* m_saveAs;
    GraphData m_data;
    GraphStyle m_style = GraphStyle::Bar3D;
    bool m_hasGraph = false;
};

} // namespace mesalto
