/*
 * Reads the picture floor plan from the book: the picture's file name from VisualLayoutSettings,
 * one rectangle per table from VisualLayout, and the dining length to test tables over from
 * Settings. open joins these with Occupancy's booked tables and the reservation's own tables into
 * one list in table order. tableAt then finds the free table under a point of that list.
 */
#include "floorplan/PicturePlan.h"

#include "availability/Occupancy.h"
#include "configuration/DiningLengths.h"
#include "data/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace mesalto::PicturePlan {

QString pictureFileName(Database& db) {
    // The name is trimmed, so a name padded with spaces still matches a file.
    return db.scalar(QStringLiteral("SELECT FileName FROM VisualLayoutSettings LIMIT 1"))
        .toString()
        .trimmed();
}

QString picturePath(const QString& bookFolder, const QString& fileName) {
    // fileName() keeps only the last part of the path, so any folder in the stored name is
    // dropped.
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty())
        return {};
    const QString beside = QDir(bookFolder).filePath(name);
    if (QFileInfo(beside).isFile())
        return beside;
    // The sample comes from the program's Qt resources under :/floorplan/.
    const QString sample = QStringLiteral(":/floorplan/") + name;
    return QFileInfo::exists(sample) ? sample : QString();
}

std::optional<int> planMinutes(Database& db) {
    const QVariant dineLength = db.scalar(QStringLiteral("SELECT DineLength FROM Settings LIMIT 1"));
    // Without a valid DineLength value there is no plan length, and open then returns no tables.
    if (!dineLength.isValid())
        return std::nullopt;
    return dineLength.toInt();
}

std::optional<int> planMinutes(Database& db, int requested) {
    // Example: a request of 120 with bands set tests 120 minutes. A request of 0, or no bands,
    // falls back to DineLength.
    if (requested > 0 && !DiningLengths::load(db).isEmpty())
        return requested;
    return planMinutes(db);
}

QList<PictureTable> open(Database& db, qint64 reservationId, const QDate& date,
                         const QTime& start, qint64 venueId, int requestedMinutes) {
    const std::optional<int> minutes = planMinutes(db, requestedMinutes);
    if (!minutes)
        return {};
    const QSet<qint64> booked = Occupancy::bookedTables(
        db, reservationId, venueId, Occupancy::requestedInterval(date, start, *minutes));
    QSet<qint64> own;
    QSqlQuery held = db.exec(
        QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ?"),
        {reservationId});
    while (held.next())
        own.insert(held.value(0).toLongLong());
    // With several rectangles for one table the last one counts.
    QHash<qint64, QRect> areas;
    QSqlQuery rectangles = db.exec(QStringLiteral(
        "SELECT TableID, \"Top\", \"Left\", \"Bottom\", \"Right\" FROM VisualLayout ORDER BY ID"));
    while (rectangles.next()) {
        const int top = rectangles.value(1).toInt();
        const int left = rectangles.value(2).toInt();
        const int bottom = rectangles.value(3).toInt();
        const int right = rectangles.value(4).toInt();
        // The rectangle is built from its corners, so both edges are inside it: Left 100 and Right
        // 199 give a width of 100.
        areas.insert(rectangles.value(0).toLongLong(), QRect(QPoint(left, top), QPoint(right, bottom)));
    }

    QList<PictureTable> tables;
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT ID, Name, TotalCovers FROM \"Table\" ORDER BY ID"));
    while (query.next()) {
        PictureTable table;
        table.tableId = query.value(0).toLongLong();
        table.name = query.value(1).toString();
        table.covers = query.value(2).toInt();
        // A table with no VisualLayout row gets a null QRect, which tableAt never hits.
        table.area = areas.value(table.tableId);
        table.available = !booked.contains(table.tableId);
        table.selected = table.available && own.contains(table.tableId);
        tables.append(table);
    }
    return tables;
}

int tableAt(const QList<PictureTable>& tables, QPoint twips) {
    for (int i = 0; i < tables.size(); ++i) {
        const PictureTable& t = tables.at(i);
        // Booked tables cannot be hit. Where rectangles overlap, the earlier table in the list
        // wins.
        if (t.available && !t.area.isNull() && t.area.contains(twips))
            return i;
    }
    return -1;
}

} // namespace mesalto::PicturePlan
