/*
 * Shows one day's bookings as a scrolling grid of bars and lets the keyboard and mouse select and
 * move them; it can also print the grid. setTimeline stores a DayTimeline, and relayout builds a
 * TimelineLayout from it and sets the scroll ranges. paintEvent passes that layout, plus a View
 * holding the scroll, selection, now-line and drag ghost, to TimelinePainter. The selection is
 * m_selected, an index into the timeline's bars, and it changes through select(). Moves go through
 * runMove to TimelineMove::apply, then changed() is emitted. A drag runs None, then Pending on
 * press, then Move or Stretch once the pointer travels, then None on release or Escape.
 */
#include "reservations/TimelineWidget.h"

#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/Prompter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QToolTip>

namespace mesalto {

namespace {

// A bar as a screen reader meets it: a list item whose name says the booking.
class BarAccessible : public QAccessibleInterface {
public:
    // Holds the widget through a QPointer so the interface turns invalid once the widget is
    // destroyed; bar is an index into the widget's bars list.
    BarAccessible(TimelineWidget* timeline, int bar)
        : m_timeline(timeline)
        , m_bar(bar) {}
    // Valid only while the widget lives and the index still falls inside the current bars list;
    // text, rect and state check this before reading the bar.
    bool isValid() const override {
        return m_timeline && m_bar < m_timeline->timeline().bars.size();
    }
    // A bar has no QObject of its own, so it is reached only through its parent list.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_timeline ? m_timeline->window()->windowHandle() : nullptr;
    }
    // The parent is the widget's own interface, the TimelineAccessible built by timelineFactory.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_timeline.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    // Name and Description both read the same spoken booking text; every other text role is empty.
    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description))
            return {};
        return spokenBar(m_timeline->timeline().bars.at(m_bar), m_timeline->coverName());
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Screen readers want global coordinates, so the viewport rectangle is mapped to the screen
    // while its size is kept.
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = m_timeline->barRectInViewport(m_bar);
        return QRect(m_timeline->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    // Every bar is selectable and focusable; only the widget's selected bar is selected, and it is
    // focused only while the widget has keyboard focus. A bar scrolled out of the viewport is
    // marked offscreen.
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (isValid() && m_timeline->selectedBar() == m_bar) {
            s.selected = true;
            s.focused = m_timeline->hasFocus();
        }
        if (isValid() &&
            !m_timeline->viewport()->rect().intersects(m_timeline->barRectInViewport(m_bar)))
            s.offscreen = true;
        return s;
    }

private:
    QPointer<TimelineWidget> m_timeline;
    int m_bar;
};

// The grid as a list of its bars, named by its day and venue.
class TimelineAccessible : public QAccessibleWidget {
public:
    // The grid presents itself as a List whose items are the bars.
    explicit TimelineAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::List) {}
    // Frees the bar interfaces this list registered, so none outlive it.
    ~TimelineAccessible() override { forgetBars(); }

    // timelineFactory builds this only for objects whose class name is mesalto::TimelineWidget,
    // which is why the cast holds.
    TimelineWidget* timeline() const { return static_cast<TimelineWidget*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return timeline()->spokenName();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return int(timeline()->timeline().bars.size()); }
    // Creates bar interfaces lazily, one per index, and caches their registered ids so repeated
    // queries return the same interface. Registration hands the interface to QAccessible's cache,
    // and forgetBars deletes it from there.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto found = m_bars.constFind(index);
        if (found != m_bars.cend())
            return QAccessible::accessibleInterface(*found);
        auto* face = new BarAccessible(timeline(), index);
        m_bars.insert(index, QAccessible::registerAccessibleInterface(face));
        return face;
    }
    // Only finds bars already created through child(); a bar never asked for gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = m_bars.cbegin(); it != m_bars.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    // x and y are global screen coordinates. The scan returns the first bar in list order whose
    // rectangle holds the point.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = timeline()->viewport()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (timeline()->barRectInViewport(i).contains(local))
                return child(i);
        }
        return nullptr;
    }
    // A focused child exists only while a bar is selected and the widget has keyboard focus.
    QAccessibleInterface* focusChild() const override {
        const int bar = timeline()->selectedBar();
        return bar >= 0 && timeline()->hasFocus() ? child(bar) : nullptr;
    }
    // The bars are built afresh with every reading of the book.
    void forgetBars() {
        // Each cached interface is deleted because after a new reading the same index can name a
        // different booking.
        for (QAccessible::Id id : std::as_const(m_bars))
            QAccessible::deleteAccessibleInterface(id);
        m_bars.clear();
    }

