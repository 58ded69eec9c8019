/*
 * The plan's canvas widget owns the table widgets placed on it. It paints the background and the
 * dashed outlines of combined tables, and passes focus steps from one table to another. addTable
 * gives each table its index into tables(), the same index that the stepFocus signal and setGroups
 * use. A plan made of outlines over a picture sends mouse input through setHitTest instead of the
 * tables. Shape pictures are read through a cache shared by the whole process and keyed by file
 * path.
 */
#include "floorplan/FloorPlanWidget.h"

#include "floorplan/TableShapes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <stdexcept>

namespace mesalto {

namespace {

// Integer division makes the step 6 pixels.
constexpr int StepPixels = 100 / 15; // 100 twips

} // namespace

FloorPlanWidget::FloorPlanWidget(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("picFore"));
    // With auto-fill on, the white Window colour fills the canvas wherever no background picture
    // is drawn.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

QScrollArea* FloorPlanWidget::makeScrollArea(QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("picBack"));
    area->setAccessibleName(QStringLiteral("Floor plan"));
    area->setFocusPolicy(Qt::NoFocus);
    area->setBackgroundRole(QPalette::Base);
    area->setWidget(this);
    // The area is not resizable, so the canvas keeps its own size and the area scrolls over it
    // instead of squeezing it.
    area->setWidgetResizable(false);
    area->horizontalScrollBar()->setSingleStep(StepPixels);
    area->verticalScrollBar()->setSingleStep(StepPixels);
    return area;
}

void FloorPlanWidget::setBackground(const QPixmap& picture) {
    m_background = picture;
    update();
}

PlanTableWidget* FloorPlanWidget::addTable(PlanTableWidget::Mode mode) {
    // The index is the table's place in m_tables, because tables are only ever appended.
    auto* table = new PlanTableWidget(int(m_tables.size()), mode, this);
    connect(table, &PlanTableWidget::stepFocus, this, &FloorPlanWidget::stepFocus);
    m_tables.append(table);
    return table;
}

void FloorPlanWidget::stepFocus(int index, int step) {
    const int count = int(m_tables.size());
    // The loop starts at i = 1 so the table itself is not tried. When every other table is hidden,
    // focus does not move.
    for (int i = 1; i < count; ++i) {
        // The double modulo keeps a negative step in range. With 5 tables, index 0 and step -1
        // give ((0 - 1) % 5 + 5) % 5 = 4, the last table.
        PlanTableWidget* next = m_tables.at(((index + step * i) % count + count) % count);
        if (!next->isHidden()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QPixmap FloorPlanWidget::readPicture(const QString& path) {
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        // Drawn at the screen's pixel density, so shapes stay sharp on a dense screen.
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        // The pixmap has ratio times the pixels and is told its ratio, so its logical size stays
        // the SVG's default size.
        QPixmap picture(renderer.defaultSize() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        renderer.render(&painter);
        return picture;
    }
    QImageReader reader(path);
    return QPixmap::fromImage(reader.read());
}

QPixmap FloorPlanWidget::shapePicture(const TableShape& shape) {
    // The cache lasts for the whole process. A picture that fails to read is not stored, so each
    // later call reads it again and throws again.
    static QHash<QString, QPixmap> pictures;
    const QString path = TableShapes::picturePath(shape.fileName);
    auto found = pictures.constFind(path);
    if (found != pictures.constEnd())
        return *found;
    const QPixmap picture = readPicture(path);
    if (picture.isNull())
        throw std::runtime_error(
            QStringLiteral("The picture of table type %1 (%2) cannot be read.")
                .arg(shape.id)
                .arg(shape.fileName)
                .toStdString());
    pictures.insert(path, picture);
    return picture;
}

void FloorPlanWidget::setHitTest(std::function<int(QPoint)> hits, std::function<void(int)> onPress) {
    m_hits = std::move(hits);
    m_onPress = std::move(onPress);
    // Mouse tracking makes move events arrive without a button held, so the pointer changes as it
    // passes over tables.
    setMouseTracking(true);
}

void FloorPlanWidget::setGroups(const QList<QList<int>>& groups) {
    m_groups = groups;
    update();
}

void FloorPlanWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
    // A dashed frame around the tables of each combination, drawn under the tables.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    for (const QList<int>& group : std::as_const(m_groups)) {
        QRect around;
        for (int index : group) {
            // Indices out of range and hidden tables are skipped. A group with no shown table
            // leaves around null, and nothing is drawn for it.
            if (index >= 0 && index < m_tables.size() && !m_tables.at(index)->isHidden())
                around = around.united(m_tables.at(index)->geometry());
        }
        if (around.isValid())
            painter.drawRoundedRect(around.adjusted(-4, -4, 4, 4), 6, 6);
    }
}

void FloorPlanWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_hits)
        return;
    // Any negative result from the hit test means there is no table under the point.
    if (m_hits(event->position().toPoint()) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void FloorPlanWidget::mousePressEvent(QMouseEvent* event) {
    if (!m_hits)
        return;
    const int hit = m_hits(event->position().toPoint());
    if (hit >= 0)
        m_onPress(hit);
}

} // namespace mesalto
