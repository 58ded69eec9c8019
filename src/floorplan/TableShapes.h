#pragma once

#include <QList>
#include <QString>

namespace mesalto {

class Database;

// One table shape of the floor plan (a VLTableType row): its picture shows the table seen
// from above with its chairs.
struct TableShape {
    qint64 id = 0;
    QString name;
    int guests = 0;
    QString fileName;
};

namespace TableShapes {

// The shape of the generic table, used for any number of covers without a shape of its own.
constexpr qint64 OtherShape = 11;

// Every shape, largest first (the order of the "Table Type:" list).
QList<TableShape> load(Database& db);

// The shape a table gets when it first appears on the plan, by its covers.
qint64 shapeForCovers(int covers);

// Where a shape's picture is read from: our own drawing of the same name when we ship one
// (table4.png is drawn as table4.svg), else the file of that name in the program's folder.
// Only the file name is used, never a folder given with it.
QString picturePath(const QString& fileName);

} // namespace TableShapes
} // namespace mesalto
