#pragma once

#include <QDate>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTime>
#include <optional>

namespace mesalto {

class Database;

// One table on the picture plan: its rectangle over the picture (twips, edges included;
// null when the table has none), free at the reservation's time, chosen for it.
struct PictureTable {
    qint64 tableId = 0;
    QString name;
    int covers = 0;
    QRect area;
    bool available = false;
    bool selected = false;
};

// The picture floor plan: one picture of the restaurant with a rectangle per table drawn
// over it. The picture and the rectangles come with the book; no screen writes them.
namespace PicturePlan {

constexpr int TwipsPerPixel = 15;

// The plan picture's file name, empty when no picture plan is set up.
QString pictureFileName(Database& db);

// Where the plan picture is read from: the file beside the book, else our sample picture of
// that name. Only the file name is used, never a folder given with it. Empty when neither
// exists.
QString picturePath(const QString& bookFolder, const QString& fileName);

// The length the plan tests tables over: the normal dining length of the settings row.
std::optional<int> planMinutes(Database& db);
// With party-size bands set, the booking's own length (requested, when above 0): the plan
// tests the length the booking will have. Otherwise planMinutes(db).
std::optional<int> planMinutes(Database& db, int requested);

// Every table in table order, tested over planMinutes(db, requestedMinutes) from the start
// time (without bands, the normal dining length, not the length chosen for the reservation);
// a free table is chosen when it is already one of the reservation's. No tables when the book
// has no settings row.
QList<PictureTable> open(Database& db, qint64 reservationId, const QDate& date,
                         const QTime& start, qint64 venueId, int requestedMinutes = 0);

// The first free table, in table order, whose rectangle holds the point (twips); -1 when none.
int tableAt(const QList<PictureTable>& tables, QPoint twips);

} // namespace PicturePlan
} // namespace mesalto
