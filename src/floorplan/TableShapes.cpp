/*
 * Reads the table shapes from VLTableType, picks the shape a table starts with from its covers,
 * and finds the file a shape's picture is read from. load keeps the query's order, so shapes come
 * largest first by guests, with ties broken by ID.
 */
#include "floorplan/TableShapes.h"

#include "data/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace mesalto::TableShapes {

QList<TableShape> load(Database& db) {
    QSqlQuery query = db.exec(QStringLiteral(
        "SELECT ID, Name, Guests, FileName FROM VLTableType ORDER BY Guests DESC, ID"));
    QList<TableShape> shapes;
    while (query.next()) {
        shapes.append({query.value(0).toLongLong(), query.value(1).toString(),
                       query.value(2).toInt(), query.value(3).toString()});
    }
    return shapes;
}

// Only 1, 2, 4, 6 and 8 covers have a shape of their own; 3 or 10 covers, for example, get
// OtherShape.
qint64 shapeForCovers(int covers) {
    switch (covers) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 4:
        return 4;
    case 6:
        return 2;
    case 8:
        return 5;
    default:
        return OtherShape;
    }
}

QString picturePath(const QString& fileName) {
    const QFileInfo name(fileName);
    const QString ours = QStringLiteral(":/floorplan/") + name.completeBaseName() +
                         QStringLiteral(".svg");
    // An empty base name, as for "" or ".png", skips the resource lookup and goes straight to the
    // program folder.
    if (!name.completeBaseName().isEmpty() && QFileInfo::exists(ours))
        return ours;
    // fileName() drops any folder, so "pics/table4.png" with no drawing of ours is read as
    // table4.png beside the executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(name.fileName());
}

} // namespace mesalto::TableShapes
