/*
 * Checks the floor-plan logic without opening windows. It covers FloorPlan placing new tables on a
 * six-across grid, dropping rows of deleted tables, saving edited rows, sizing the designer and
 * chooser canvases and judging which tables a reservation may choose. It also covers TableShapes'
 * pictures and PicturePlan's availability, hit test and picture lookup. Each test builds its own
 * TestBook database and reads results back through FloorPlan::load or direct SQL, so no test
 * depends on another's rows.
 */
#include "floorplan/FloorPlan.h"
#include "floorplan/PicturePlan.h"
#include "floorplan/TableShapes.h"
#include "support/DialogTesting.h"
#include "support/TestBook.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>

using namespace mesalto;

namespace {

// The day every reservation in these tests falls on.
const QDate Day(2026, 12, 12);

// Place and shape of each table's position row, as "x,y shape" by table name.
QMap<QString, QString> positions(test::TestBook& book) {
    // One entry per table name, so comparing whole maps also proves no table is missing or extra.
    QMap<QString, QString> found;
    for (const TablePosition& p : FloorPlan::load(book.db))
        found.insert(p.name, QStringLiteral("%1,%2 %3").arg(p.x).arg(p.y).arg(p.shapeId));
    return found;
}

// "free", "booked" or "chosen" by table name.
QMap<QString, QString> states(const QList<PlanChoice>& plan) {
    QMap<QString, QString> found;
    // selected is tested first, so a chosen table reads "chosen" whatever its availability.
    for (const PlanChoice& c : plan)
        found.insert(c.position.name, c.selected    ? QStringLiteral("chosen")
                                      : c.available ? QStringLiteral("free")
                                                    : QStringLiteral("booked"));
    return found;
}

} // namespace

class tst_floor_plan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newTablesGoOnTheGridWithTheirShape();
    void manyTablesGoOnDownTheGrid();
    void vanishedTablesLoseTheirPlace();
    void saveRewritesEveryRow();
    void chooserStatesFollowTheOccupancyTest();
    void chooserCanvas_data();
    void chooserCanvas();
    void shapePicturesAreOurs();
    void picturePlanUsesTheNormalDiningLength();
    void picturePlanHitsTheFirstFreeTable();
    void picturePlanPictureIsReadBesideTheBook();
};

void tst_floor_plan::newTablesGoOnTheGridWithTheirShape() {
    test::TestBook book;
    // One table for each of covers 1 to 8 and 12, to see which shape each size gets.
    const int covers[] = {1, 2, 3, 4, 5, 6, 7, 8, 12};
    for (int c : covers)
        book.addTable(QStringLiteral("C%1").arg(c), c, 1);
    // The return is the number of position rows written.
    QCOMPARE(FloorPlan::placeNewTables(book.db), 9);
    // Cells are 80 wide and 60 high, six to a row, so the seventh table wraps to 0,60. Shapes
    // follow the covers: 1 gets 1, 2 gets 3, 4 gets 4, 6 gets 2 and 8 gets 5, while 3, 5, 7 and 12
    // all get 11.
    QCOMPARE(positions(book), (QMap<QString, QString>{{"C1", "0,0 1"},
                                                      {"C2", "80,0 3"},
                                                      {"C3", "160,0 11"},
                                                      {"C4", "240,0 4"},
                                                      {"C5", "320,0 11"},
                                                      {"C6", "400,0 2"},
                                                      {"C7", "0,60 11"},
                                                      {"C8", "80,60 5"},
                                                      {"C12", "160,60 11"}}));
    // New tables start shown (the book's default).
    QCOMPARE(test::count(book.db, "SELECT COUNT(*) FROM VLTablePos WHERE Visible = 1"), 9);

    // A table added later takes the first cell no table stands in; the others stay.
    book.db.change("UPDATE VLTablePos SET X = 33, Y = 44");
    // Every table now stands at 33,44, inside the cell at 0,0, and C2 at 100,10, inside the cell
    // at 80,0, so both of those cells count as taken.
    book.db.change("UPDATE VLTablePos SET X = 100, Y = 10 WHERE TableID = (SELECT ID FROM "
                   "\"Table\" WHERE Name = 'C2')");
    book.addTable("Late", 4, 1);
    book.addTable("Later", 2, 1);
    QCOMPARE(FloorPlan::placeNewTables(book.db), 2);
    // Late and Later take the first two cells with no table in them, each with the shape of its
    // own covers.
    QCOMPARE(positions(book).value("Late"), QString("160,0 4"));
    QCOMPARE(positions(book).value("Later"), QString("240,0 3"));
    // Placing new tables leaves existing rows alone: C8 keeps 33,44 and shape 5.
    QCOMPARE(positions(book).value("C8"), QString("33,44 5"));
    // With every table placed, a further call writes nothing.
    QCOMPARE(FloorPlan::placeNewTables(book.db), 0);
}

