#pragma once

#include "reports/GraphData.h"
#include "reports/GraphStyle.h"

#include <QWidget>

namespace mesalto {

// A chart drawn with depth: bars, ribbons, areas or steps extruded backwards at an oblique
// angle, one row of depth per series (the first series in front), over a floor and two
// walls that carry the value grid. Values from 0 up, on the scale of GraphStyles::axisScale.
class ObliqueChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ObliqueChartWidget(QWidget* parent = nullptr);
    void setGraph(const GraphData& graph, GraphStyles::Shape shape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GraphData m_data;
    GraphStyles::Shape m_shape = GraphStyles::Shape::Bar;
};

} // namespace mesalto
