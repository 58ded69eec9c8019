#pragma once

#include "reservations/DayTimeline.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>

class QPainter;

namespace mesalto {

// Where everything of a timeline goes, for a font and a width to fill: the table names on
// the left, the hours along the top and the covers rows along the bottom stay in place while
// the grid between them scrolls. Body coordinates start at the grid's top left corner.
class TimelineLayout {
public:
    TimelineLayout() = default;
    TimelineLayout(const DayTimeline& timeline, const QFont& font, int widthToFill);

    int nameWidth() const { return m_nameWidth; }
    int headerHeight() const { return m_headerHeight; }
    int footerHeight() const { return m_footerHeight; }
    int rowHeight() const { return m_rowHeight; } // one stacked row of a lane
    QSize bodySize() const { return {m_bodyWidth, m_bodyHeight}; }
    // The whole picture, names, hours and covers included.
    QSize fullSize() const;
    double minuteWidth() const { return m_minuteWidth; }

    double xOf(int minute) const;
    // The grid minute under a body x (not snapped).
    int minuteAt(double x) const;
    int laneTop(int lane) const { return m_laneTops.value(lane); }
    int laneHeight(int lane) const;
    // The lane under a body y; -1 outside.
    int laneAt(int y) const;
    // A bar's rectangle in body coordinates.
    QRect barRect(int bar) const;
    // The bar under a body point, -1 for none (the selected one first where bars meet).
    int barAt(const QPoint& point) const;

    const DayTimeline& timeline() const { return *m_timeline; }

private:
    const DayTimeline* m_timeline = nullptr;
    int m_nameWidth = 0;
    int m_headerHeight = 0;
    int m_footerHeight = 0;
    int m_rowHeight = 0;
    int m_headingHeight = 0;
    int m_bodyWidth = 0;
    int m_bodyHeight = 0;
    double m_minuteWidth = 1;
    QList<int> m_laneTops;
};

// Paints a timeline: on screen a window onto it (scrolled), on paper or in a picture the
// whole of it.
class TimelinePainter {
public:
    struct View {
        QSize size;    // the area painted on
        QPoint scroll; // how far the grid is scrolled
        int selectedBar = -1;
        bool focused = false; // the keyboard is on the grid
        int nowMinute = -1; // -1: no now-line (not today)
        QString coverName = QStringLiteral("Cover");
        // Where a dragged bar would land: its lane and minutes (lane -1: no drag).
        int ghostLane = -1;
        int ghostStart = 0;
        int ghostEnd = 0;
    };

    static void paint(QPainter& painter, const TimelineLayout& layout, const View& view);

    // The status colour of a bar (the legend of the help page uses the same).
    static QColor statusColour(int statusId);
    static QColor overlapColour() { return {200, 0, 0}; }
};

} // namespace mesalto
