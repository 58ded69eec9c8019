#pragma once

#include "reservations/DayTimeline.h"
#include "reservations/TimelineMove.h"
#include "reservations/TimelinePainter.h"

#include <QAbstractScrollArea>

class QPrinter;

namespace mesalto {

class Database;

// The timeline of the day sheet: a row per table, a bar per booking. Bars are chosen with the
// arrow keys or the mouse and moved by dragging or with Ctrl and the arrow keys; every move
// is stored at once through TimelineMove (or refused with the reason said), then reported by
// changed() so that the day sheet reads the book again.
class TimelineWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TimelineWidget(Database& db, QWidget* parent = nullptr);
    ~TimelineWidget() override;

    // Shows the day, keeping the scroll position when the day and its span are the same; a
    // new day opens at now (today) or at its first booking. The bar of selectId is selected,
    // on the same table as before where it still has one.
    void setTimeline(DayTimeline timeline, qint64 selectId);
    const DayTimeline& timeline() const { return m_timeline; }
    const TimelineLayout& timelineLayout() const { return m_layout; }
    void setCoverName(const QString& coverName);

    qint64 selectedReservationId() const;
    int selectedBar() const { return m_selected; }
    // Selects the first bar of the reservation (false when it has none shown).
    bool selectReservation(qint64 reservationId);
    // The bar's rectangle in viewport coordinates.
    QRect barRectInViewport(int bar) const;
    // Moves the selected booking as the keys do; false when nothing is selected.
    bool moveSelected(int shiftMinutes, int stretchMinutes, int laneStep);

    // One landscape page per venue of the timeline. False when the printer could not start.
    static bool print(QPrinter& printer, const DayTimeline& timeline, const QString& coverName);

    // The name the grid gives a screen reader: "Timeline, Thursday 07-Mar-2024, All Venues".
    QString spokenName() const;
    QString coverName() const { return m_coverName; }

Q_SIGNALS:
    // Enter or a double click on a bar.
    void activated(qint64 reservationId);
    void selectionChanged(qint64 reservationId);
    // A move was stored or refused: the book is to be read again, this reservation kept.
    void changed(qint64 reservationId);
    // Page Up / Page Down.
    void stepDay(int days);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void select(int bar, bool announce = true);
    void selectFirstBar();
    void ensureBarVisible(int bar);
    void scrollToMinute(int minute);
    int laneOfBar(int bar) const;
    int neighbourInLane(int step) const;
    int nearestOnLaneAbove(int step) const;
    int tableLaneFrom(int lane, int step) const;
    void runMove(const TimelineMove::Request& request);
    QPoint bodyPoint(const QPoint& viewportPoint) const;
    int snap(int minute) const;
    void updateGhost(const QPoint& viewportPoint);

    Database& m_db;
    QString m_coverName = QStringLiteral("Cover");
    DayTimeline m_timeline;
    TimelineLayout m_layout;
    int m_selected = -1;

    enum class Drag { None, Pending, Move, Stretch };
    Drag m_drag = Drag::None;
    QPoint m_pressPoint;
    int m_pressMinute = 0;
    int m_ghostLane = -1;
    int m_ghostStart = 0;
    int m_ghostEnd = 0;
};

} // namespace mesalto
