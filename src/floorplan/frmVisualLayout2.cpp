/*
 * Builds the table chooser over the drawn floor plan and writes the chosen tables to the
 * reservation. The constructor gets one PlanChoice per table from FloorPlan::openChooser and adds
 * one chooser widget per choice in the same order. toggle and paintState use one number to index
 * both m_tables and the canvas's tables(), so the two lists must stay in step. A click flips the
 * selection of available choices only. OK runs store, which hands the selected tables to
 * TableAssignment::replace, reports each refused table, keeps what was stored and accepts; Cancel
 * rejects and leaves the reservation alone.
 */
#include "floorplan/frmVisualLayout2.h"

#include "configuration/TableCombinations.h"
#include "floorplan/FloorPlanWidget.h"
#include "floorplan/TableShapes.h"
#include "uikit/Prompter.h"
#include "uikit/ScreenPanel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

namespace mesalto {

QString planChooserInstructions() {
    return QStringLiteral(
        "Instructions - select the tables for this booking by clicking on the table icon below. "
        "A green border indicates the table can be booked, while red shows it is not available "
        "at this time. When you have finished click OK.");
}

// Lays out the instructions, the scrolling plan and OK/Cancel. It then places every table, sizes
// the canvas, frames the venue's combinations, sizes the window and focuses the first visible
// table. A table whose shape has no picture throws std::runtime_error out of the constructor, with
// the table's name and shape id in the message.
frmVisualLayout2::frmVisualLayout2(Database& db, const AvailabilityRequest& request,
                                   QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_request(request)
    , m_canvas(new FloorPlanWidget) {
    setObjectName(QStringLiteral("frmVisualLayout2"));
    setWindowTitle(QStringLiteral("Visual Layout"));
    ScreenPanel::paintBackground(this, ScreenPanel::frameColour());

    auto* instructions = new QLabel(planChooserInstructions(), this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    QScrollArea* plan = m_canvas->makeScrollArea(this);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // OK goes through store rather than straight to accept, so the dialog closes only after the
    // assignment has been written.
    connect(ok, &QPushButton::clicked, this, &frmVisualLayout2::store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addWidget(plan, 1);
    layout->addLayout(buttons);

    // The shapes' pictures, by shape id.
    QHash<qint64, QPixmap> pictures;
    // One picture is made per shape, and every table of that shape reuses it through the shapeId
    // lookup below.
    for (const TableShape& shape : TableShapes::load(db))
        pictures.insert(shape.id, FloorPlanWidget::shapePicture(shape));

    // One choice per table, for this reservation's date, time, dining length and venue; each
    // choice carries its position, its availability and whether it is selected.
    m_tables = FloorPlan::openChooser(
        db, {request.reservationId, request.date, request.time, request.diningMinutes,
             request.venueId});
    QList<QRect> placed;
    for (const PlanChoice& choice : std::as_const(m_tables)) {
        const TablePosition& p = choice.position;
        PlanTableWidget* table = m_canvas->addTable(PlanTableWidget::Mode::Chooser);
        if (!pictures.contains(p.shapeId))
            throw std::runtime_error(QStringLiteral("Table %1 has table type %2, which has no picture.")
                                         .arg(p.name)
                                         .arg(p.shapeId)
                                         .toStdString());
        table->setPicture(pictures.value(p.shapeId));
        table->setTable(p.name, p.covers);
        table->move(p.x, p.y);
        table->setVisible(p.visible);
        connect(table, &PlanTableWidget::activated, this, &frmVisualLayout2::toggle);
        // The starting colour is drawn at once, so a choice that arrives already selected shows as
        // chosen.
        paintState(table->index());
        // Hidden tables count for the canvas too.
        placed.append(QRect(QPoint(p.x, p.y), table->size()));
    }
    // FloorPlan::chooserCanvas derives the canvas size from the rectangles of all placed tables.
    m_canvas->resize(FloorPlan::chooserCanvas(placed));
    outlineCombinations(db, request.venueId);

    setTabOrder(ok, cancel);
    // The window takes two thirds of the primary screen's available area, but at least 480 by 360.
    // A 1920x1080 area gives 1280x720, while 600x500 gives 400x333, which is raised to 480x360.
    // Without a primary screen the window keeps the size from its layout.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        resize((screen->availableSize() / 1.5).expandedTo(QSize(480, 360)));
    // Focus goes to the first table that is not hidden, so Space works at once. If every table is
    // hidden, focus stays where Qt put it.
    for (PlanTableWidget* table : m_canvas->tables()) {
        if (!table->isHidden()) {
            table->setFocus();
            break;
        }
    }
}

// The venue's saved combinations are framed together, so staff see which tables join.
void frmVisualLayout2::outlineCombinations(Database& db, qint64 venueId) {
    // Only the tables in this chooser are passed, so only combinations among them get framed.
    QList<qint64> tableIds;
    for (const PlanChoice& choice : std::as_const(m_tables))
        tableIds << choice.position.tableId;
    m_canvas->setGroups(TableCombinations::groupsAmong(db, venueId, tableIds));
}

bool frmVisualLayout2::showCustomerSearch() const {
    // The customer search is offered only after OK, for a new reservation, and only when at least
    // one table was actually stored. If every table was refused, the answer is false.
    return m_stored && m_request.newReservation && !m_storedTables.isEmpty();
}

void frmVisualLayout2::toggle(int index) {
    PlanChoice& choice = m_tables[index];
    // A booked table ignores the click, so it can never turn chosen.
    if (!choice.available)
        return;
    choice.selected = !choice.selected;
    paintState(index);
}

void frmVisualLayout2::paintState(int index) {
    const PlanChoice& choice = m_tables.at(index);
    // Selection takes precedence: chosen first, then free when available, otherwise booked.
    m_canvas->tables().at(index)->setState(choice.selected    ? PlanTableWidget::State::Chosen
                                           : choice.available ? PlanTableWidget::State::Free
                                                              : PlanTableWidget::State::Booked);
}

// Collects the selected tables in plan order and replaces the reservation's tables with them, each
// tested over the reservation's interval. Each refused table gets its own error message. m_stored
// becomes true even when nothing was picked or everything was refused, and storedTables() then
// returns only what replace reports as stored.
void frmVisualLayout2::store() {
    QList<TableAssignment::PickedTable> picked;
    for (const PlanChoice& choice : std::as_const(m_tables)) {
        if (choice.selected)
            picked.append({choice.position.tableId, choice.position.name});
    }
    const TableAssignment::Result result =
        TableAssignment::replace(m_db, m_request.reservationId,
                                 {m_request.date, m_request.time, m_request.diningMinutes,
                                  m_request.venueId},
                                 picked);
    for (const TableAssignment::PickedTable& table : result.refused)
        Prompter::error(this, TableAssignment::refusedText(table.name));
    m_stored = true;
    m_storedTables = result.stored;
    accept();
}

} // namespace mesalto
