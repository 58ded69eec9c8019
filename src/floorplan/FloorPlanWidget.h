#pragma once

#include "floorplan/PlanTableWidget.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QScrollArea;

namespace mesalto {

struct TableShape;

// The plan's canvas (picFore): white, or the restaurant's picture, with the tables on it.
// Arrow keys on a table step the focus through the shown tables, round and round.
class FloorPlanWidget : public QWidget {
    Q_OBJECT
public:
    explicit FloorPlanWidget(QWidget* parent = nullptr);

    // The plan window (picBack) that scrolls over this canvas, 100 twips a step.
    QScrollArea* makeScrollArea(QWidget* parent);

    void setBackground(const QPixmap& picture);
    PlanTableWidget* addTable(PlanTableWidget::Mode mode);
    const QList<PlanTableWidget*>& tables() const { return m_tables; }

    // A shape's picture at its own size, read once (the image list of the shapes). Throws
    // when the picture cannot be read.
    static QPixmap shapePicture(const TableShape& shape);
    // A picture file of any format Qt reads, SVG included; null when unreadable.
    static QPixmap readPicture(const QString& path);

    // Called with a point of the canvas on a mouse press; the hand pointer shows wherever
    // hits says a table is. For a plan whose tables are outlines over the picture.
    void setHitTest(std::function<int(QPoint)> hits, std::function<void(int)> onPress);

    // Tables that are pushed together (by index into tables()), each group outlined as one
    // around its shown tables.
    void setGroups(const QList<QList<int>>& groups);
    const QList<QList<int>>& groups() const { return m_groups; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void stepFocus(int index, int step);

    QPixmap m_background;
    QList<PlanTableWidget*> m_tables;
    std::function<int(QPoint)> m_hits;
    std::function<void(int)> m_onPress;
    QList<QList<int>> m_groups;
};

} // namespace mesalto