private:
    // Mutable because the const child() fills the cache.
    mutable QHash<int, QAccessible::Id> m_bars;
};

// Matches on the meta-object class name; returning nullptr leaves every other class to other
// factories.
QAccessibleInterface* timelineFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("mesalto::TimelineWidget") && object && object->isWidgetType())
        return new TimelineAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// Returns nullptr when no assistive technology is active, so callers skip accessibility work
// entirely.
TimelineAccessible* accessibleOf(TimelineWidget* widget) {
    if (!QAccessible::isActive())
        return nullptr;
    return static_cast<TimelineAccessible*>(QAccessible::queryAccessibleInterface(widget));
}

} // namespace

TimelineWidget::TimelineWidget(Database& db, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_db(db) {
    // A function-local static makes the factory install happen once per process, on the first
    // widget built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(timelineFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("timeline"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tracking lets mouseMoveEvent run with no button held, which the resize cursor over bar edges
    // needs.
    viewport()->setMouseTracking(true);
    // Qt no longer erases the background before each paint, so the paint path has to cover the
    // whole viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Timeline"));
    // Laying out the empty timeline gives the scroll bars ranges before the first setTimeline.
    relayout();
}

TimelineWidget::~TimelineWidget() = default;

// Falls back to the bare name while no day has been set.
QString TimelineWidget::spokenName() const {
    if (!m_timeline.date.isValid())
        return QStringLiteral("Timeline");
    return QStringLiteral("Timeline, ") + DateFormats::GetDayOfWeek(m_timeline.date) + u' ' +
           DateFormats::dayMonthYear(m_timeline.date) + QStringLiteral(", ") + m_timeline.venueName;
}

// The cover name changes only painted text, not the layout, so a repaint is enough.
void TimelineWidget::setCoverName(const QString& coverName) {
    m_coverName = coverName;
    viewport()->update();
}

// Scroll positions and the previous bar's table are read before the timeline is replaced, because
// afterwards m_selected indexes the new bars.
void TimelineWidget::setTimeline(DayTimeline timeline, qint64 selectId) {
    // Compares the date, the span and the venue, not the bars, so a reread of the same day counts
    // as the same.
    const bool sameDay = timeline.date == m_timeline.date && timeline.from == m_timeline.from &&
                         timeline.to == m_timeline.to && timeline.venueId == m_timeline.venueId;
    const int left = horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    qint64 previousTable = -1;
    if (m_selected >= 0 && m_selected < m_timeline.bars.size())
        previousTable = m_timeline.bars.at(m_selected).tableId;

    // The cached bar interfaces go first so none outlive the index they were built for.
    if (TimelineAccessible* face = accessibleOf(this))
        face->forgetBars();
    m_timeline = std::move(timeline);
    // Old indices no longer match the new bars, so the selection, any drag in progress and its
    // ghost are dropped.
    m_selected = -1;
    m_drag = Drag::None;
    m_ghostLane = -1;
    setAccessibleName(spokenName());
    relayout();

    // A reservation can have bars on several tables, so the bar on the table it was on before is
    // preferred, then its first bar.
    int bar = -1;
    if (selectId > 0) {
        bar = m_timeline.barOf(selectId, previousTable);
        if (bar < 0)
            bar = m_timeline.firstBarOf(selectId);
    }
    // Applied after relayout, so setValue clamps the old positions into the new ranges.
    if (sameDay) {
        horizontalScrollBar()->setValue(left);
        verticalScrollBar()->setValue(top);
    } else if (m_timeline.date == Clock::today()) {
        const QTime now = Clock::now().time();
        scrollToMinute(now.hour() * 60 + now.minute() - 60);
        verticalScrollBar()->setValue(0);
    } else {
        // Another day opens half an hour before its earliest bar, with starts before the span
        // counted as its start. With from 600 and a first bar at 720, 690 rounds to 660. With no
        // bars, first stays at to.
        int first = m_timeline.to;
        for (const TimelineBar& b : std::as_const(m_timeline.bars))
            first = std::min(first, std::max(b.start, m_timeline.from));
        scrollToMinute(first - 30);
        verticalScrollBar()->setValue(0);
    }
    // Selecting without announcing neither emits selectionChanged nor scrolls. Only a new day
    // scrolls to the bar, so a reread of the same day keeps the view still.
    select(bar, false);
    if (bar >= 0 && !sameDay)
        ensureBarVisible(bar);
    viewport()->update();
}

qint64 TimelineWidget::selectedReservationId() const {
    return m_selected >= 0 && m_selected < m_timeline.bars.size()
               ? m_timeline.bars.at(m_selected).reservationId
               : 0;
}

// A reservation already selected returns true untouched; an id of zero or below clears the
// selection and returns false.
bool TimelineWidget::selectReservation(qint64 reservationId) {
    if (selectedReservationId() == reservationId && reservationId > 0)
        return true;
    const int bar = reservationId > 0 ? m_timeline.firstBarOf(reservationId) : -1;
    select(bar, false);
    return bar >= 0;
}

// The layout's body rectangle is shifted past the fixed name column and header, then back by the
// scroll. An index outside the bars gives an empty rectangle.
QRect TimelineWidget::barRectInViewport(int bar) const {
    if (bar < 0 || bar >= m_timeline.bars.size())
        return {};
    return m_layout.barRect(bar).translated(m_layout.nameWidth() - horizontalScrollBar()->value(),
                                            m_layout.headerHeight() - verticalScrollBar()->value());
}

// Rebuilt whenever the timeline or the viewport size changes. Each range is the body's extent
// beyond the visible part, never below zero. A horizontal step is one quarter's width in pixels, a
// vertical step is one row, and every step is at least 1.
void TimelineWidget::relayout() {
    m_layout = TimelineLayout(m_timeline, font(), viewport()->width());
    const QSize body = m_layout.bodySize();
    const int visibleWidth = viewport()->width() - m_layout.nameWidth();
    const int visibleHeight =
        viewport()->height() - m_layout.headerHeight() - m_layout.footerHeight();
    horizontalScrollBar()->setRange(0, std::max(0, body.width() - visibleWidth));
    horizontalScrollBar()->setPageStep(std::max(1, visibleWidth));
    horizontalScrollBar()->setSingleStep(
        std::max(1, int(m_layout.minuteWidth() * DayTimeline::Quarter)));
    verticalScrollBar()->setRange(0, std::max(0, body.height() - visibleHeight));
    verticalScrollBar()->setPageStep(std::max(1, visibleHeight));
    verticalScrollBar()->setSingleStep(std::max(1, m_layout.rowHeight()));
}

// A negative minute goes to 0, and the result is clamped to the grid's first minute: 1125 becomes
// 1080, as does 1080 itself.
void TimelineWidget::scrollToMinute(int minute) {
    // On the hour, so that the first hour's label shows whole.
    const int hour = minute < 0 ? 0 : minute / 60 * 60;
    horizontalScrollBar()->setValue(int(m_layout.xOf(std::max(hour, m_timeline.from))));
}

void TimelineWidget::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    TimelinePainter::View view;
    view.size = viewport()->size();
    view.scroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    view.selectedBar = m_selected;
    view.focused = hasFocus();
    view.coverName = m_coverName;
    // days is 1 when now is the day after the timeline's date, so 1440 is added for grids running
    // past midnight. At 00:30 the next day the now-line sits at minute 1470.
    if (m_timeline.date.isValid()) {
        const QDateTime now = Clock::now();
        const qint64 days = m_timeline.date.daysTo(now.date());
        if (days == 0 || days == 1)
            view.nowMinute = int(days * 24 * 60) + now.time().hour() * 60 + now.time().minute();
    }
    // The ghost is shown only during a real drag; a Pending press paints none.
    if (m_drag == Drag::Move || m_drag == Drag::Stretch) {
        view.ghostLane = m_ghostLane;
        view.ghostStart = m_ghostStart;
        view.ghostEnd = m_ghostEnd;
    }
    TimelinePainter::paint(painter, m_layout, view);
    // The focus frame: the keyboard is here.
    if (hasFocus() && m_selected < 0) {
        QPen pen(QColor(20, 50, 120));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
    }
}

