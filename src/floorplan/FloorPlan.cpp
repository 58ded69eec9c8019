/*
 * Keeps the designed floor plan in the VLTablePos rows and reads it back for the designer and the
 * chooser. placeNewTables and removeVanished bring those rows in line with the Table rows. load
 * joins each row to its table, and save writes back only the shape, place and visibility, matched
 * by row ID. openChooser builds on load, adding whether each table is free and whether the
 * reservation holds it, and the two canvas functions size a plan from the rectangles its pictures
 * cover.
 */
#include "floorplan/FloorPlan.h"

#include "availability/Occupancy.h"
#include "data/Database.h"
#include "floorplan/TableShapes.h"

#include <QSet>

#include <algorithm>

namespace mesalto::FloorPlan {

int placeNewTables(Database& db, QSize canvas) {
    QSqlQuery tables = db.exec(QStringLiteral(
        "SELECT t.ID, t.TotalCovers FROM \"Table\" t "
        "WHERE NOT EXISTS (SELECT 1 FROM VLTablePos p WHERE p.TableID = t.ID) ORDER BY t.ID"));
    // The tables come in ID order, and the cells are filled in one pass, so lower IDs get the
    // earlier cells.
    QList<std::pair<qint64, int>> unplaced;
    while (tables.next())
        unplaced.append({tables.value(0).toLongLong(), tables.value(1).toInt()});
    if (unplaced.isEmpty())
        return 0;

    // The grid runs across the canvas as far as a cell starts on it, and down as far as it
    // must: the plan scrolls. A cell is taken while a placed table's corner lies in it.
    const int columns = std::max(1, canvas.width() / GridAcross + 1);
    // Cells are numbered row by row, as row * columns + column. A placed table whose corner lies
    // left of or above the canvas, or right of the last column, takes no cell.
    QSet<qint64> taken;
    QSqlQuery placed = db.exec(QStringLiteral(
        "SELECT p.X, p.Y FROM VLTablePos p "
        "WHERE EXISTS (SELECT 1 FROM \"Table\" t WHERE t.ID = p.TableID)"));
    while (placed.next()) {
        const int x = placed.value(0).toInt();
        const int y = placed.value(1).toInt();
        if (x >= 0 && y >= 0 && x / GridAcross < columns)
            taken.insert(qint64(y / GridDown) * columns + x / GridAcross);
    }

    // The inserts are grouped in one Transaction, and commit() is reached only after every insert
    // has run.
    Transaction transaction(db);
    // The counter never goes back, because every cell it has passed is already taken. With 6
    // columns, cell 7 puts a table at x 80, y 60.
    qint64 cell = 0;
    for (const auto& [tableId, covers] : unplaced) {
        while (taken.contains(cell))
            ++cell;
        // The cell is marked at once, so the next table cannot get it.
        taken.insert(cell);
        const int x = int(cell % columns) * GridAcross;
        const int y = int(cell / columns) * GridDown;
        db.insert(
            QStringLiteral("INSERT INTO VLTablePos (TableID, VLTableTypeID, X, Y) VALUES (?, ?, ?, ?)"),
            {tableId, TableShapes::shapeForCovers(covers), x, y});
    }
    transaction.commit();
    return int(unplaced.size());
}

int removeVanished(Database& db) {
    // Rows with no table ID are removed, as well as rows whose table has gone.
    return db.change(QStringLiteral(
        "DELETE FROM VLTablePos WHERE TableID IS NULL "
        "OR NOT EXISTS (SELECT 1 FROM \"Table\" t WHERE t.ID = VLTablePos.TableID)"));
}

QList<TablePosition> load(Database& db) {
    // The inner join leaves out positions whose table no longer exists. The rows come in position
    // ID order.
    QSqlQuery query = db.exec(QStringLiteral(
        "SELECT p.ID, p.TableID, p.X, p.Y, p.Visible, p.VLTableTypeID, t.Name, t.TotalCovers "
        "FROM VLTablePos p JOIN \"Table\" t ON t.ID = p.TableID ORDER BY p.ID"));
    QList<TablePosition> positions;
    while (query.next()) {
        TablePosition p;
        p.positionId = query.value(0).toLongLong();
        p.tableId = query.value(1).toLongLong();
        p.x = query.value(2).toInt();
        p.y = query.value(3).toInt();
        p.visible = query.value(4).toInt() != 0;
        p.shapeId = query.value(5).toLongLong();
        p.name = query.value(6).toString();
        p.covers = query.value(7).toInt();
        positions.append(p);
    }
    return positions;
}

void save(Database& db, const QList<TablePosition>& positions) {
    Transaction transaction(db);
    for (const TablePosition& p : positions) {
        // Rows are matched by position ID. The name and covers are only read, and never written
        // here.
        db.change(QStringLiteral("UPDATE VLTablePos SET VLTableTypeID = ?, X = ?, Y = ?, "
                                 "Visible = ? WHERE ID = ?"),
                  {p.shapeId, p.x, p.y, p.visible ? 1 : 0, p.positionId});
    }
    transaction.commit();
}

bool isConfigured(Database& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM VLTablePos")).toLongLong() > 0;
}

QList<PlanChoice> openChooser(Database& db, const Request& request) {
    const QSet<qint64> booked = Occupancy::bookedTables(
        db, request.reservationId, request.venueId,
        Occupancy::requestedInterval(request.date, request.time, request.diningMinutes));
    QSet<qint64> own;
    QSqlQuery held = db.exec(
        QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ?"),
        {request.reservationId});
    while (held.next())
        own.insert(held.value(0).toLongLong());

    QList<PlanChoice> plan;
    for (const TablePosition& position : load(db)) {
        PlanChoice choice;
        choice.position = position;
        // A table of the reservation that bookedTables reports is shown as booked and not
        // selected, so only free tables start out chosen.
        choice.available = !booked.contains(position.tableId);
        choice.selected = choice.available && own.contains(position.tableId);
        plan.append(choice);
    }
    return plan;
}

QSize designerCanvas(const QList<QRect>& pictures) {
    QSize size = CanvasSize;
    // Example: a picture at x 400 that is 100 wide has right() 499, so it asks for 499 + 1 + 80 =
    // 580 pixels across.
    for (const QRect& r : pictures)
        size = size.expandedTo(QSize(r.right() + 1 + GridAcross, r.bottom() + 1 + GridDown));
    return size;
}

QSize chooserCanvas(const QList<QRect>& pictures) {
    if (pictures.isEmpty())
        return CanvasSize;
    int leftMost = pictures.first().x();
    int rightMost = leftMost;
    int topMost = pictures.first().y();
    int bottomMost = topMost;
    int rightEdge = 0;
    int bottomEdge = 0;
    for (const QRect& r : pictures) {
        leftMost = qMin(leftMost, r.x());
        rightMost = qMax(rightMost, r.x());
        topMost = qMin(topMost, r.y());
        bottomMost = qMax(bottomMost, r.y());
        rightEdge = qMax(rightEdge, r.x() + r.width());
        bottomEdge = qMax(bottomEdge, r.y() + r.height());
    }
    // Example: pictures at x 20 and x 300, each 80 wide, give max(300 + 20 + 50, 380) = 380
    // across. The height is worked out the same way from the tops.
    return {qMax(rightMost + leftMost + 50, rightEdge), qMax(topMost + bottomMost + 50, bottomEdge)};
}

} // namespace mesalto::FloorPlan