void tst_floor_plan::manyTablesGoOnDownTheGrid() {
    test::TestBook book;
    for (int i = 1; i <= 60; ++i)
        book.addTable(QStringLiteral("T%1").arg(i, 2, 10, QChar('0')), 4, 1);
    QCOMPARE(FloorPlan::placeNewTables(book.db), 60);
    const QMap<QString, QString> placed = positions(book);
    // Six across; below the first canvas the rows go on, none on top of another.
    QCOMPARE(placed.value("T07"), QString("0,60 4"));
    QCOMPARE(placed.value("T54"), QString("400,480 4"));
    QCOMPARE(placed.value("T55"), QString("0,540 4"));
    QCOMPARE(placed.value("T60"), QString("400,540 4"));
    // Sixty distinct strings mean sixty distinct places.
    QCOMPARE(QSet<QString>(placed.cbegin(), placed.cend()).size(), 60);

    // The designer's canvas holds the furthest picture with a cell to spare.
    QCOMPARE(FloorPlan::designerCanvas({}), FloorPlan::CanvasSize);
    // The picture ends at 460,580, and one more cell of 80 by 60 gives 540,640.
    QCOMPARE(FloorPlan::designerCanvas({QRect(400, 540, 60, 40)}), QSize(540, 640));
    // A picture well inside still gets the full CanvasSize, so the result never shrinks below it.
    QCOMPARE(FloorPlan::designerCanvas({QRect(10, 10, 60, 40)}), FloorPlan::CanvasSize);
}

void tst_floor_plan::vanishedTablesLoseTheirPlace() {
    test::TestBook book;
    const qint64 kept = book.addTable("Kept", 2, 1);
    const qint64 gone = book.addTable("Gone", 2, 1);
    FloorPlan::placeNewTables(book.db);
    // This leaves Gone's position row without its table.
    book.db.change("DELETE FROM \"Table\" WHERE ID = ?", {gone});
    // The single orphaned row is removed and counted in the return.
    QCOMPARE(FloorPlan::removeVanished(book.db), 1);
    QCOMPARE(test::count(book.db, "SELECT COUNT(*) FROM VLTablePos"), 1);
    // count reads the first column of the first row, here the TableID of the one remaining row.
    QCOMPARE(test::count(book.db, "SELECT TableID FROM VLTablePos"), kept);
}

void tst_floor_plan::saveRewritesEveryRow() {
    test::TestBook book;
    book.addTable("A", 2, 1);
    book.addTable("B", 4, 1);
    FloorPlan::placeNewTables(book.db);
    // plan[0] is A, as the expected result below confirms.
    QList<TablePosition> plan = FloorPlan::load(book.db);
    plan[0].x = -12;
    plan[0].y = 300;
    plan[0].shapeId = 5;
    plan[1].visible = false;
    // save writes every row in the list, including B, whose place is not edited.
    FloorPlan::save(book.db, plan);
    // B keeps its place and shape; only its Visible flag changes.
    QCOMPARE(positions(book), (QMap<QString, QString>{{"A", "-12,300 5"}, {"B", "80,0 4"}}));
    QCOMPARE(test::count(book.db, "SELECT Visible FROM VLTablePos WHERE ID = ?",
                         {plan[1].positionId}),
             0);
    // After a save the plan counts as configured.
    QVERIFY(FloorPlan::isConfigured(book.db));
}

