/*
 * One table on a floor plan, in one of three modes. In Designer it is dragged, or moved with the
 * arrow keys, and reports grabbed and moved. In Chooser a click or Space reports activated. In
 * Outline it is a frame over a plan picture that takes no mouse input. In every mode the state,
 * name and covers drive the painting and the accessible name, description and tool tip, which
 * describe() rebuilds whenever they change. Outside the designer, arrow keys emit stepFocus with
 * the table's index so the canvas can move focus.
 */
#include "floorplan/PlanTableWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace mesalto {

namespace {

const QColor LabelBlue(0, 0, 255);

// This word is added to the accessible name outside the designer.
QString stateWord(PlanTableWidget::State state) {
    switch (state) {
    case PlanTableWidget::State::Booked:
        return QStringLiteral("booked");
    case PlanTableWidget::State::Chosen:
        return QStringLiteral("chosen");
    case PlanTableWidget::State::Free:
        break;
    }
    return QStringLiteral("free");
}

} // namespace

PlanTableWidget::PlanTableWidget(int index, Mode mode, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , m_mode(mode) {
    setObjectName(QStringLiteral("picTable"));
    // An outline takes focus by Tab only, since it gets no clicks. The other modes also take focus
    // on a click.
    setFocusPolicy(mode == Mode::Outline ? Qt::TabFocus : Qt::StrongFocus);
    if (mode == Mode::Outline)
        setAttribute(Qt::WA_TransparentForMouseEvents); // the picture decides which table a click hits
    // describe() runs once here so the widget has a name from the start. That name has no table
    // name and 0 seats until setTable is called.
    describe();
}

QColor PlanTableWidget::frameColour(State state) {
    switch (state) {
    case State::Chosen:
        return {0, 0, 255};
    case State::Booked:
        return {255, 0, 0};
    case State::Free:
        break;
    }
    return {0, 255, 0};
}

void PlanTableWidget::setTable(const QString& name, int covers) {
    m_name = name;
    m_covers = covers;
    describe();
    update();
}

void PlanTableWidget::setPicture(const QPixmap& picture) {
    m_picture = picture;
    // deviceIndependentSize divides by the pixmap's pixel ratio, so a picture drawn for a dense
    // screen still sizes the widget in logical pixels.
    resize(picture.deviceIndependentSize().toSize());
    update();
}

void PlanTableWidget::setState(State state) {
    m_state = state;
    describe();
    update();
}

void PlanTableWidget::setMarked(bool marked) {
    m_marked = marked;
    update();
}

void PlanTableWidget::setDetails(const QString& details) {
    // Used as the description only in the designer; the other modes replace it with their state's
    // sentence.
    m_details = details;
    describe();
}

void PlanTableWidget::describe() {
    const QString seats = QString::number(m_covers) +
                          (m_covers == 1 ? QStringLiteral(" seat") : QStringLiteral(" seats"));
    QString name = QStringLiteral("Table ") + m_name + QStringLiteral(", ") + seats;
    QString description = m_details;
    if (m_mode != Mode::Designer) {
        name += QStringLiteral(", ") + stateWord(m_state);
        switch (m_state) {
        case State::Free:
            description = QStringLiteral("Free at this time. Press Space to choose it.");
            break;
        case State::Booked:
            description = QStringLiteral("Booked at this time; it cannot be chosen.");
            break;
        case State::Chosen:
            description = QStringLiteral("Chosen for this booking. Press Space to leave it out.");
            break;
        }
    }
    setAccessibleName(name);
    setAccessibleDescription(description);
    setToolTip(name);
}

void PlanTableWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inner = rect().adjusted(0, 0, -1, -1);
    if (m_mode == Mode::Outline) {
        painter.setPen(QPen(frameColour(m_state), 2));
        // The 2-pixel pen is centred on the rectangle, so insetting it by 1 keeps the whole line
        // on the widget.
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
        paintStateMarks(painter, rect());
    } else {
        if (m_mode == Mode::Chooser) {
            // A light wash of the state's colour behind the chairs keeps the state readable
            // at a glance; the frame carries the colour itself.
            QColor wash = frameColour(m_state);
            wash.setAlpha(40);
            painter.fillRect(rect(), wash);
        }
        painter.drawPixmap(0, 0, m_picture);
        paintLabel(painter);
        if (m_mode == Mode::Chooser) {
            paintStateMarks(painter, rect());
            painter.setPen(frameColour(m_state));
            painter.drawRect(inner);
        } else if (m_marked) {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(inner);
        }
    }
    if (hasFocus()) {
        QPen dotted(Qt::black, 1, Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        // The dotted focus frame sits inside the coloured frame, so both stay visible.
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

// The name and covers in a white box across the middle of the table.
void PlanTableWidget::paintLabel(QPainter& painter) {
    const QString text = m_name + u'\n' + u'(' + QString::number(m_covers) + u')';
    // The box size comes from the widget's own font, and the fit check from the 12-pixel Arial the
    // text is drawn in.
    const QRect measured = QFontMetrics(font()).boundingRect(QRect(0, 0, 1000, 1000), 0, text);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(12);
    const QFontMetrics metrics(arial);
    const QRect drawn = metrics.boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignHCenter, text);
    const int w = width();
    const int h = height();
    const double t = measured.width() / 1.5;
    const double half = measured.height() / 2.0;
    // Example: an 80 by 60 table with text measuring 30 by 32 gives t = 20 and half = 16, so the
    // box runs from x 20 to 60 and y 20 to 46.
    QRectF box(QPointF(w / 2.0 - t, std::round(h / 2.0 - 10)), QPointF(w / 2.0 + t, h / 2.0 + half));
    // Never narrower or shorter than the text drawn in it.
    if (box.width() < drawn.width() + 4)
        box.adjust(-(drawn.width() + 4 - box.width()) / 2, 0, (drawn.width() + 4 - box.width()) / 2, 0);
    if (box.height() < drawn.height())
        box.setBottom(box.top() + drawn.height());
    painter.fillRect(box, Qt::white);
    painter.setFont(arial);
    painter.setPen(LabelBlue);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
    painter.setFont(font());
}

// Colour is not the only sign: a booked table is dimmed and hatched, a chosen one ticked.
void PlanTableWidget::paintStateMarks(QPainter& painter, const QRect& area) {
    if (m_state == State::Booked) {
        // The white wash fades the picture before the red hatch goes over it.
        painter.fillRect(area, QColor(255, 255, 255, 110));
        painter.fillRect(area, QBrush(QColor(200, 0, 0, 150), Qt::BDiagPattern));
    } else if (m_state == State::Chosen) {
        const int size = 15;
        // A 15-pixel circle in the top-right corner, one pixel in from the edges.
        const QRectF badge(area.right() - size - 1, area.top() + 1, size, size);
        // save and restore keep the antialiasing, pen and brush set here from reaching the frame
        // painted afterwards.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 255));
        painter.drawEllipse(badge);
        QPainterPath tick;
        tick.moveTo(badge.left() + 3.5, badge.center().y());
        tick.lineTo(badge.left() + 6.5, badge.bottom() - 4);
        tick.lineTo(badge.right() - 3.5, badge.top() + 4);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
        painter.restore();
    }
}

void PlanTableWidget::mousePressEvent(QMouseEvent* event) {
    // Focus is taken first, so the keyboard follows the last table clicked.
    setFocus(Qt::MouseFocusReason);
    if (m_mode == Mode::Designer) {
        if (event->button() != Qt::LeftButton)
            return;
        // The grab point inside the table is kept so that the same point stays under the pointer
        // while the table moves.
        m_grabOffset = event->position().toPoint();
        m_dragging = true;
        setCursor(Qt::SizeAllCursor);
        Q_EMIT grabbed(m_index);
        return;
    }
    // Outside the designer, any mouse button activates the table.
    Q_EMIT activated(m_index);
}

void PlanTableWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_mode != Mode::Designer || !m_dragging)
        return;
    // Positions are not limited: a table may go partly or wholly off the canvas.
    move(mapToParent(event->position().toPoint()) - m_grabOffset);
    Q_EMIT moved(m_index);
}