// A new size changes the width to fill and the visible extents, so the layout and the scroll
// ranges are rebuilt.
void TimelineWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// Nothing is scrolled pixel-wise; the painter reads the scroll bar values, so a full repaint is
// enough.
void TimelineWidget::scrollContentsBy(int, int) {
    viewport()->update();
}

// Gaining focus selects the first bar if none is selected. Otherwise the same bar is selected
// again with announce, which scrolls it into view and sends accessibility focus.
void TimelineWidget::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (m_selected < 0)
        selectFirstBar();
    else
        select(m_selected);
    viewport()->update();
}

// Takes the first bar listed in the first lane that has any; leaves no selection when every lane
// is empty.
void TimelineWidget::selectFirstBar() {
    for (const TimelineLane& lane : std::as_const(m_timeline.lanes)) {
        if (!lane.bars.isEmpty()) {
            select(lane.bars.first());
            return;
        }
    }
}

void TimelineWidget::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

int TimelineWidget::laneOfBar(int bar) const {
    return bar >= 0 && bar < m_timeline.bars.size()
               ? m_timeline.laneOfTable(m_timeline.bars.at(bar).tableId)
               : -1;
}

// announce controls scrolling into view and the selectionChanged signal. Accessibility events are
// sent whenever a bar is selected and a reader is active. The signal fires only when the
// reservation id changes, so going between two bars of one booking is silent.
void TimelineWidget::select(int bar, bool announce) {
    const qint64 before = selectedReservationId();
    m_selected = bar;
    viewport()->update();
    if (bar >= 0 && announce)
        ensureBarVisible(bar);
    if (bar >= 0 && QAccessible::isActive()) {
        QAccessibleEvent selection(this, QAccessible::Selection);
        selection.setChild(bar);
        QAccessible::updateAccessibility(&selection);
        if (hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(bar);
            QAccessible::updateAccessibility(&focus);
        }
    }
    if (announce && selectedReservationId() != before)
        Q_EMIT selectionChanged(selectedReservationId());
}