// One table per case; the reservation being chosen for runs 19:00 to 21:00 in venue 1.
void tst_floor_plan::chooserStatesFollowTheOccupancyTest() {
    test::TestBook book;
    const qint64 garden = book.addVenue("Garden");
    // The reservation the chooser is opened for. Per the hold lambda below, the fourth argument is
    // the venue and the fifth the status.
    const qint64 self = book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 4, 1, 4);
    const auto table = [&](const char* name, qint64 venue = 1) {
        return book.addTable(QString::fromLatin1(name), 4, venue);
    };
    // Books another reservation onto the table, with status 2 unless one is given.
    const auto hold = [&](qint64 tableId, QDateTime start, int minutes, int status = 2,
                          qint64 venue = 1) {
        book.assignTable(book.addReservation(start, minutes, 2, venue, status), tableId);
    };
    table("Free");
    // 20:00 to 21:30 overlaps 19:00 to 21:00.
    hold(table("Booked"), QDateTime(Day, QTime(20, 0)), 90);
    // Holds with status 5 or 6 over the very same hours do not block the table.
    hold(table("Cancelled"), QDateTime(Day, QTime(19, 0)), 120, 5);
    hold(table("Departed"), QDateTime(Day, QTime(19, 0)), 120, 6);
    // A hold in another venue does not block it either.
    hold(table("OtherVenue", garden), QDateTime(Day, QTime(19, 0)), 120, 2, garden);
    const qint64 own = table("Own");
    book.assignTable(self, own);
    const qint64 ownTaken = table("OwnTaken");
    book.assignTable(self, ownTaken);
    // OwnTaken belongs to this reservation, but another holds it from 18:00 to 20:00, and booked
    // wins over chosen.
    hold(ownTaken, QDateTime(Day, QTime(18, 0)), 120);
    // It starts one minute after this reservation ends, so there is no overlap.
    hold(table("BackToBack"), QDateTime(Day, QTime(21, 1)), 60);
    FloorPlan::placeNewTables(book.db);

    const QList<PlanChoice> evening =
        FloorPlan::openChooser(book.db, {self, Day, QTime(19, 0), 120, 1});
    QCOMPARE(states(evening), (QMap<QString, QString>{{"Free", "free"},
                                                      {"Booked", "booked"},
                                                      {"Cancelled", "free"},
                                                      {"Departed", "free"},
                                                      {"OtherVenue", "free"},
                                                      {"Own", "chosen"},
                                                      {"OwnTaken", "booked"},
                                                      {"BackToBack", "free"}}));

    // Across midnight: a booking from yesterday 23:00 for three hours holds the table at
    // 00:30; one from 23:00 tonight holds it for a request at 22:30 running past midnight.
    test::TestBook late;
    // The asking reservation runs from 00:30 to 01:30.
    const qint64 early = late.addReservation(QDateTime(Day, QTime(0, 30)), 60, 2, 1, 4);
    const qint64 yesterday = late.addTable("Yesterday", 2, 1);
    // Starts at 23:00 the day before and runs 180 minutes, to 02:00 on Day.
    late.assignTable(late.addReservation(QDateTime(Day.addDays(-1), QTime(23, 0)), 180, 2, 1),
                     yesterday);
    const qint64 tonight = late.addTable("Tonight", 2, 1);
    // Starts at 23:30 on Day and runs two hours, past midnight.
    late.assignTable(late.addReservation(QDateTime(Day, QTime(23, 30)), 120, 2, 1), tonight);
    FloorPlan::placeNewTables(late.db);
    // At 00:30 the previous evening's booking still holds Yesterday, and Tonight's starts much
    // later.
    QCOMPARE(states(FloorPlan::openChooser(late.db, {early, Day, QTime(0, 30), 60, 1})),
             (QMap<QString, QString>{{"Yesterday", "booked"}, {"Tonight", "free"}}));
    // A 22:30 request for 120 minutes runs to 00:30 the next day and meets Tonight's 23:30 start.
    // Yesterday's booking ended at 02:00.
    QCOMPARE(states(FloorPlan::openChooser(late.db, {early, Day, QTime(22, 30), 120, 1})),
             (QMap<QString, QString>{{"Yesterday", "free"}, {"Tonight", "booked"}}));
}

void tst_floor_plan::chooserCanvas_data() {
    QTest::addColumn<QList<QRect>>("pictures");
    QTest::addColumn<QSize>("canvas");
    QTest::newRow("no tables: the designer's canvas") << QList<QRect>() << QSize(425, 516);
    // Width is the largest left plus the smallest left plus 50: 200 + 10 + 50 = 260. Height
    // likewise: 300 + 20 + 50 = 370.
    QTest::newRow("rightmost + leftmost + 50")
        << QList<QRect>{{10, 20, 40, 40}, {200, 300, 40, 40}} << QSize(260, 370);
    // A picture reaching past the rule's edge is never cut off.
    QTest::newRow("all at x = 0") << QList<QRect>{{0, 0, 78, 58}, {0, 100, 44, 52}}
                                  << QSize(78, 152);
}

void tst_floor_plan::chooserCanvas() {
    QFETCH(QList<QRect>, pictures);
    QFETCH(QSize, canvas);
    QCOMPARE(FloorPlan::chooserCanvas(pictures), canvas);
}

void tst_floor_plan::shapePicturesAreOurs() {
    test::TestBook book;
    const QList<TableShape> shapes = TableShapes::load(book.db);
    // A fresh book holds six shapes.
    QCOMPARE(shapes.size(), 6);
    QCOMPARE(shapes.first().guests, 8); // largest first
    for (const TableShape& shape : shapes) {
        const QString path = TableShapes::picturePath(shape.fileName);
        // Each built-in picture lies under the :/floorplan/ resource prefix and exists there.
        QVERIFY2(path.startsWith(":/floorplan/") && QFile::exists(path), qPrintable(path));
    }
    // A shape we do not draw is read from the program's folder, by its name only.
    QCOMPARE(TableShapes::picturePath("../../etc/round.png"),
             QDir(QCoreApplication::applicationDirPath()).filePath("round.png"));
}

