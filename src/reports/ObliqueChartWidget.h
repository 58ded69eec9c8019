#pragma once

#include "reports/GraphData.h"
#include "reports/GraphStyle.h"

#include <QList>
#include <QRectF>
#include <QWidget>
#include <utility>

namespace mesalto {

// A chart drawn with depth: bars, ribbons, areas or steps extruded backwards at an oblique
// angle over a floor and two walls that carry the value grid. Every series stands in the
// front row, so a value reads against the axis beside it and a category's bars of all
// series stand side by side over its label (the first series on the left). Values from 0
// up, on the scale of GraphStyles::axisScale.
class ObliqueChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ObliqueChartWidget(QWidget* parent = nullptr);
    void setGraph(const GraphData& graph, GraphStyles::Shape shape);

    // Where the last painting put things, in the widget's pixels.
    struct Bar {
        int series = 0;
        int category = 0;
        QRectF front; // the bar's front face
    };
    struct Drawn {
        QList<Bar> bars;              // bar and step shapes
        QList<QRectF> categoryLabels; // by category; empty boxes for labels thinned out
        QList<std::pair<qint64, qreal>> ticks; // the value axis: value, height of its line
    };
    const Drawn& drawn() const { return m_drawn; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GraphData m_data;
    GraphStyles::Shape m_shape = GraphStyles::Shape::Bar;
    Drawn m_drawn;
};

} // namespace mesalto