// Works in body coordinates against the scroll values. A hidden left edge is brought 8 px inside
// the view. Otherwise, with a view 600 wide scrolled to 400, a bar at 1000 that is 100 wide
// scrolls to 1100 - 600 + 8 = 508. A bar wider than 584 is brought in only as far as that much of
// it.
void TimelineWidget::ensureBarVisible(int bar) {
    const QRect r = m_layout.barRect(bar);
    const int visibleWidth = viewport()->width() - m_layout.nameWidth();
    const int visibleHeight =
        viewport()->height() - m_layout.headerHeight() - m_layout.footerHeight();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    if (r.left() < h->value())
        h->setValue(r.left() - 8);
    else if (r.left() + std::min(r.width(), visibleWidth - 16) > h->value() + visibleWidth)
        h->setValue(r.left() + std::min(r.width(), visibleWidth - 16) - visibleWidth + 8);
    // Vertically the whole lane is brought in, and its top wins when the lane is taller than the
    // view.
    const int top = m_layout.laneTop(laneOfBar(bar));
    const int bottom = top + m_layout.laneHeight(laneOfBar(bar));
    if (top < v->value())
        v->setValue(top);
    else if (bottom > v->value() + visibleHeight)
        v->setValue(bottom - visibleHeight);
}

// Steps through the lane's own bar list; -1 past either end or with no valid selection.
int TimelineWidget::neighbourInLane(int step) const {
    const int lane = laneOfBar(m_selected);
    if (lane < 0)
        return -1;
    const QList<int>& bars = m_timeline.lanes.at(lane).bars;
    const int at = int(bars.indexOf(m_selected));
    const int next = at + step;
    return next >= 0 && next < bars.size() ? bars.at(next) : -1;
}

