/*
 * Builds the designer dialog: a scrolling canvas of draggable table pictures, beside a shape
 * combo, a checkable list with one row per table, a centring button and OK/Cancel. Row i of the
 * list, canvas table i and m_positions[i] are the same table, and every handler uses one index for
 * all three. m_selected is shared by the canvas mark, the combo's entry and the list's current
 * row. Places and visibility live in the widgets and shapes in m_positions until store() gathers
 * them and saves.
 */
#include "floorplan/frmVLDesigner.h"

#include "floorplan/FloorPlanWidget.h"
#include "uikit/ListHelpers.h"
#include "uikit/MainWindowHost.h"
#include "uikit/ScreenPanel.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

namespace mesalto {

frmVLDesigner::frmVLDesigner(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_canvas(new FloorPlanWidget)
    , m_tableType(new QComboBox(this))
    , m_visible(new QListWidget(this)) {
    setObjectName(QStringLiteral("frmVLDesigner"));
    setWindowTitle(QStringLiteral("Visual Layout Designer"));
    ScreenPanel::paintBackground(this, ScreenPanel::frameColour());

    auto* instructions = new QLabel(
        QStringLiteral("Instructions - define how you want your Visual Layout to look. To move a "
                       "table click and drag it to the new position. To change the style of table "
                       "select the Table Type. When you have finished click OK."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    QScrollArea* plan = m_canvas->makeScrollArea(this);
    // Starts at the standard canvas size; holdEveryTable only ever enlarges it from here.
    m_canvas->resize(FloorPlan::CanvasSize);

    auto* typeCaption = new QLabel(QStringLiteral("&Table Type:"), this);
    typeCaption->setBuddy(m_tableType);
    m_tableType->setObjectName(QStringLiteral("cboTableType"));
    m_tableType->setIconSize(QSize(39, 29));
    auto* visibleCaption = new QLabel(QStringLiteral("&Visible Tables:"), this);
    setListCaption(visibleCaption, m_visible);
    m_visible->setObjectName(QStringLiteral("lstTable"));
    auto* centre = new QPushButton(QStringLiteral("&Move table to middle"), this);
    centre->setObjectName(QStringLiteral("cmdCentre"));
    // Not auto-default, so giving it focus does not take Enter away from OK.
    centre->setAutoDefault(false);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    // OK goes through store(), which saves before accepting; Cancel saves nothing.
    connect(ok, &QPushButton::clicked, this, &frmVLDesigner::store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* panel = new QVBoxLayout;
    panel->addWidget(typeCaption);
    panel->addWidget(m_tableType);
    panel->addSpacing(8);
    panel->addWidget(visibleCaption);
    panel->addWidget(m_visible, 1);
    panel->addWidget(centre);
    panel->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    panel->addLayout(buttons);

    auto* layout = new QGridLayout(this);
    layout->addWidget(instructions, 0, 0, 1, 2);
    layout->addWidget(plan, 1, 0);
    layout->addLayout(panel, 1, 1);
    layout->setColumnStretch(0, 1);

    // Shapes, largest first, each with its picture.
    for (const TableShape& shape : TableShapes::load(db)) {
        const QPixmap picture = FloorPlanWidget::shapePicture(shape);
        m_shapes.insert(shape.id, shape);
        m_pictures.insert(shape.id, picture);
        m_tableType->addItem(QIcon(picture), shape.name, shape.id);
    }
    // Blank until a table is selected; SelectTable then shows that table's shape.
    m_tableType->setCurrentIndex(-1);
    // activated fires only on the user's choice, so SelectTable's setCurrentIndex does not
    // re-apply a shape to the table.
    connect(m_tableType, &QComboBox::activated, this, &frmVLDesigner::shapeChosen);

    // New tables get a place and removed ones lose theirs now, whatever happens next.
    FloorPlan::removeVanished(db);
    FloorPlan::placeNewTables(db);
    m_positions = FloorPlan::load(db);

    for (int i = 0; i < m_positions.size(); ++i) {
        const TablePosition& p = m_positions.at(i);
        // A position whose shape has no picture stops the dialog from being built: the exception
        // leaves the constructor.
        if (!m_pictures.contains(p.shapeId))
            throw std::runtime_error(QStringLiteral("Table %1 has table type %2, which has no picture.")
                                         .arg(p.name)
                                         .arg(p.shapeId)
                                         .toStdString());
        // Added in the same order as m_positions and the list rows, which is what lets the
        // handlers share one index.
        PlanTableWidget* table = m_canvas->addTable(PlanTableWidget::Mode::Designer);
        table->setPicture(m_pictures.value(p.shapeId));
        table->setTable(p.name, p.covers);
        table->move(p.x, p.y);
        table->setVisible(p.visible);
        // Grabbing selects the table; each move refreshes its spoken place and lets the canvas
        // grow under it.
        connect(table, &PlanTableWidget::grabbed, this, &frmVLDesigner::SelectTable);
        connect(table, &PlanTableWidget::moved, this, &frmVLDesigner::describe);
        connect(table, &PlanTableWidget::moved, this, &frmVLDesigner::holdEveryTable);
        // The list item for this row does not exist yet, so describe falls back to the widget's
        // hidden state set just above.
        describe(i);

        auto* item = new QListWidgetItem(p.name + QStringLiteral(" (") +
                                         QString::number(p.covers) + u')');
        item->setData(Qt::UserRole, p.positionId);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // itemChanged is connected only later, so setting the check state here does not reach
        // visibilityChanged.
        item->setCheckState(p.visible ? Qt::Checked : Qt::Unchecked);
        m_visible->addItem(item);
    }
    // One pass after all tables are placed, so the canvas takes in every starting place.
    holdEveryTable();

    // The plan window shows the whole first canvas where the screen allows, with room for
    // the scroll bars when a large room needs more.
    const int frame = 2 * plan->frameWidth();
    QSize planSize = FloorPlan::CanvasSize + QSize(frame, frame);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, plan);
    // A canvas wider than the standard size brings a horizontal scroll bar, so the height gains
    // the bar's extent; the same holds for height and width.
    if (m_canvas->width() > FloorPlan::CanvasSize.width())
        planSize.rheight() += bar;
    if (m_canvas->height() > FloorPlan::CanvasSize.height())
        planSize.rwidth() += bar;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        planSize = planSize.boundedTo(screen->availableSize() - QSize(260, 160));
    plan->setFixedSize(planSize);

    connect(m_visible, &QListWidget::itemChanged, this, &frmVLDesigner::visibilityChanged);
    connect(m_visible, &QListWidget::currentRowChanged, this, [this](int row) {
        // SelectTable blocks the list's signals while it sets the row, so this only runs for the
        // user's own moves in the list.
        if (row >= 0 && row != m_selected)
            SelectTable(row);
    });
    connect(centre, &QPushButton::clicked, this, &frmVLDesigner::centreSelected);

    // Tab goes through the tables in canvas order, then the combo, list, centring button, OK and
    // Cancel.
    QWidget* previous = nullptr;
    for (PlanTableWidget* table : m_canvas->tables()) {
        if (previous)
            setTabOrder(previous, table);
        previous = table;
    }
    if (previous)
        setTabOrder(previous, m_tableType);
    setTabOrder(m_tableType, m_visible);
    setTabOrder(m_visible, centre);
    setTabOrder(centre, ok);
    setTabOrder(ok, cancel);
    // Focus starts on the first shown table, or on the combo when every table is hidden.
    for (PlanTableWidget* table : m_canvas->tables()) {
        if (!table->isHidden()) {
            table->setFocus();
            break;
        }
    }
    if (!focusWidget())
        m_tableType->setFocus();
    // The dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmVLDesigner::attachTo(MainWindowHost& main) {
    QAction* designer = main.action(QStringLiteral("mnuVisualLayoutDesigner"));
    designer->setEnabled(true);
    // main is captured by reference, so the host must outlive the action; each trigger builds a
    // fresh dialog that reloads the plan.
    QObject::connect(designer, &QAction::triggered, main.hostWidget(), [&main] {
        frmVLDesigner dialog(main.database(), main.hostWidget());
        dialog.exec();
    });
}

void frmVLDesigner::SelectTable(int index) {
    // An out-of-range index is ignored and the old mark stays.
    if (index < 0 || index >= m_canvas->tables().size())
        return;
    if (m_selected >= 0)
        m_canvas->tables().at(m_selected)->setMarked(false);
    m_selected = index;
    m_canvas->tables().at(index)->setMarked(true);
    // findData gives -1 for a shape missing from the combo, which leaves the combo blank.
    m_tableType->setCurrentIndex(m_tableType->findData(m_positions.at(index).shapeId));
    // Blocked so setting the row does not come back through currentRowChanged.
    const QSignalBlocker quiet(m_visible);
    m_visible->setCurrentRow(index);
}

void frmVLDesigner::holdEveryTable() {
    // Hidden tables count too, as their geometry is kept while hidden.
    QList<QRect> pictures;
    for (const PlanTableWidget* table : m_canvas->tables())
        pictures << table->geometry();
    // Grows as a table is moved further out; never shrinks under the one being moved.
    m_canvas->resize(FloorPlan::designerCanvas(pictures).expandedTo(m_canvas->size()));
}

void frmVLDesigner::shapeChosen(int entry) {
    // Choosing a shape with no table selected, or a cleared entry, changes nothing.
    if (m_selected < 0 || entry < 0)
        return;
    const qint64 shape = m_tableType->itemData(entry).toLongLong();
    m_positions[m_selected].shapeId = shape;
    // The widget takes the new picture's size, so the canvas may need to grow, hence
    // holdEveryTable.
    m_canvas->tables().at(m_selected)->setPicture(m_pictures.value(shape));
    describe(m_selected);
    holdEveryTable();
}

void frmVLDesigner::centreSelected() {
    if (m_selected < 0)
        return;
    PlanTableWidget* table = m_canvas->tables().at(m_selected);
    // Centres on the standard canvas, not the grown one: if CanvasSize were 800 wide, a 60-pixel
    // table would go to x = 400 − 30 = 370.
    table->move(FloorPlan::CanvasSize.width() / 2 - table->width() / 2,
                FloorPlan::CanvasSize.height() / 2 - table->height() / 2);
    describe(m_selected);
}

void frmVLDesigner::visibilityChanged(QListWidgetItem* item) {
    // The row is the table's index; itemChanged also fires for other item changes, which just
    // re-apply the same check state.
    const int row = m_visible->row(item);
    if (row < 0 || row >= m_canvas->tables().size())
        return;
    m_canvas->tables().at(row)->setVisible(item->checkState() == Qt::Checked);
    describe(row);
}

// What a screen reader says beside the name: shape, place, and whether it shows.
void frmVLDesigner::describe(int index) {
    PlanTableWidget* table = m_canvas->tables().at(index);
    const QListWidgetItem* item = m_visible->item(index);
    // During construction the row has no item yet, so the widget's own hidden state is used
    // instead.
    const bool shown = item ? item->checkState() == Qt::Checked : !table->isHidden();
    table->setDetails(m_shapes.value(m_positions.at(index).shapeId).name + QStringLiteral(", at ") +
                      QString::number(table->x()) + QStringLiteral(", ") +
                      QString::number(table->y()) +
                      (shown ? QString() : QStringLiteral(", hidden on the plan")) +
                      QStringLiteral(". Arrow keys move it."));
}

void frmVLDesigner::store() {
    // Shapes are already in the copy of m_positions; places come from the widgets and visibility
    // from the list, one row per position.
    QList<TablePosition> positions = m_positions;
    for (int i = 0; i < positions.size(); ++i) {
        const PlanTableWidget* table = m_canvas->tables().at(i);
        positions[i].x = table->x();
        positions[i].y = table->y();
        positions[i].visible = m_visible->item(i)->checkState() == Qt::Checked;
    }
    FloorPlan::save(m_db, positions);
    accept();
}

} // namespace mesalto
