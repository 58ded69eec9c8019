/*
 * Lays out and draws one day's reservation timeline. TimelineLayout measures the name column,
 * header, footer and row heights from the DayTimeline and a font. It also works out the pixels per
 * minute and the top of each lane, all in scroll-free content coordinates, and maps minutes, lanes
 * and bars to and from positions. TimelinePainter::paint takes a layout and a View and draws in
 * layers: the body grid, combination bands, bars, drag ghost and now line, then the hour header,
 * table names, corner and covers footer. The body scrolls both ways, the header only across, the
 * names only down, and the corner stays fixed. The layout keeps a pointer to the timeline, so the
 * timeline must outlive it, and its sizes are fixed when it is built.
 */
#include "reservations/TimelinePainter.h"

#include "timekeeping/DateFormats.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace mesalto {

namespace {

// Status ids that get special drawing: hatch patterns, a dashed outline or a greyer name.
constexpr int StatusCancelled = 5;
constexpr int StatusDeparted = 6;
constexpr int StatusNotConfirmed = 9;
constexpr int StatusNoShow = 10;

// Colours shared by several parts; Frame fills the header, corner, footer and heading lanes.
const QColor GridLine(222, 228, 235);
const QColor HourLine(160, 175, 190);
const QColor Frame(207, 218, 229); // the frames and button bars of the program
const QColor HeadingFill(82, 143, 204);
const QColor Selection(20, 50, 120);
const QColor NowLine(220, 30, 30);

QString hourLabel(int minute) {
    // The double modulo keeps a minute outside one day in the range 0 to 23. Minute -60 gives hour
    // -1, then 23, and reads "11 PM"; minute 1500 gives 25, then 1, and reads "1 AM".
    const int hour = ((minute / 60) % 24 + 24) % 24;
    if (hour == 0)
        return QStringLiteral("12 AM");
    if (hour == 12)
        return QStringLiteral("12 PM");
    // Hour 13 reads "1 PM" and hour 9 reads "9 AM".
    return QString::number(hour % 12) + (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

// Table lanes show their seats after the name, as in "T4 (6)"; headings and Unassigned show the
// name alone.
QString laneCaption(const TimelineLane& lane) {
    if (lane.kind != TimelineLane::Table)
        return lane.name;
    return lane.name + QStringLiteral(" (") + QString::number(lane.seats) + u')';
}

} // namespace

TimelineLayout::TimelineLayout(const DayTimeline& timeline, const QFont& font, int widthToFill)
    : m_timeline(&timeline) {
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(font);
    const QFontMetrics boldMetrics(bold);
    const int line = metrics.height();

    // The column must fit the footer label, the Unassigned lane and each caption with the "! "
    // that paint puts before a double booked lane.
    m_nameWidth = std::max(boldMetrics.horizontalAdvance(QStringLiteral("Covers starting")),
                           boldMetrics.horizontalAdvance(QStringLiteral("Unassigned")));
    for (const TimelineLane& lane : timeline.lanes)
        m_nameWidth = std::max(
            m_nameWidth, boldMetrics.horizontalAdvance(QStringLiteral("! ") + laneCaption(lane)));
    // Sixteen pixels of padding are added, and the width is capped at sixteen text lines' height.
    m_nameWidth = std::min(m_nameWidth + 16, 16 * line);
    // The header, footer and rows are each two text lines plus padding; a heading lane is one bold
    // line.
    m_headerHeight = line * 2 + 4;
    m_footerHeight = line * 2 + 10;
    m_rowHeight = line * 2 + 10;
    m_headingHeight = boldMetrics.height() + 6;

    // A quarter hour wide enough for a three-figure count of covers, or for covers used of a
    // pace limit where one is set.
    const bool paced = std::any_of(timeline.covers.cbegin(), timeline.covers.cend(),
                                   [](const CoversSlot& slot) { return slot.startLimit > 0; });
    // A paced slot shows used/limit, so a wider sample string is measured.
    const QString widest = paced ? QStringLiteral("88/88") : QStringLiteral("888");
    // A quarter column is never narrower than 30 pixels.
    const double quarter = std::max(30, metrics.horizontalAdvance(widest) + 10);
    // A span under an hour is laid out as an hour, which also keeps the division below from
    // dividing by zero.
    const int minutes = std::max(60, timeline.to - timeline.from);
    // Pixels per minute: at least enough for a quarter's label, and more when the window is wider,
    // so the grid fills it. With widthToFill 1000, a name width of 150 and 600 minutes, the fill
    // term is 850/600, about 1.42.
    m_minuteWidth =
        std::max(quarter / DayTimeline::Quarter, double(widthToFill - m_nameWidth) / minutes);
    // Rounded up so the last minute's column is whole.
    m_bodyWidth = int(std::ceil(m_minuteWidth * minutes));

    // Lane tops are summed: a heading has a fixed height, and a table lane has one row per
    // sub-row. The final push adds the total, so m_laneTops has one more entry than there are
    // lanes, which laneHeight and laneAt rely on.
    int y = 0;
    for (const TimelineLane& lane : timeline.lanes) {
        m_laneTops << y;
        y += lane.kind == TimelineLane::VenueHeading ? m_headingHeight : m_rowHeight * lane.subRows;
    }
    m_laneTops << y;
    m_bodyHeight = y;
}

// The whole content size, name column and header and footer included, for the scroll area.
QSize TimelineLayout::fullSize() const {
    return {m_nameWidth + m_bodyWidth, m_headerHeight + m_bodyHeight + m_footerHeight};
}

// The x position in body content coordinates, with no name column and no scroll; minute from is at
// 0.
double TimelineLayout::xOf(int minute) const {
    return (minute - m_timeline->from) * m_minuteWidth;
}

// Rounds down, so any x inside a minute's column gives that minute, and a negative x gives a
// minute before from.
int TimelineLayout::minuteAt(double x) const {
    return m_timeline->from + int(std::floor(x / m_minuteWidth));
}

// The difference between consecutive tops.
int TimelineLayout::laneHeight(int lane) const {
    return m_laneTops.value(lane + 1) - m_laneTops.value(lane);
}

// A linear scan of the tops; y below zero or past the last lane gives -1.
int TimelineLayout::laneAt(int y) const {
    if (y < 0)
        return -1;
    for (int lane = 0; lane + 1 < m_laneTops.size(); ++lane) {
        if (y < m_laneTops.at(lane + 1))
            return lane;
    }
    return -1;
}

// The bar is cut to the grid's span, placed in its table's lane and moved down by its sub-row. It
// is inset 1 pixel at each side and 3 at top and bottom, and kept at least 4 wide so a very short
// bar can still be seen and hit.
QRect TimelineLayout::barRect(int index) const {
    const TimelineBar& bar = m_timeline->bars.at(index);
    const int lane = m_timeline->laneOfTable(bar.tableId);
    const int start = std::max(bar.start, m_timeline->from);
    const int end = std::min(bar.end, m_timeline->to);
    const int left = int(std::round(xOf(start)));
    const int right = int(std::round(xOf(end)));
    const int top = laneTop(lane) + bar.subRow * m_rowHeight;
    return QRect(left + 1, top + 3, std::max(4, right - left - 2), m_rowHeight - 6);
}

// The hit area adds back the inset, so a click in the gap around a bar still finds it. Only the
// bars listed for the lane under the point are tested, in that list's order.
int TimelineLayout::barAt(const QPoint& point) const {
    const int lane = laneAt(point.y());
    if (lane < 0)
        return -1;
    for (int index : m_timeline->lanes.at(lane).bars) {
        if (barRect(index).adjusted(-1, -3, 1, 3).contains(point))
            return index;
    }
    return -1;
}

// Any status id not listed gets a light grey.
QColor TimelinePainter::statusColour(int statusId) {
    switch (statusId) {
    case 1: // Confirmed
        return {190, 232, 196};
    case 2: // Not Yet Arrived
        return {189, 215, 238};
    case 3: // Arrived
        return {255, 230, 140};
    case 4: // Being Made
        return {225, 225, 225};
    case StatusCancelled:
        return {245, 245, 245};
    case StatusDeparted:
        return {196, 196, 196};
    case 7: // Seated
        return {250, 196, 150};
    case 8: // At Bar
        return {218, 196, 232};
    case StatusNotConfirmed:
        return {250, 215, 215};
    case StatusNoShow:
        return {235, 160, 160};
    case 11: // Left Message
        return {196, 236, 240};
    default:
        return {235, 235, 235};
    }
}

// Layers are drawn in order, so each later one covers the earlier ones. Each part saves the
// painter, clips to its own area and restores it afterwards, and the font is put back after each
// bold use.
void TimelinePainter::paint(QPainter& p, const TimelineLayout& layout, const View& view) {
    const DayTimeline& timeline = layout.timeline();
    const QFont font = p.font();
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(font);
    const QFontMetrics boldMetrics(bold);

    const int nameWidth = layout.nameWidth();
    const int header = layout.headerHeight();
    const int footer = layout.footerHeight();
    // The body is the view less the name column, the header and the footer. bodyX and bodyY turn
    // content coordinates into widget ones by adding the fixed parts and subtracting the scroll.
    const QRect bodyArea(nameWidth, header, view.size.width() - nameWidth,
                         view.size.height() - header - footer);
    const QRect headerArea(nameWidth, 0, bodyArea.width(), header);
    const QRect namesArea(0, header, nameWidth, bodyArea.height());
    const QRect footerArea(nameWidth, bodyArea.bottom() + 1, bodyArea.width(), footer);
    const int sx = view.scroll.x();
    const int sy = view.scroll.y();
    const auto bodyX = [&](double x) { return nameWidth + int(std::round(x)) - sx; };
    const auto bodyY = [&](int y) { return header + y - sy; };

    p.save();
    p.fillRect(QRect(QPoint(0, 0), view.size), Qt::white);

    // The grid: lane backgrounds, quarter and hour lines.
    p.save();
    // Clipping to the body keeps scrolled grid and bars out of the header, names and footer.
    p.setClipRect(bodyArea);
    for (int lane = 0; lane < timeline.lanes.size(); ++lane) {
        const TimelineLane& l = timeline.lanes.at(lane);
        const QRect band(nameWidth, bodyY(layout.laneTop(lane)), bodyArea.width(),
                         layout.laneHeight(lane));
        // Lanes scrolled fully out of view are skipped.
        if (!band.intersects(bodyArea))
            continue;
        // Headings, the Unassigned lane and double booked lanes get a tinted band; other lanes
        // stay white.
        if (l.kind == TimelineLane::VenueHeading)
            p.fillRect(band, Frame);
        else if (l.kind == TimelineLane::Unassigned)
            p.fillRect(band, QColor(250, 246, 232));
        else if (l.doubleBooked)
            p.fillRect(band, QColor(255, 236, 236));
        p.setPen(GridLine);
        p.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
    }
    // A line every quarter, with hour lines darker; lines up to a pixel outside the body are still
    // drawn so the edge lines are not lost.
    for (int minute = timeline.from; minute <= timeline.to; minute += DayTimeline::Quarter) {
        const int x = bodyX(layout.xOf(minute));
        if (x < bodyArea.left() - 1 || x > bodyArea.right() + 1)
            continue;
        p.setPen(minute % 60 == 0 ? HourLine : GridLine);
        p.drawLine(x, bodyArea.top(), x, bodyArea.bottom());
    }

    // The bars, the selected one last so its outline is whole.
    const auto drawBar = [&](int index) {
        // Draws one bar in order: status fill, an optional hatch, the outline, the selection
        // frame, the edge arrows, the notes corner and then two text lines. A bar outside the body
        // is skipped.
        const TimelineBar& bar = timeline.bars.at(index);
        // barRect is in content coordinates, so it is moved by the fixed parts and the scroll.
        QRect r = layout.barRect(index).translated(nameWidth - sx, header - sy);
        if (!r.intersects(bodyArea))
            return;
        const bool selected = index == view.selectedBar;
        p.setPen(Qt::NoPen);
        p.setBrush(statusColour(bar.statusId));
        p.drawRect(r);
        // A pattern as well as a colour for the statuses that free a table or never came.
        if (bar.statusId == StatusCancelled || bar.statusId == StatusNoShow ||
            bar.statusId == StatusDeparted) {
            // A no-show gets a cross hatch, and cancelled or departed bookings get a diagonal
            // hatch, in grey over the status fill.
            p.setBrush(QBrush(QColor(120, 120, 120), bar.statusId == StatusNoShow
                                                         ? Qt::DiagCrossPattern
                                                         : Qt::BDiagPattern));
            p.drawRect(r);
        }
        // A bar that overlaps another gets a two pixel outline in the overlap colour. A not
        // confirmed booking gets a dashed outline.
        QPen outline(bar.overlaps ? overlapColour() : QColor(90, 100, 110));
        outline.setWidth(bar.overlaps ? 2 : 1);
        if (bar.statusId == StatusNotConfirmed)
            outline.setStyle(Qt::DashLine);
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        // Shrunk by one so the outline lies on the fill's last pixels.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // The selection frame lies just inside the outline.
        if (selected) {
            // Dimmer while the keyboard is elsewhere, as a list shows its selection.
            QPen pen(view.focused ? Selection : QColor(100, 120, 150));
            pen.setWidth(3);
            p.setPen(pen);
            p.drawRect(r.adjusted(1, 1, -2, -2));
        }
        // Arrows where the booking runs on before or after the grid.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        const int mid = r.center().y();
        // The bar was cut to the grid by barRect, so an arrow at that edge shows the booking goes
        // on.
        if (bar.start < timeline.from) {
            const QPointF arrow[] = {{double(r.left() + 2), double(mid)},
                                     {double(r.left() + 7), double(mid - 5)},
                                     {double(r.left() + 7), double(mid + 5)}};
            p.drawPolygon(arrow, 3);
        }
        if (bar.end > timeline.to) {
            const QPointF arrow[] = {{double(r.right() - 2), double(mid)},
                                     {double(r.right() - 7), double(mid - 5)},
                                     {double(r.right() - 7), double(mid + 5)}};
            p.drawPolygon(arrow, 3);
        }
        // The notes mark: a folded corner.
        if (!bar.notes.isEmpty()) {
            // A dark triangle in the top right corner marks a bar with notes.
            p.setBrush(QColor(40, 40, 40));
            const QPointF corner[] = {{double(r.right() - 8), double(r.top())},
                                      {double(r.right()), double(r.top())},
                                      {double(r.right()), double(r.top() + 8)}};
            p.drawPolygon(corner, 3);
        }
        // Name on the first line; covers, status initials and notes on the second.
        const QRect text =
            r.adjusted(bar.start < timeline.from ? 10 : 4, 3, bar.end > timeline.to ? -10 : -4, -2);
        // Text is skipped on a bar too narrow to show any of it.
        if (text.width() < 8)
            return;
        // A cancelled booking's text is grey; all others are black.
        p.setPen(bar.statusId == StatusCancelled ? QColor(90, 90, 90) : QColor(Qt::black));
        p.setFont(bold);
        // A guest who missed a booking in the past year: a sign before the name, as on the list.
        const QString sign = bar.recentNoShow.isValid() ? QStringLiteral("\u26A0 ") : QString();
        // The full name is used when it fits; otherwise the short name is used, cut with an
        // ellipsis.
        const QString name =
            boldMetrics.horizontalAdvance(sign + bar.name) <= text.width()
                ? sign + bar.name
                : boldMetrics.elidedText(sign + bar.shortName, Qt::ElideRight, text.width());
        p.drawText(QRect(text.left(), text.top(), text.width(), boldMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, name);
        p.setFont(font);
        // The second line shows covers and status initials, then "*" for notes and "!" for an
        // overlap, cut to the width.
        QString second = QString::number(bar.covers) + u' ' + statusInitials(bar.statusId);
        if (!bar.notes.isEmpty())
            second += QStringLiteral(" *");
        if (bar.overlaps)
            second += QStringLiteral(" !");
        p.drawText(
            QRect(text.left(), text.top() + boldMetrics.height(), text.width(), metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(second, Qt::ElideRight, text.width()));
    };
    // A booking on a saved combination: its bars are joined by a band down their left part,
    // from each bar to the next one below. It lies under the bars, so another booking's bar
    // between them hides it rather than being covered by it.
    QHash<qint64, QRect> lastCombined;
    // Walking lanes from top to bottom, lastCombined keeps the last rect seen for each
    // reservation. A band is drawn from that rect's bottom to the current bar's top only when the
    // earlier rect lies wholly above. These bands are drawn before any bar.
    for (const TimelineLane& lane : timeline.lanes) {
        for (int index : lane.bars) {
            const TimelineBar& bar = timeline.bars.at(index);
            if (!bar.combined)
                continue;
            const QRect r = layout.barRect(index).translated(nameWidth - sx, header - sy);
            const auto above = lastCombined.constFind(bar.reservationId);
            if (above != lastCombined.cend() && above->bottom() < r.top()) {
                const int left = std::max(above->left(), r.left()) + 12;
                // The band is 8 wide, starting 12 pixels inside the later of the two left edges.
                // For bars at x 100 and 140, it runs from x 152 to 159.
                const QRect band(left, above->bottom(), 8, r.top() - above->bottom() + 1);
                if (band.intersects(bodyArea)) {
                    p.setPen(QColor(90, 100, 110));
                    p.setBrush(statusColour(bar.statusId));
                    p.drawRect(band.adjusted(0, 0, -1, -1));
                }
            }
            lastCombined.insert(bar.reservationId, r);
        }
    }
    // Every bar but the selected one, lane by lane.
    for (const TimelineLane& lane : timeline.lanes) {
        for (int index : lane.bars) {
            if (index != view.selectedBar)
                drawBar(index);
        }
    }
    // A selectedBar of -1 or past the end draws nothing more.
    if (view.selectedBar >= 0 && view.selectedBar < timeline.bars.size())
        drawBar(view.selectedBar);

    // Where a dragged bar would land.
    if (view.ghostLane >= 0 && view.ghostLane < timeline.lanes.size()) {
        // The ghost is cut to the grid span like a bar, and is placed at the lane's top, so it
        // always sits in the first sub-row.
        const int left = bodyX(layout.xOf(std::max(view.ghostStart, timeline.from)));
        const int right = bodyX(layout.xOf(std::min(view.ghostEnd, timeline.to)));
        const QRect ghost(left + 1, bodyY(layout.laneTop(view.ghostLane)) + 3,
                          std::max(4, right - left - 2), layout.rowHeight() - 6);
        QPen pen(Selection);
        pen.setWidth(2);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(QColor(20, 50, 120, 40));
        p.drawRect(ghost);
        p.setFont(bold);
        p.setPen(Selection);
        // The ghost shows its proposed start and end in bold.
        p.drawText(ghost.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   timelineClock(view.ghostStart) + QStringLiteral(" - ") +
                       timelineClock(view.ghostEnd));
        p.setFont(font);
    }

    // Now.
    if (view.nowMinute >= timeline.from && view.nowMinute <= timeline.to) {
        // Drawn only when the current minute is inside the grid span, ends included.
        QPen pen(NowLine);
        pen.setWidth(2);
        p.setPen(pen);
        const int x = bodyX(layout.xOf(view.nowMinute));
        p.drawLine(x, bodyArea.top(), x, bodyArea.bottom());
    }
    p.restore();

    // The hours along the top.
    p.save();
    // The header scrolls only across, so it uses bodyX but no vertical scroll.
    p.setClipRect(headerArea);
    p.fillRect(headerArea, Frame);
    p.setFont(bold);
    // An hour's width decides when a partly scrolled hour is still worth drawing and labelling.
    const int hourWidth = int(layout.minuteWidth() * 60);
    for (int minute = timeline.from; minute <= timeline.to; minute += DayTimeline::Quarter) {
        const int x = bodyX(layout.xOf(minute));
        // Ticks whose hour column is fully off either side are skipped.
        if (x + hourWidth < headerArea.left() || x > headerArea.right() + 1)
            continue;
        p.setPen(minute % 60 == 0 ? QColor(40, 40, 40) : HourLine);
        const int tick = minute % 60 == 0 ? header / 2 : header / 5;
        p.drawLine(x, header - tick, x, header - 1);
        // Hours get a half height tick and a label, and quarters get a short tick; the last line
        // gets no label, as no hour column follows it.
        if (minute % 60 == 0 && minute < timeline.to) {
            // The hour scrolled partly out of view keeps its label at the left edge while
            // there is room for it.
            const QString label = hourLabel(minute);
            const int labelWidth = boldMetrics.horizontalAdvance(label);
            // The label is pushed right to stay in view, and is dropped once it would run into the
            // next hour line. With an hour 120 wide whose line is 40 pixels left of the header,
            // the label sits 4 pixels inside the header and shows while its width is at most 72.
            const int left = std::max(x + 4, headerArea.left() + 4);
            if (left + labelWidth > x + hourWidth - 4)
                continue;
            p.setPen(Qt::black);
            p.drawText(QRect(left, 2, labelWidth + 2, header / 2 + 4),
                       Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }
    // A small red triangle in the header points down at the now line.
    if (view.nowMinute >= timeline.from && view.nowMinute <= timeline.to) {
        const int x = bodyX(layout.xOf(view.nowMinute));
        p.setPen(Qt::NoPen);
        p.setBrush(NowLine);
        const QPointF marker[] = {{double(x - 6), double(header - 10)},
                                  {double(x + 6), double(header - 10)},
                                  {double(x), double(header - 1)}};
        p.drawPolygon(marker, 3);
    }
    p.restore();

    // The table names down the left.
    p.save();
    // The names scroll only down, so they use bodyY and no horizontal scroll.
    p.setClipRect(namesArea);
    p.fillRect(namesArea, QColor(240, 244, 248));
    for (int lane = 0; lane < timeline.lanes.size(); ++lane) {
        const TimelineLane& l = timeline.lanes.at(lane);
        // Lanes fully out of view are skipped.
        const QRect band(0, bodyY(layout.laneTop(lane)), nameWidth, layout.laneHeight(lane));
        if (!band.intersects(namesArea))
            continue;
        // Headings are white bold on blue. Double booked lanes are tinted and drawn bold in the
        // overlap colour, and Unassigned is drawn bold.
        if (l.kind == TimelineLane::VenueHeading) {
            p.fillRect(band, HeadingFill);
            p.setPen(Qt::white);
            p.setFont(bold);
        } else {
            if (l.doubleBooked)
                p.fillRect(band, QColor(255, 220, 220));
            p.setPen(l.doubleBooked ? overlapColour() : QColor(Qt::black));
            p.setFont(l.kind == TimelineLane::Unassigned || l.doubleBooked ? bold : font);
        }
        // The caption is cut to the column less its margins, measured in the font just set.
        const QString caption =
            (l.doubleBooked ? QStringLiteral("! ") : QString()) + laneCaption(l);
        p.drawText(band.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(caption, Qt::ElideRight, nameWidth - 10));
        // A line under each lane, matching the grid.
        p.setPen(GridLine);
        p.drawLine(0, band.bottom(), nameWidth, band.bottom());
    }
    // A line at the right edge of the name column.
    p.setPen(HourLine);
    p.drawLine(nameWidth - 1, namesArea.top(), nameWidth - 1, namesArea.bottom());
    p.restore();

    // The corner: the day and the venue.
    p.save();
    // The corner does not scroll. It shows the first three letters of the weekday and the date on
    // its top half, and the venue name below.
    const QRect corner(0, 0, nameWidth, header);
    p.fillRect(corner, Frame);
    p.setPen(Qt::black);
    p.setFont(bold);
    p.drawText(corner.adjusted(6, 2, -4, -header / 2), Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(DateFormats::GetDayOfWeek(timeline.date).left(3) + u' ' +
                                      DateFormats::dayMonthYear(timeline.date),
                                  Qt::ElideRight, nameWidth - 10));
    p.setFont(font);
    p.drawText(corner.adjusted(6, header / 2, -4, -2), Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(timeline.venueName, Qt::ElideRight, nameWidth - 10));
    p.restore();

    // The covers rows along the bottom.
    p.save();
    // The footer fill and top line span the full width, the name column included. The two labels
    // sit under the names, and the counts are clipped to the body's columns.
    const QRect footerAll(0, footerArea.top(), view.size.width(), footer);
    p.fillRect(footerAll, Frame);
    p.setPen(HourLine);
    p.drawLine(0, footerArea.top(), view.size.width(), footerArea.top());
    // The footer is split into two half rows: covers starting above and covers seated below.
    const int half = (footer - 4) / 2;
    // With no cover name set this gives "Covers starting", the string the layout measured for the
    // column width.
    const QString cover = view.coverName.isEmpty() ? QStringLiteral("Cover") : view.coverName;
    p.setPen(Qt::black);
    p.setFont(bold);
    p.drawText(QRect(6, footerArea.top() + 2, nameWidth - 8, half),
               Qt::AlignLeft | Qt::AlignVCenter, cover + QStringLiteral("s starting"));
    p.drawText(QRect(6, footerArea.top() + 2 + half, nameWidth - 8, half),
               Qt::AlignLeft | Qt::AlignVCenter, cover + QStringLiteral("s seated"));
    p.setFont(font);
    p.setClipRect(footerArea);
    // Each slot's numbers are centred in a quarter's width from the slot's line.
    const int quarterWidth = int(std::round(layout.minuteWidth() * DayTimeline::Quarter));
    for (const CoversSlot& slot : timeline.covers) {
        const int x = bodyX(layout.xOf(slot.minute));
        if (x + quarterWidth < footerArea.left() || x > footerArea.right())
            continue;
        p.setPen(slot.minute % 60 == 0 ? HourLine : GridLine);
        p.drawLine(x, footerArea.top(), x, footerArea.bottom());
        p.setPen(Qt::black);
        // A paced slot always shows used/limit, in red when over the limit. An unpaced slot shows
        // its count only when it is above zero.
        if (slot.startLimit > 0) {
            // Used of the pace limit; over it in red.
            if (slot.starting > slot.startLimit)
                p.setPen(QColor(0xb0, 0x00, 0x20));
            p.drawText(QRect(x, footerArea.top() + 2, quarterWidth, half), Qt::AlignCenter,
                       QString::number(slot.starting) + u'/' + QString::number(slot.startLimit));
            p.setPen(Qt::black);
        } else if (slot.starting > 0) {
            p.drawText(QRect(x, footerArea.top() + 2, quarterWidth, half), Qt::AlignCenter,
                       QString::number(slot.starting));
        }
        // The seated count shows only when above zero.
        if (slot.seated > 0)
            p.drawText(QRect(x, footerArea.top() + 2 + half, quarterWidth, half), Qt::AlignCenter,
                       QString::number(slot.seated));
    }
    p.restore();

    // Closes the save made at the start of paint, so the caller's painter state comes back.
    p.restore();
}

} // namespace mesalto