// Walks lanes in the direction of step, skipping empty ones, and stops at the first lane with
// bars. There it takes the bar nearest the middle minute of the current bar, and the earlier bar
// in the list wins a tie. A current bar of 1200 to 1290 has middle 1245: a bar from 1260 is 15
// away and one ending at 1200 is 46 away.
int TimelineWidget::nearestOnLaneAbove(int step) const {
    const int from = laneOfBar(m_selected);
    if (from < 0)
        return -1;
    const TimelineBar& current = m_timeline.bars.at(m_selected);
    const int middle = (current.start + current.end) / 2;
    for (int lane = from + step; lane >= 0 && lane < m_timeline.lanes.size(); lane += step) {
        const QList<int>& bars = m_timeline.lanes.at(lane).bars;
        if (bars.isEmpty())
            continue;
        int best = -1;
        int bestDistance = 0;
        for (int index : bars) {
            const TimelineBar& b = m_timeline.bars.at(index);
            // Zero when the bar spans the middle of the current one.
            const int distance = middle < b.start  ? b.start - middle
                                 : middle >= b.end ? middle - b.end + 1
                                                   : 0;
            if (best < 0 || distance < bestDistance) {
                best = index;
                bestDistance = distance;
            }
        }
        return best;
    }
    return -1;
}

// Finds the next lane in the direction of step that is not a venue heading; -1 past the first or
// last lane.
int TimelineWidget::tableLaneFrom(int lane, int step) const {
    for (int l = lane + step; l >= 0 && l < m_timeline.lanes.size(); l += step) {
        if (m_timeline.lanes.at(l).kind != TimelineLane::VenueHeading)
            return l;
    }
    return -1;
}

// Returns false only without a valid selection. A beep at the edge or a refused move still counts
// as handled.
bool TimelineWidget::moveSelected(int shiftMinutes, int stretchMinutes, int laneStep) {
    if (m_selected < 0 || m_selected >= m_timeline.bars.size())
        return false;
    const TimelineBar& bar = m_timeline.bars.at(m_selected);
    TimelineMove::Request request;
    request.reservationId = bar.reservationId;
    request.shiftMinutes = shiftMinutes;
    request.stretchMinutes = stretchMinutes;
    request.fromTableId = request.toTableId = bar.tableId;
    if (laneStep != 0) {
        const int lane = tableLaneFrom(laneOfBar(m_selected), laneStep);
        if (lane < 0) {
            QApplication::beep();
            return true;
        }
        request.toTableId = m_timeline.lanes.at(lane).tableId;
    }
    runMove(request);
    return true;
}

// An Unchanged result only repaints, which clears a drag ghost, and emits nothing. Stored and
// refused results both emit changed().
void TimelineWidget::runMove(const TimelineMove::Request& request) {
    const TimelineMove::Result result = TimelineMove::apply(m_db, request);
    if (result.outcome == TimelineMove::Result::Unchanged) {
        viewport()->update();
        return;
    }
    // Read again either way: a refusal may come from another terminal's change.
    if (request.fromTableId != request.toTableId && result.stored() && m_selected >= 0 &&
        m_selected < m_timeline.bars.size())
        m_timeline.bars[m_selected].tableId = request.toTableId; // keeps it on its new table
    Q_EMIT changed(request.reservationId);
    // The error is shown only after changed() has been emitted.
    if (!result.stored())
        Prompter::error(this, result.message);
}

