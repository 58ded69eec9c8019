#pragma once

#include <QDate>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTime>

namespace mesalto {

class Database;

// A table's place on the drawn floor plan (a VLTablePos row with its table's name and covers).
struct TablePosition {
    qint64 positionId = 0;
    qint64 tableId = 0;
    int x = 0;
    int y = 0;
    bool visible = true;
    qint64 shapeId = 0;
    QString name;
    int covers = 0;
};

// One table on a chooser: free over the reservation's interval, and chosen for it.
struct PlanChoice {
    TablePosition position;
    bool available = false;
    bool selected = false;
};

// The drawn floor plan: one plan for the whole restaurant, every venue's tables on it, placed
// in the designer and shown by the chooser.
namespace FloorPlan {

// The designer's canvas, in pixels.
constexpr QSize CanvasSize(425, 516);
// New tables are set out on a grid this far apart, from the top-left corner.
constexpr int GridAcross = 80;
constexpr int GridDown = 60;

// Gives every table without a position one: its shape by covers, and the first free cell
// of the grid, which runs across the canvas and on downwards as far as it must (the plan
// scrolls). Places already stored stay as they are. Returns how many were added.
int placeNewTables(Database& db, QSize canvas = CanvasSize);
// Removes the positions of tables that no longer exist. Returns how many.
int removeVanished(Database& db);
// Every position with its table, in the order the positions were made.
QList<TablePosition> load(Database& db);
// Writes every position (shape, place, visibility) in one transaction.
void save(Database& db, const QList<TablePosition>& positions);
// True when at least one table has a position.
bool isConfigured(Database& db);

// The reservation whose tables a chooser picks: the interval runs from time for
// diningMinutes on date; only bookings of the venue hold tables.
struct Request {
    qint64 reservationId = 0;
    QDate date;
    QTime time;
    int diningMinutes = 0;
    qint64 venueId = 0;
};

// The plan for a chooser: every positioned table, free or booked over the request (one
// query for all of them), a free table chosen when it is already one of the reservation's.
QList<PlanChoice> openChooser(Database& db, const Request& request);

// The designer's canvas for tables whose pictures cover these rectangles: at least
// CanvasSize, and a grid cell beyond the furthest picture right and down, so that every
// table can be reached and moved further out.
QSize designerCanvas(const QList<QRect>& pictures);

// The chooser's canvas for tables whose pictures cover these rectangles: as wide as the
// rightmost left edge plus the leftmost plus 50 pixels, as high likewise, but never cutting
// a picture off. The designer's canvas when there are none.
QSize chooserCanvas(const QList<QRect>& pictures);

} // namespace FloorPlan
} // namespace mesalto
