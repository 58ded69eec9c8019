/*
 * Paints one graph in oblique projection, all within paintEvent. It first measures the title, the
 * legend width, the value labels and the category labels. It then works out the depth and the plot
 * box, and paints the floor, the walls and the grid, then the shapes, the axis edges, the category
 * labels and the legend. A point pushed back by d pixels moves 0.82·d right and 0.57·d up. Each
 * paint clears m_drawn and refills it with where bars, labels and ticks landed.
 */
#include "reports/ObliqueChartWidget.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace mesalto {

namespace {

// Screen offset of one pixel of depth: backwards goes right and up.
const QPointF DepthUnit(0.82, -0.57);

const QColor WallColour(238, 241, 246);
const QColor SideWallColour(226, 231, 238);
const QColor FloorColour(212, 219, 229);
const QColor GridColour(180, 188, 200);
const QColor TextColour(40, 40, 40);

struct Faces {
    QColor front;
    QColor top;
    QColor side;
    QColor edge;
};

// The front face takes the series colour, the top is lighter, the side darker and the edges darker
// still, so the three visible faces of a block differ.
Faces facesFor(int series) {
    const QColor base = GraphStyles::seriesColour(series);
    return {base, base.lighter(135), base.darker(125), base.darker(170)};
}

void fill(QPainter& p, const QPolygonF& polygon, const QColor& colour, const QColor& edge) {
    p.setPen(QPen(edge, 0.8));
    p.setBrush(colour);
    p.drawPolygon(polygon);
}

QPolygonF quad(const QPointF& a, const QPointF& b, const QPointF& c, const QPointF& d) {
    return QPolygonF{} << a << b << c << d;
}

} // namespace

ObliqueChartWidget::ObliqueChartWidget(QWidget* parent)
    : QWidget(parent) {
    // paintEvent fills the whole rectangle with white first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ObliqueChartWidget::setGraph(const GraphData& graph, GraphStyles::Shape shape) {
    m_data = graph;
    m_shape = shape;
    update();
}