// Modifiers are reduced to Ctrl, Shift and Alt and matched exactly, so Ctrl+Alt matches neither
// ctrl nor shiftCtrl.
void TimelineWidget::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shiftCtrl = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const int quarter = DayTimeline::Quarter;
    switch (event->key()) {
    case Qt::Key_Left:
    // Ctrl shifts the booking by a quarter, Ctrl+Shift moves its end by a quarter, and a plain key
    // steps within the lane. Any other combination falls through to the scroll area.
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        if (ctrl)
            moveSelected(step * quarter, 0, 0);
        else if (shiftCtrl)
            moveSelected(0, step * quarter, 0);
        else if (mods == Qt::NoModifier) {
            if (m_selected < 0) {
                selectFirstBar();
            } else if (const int next = neighbourInLane(step); next >= 0) {
                select(next);
            }
        } else {
            break;
        }
        event->accept();
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Ctrl moves the booking to the next table lane; a plain key picks the nearest bar in the
        // next lane that has bars.
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        if (ctrl)
            moveSelected(0, 0, step);
        else if (mods == Qt::NoModifier) {
            if (const int next = nearestOnLaneAbove(step); next >= 0)
                select(next);
        } else {
            break;
        }
        event->accept();
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        // Jumps to the first or last bar in the selected bar's lane.
        if (mods == Qt::NoModifier && m_selected >= 0) {
            const QList<int>& bars = m_timeline.lanes.at(laneOfBar(m_selected)).bars;
            select(event->key() == Qt::Key_Home ? bars.first() : bars.last());
            event->accept();
            return;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (mods == Qt::NoModifier) {
            // The day itself is changed by whoever receives stepDay.
            Q_EMIT stepDay(event->key() == Qt::Key_PageDown ? 1 : -1);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is consumed even when nothing is selected.
        if (const qint64 id = selectedReservationId(); id > 0)
            Q_EMIT activated(id);
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape cancels any drag, including a Pending press; with no drag it passes on to the
        // scroll area.
        if (m_drag != Drag::None) {
            m_drag = Drag::None;
            m_ghostLane = -1;
            viewport()->update();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// The inverse of the shift in barRectInViewport: it turns a viewport point into body coordinates.
QPoint TimelineWidget::bodyPoint(const QPoint& p) const {
    return p + QPoint(horizontalScrollBar()->value() - m_layout.nameWidth(),
                      verticalScrollBar()->value() - m_layout.headerHeight());
}

// Rounds to the nearest quarter, halves upward; floor keeps negative minutes rounding the same
// way. With a quarter of 15, 22 gives floor(29.5 / 15) = 1, so 15, and 23 gives 30.
int TimelineWidget::snap(int minute) const {
    const int q = DayTimeline::Quarter;
    return int(std::floor((minute + q / 2.0) / q)) * q;
}

void TimelineWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // Taking focus first can make focusInEvent select the first bar; the hit bar is selected right
    // after.
    setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    // The body excludes the name column, the header and the covers footer, so presses there select
    // nothing.
    const bool inBody = p.x() >= m_layout.nameWidth() && p.y() >= m_layout.headerHeight() &&
                        p.y() < viewport()->height() - m_layout.footerHeight();
    const int bar = inBody ? m_layout.barAt(bodyPoint(p)) : -1;
    if (bar < 0)
        return;
    select(bar);
    m_drag = Drag::Pending;
    m_pressPoint = p;
    // The press minute is kept in grid minutes. On a bar's last 6 px it is stored as -minute - 1,
    // so even minute 0 becomes negative and flags a stretch. This happens only for bookings that
    // end within the grid.
    m_pressMinute = m_layout.minuteAt(bodyPoint(p).x());
    // The right edge of a bar changes its end alone (not where the booking runs on past
    // the grid).
    const QRect r = barRectInViewport(bar);
    if (p.x() >= r.right() - 6 && m_timeline.bars.at(bar).end <= m_timeline.to)
        m_pressMinute = -m_pressMinute - 1; // marks a stretch
    event->accept();
}

// Recovers the press minute and measures the pointer's travel in minutes. A stretch keeps the
// start and lane, snaps the new end and keeps the booking at least ShortestMinutes long. A move
// snaps the new start and keeps the length: a bar at 1200 pressed at 1230 and dragged to 1250 has
// delta 20, so it starts at snap(1220).
void TimelineWidget::updateGhost(const QPoint& p) {
    const TimelineBar& bar = m_timeline.bars.at(m_selected);
    const bool stretch = m_drag == Drag::Stretch;
    const int pressMinute = m_pressMinute < 0 ? -m_pressMinute - 1 : m_pressMinute;
    const int delta = m_layout.minuteAt(bodyPoint(p).x()) - pressMinute;
    if (stretch) {
        m_ghostLane = laneOfBar(m_selected);
        m_ghostStart = bar.start;
        m_ghostEnd = std::max(bar.start + TimelineMove::ShortestMinutes, snap(bar.end + delta));
    } else {
        // The ghost follows the pointer only over table lanes; over a heading or outside the grid
        // it stays where it was, starting from the bar's own lane.
        const int lane = m_layout.laneAt(bodyPoint(p).y());
        if (lane >= 0 && m_timeline.lanes.at(lane).kind != TimelineLane::VenueHeading)
            m_ghostLane = lane;
        else if (m_ghostLane < 0)
            m_ghostLane = laneOfBar(m_selected);
        m_ghostStart = snap(bar.start + delta);
        m_ghostEnd = m_ghostStart + (bar.end - bar.start);
    }
    viewport()->update();
}

void TimelineWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // With no drag, a move only sets the cursor, using the same 6 px edge rule as the press.
    if (m_drag == Drag::None) {
        // The resize cursor over a bar's right edge.
        const int bar = m_layout.barAt(bodyPoint(p));
        const bool edge = bar >= 0 && p.x() >= barRectInViewport(bar).right() - 6 &&
                          m_timeline.bars.at(bar).end <= m_timeline.to;
        viewport()->setCursor(edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    if (m_selected < 0)
        return;
    // A press becomes a drag only after the platform's start-drag distance; the sign of the press
    // minute picks Stretch or Move.
    if (m_drag == Drag::Pending) {
        if ((p - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        m_drag = m_pressMinute < 0 ? Drag::Stretch : Drag::Move;
        m_ghostLane = -1;
    }
    // Near an edge of the grid the grid scrolls, so a bar can be taken beyond the view.
    const int margin = 16;
    // Each move event scrolls a quarter sideways or half a row vertically, so the grid scrolls
    // only while the pointer keeps moving.
    const int quarter = int(m_layout.minuteWidth() * DayTimeline::Quarter);
    if (p.x() > viewport()->width() - margin)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + quarter);
    else if (p.x() < m_layout.nameWidth() + margin)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - quarter);
    if (p.y() > viewport()->height() - m_layout.footerHeight() - margin)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + m_layout.rowHeight() / 2);
    else if (p.y() < m_layout.headerHeight() + margin)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - m_layout.rowHeight() / 2);
    updateGhost(p);
    event->accept();
}

void TimelineWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The drag is cleared before any return, so every release path ends with no drag; a plain
    // click that stayed Pending just drops the ghost.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (event->button() != Qt::LeftButton || m_selected < 0 ||
        (drag != Drag::Move && drag != Drag::Stretch)) {
        m_ghostLane = -1;
        viewport()->update();
        return;
    }
    const TimelineBar bar = m_timeline.bars.at(m_selected);
    TimelineMove::Request request;
    request.reservationId = bar.reservationId;
    request.fromTableId = request.toTableId = bar.tableId;
    // The request carries the ghost's offset from the bar: an end dragged from 1290 to 1305
    // stretches by 15.
    if (drag == Drag::Stretch) {
        request.stretchMinutes = m_ghostEnd - bar.end;
    } else {
        request.shiftMinutes = m_ghostStart - bar.start;
        // The ghost lane may be the bar's own lane, and then from and to stay the same table.
        if (m_ghostLane >= 0)
            request.toTableId = m_timeline.lanes.at(m_ghostLane).tableId;
    }
    m_ghostLane = -1;
    viewport()->update();
    runMove(request);
    event->accept();
}

void TimelineWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const int bar = m_layout.barAt(bodyPoint(event->position().toPoint()));
    if (bar < 0)
        return;
    select(bar);
    // The press before a double click has already started a Pending drag, and this clears it.
    m_drag = Drag::None;
    Q_EMIT activated(m_timeline.bars.at(bar).reservationId);
}

// Tooltip events are always consumed. Passing the bar's rectangle makes the tooltip hide once the
// pointer leaves that bar.
bool TimelineWidget::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int bar = m_layout.barAt(bodyPoint(help->pos()));
        if (bar >= 0)
            QToolTip::showText(help->globalPos(), spokenBar(m_timeline.bars.at(bar), m_coverName),
                               viewport(), barRectInViewport(bar));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// A timeline with no venues list prints as a single page under its own venue.
bool TimelineWidget::print(QPrinter& printer, const DayTimeline& timeline,
                           const QString& coverName) {
    QList<qint64> venues = timeline.venues();
    if (venues.isEmpty())
        venues << timeline.venueId;
    // The caller's page layout is saved so that forcing landscape here is undone after printing,
    // even when the painter fails to start.
    const QPageLayout saved = printer.pageLayout();
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    const bool started = painter.begin(&printer);
    if (started) {
        // A font in pixels, so the grid and its text scale together onto the page.
        QFont font = QApplication::font();
        font.setPixelSize(13);
        QFont titleFont = font;
        titleFont.setPixelSize(18);
        titleFont.setBold(true);
        // Page size in device pixels at the printer's resolution, the units the scale is worked
        // out in.
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        for (int i = 0; i < venues.size(); ++i) {
            if (i > 0)
                printer.newPage();
            // Each page gets the bars of one venue, unless the timeline lists no venues, in which
            // case it is printed whole.
            const DayTimeline part =
                timeline.venues().isEmpty() ? timeline : timeline.ofVenue(venues.at(i));
            // Laid out at a fixed width of 1400, independent of any screen, then scaled onto the
            // page.
            const TimelineLayout layout(part, font, 1400);
            const QSize full = layout.fullSize();
            const int titleHeight = 34;
            // One scale for both axes keeps the grid in proportion. A page 3300 wide for a grid
            // 1400 wide gives 2.36; a page 2550 high for 900 + 34 gives 2.73; the smaller, 2.36,
            // is used.
            const double scale = std::min(page.width() / full.width(),
                                          page.height() / (full.height() + titleHeight));
            painter.save();
            painter.resetTransform();
            painter.scale(scale, scale);
            painter.setFont(titleFont);
            painter.setPen(Qt::black);
            painter.drawText(
                QRect(0, 0, full.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("Timeline - ") + DateFormats::GetDayOfWeek(part.date) + u' ' +
                    DateFormats::dayMonthYear(part.date) + QStringLiteral(" - ") + part.venueName);
            // The grid is painted below the title band; a View the full size with zero scroll
            // paints the whole grid, with no selection or now-line.
            painter.translate(0, titleHeight);
            painter.setFont(font);
            TimelinePainter::View view;
            view.size = full;
            view.coverName = coverName;
            TimelinePainter::paint(painter, layout, view);
            painter.restore();
        }
        painter.end();
    }
    printer.setPageLayout(saved);
    return started;
}

} // namespace mesalto
