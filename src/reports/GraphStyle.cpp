/*
 * Supplies the style names, the value axis and the series colours that both GraphWidget and
 * ObliqueChartWidget draw from, so flat and deep charts share one scale and one palette.
 */
#include "reports/GraphStyle.h"

#include <algorithm>
#include <iterator>

namespace mesalto::GraphStyles {

QStringList names() {
    return {QStringLiteral("3D Bar"),  QStringLiteral("2D Bar"),  QStringLiteral("3D Line"),
            QStringLiteral("2D Line"), QStringLiteral("3D Area"), QStringLiteral("2D Area"),
            QStringLiteral("3D Step"), QStringLiteral("2D Step")};
}

AxisScale axisScale(qint64 largest) {
    // Tries steps of 1, 2, 5, 10, 20, 50 and so on, and takes the first that needs at most 8
    // rounded-up steps. For 37, step 1 needs 37 and step 2 needs 19, but step 5 needs 8, so the
    // axis runs to 40. For 0, the floor of 5 gives {5, 1}.
    largest = std::max<qint64>(largest, 5);
    qint64 power = 1;
    while (true) {
        for (const qint64 factor : {1, 2, 5}) {
            const qint64 step = factor * power;
            const qint64 steps = (largest + step - 1) / step;
            if (steps <= 8)
                return {steps * step, step};
        }
        power *= 10;
    }
}

QColor seriesColour(int series) {
    static const QColor colours[] = {
        QColor(58, 110, 165), QColor(224, 123, 57), QColor(78, 154, 78),  QColor(192, 80, 77),
        QColor(128, 100, 162), QColor(75, 172, 198), QColor(214, 170, 20), QColor(127, 127, 127),
        QColor(160, 82, 45),  QColor(219, 112, 147)};
    constexpr int count = static_cast<int>(std::size(colours));
    // The second modulo keeps a negative number in range: -1 gives 9, the last colour.
    return colours[((series % count) + count) % count];
}

} // namespace mesalto::GraphStyles