void PlanTableWidget::mouseReleaseEvent(QMouseEvent*) {
    if (m_dragging) {
        m_dragging = false;
        unsetCursor();
    }
}

void PlanTableWidget::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Auto-repeat is ignored, so holding Space does not fire the signal again and again.
    if (key == Qt::Key_Space && !event->isAutoRepeat()) {
        if (m_mode == Mode::Designer)
            Q_EMIT grabbed(m_index);
        else
            Q_EMIT activated(m_index);
        return;
    }
    if (!arrow) {
        // Other keys go on to QWidget's own handling.
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_mode == Mode::Designer) {
        // One pixel a press, or ten with Shift.
        const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
        const QPoint delta = key == Qt::Key_Left    ? QPoint(-step, 0)
                             : key == Qt::Key_Right ? QPoint(step, 0)
                             : key == Qt::Key_Up    ? QPoint(0, -step)
                                                    : QPoint(0, step);
        // grabbed comes before the move and moved after it, as with a mouse drag.
        Q_EMIT grabbed(m_index);
        move(pos() + delta);
        Q_EMIT moved(m_index);
        return;
    }
    // Left and Up step back; Right and Down step forward.
    Q_EMIT stepFocus(m_index, key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1);
}

void PlanTableWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The nearest enclosing scroll area scrolls to keep the table in view with a 10-pixel margin.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(this, 10, 10);
            break;
        }
    }
    // Repaints to draw the dotted focus frame; focusOutEvent repaints to clear it.
    update();
}

void PlanTableWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

} // namespace mesalto
