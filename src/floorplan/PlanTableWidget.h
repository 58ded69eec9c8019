#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace mesalto {

// One table on a floor plan (picTable). It draws the table's shape with its name and covers,
// or, over a plan picture, only the outline of the table's place. It takes the keyboard focus
// and tells a screen reader its name, seats and state.
//
// On a chooser a mouse press or Space asks to choose it (activated) and the arrow keys move
// the focus to the neighbouring table. In the designer a press grabs it for dragging and the
// arrow keys move it a pixel (ten with Shift).
class PlanTableWidget : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Designer, Chooser, Outline };
    enum class State { Free, Booked, Chosen };

    PlanTableWidget(int index, Mode mode, QWidget* parent);

    int index() const { return m_index; }
    void setTable(const QString& name, int covers);
    QString tableName() const { return m_name; }
    // The shape's picture; the widget takes its size.
    void setPicture(const QPixmap& picture);
    void setState(State state);
    State state() const { return m_state; }
    // The designer's selection mark: a thin border.
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }
    // Extra words for a screen reader (the designer's shape and place).
    void setDetails(const QString& details);

    static QColor frameColour(State state);

Q_SIGNALS:
    void activated(int index);
    void grabbed(int index);
    void moved(int index);
    void stepFocus(int index, int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void paintLabel(QPainter& painter);
    void paintStateMarks(QPainter& painter, const QRect& area);
    void describe();

    int m_index;
    Mode m_mode;
    State m_state = State::Free;
    QString m_name;
    int m_covers = 0;
    QPixmap m_picture;
    bool m_marked = false;
    QString m_details;
    QPoint m_grabOffset;
    bool m_dragging = false;
};

} // namespace mesalto