void tst_floor_plan::picturePlanUsesTheNormalDiningLength() {
    test::TestBook book;
    // A three-hour booking; the picture plan tests the normal length (120 minutes) instead.
    const qint64 self = book.addReservation(QDateTime(Day, QTime(19, 0)), 180, 4, 1, 4);
    // A is this reservation's own table and is also held 21:30 to 22:30; B is held 20:30 to 21:30.
    const qint64 a = book.addTable("A", 4, 1);
    book.assignTable(book.addReservation(QDateTime(Day, QTime(21, 30)), 60, 2, 1), a);
    book.assignTable(self, a);
    const qint64 b = book.addTable("B", 4, 1);
    book.assignTable(book.addReservation(QDateTime(Day, QTime(20, 30)), 60, 2, 1), b);

    // open takes no length. It reads DineLength from Settings, here 120, so the window is 19:00 to
    // 21:00: A's later booking misses it, while B's overlaps.
    QList<PictureTable> tables = PicturePlan::open(book.db, self, Day, QTime(19, 0), 1);
    QCOMPARE(tables.size(), 2);
    QVERIFY(tables[0].available && tables[0].selected);
    QVERIFY(!tables[1].available && !tables[1].selected);

    // With 180 minutes the window reaches 22:00 and meets A's 21:30 booking, so A is neither free
    // nor kept selected.
    book.db.change("UPDATE Settings SET DineLength = 180");
    tables = PicturePlan::open(book.db, self, Day, QTime(19, 0), 1);
    QVERIFY(!tables[0].available && !tables[0].selected);

    book.db.change("DELETE FROM Settings");
    // With no Settings row the list comes back empty.
    QVERIFY(PicturePlan::open(book.db, self, Day, QTime(19, 0), 1).isEmpty());
}

void tst_floor_plan::picturePlanHitsTheFirstFreeTable() {
    // Tables built by hand; only area and available are set.
    QList<PictureTable> tables(4);
    tables[0].area = QRect(QPoint(0, 0), QPoint(1500, 1500)); // booked
    tables[1].area = QRect(QPoint(600, 600), QPoint(2100, 2100));
    tables[1].available = true;
    tables[2].area = QRect(QPoint(600, 600), QPoint(3000, 3000));
    tables[2].available = true;
    tables[3].available = true; // no rectangle
    // 700,700 lies in tables 1 and 2, and the lower index wins.
    QCOMPARE(PicturePlan::tableAt(tables, {700, 700}), 1);
    QCOMPARE(PicturePlan::tableAt(tables, {2100, 2100}), 1); // edges included
    // Only table 2 reaches 2500,2500.
    QCOMPARE(PicturePlan::tableAt(tables, {2500, 2500}), 2);
    // 100,100 lies only in table 0, which is booked and so skipped.
    QCOMPARE(PicturePlan::tableAt(tables, {100, 100}), -1);
    // The default rectangle of tables[3] contains nothing, not even the origin.
    QCOMPARE(PicturePlan::tableAt(tables, {0, 0}), -1);
}

void tst_floor_plan::picturePlanPictureIsReadBesideTheBook() {
    test::TestBook book;
    // A fresh book names no picture file.
    QCOMPARE(PicturePlan::pictureFileName(book.db), QString());
    book.db.change("UPDATE VisualLayoutSettings SET FileName = 'floorplan.svg'");
    QCOMPARE(PicturePlan::pictureFileName(book.db), QString("floorplan.svg"));
    // With no such file beside the book, the built-in picture of that name is used.
    QCOMPARE(PicturePlan::picturePath(book.folder(), "floorplan.svg"),
             QString(":/floorplan/floorplan.svg"));
    QFile own(QDir(book.folder()).filePath("floorplan.svg"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    // A file beside the book is preferred over the built-in one.
    QCOMPARE(PicturePlan::picturePath(book.folder(), "floorplan.svg"), own.fileName());
    // The "../" is not followed out of sub to the book's file; the built-in picture answers
    // instead.
    QCOMPARE(PicturePlan::picturePath(book.folder() + "/sub", "../floorplan.svg"),
             QString(":/floorplan/floorplan.svg"));
    // When the file is neither beside the book nor built in, the path is empty.
    QCOMPARE(PicturePlan::picturePath(book.folder(), "missing.png"), QString());
}

// Runs without a GUI application, since these tests open no windows.
QTEST_GUILESS_MAIN(tst_floor_plan)
#include "tst_floor_plan.moc"
