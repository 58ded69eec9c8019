#pragma once

#include <QColor>
#include <QStringList>

namespace mesalto {

// The "Graph Style:" entries; the entry's index is the style. Even styles are drawn with
// depth, odd ones flat.
enum class GraphStyle { Bar3D = 0, Bar2D, Line3D, Line2D, Area3D, Area2D, Step3D, Step2D };

namespace GraphStyles {
constexpr int Count = 8;
QStringList names();
inline bool hasDepth(GraphStyle style) { return static_cast<int>(style) % 2 == 0; }

enum class Shape { Bar, Line, Area, Step };
inline Shape shape(GraphStyle style) { return static_cast<Shape>(static_cast<int>(style) / 2); }

// A value axis from 0 that holds `largest`, in steps of 1, 2 or 5 times a power of ten, with
// at most 8 steps (at least 5 units high, so an empty month still has an axis).
struct AxisScale {
    qint64 maximum = 5;
    qint64 step = 1;
    int ticks() const { return static_cast<int>(maximum / step) + 1; }
};
AxisScale axisScale(qint64 largest);

// The colour of series number `series`, the same in every style and in the legend.
QColor seriesColour(int series);
} // namespace GraphStyles

} // namespace mesalto