void ObliqueChartWidget::paintEvent(QPaintEvent*) {
    m_drawn = {};
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);

    const int categories = static_cast<int>(m_data.categories.size());
    // At least 1, so the depth and the bar width never divide by zero when there is no series.
    const int seriesCount = std::max<int>(1, static_cast<int>(m_data.values.size()));
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.height();

    // Title.
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    const QFontMetricsF titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(TextColour);
    const QRectF titleBox(0, 8, width(), titleMetrics.height());
    p.drawText(titleBox, Qt::AlignCenter, m_data.title);
    p.setFont(font());
    const qreal top = titleBox.bottom() + 10;

    // Legend on the right.
    qreal legendWidth = 0;
    if (m_data.legend) {
        for (const QString& name : std::as_const(m_data.series))
            legendWidth = std::max(legendWidth, metrics.horizontalAdvance(name));
        // Adds room for the 12-pixel swatch, the 6-pixel gap and the margins around the longest
        // series name.
        legendWidth += 12 + 6 + 20;
    }

    // Value axis.
    const GraphStyles::AxisScale scale = GraphStyles::axisScale(m_data.largestValue());
    qreal valueLabelWidth = 0;
    for (int tick = 0; tick < scale.ticks(); ++tick)
        valueLabelWidth =
            std::max(valueLabelWidth, metrics.horizontalAdvance(QString::number(tick * scale.step)));
    // The left edge is a 12-pixel margin, then the widest tick label, then 8 pixels before the
    // axis; the labels are right-aligned in the box that ends there.
    const qreal left = 12 + valueLabelWidth + 8;
    const qreal available = width() - left - 12 - legendWidth;
    // With no category or too little room, only the white fill and the title are painted, and
    // m_drawn stays empty.
    if (categories == 0 || available < 40 || height() < 80)
        return;

    // Depth: about a bar's width, never more than a quarter of the room.
    const qreal estimatedSlot = available * 0.85 / categories;
    // Depth starts at 70% of an estimated slot shared among the series, held between 8 and 40
    // pixels, then capped at a quarter of the width and 30% of the height below the title. For 400
    // pixels, 12 categories and one series, the slot is 28.3 and the depth 19.8.
    const qreal depth = std::min({std::clamp(estimatedSlot * 0.7 / seriesCount, 8.0, 40.0),
                                  available * 0.25, (height() - top) * 0.3});
    const QPointF back = DepthUnit * depth;
    // The back face shifts right by back.x(), so the front plot is narrowed by that much to keep
    // the walls inside the room.
    const qreal right = left + available - back.x();
    const qreal slot = (right - left) / categories;

    // Category labels: across when they fit, else upright, thinned out when even that crowds.
    qreal labelWidth = 0;
    for (const QString& label : std::as_const(m_data.categories))
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(label));
    const bool across = labelWidth + 6 <= slot;
    // Labels go across when the widest fits its slot with 6 pixels to spare. Otherwise they stand
    // upright and only every n-th is drawn, where n is the number of slots one line of text needs:
    // a line of 16 with slots of 7 gives every third.
    const int every = across ? 1 : std::max(1, static_cast<int>(std::ceil((lineHeight + 2) / slot)));
    const qreal labelSpace = across ? lineHeight : labelWidth;
    const qreal bottom = height() - 10 - labelSpace - 6;
    // back.y() is negative, so the front top is lowered until the back wall's top sits half a line
    // below the title.
    const qreal plotTop = top - back.y() + lineHeight / 2;
    if (bottom - plotTop < 30)
        return;
    // Maps 0 to bottom and scale.maximum to plotTop in a straight line.
    auto yFor = [&](qint64 value) {
        return bottom - (bottom - plotTop) * static_cast<qreal>(value) / static_cast<qreal>(scale.maximum);
    };

    // Floor, walls and grid.
    const QPointF frontBottomLeft(left, bottom);
    const QPointF frontTopLeft(left, plotTop);
    const QPointF frontBottomRight(right, bottom);
    // The back wall, the side wall and the floor come before any shape, so the shapes cover them.
    fill(p, quad(frontTopLeft + back, QPointF(right, plotTop) + back, frontBottomRight + back,
                 frontBottomLeft + back),
         WallColour, GridColour);
    fill(p, quad(frontTopLeft, frontTopLeft + back, frontBottomLeft + back, frontBottomLeft),
         SideWallColour, GridColour);
    fill(p, quad(frontBottomLeft, frontBottomRight, frontBottomRight + back, frontBottomLeft + back),
         FloorColour, GridColour);
    for (int tick = 0; tick < scale.ticks(); ++tick) {
        const qint64 value = tick * scale.step;
        const qreal y = yFor(value);
        p.setPen(QPen(GridColour, 0.8));
        // Each tick draws a line up the side wall and across the back wall, and its label sits at
        // the front axis height.
        p.drawLine(QPointF(left, y), QPointF(left, y) + back);
        p.drawLine(QPointF(left, y) + back, QPointF(right, y) + back);
        p.setPen(TextColour);
        p.drawText(QRectF(0, y - lineHeight / 2, left - 8, lineHeight),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
        m_drawn.ticks.append({value, y});
    }

    // Every series in the front row, reaching back most of the depth: the front faces stand
    // on the front axis, where their values are read.
    const QPointF near(0, 0);
    // Shapes reach back 85% of the depth, leaving a strip of floor in front of the back wall.
    const QPointF far = back * 0.85;
    auto centre = [&](int series, int i) {
        // value() gives 0 for a category the series lacks, in keeping with GraphData's rule that a
        // category without data is 0.
        return QPointF(left + (i + 0.5) * slot, yFor(m_data.values.at(series).value(i)));
    };

    switch (m_shape) {
    case GraphStyles::Shape::Bar:
    case GraphStyles::Shape::Step: {
        // A category's bars side by side over its label; painted left to right, so that a
        // bar covers the side of the one on its left.
        const qreal inset = m_shape == GraphStyles::Shape::Bar ? slot * 0.15 : 0;
        // Bars keep 15% of the slot free on each side and steps keep none, so neighbouring steps
        // touch. The rest of the slot is shared equally among the series.
        const qreal barWidth = (slot - 2 * inset) / seriesCount;
        for (int i = 0; i < categories; ++i) {
            for (int series = 0; series < static_cast<int>(m_data.values.size()); ++series) {
                const Faces faces = facesFor(series);
                const qreal x0 = left + i * slot + inset + series * barWidth;
                const qreal x1 = x0 + barWidth;
                const qreal y = yFor(m_data.values.at(series).value(i));
                // The side, then the top, then the front: the front face is painted last so it
                // covers the edges of the other two.
                fill(p, quad(QPointF(x1, y) + near, QPointF(x1, bottom) + near,
                             QPointF(x1, bottom) + far, QPointF(x1, y) + far),
                     faces.side, faces.edge);
                fill(p, quad(QPointF(x0, y) + near, QPointF(x1, y) + near, QPointF(x1, y) + far,
                             QPointF(x0, y) + far),
                     faces.top, faces.edge);
                fill(p, quad(QPointF(x0, y) + near, QPointF(x1, y) + near,
                             QPointF(x1, bottom) + near, QPointF(x0, bottom) + near),
                     faces.front, faces.edge);
                // Records only the front face, the part that is read against the axis.
                m_drawn.bars.append({series, i, QRectF(QPointF(x0, y), QPointF(x1, bottom))});
            }
        }
        break;
    }
    case GraphStyles::Shape::Line:
    case GraphStyles::Shape::Area: {
        // The last series first, so that the first stands in front where they cross.
        const bool area = m_shape == GraphStyles::Shape::Area;
        for (int series = static_cast<int>(m_data.values.size()) - 1; series >= 0; --series) {
            const Faces faces = facesFor(series);
            // With one category there is no segment to join, so a level slab two thirds of a slot
            // wide is drawn at the value instead.
            if (categories == 1) {
                const QPointF c = centre(series, 0);
                fill(p, quad(c - QPointF(slot / 3, 0) + near, c + QPointF(slot / 3, 0) + near,
                             c + QPointF(slot / 3, 0) + far, c - QPointF(slot / 3, 0) + far),
                     faces.top, faces.edge);
                continue;
            }
            for (int i = 0; i + 1 < categories; ++i) {
                const QPointF a = centre(series, i);
                const QPointF b = centre(series, i + 1);
                // A rising ribbon shows its underside, a falling or level one its top.
                fill(p, quad(a + near, b + near, b + far, a + far),
                     b.y() < a.y() ? faces.front : faces.top, faces.edge);
            }
            if (area) {
                // For an area, a side face closes the right end. The front outline then runs from
                // the floor under the first point, through every point, and down to the floor
                // again, covering the ribbons' lower edges.
                const QPointF last = centre(series, categories - 1);
                fill(p, quad(last + near, QPointF(last.x(), bottom) + near,
                             QPointF(last.x(), bottom) + far, last + far),
                     faces.side, faces.edge);
                QPolygonF front;
                front << QPointF(centre(series, 0).x(), bottom) + near;
                for (int i = 0; i < categories; ++i)
                    front << centre(series, i) + near;
                front << QPointF(last.x(), bottom) + near;
                fill(p, front, faces.front, faces.edge);
            } else {
                // The ribbon's front edge, drawn again so that a thin ribbon still reads.
                p.setPen(QPen(faces.edge, 1.6));
                p.setBrush(Qt::NoBrush);
                QPolygonF edge;
                for (int i = 0; i < categories; ++i)
                    edge << centre(series, i) + near;
                p.drawPolyline(edge);
            }
        }
        break;
    }
    }

    // The front edges of the axes over everything.
    p.setPen(QPen(TextColour, 1));
    p.drawLine(frontTopLeft, frontBottomLeft);
    p.drawLine(frontBottomLeft, frontBottomRight);

    p.setPen(TextColour);
    m_drawn.categoryLabels.resize(categories);
    for (int i = 0; i < categories; i += every) {
        const qreal x = left + (i + 0.5) * slot;
        const QString& label = m_data.categories.at(i);
        m_drawn.categoryLabels[i] = across ? QRectF(x - slot / 2, bottom + 4, slot, lineHeight)
                                           : QRectF(x - lineHeight / 2, bottom + 4, lineHeight,
                                                    labelWidth);
        if (across) {
            p.drawText(QRectF(x - slot / 2, bottom + 4, slot, lineHeight), Qt::AlignCenter, label);
        } else {
            p.save();
            // An upright label turns about the point just below its category's centre. After the
            // -90° turn, the text box ending at 0 puts the label's end under the axis, and the
            // text reads upwards.
            p.translate(x, bottom + 4);
            p.rotate(-90);
            p.drawText(QRectF(-labelWidth, -lineHeight / 2, labelWidth, lineHeight),
                       Qt::AlignRight | Qt::AlignVCenter, label);
            p.restore();
        }
    }

    if (m_data.legend) {
        const qreal rowHeight = lineHeight + 4;
        const qreal legendHeight = rowHeight * m_data.series.size();
        // The legend is centred on the plot's height but never starts above the title's bottom.
        qreal y = std::max(top, (top + bottom - legendHeight) / 2);
        const qreal x = width() - legendWidth + 8;
        for (int series = 0; series < m_data.series.size(); ++series) {
            const Faces faces = facesFor(series);
            p.setPen(faces.edge);
            p.setBrush(faces.front);
            p.drawRect(QRectF(x, y + (rowHeight - 12) / 2, 12, 12));
            p.setPen(TextColour);
            p.drawText(QRectF(x + 18, y, legendWidth - 26, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       m_data.series.at(series));
            y += rowHeight;
        }
    }
}

} // namespace mesalto
