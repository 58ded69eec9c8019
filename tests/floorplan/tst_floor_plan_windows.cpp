/*
 * Drives the floor-plan windows through their widgets: the designer frmVLDesigner, the plan
 * chooser frmVisualLayout2, the picture chooser frmVisualLayout, and the reservation screen's
 * Check Availability, which picks among them by the settings. Tests click, drag and press keys on
 * the PlanTableWidget items of a FloorPlanWidget canvas. They then read VLTablePos and
 * ReservationTable rows back with the helpers below to see what OK or Cancel wrote.
 * ScriptedPrompter collects the messages the windows show so they can be compared as text.
 */
#include "configuration/TableCombinations.h"
#include "data/AppState.h"
#include "floorplan/FloorPlan.h"
#include "floorplan/FloorPlanWidget.h"
#include "floorplan/frmTableChooser.h"
#include "floorplan/frmVLDesigner.h"
#include "floorplan/frmVisualLayout.h"
#include "floorplan/frmVisualLayout2.h"
#include "reservations/ReservationEntryScreen.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"

#include <QComboBox>
#include <QListWidget>
#include <QScrollArea>
#include <QSet>
#include <QtTest>

using namespace mesalto;

namespace {

const QDate Day(2026, 12, 12);

// Aborts the whole run with qFatal when no table has the name, so callers never get null.
PlanTableWidget* tableNamed(FloorPlanWidget* canvas, const QString& name) {
    for (PlanTableWidget* t : canvas->tables()) {
        if (t->tableName() == name)
            return t;
    }
    qFatal("no table %s", qPrintable(name));
}

// Each table's state word on the plan, "hidden" for one not shown.
QMap<QString, QString> shown(FloorPlanWidget* canvas) {
    QMap<QString, QString> found;
    for (PlanTableWidget* t : canvas->tables()) {
        const QString state = t->state() == PlanTableWidget::State::Chosen   ? "chosen"
                              : t->state() == PlanTableWidget::State::Booked ? "booked"
                                                                             : "free";
        // A hidden table keeps its state word after the prefix, so a hidden chosen table is told
        // apart from a hidden free one.
        found.insert(t->tableName(), t->isHidden() ? "hidden " + state : state);
    }
    return found;
}

QList<qint64> storedTables(test::TestBook& book, qint64 reservation) {
    // Ordered by TableID, so the list compares directly with ids listed in the order they were
    // added.
    QSqlQuery q = book.db.exec("SELECT TableID FROM ReservationTable WHERE ReservationID = ? "
                               "ORDER BY TableID",
                               {reservation});
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

void dragBy(QWidget* table, QPoint grab, QPoint delta) {
    // Positions are local to the table widget. Press and release bracket a move event built by
    // hand so that it carries the held left button.
    QTest::mousePress(table, Qt::LeftButton, {}, grab);
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + delta), table->mapToGlobal(QPointF(grab + delta)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(table, &move);
    QTest::mouseRelease(table, Qt::LeftButton, {}, grab + delta);
}

QString row(test::TestBook& book, qint64 tableId) {
    QSqlQuery q = book.db.exec("SELECT X, Y, VLTableTypeID, Visible FROM VLTablePos "
                               "WHERE TableID = ?",
                               {tableId});
    // A table with no position row reads "none".
    if (!q.next())
        return "none";
    return QStringLiteral("%1,%2 %3 %4")
        .arg(q.value(0).toInt())
        .arg(q.value(1).toInt())
        .arg(q.value(2).toInt())
        .arg(q.value(3).toInt() ? "shown" : "hidden");
}

// A reservation being made for 19:00-21:00 in venue 1, and its request.
struct Evening {
    // Each Evening has its own book.
    test::TestBook book;
    // Members are initialised in declaration order, so book exists before self is added to it.
    qint64 self = book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 4, 1, 4);
    AvailabilityRequest request() const {
        // Reservation, day and start match self's 19:00 booking in venue 1.
        return {self, Day, QTime(19, 0), "4", 120, 1, true, "Cover"};
    }
    qint64 holdElsewhere(qint64 table) {
        // 20:00 to 21:00 overlaps self's evening, so the table shows booked.
        const qint64 other = book.addReservation(QDateTime(Day, QTime(20, 0)), 60, 2, 1);
        book.assignTable(other, table);
        return other;
    }
};

} // namespace

class tst_floor_plan_windows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void designerCancelKeepsOnlyWhatOpeningDid();
    void designerOkWritesPlacesShapesAndVisibility();
    void sixtyTablesAreAllReachable();
    void chooserClicksAndStoresWithTheFinalTest();
    void chooserWithKeyboardOnly();
    void pictureChooserNotInstalled();
    void pictureChooserTestsAgainOnOk();
    void checkAvailabilityOpensTheChooserOfTheSettings_data();
    void checkAvailabilityOpensTheChooserOfTheSettings();
};

void tst_floor_plan_windows::designerCancelKeepsOnlyWhatOpeningDid() {
    test::TestBook book;
    const qint64 a = book.addTable("A", 4, 1);
    // A already has a row at 5,7 with shape 5.
    book.db.insert("INSERT INTO VLTablePos (TableID, X, Y, VLTableTypeID) VALUES (?, 5, 7, 5)", {a});
    // A position row for a table id that no table has.
    book.db.insert("INSERT INTO VLTablePos (TableID, X, Y, VLTableTypeID) VALUES (999, 1, 1, 1)");
    const qint64 b = book.addTable("B", 2, 1);
    const qint64 c = book.addTable("C", 12, 1);

    // Opening places B and C and drops the row for 999 at once; Cancel keeps that.
    frmVLDesigner designer(book.db);
    designer.show();
    // The canvas holds only real tables, and the list shows name and covers.
    QCOMPARE(designer.canvas()->tables().size(), 3);
    QCOMPARE(test::texts(designer.findChild<QListWidget*>("lstTable")),
             (QStringList{"A (4)", "B (2)", "C (12)"}));
    dragBy(tableNamed(designer.canvas(), "A"), {10, 10}, {40, 30});
    // Grabbed at 10,10 and moved by 40,30, so 5,7 becomes 45,37.
    QCOMPARE(tableNamed(designer.canvas(), "A")->pos(), QPoint(45, 37));
    test::click(&designer, "cmdCancel");

    // Cancel drops the drag, and A is back at 5,7.
    QCOMPARE(row(book, a), QString("5,7 5 shown"));
    // The new tables take the free cells beside A, not A's place.
    QCOMPARE(row(book, b), QString("80,0 3 shown"));
    QCOMPARE(row(book, c), QString("160,0 11 shown"));
    // The orphan row stays gone after Cancel.
    QCOMPARE(row(book, 999), QString("none"));
}

void tst_floor_plan_windows::designerOkWritesPlacesShapesAndVisibility() {
    test::TestBook book;
    const qint64 a = book.addTable("A", 4, 1);
    const qint64 b = book.addTable("B", 2, 1);
    const qint64 c = book.addTable("C", 6, 1);
    const qint64 d = book.addTable("D", 8, 1);
    {
        // Opening and OK at once rewrites every row as it was.
        frmVLDesigner designer(book.db);
        test::click(&designer, "cmdOK");
    }
    // A, with 4 covers, gets shape 4; D, the fourth table, sits at 240,0 with the 8-cover shape 5.
    QCOMPARE(row(book, a), QString("0,0 4 shown"));
    QCOMPARE(row(book, d), QString("240,0 5 shown"));

    frmVLDesigner designer(book.db);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    FloorPlanWidget* canvas = designer.canvas();
    auto* type = designer.findChild<QComboBox*>("cboTableType");
    auto* list = designer.findChild<QListWidget*>("lstTable");
    // Six shapes, with the eight-seater first.
    QCOMPARE(type->count(), 6);
    QCOMPARE(type->itemText(0), QString("Eight Seater"));

    // Nothing selected yet: shape and "middle" do nothing.
    type->setCurrentIndex(0);
    // setCurrentIndex emits no activated signal, so it is sent by hand as a user's pick would.
    Q_EMIT type->activated(0);
    test::click(&designer, "cmdCentre");
    QCOMPARE(designer.selectedIndex(), -1);

    // A dragged off the top-left corner; B by the keyboard; C gets a shape and the middle.
    dragBy(tableNamed(canvas, "A"), {20, 20}, {-30, -25});
    // Dragging selects A, and the shape box follows A's shape.
    QCOMPARE(designer.selectedIndex(), 0);
    QCOMPARE(type->currentText(), QString("Four Seater"));
    PlanTableWidget* tableB = tableNamed(canvas, "B");
    tableB->setFocus();
    // A plain arrow moves one pixel and Shift+arrow ten, so B goes from 80,0 to 82,10.
    QTest::keyClick(tableB, Qt::Key_Right);
    QTest::keyClick(tableB, Qt::Key_Right);
    QTest::keyClick(tableB, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(designer.selectedIndex(), 1);
    // The accessible name and description carry the seats and the new place.
    QVERIFY(tableB->accessibleName().contains("Table B, 2 seats"));
    QVERIFY(tableB->accessibleDescription().contains("at 82, 10"));
    // Choosing row 2 in the list selects C.
    list->setCurrentRow(2);
    QCOMPARE(designer.selectedIndex(), 2);
    const int eight = type->findText("Eight Seater");
    type->setCurrentIndex(eight);
    Q_EMIT type->activated(eight);
    // The Eight Seater picture is 78 by 58.
    QCOMPARE(tableNamed(canvas, "C")->size(), QSize(78, 58));
    test::click(&designer, "cmdCentre");
    // Centre puts C's middle, 39,29 from its corner, on 212,258, so the corner lands at 173,229.
    QCOMPARE(tableNamed(canvas, "C")->pos(), QPoint(212 - 39, 258 - 29));
    // Clearing D's tick hides it; it keeps its place.
    list->item(3)->setCheckState(Qt::Unchecked);
    QVERIFY(tableNamed(canvas, "D")->isHidden());
    test::click(&designer, "cmdOK");

    // A keeps its negative place, B keeps the 2-cover shape 3, and C now has shape 5, the Eight
    // Seater's id by D's row.
    QCOMPARE(row(book, a), QString("-30,-25 4 shown"));
    QCOMPARE(row(book, b), QString("82,10 3 shown"));
    QCOMPARE(row(book, c), QString("173,229 5 shown"));
    // D's row keeps its place and shape, with Visible cleared.
    QCOMPARE(row(book, d), QString("240,0 5 hidden"));
}

void tst_floor_plan_windows::chooserClicksAndStoresWithTheFinalTest() {
    Evening e;
    test::TestBook& book = e.book;
    const qint64 a = book.addTable("A", 2, 1);
    const qint64 b = book.addTable("B", 4, 1);
    const qint64 c = book.addTable("C", 4, 1);
    const qint64 d = book.addTable("D", 6, 1);
    const qint64 x = book.addTable("X", 6, 1);
    e.holdElsewhere(b);
    book.assignTable(e.self, c);
    book.assignTable(e.self, d);
    FloorPlan::placeNewTables(book.db);
    // D is this reservation's table but is hidden on the plan.
    book.db.change("UPDATE VLTablePos SET Visible = 0 WHERE TableID = ?", {d});

    test::ScriptedPrompter prompter;
    frmVisualLayout2 chooser(book.db, e.request());
    chooser.show();
    FloorPlanWidget* canvas = chooser.canvas();
    // C and D come in chosen from the stored assignment, and hidden D still reports its state.
    QCOMPARE(shown(canvas), (QMap<QString, QString>{{"A", "free"},
                                                    {"B", "booked"},
                                                    {"C", "chosen"},
                                                    {"D", "hidden chosen"},
                                                    {"X", "free"}}));
    QCOMPARE(chooser.windowTitle(), QString("Visual Layout"));
    // A booked table is framed pure red.
    QCOMPARE(PlanTableWidget::frameColour(tableNamed(canvas, "B")->state()), QColor(255, 0, 0));

    // Clicking booked B changes nothing; A is chosen by a left click and X by a right one.
    QTest::mouseClick(tableNamed(canvas, "B"), Qt::LeftButton);
    QTest::mouseClick(tableNamed(canvas, "A"), Qt::LeftButton);
    QTest::mouseClick(tableNamed(canvas, "X"), Qt::RightButton);
    QCOMPARE(shown(canvas).value("B"), QString("booked"));
    QCOMPARE(shown(canvas).value("A"), QString("chosen"));
    QCOMPARE(shown(canvas).value("X"), QString("chosen"));
    // A second click on a chosen table frees it again.
    QTest::mouseClick(tableNamed(canvas, "X"), Qt::LeftButton);
    QCOMPARE(shown(canvas).value("X"), QString("free"));

    // A is taken while the plan is open: OK leaves it out and says so.
    e.holdElsewhere(a);
    // OK tests every chosen table again: A fails and gets one message, so only C and D are
    // written.
    test::click(&chooser, "cmdOK");
    QCOMPARE(prompter.texts(),
             (QStringList{"Table A is no longer available, it has not been reserved for this "
                          "reservation."}));
    QCOMPARE(storedTables(book, e.self), (QList<qint64>{c, d}));
    QVERIFY(chooser.tablesStored());
    // With tables stored, the customer search follows.
    QVERIFY(chooser.showCustomerSearch());
    Q_UNUSED(x);

    // OK with nothing chosen removes every table and skips the customer search.
    frmVisualLayout2 again(book.db, e.request());
    // This plan was built with D hidden, so freeing C leaves D chosen and out of reach.
    QTest::mouseClick(tableNamed(again.canvas(), "C"), Qt::LeftButton);
    // Showing D in the book after the window is built does not change the open plan.
    book.db.change("UPDATE VLTablePos SET Visible = 1");
    test::click(&again, "cmdOK");
    QVERIFY(storedTables(book, e.self) == QList<qint64>{d}); // hidden D stays chosen
    // Built after the change, so D is now on the plan and can be freed.
    frmVisualLayout2 third(book.db, e.request());
    QTest::mouseClick(tableNamed(third.canvas(), "D"), Qt::LeftButton);
    test::click(&third, "cmdOK");
    QVERIFY(storedTables(book, e.self).isEmpty());
    QVERIFY(third.tablesStored() && !third.showCustomerSearch());
}

// A large room: every one of 60 tables lies on the designer's canvas and on the chooser's,
// and moving the focus to it scrolls the plan until it is wholly in view.
void tst_floor_plan_windows::sixtyTablesAreAllReachable() {
    Evening e;
    for (int i = 1; i <= 60; ++i)
        e.book.addTable(QStringLiteral("T%1").arg(i), 4, 1);
    // Shows the window, then checks that each table lies on the canvas and that focusing it
    // scrolls it wholly into the viewport.
    auto checkReachable = [](QDialog& window, FloorPlanWidget* canvas) {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* plan = window.findChild<QScrollArea*>("picBack");
        QVERIFY(plan);
        QCOMPARE(canvas->tables().size(), 60);
        for (PlanTableWidget* table : canvas->tables()) {
            QVERIFY2(canvas->rect().contains(table->geometry()), qPrintable(table->tableName()));
            table->setFocus();
            // The canvas moves by minus the scroll offset, so -pos() is the top-left of the
            // visible part.
            const QRect inView(-canvas->pos(), plan->viewport()->size());
            QVERIFY2(inView.contains(table->geometry()), qPrintable(table->tableName()));
        }
    };
    {
        // Opening the designer places the sixty new tables.
        frmVLDesigner designer(e.book.db);
        checkReachable(designer, designer.canvas());
        // No two tables on one place.
        QSet<QPoint> places;
        for (PlanTableWidget* table : designer.canvas()->tables())
            places.insert(table->pos());
        QCOMPARE(places.size(), 60);
        // A table moved out past the edge takes the canvas with it.
        PlanTableWidget* last = designer.canvas()->tables().last();
        last->setFocus();
        // Twenty presses of Shift+Down, ten pixels each, move the last table 200 pixels down.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(last, Qt::Key_Down, Qt::ShiftModifier);
        QVERIFY(designer.canvas()->rect().contains(last->geometry()));
        // OK writes the positions that the chooser then reads.
        test::click(&designer, "cmdOK");
    }
    frmVisualLayout2 chooser(e.book.db, e.request());
    checkReachable(chooser, chooser.canvas());
}

void tst_floor_plan_windows::chooserWithKeyboardOnly() {
    Evening e;
    const qint64 a = e.book.addTable("A", 2, 1);
    const qint64 hidden = e.book.addTable("H", 2, 1);
    const qint64 b = e.book.addTable("B", 4, 1);
    const qint64 c = e.book.addTable("C", 4, 1);
    e.holdElsewhere(b);
    FloorPlan::placeNewTables(e.book.db);
    e.book.db.change("UPDATE VLTablePos SET Visible = 0 WHERE TableID = ?", {hidden});

    frmVisualLayout2 chooser(e.book.db, e.request());
    chooser.show();
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    QWidget* focus = QApplication::focusWidget();
    // Focus starts on the first table.
    QCOMPARE(focus, tableNamed(chooser.canvas(), "A"));
    QCOMPARE(focus->accessibleName(), QString("Table A, 2 seats, free"));
    QTest::keyClick(focus, Qt::Key_Space);
    QCOMPARE(focus->accessibleName(), QString("Table A, 2 seats, chosen"));

    // Right skips the hidden table; the booked one says so and ignores Space.
    QTest::keyClick(focus, Qt::Key_Right);
    focus = QApplication::focusWidget();
    QCOMPARE(focus->accessibleName(), QString("Table B, 4 seats, booked"));
    QVERIFY(focus->accessibleDescription().contains("cannot be chosen"));
    QTest::keyClick(focus, Qt::Key_Space);
    // Space on booked B changes nothing, then Tab moves to the next shown table.
    QTest::keyClick(focus, Qt::Key_Tab);
    focus = QApplication::focusWidget();
    QCOMPARE(focus->accessibleName(), QString("Table C, 4 seats, free"));
    QTest::keyClick(focus, Qt::Key_Space);
    QTest::keyClick(focus, Qt::Key_Right); // round to the first table
    QCOMPARE(QApplication::focusWidget(), tableNamed(chooser.canvas(), "A"));
    // Return acts as OK and stores A and C.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QVERIFY(chooser.tablesStored());
    QCOMPARE(storedTables(e.book, e.self), (QList<qint64>{a, c}));
}

void tst_floor_plan_windows::pictureChooserNotInstalled() {
    Evening e;
    e.book.addTable("A", 2, 1);
    // An empty file name and one that names no file both count as not installed.
    for (const char* fileName : {"", "nowhere.png"}) {
        e.book.db.change("UPDATE VisualLayoutSettings SET FileName = ?", {QString(fileName)});
        // A fresh prompter on each pass, so each window's single message is counted alone.
        test::ScriptedPrompter prompter;
        frmVisualLayout chooser(e.book.db, e.request(), e.book.folder());
        chooser.show();
        // The message may come after show() returns, so the count is waited for.
        QTRY_COMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.lastText().startsWith(
            "The Visual Layout component has not been installed. Please contact"));
        QVERIFY(prompter.lastText().endsWith(" for more information."));
        // Only Cancel stays shown; the plan, OK and the instructions are hidden.
        QVERIFY(!chooser.findChild<QWidget*>("picBack")->isVisible());
        QVERIFY(!chooser.findChild<QWidget*>("cmdOK")->isVisible());
        QVERIFY(!chooser.findChild<QWidget*>("lblInstructions")->isVisible());
        QVERIFY(chooser.findChild<QWidget*>("cmdCancel")->isVisible());
    }
}

void tst_floor_plan_windows::pictureChooserTestsAgainOnOk() {
    Evening e;
    test::TestBook& book = e.book;
    // The sample plan's first three tables (twips).
    const qint64 one = book.addTable("1", 4, 1);
    const qint64 two = book.addTable("2", 4, 1);
    const qint64 three = book.addTable("3", 4, 1);
    const qint64 noPlace = book.addTable("No place", 4, 1);
    // Each row is Top, Left, Bottom, Right, the order the INSERT names them.
    const int rects[3][4] = {{600, 600, 1500, 1800}, {600, 2400, 1500, 3600}, {600, 4200, 1500, 5400}};
    const qint64 ids[3] = {one, two, three};
    for (int i = 0; i < 3; ++i) {
        book.db.insert("INSERT INTO VisualLayout (TableID, \"Top\", \"Left\", \"Bottom\", \"Right\") "
                       "VALUES (?, ?, ?, ?, ?)",
                       {ids[i], rects[i][0], rects[i][1], rects[i][2], rects[i][3]});
    }
    book.db.change("UPDATE VisualLayoutSettings SET FileName = 'floorplan.svg'");
    e.holdElsewhere(two);
    // Table 2 is held elsewhere, and table 3 already belongs to this reservation.
    book.assignTable(e.self, three);
    // 1 and 3 join; a combination with a table not on the picture is framed nowhere.
    for (const QList<qint64>& members : {QList<qint64>{one, three}, QList<qint64>{two, noPlace}}) {
        TableCombination combination;
        combination.name = QStringLiteral("Joined %1").arg(members.first());
        combination.venueId = 1;
        combination.members = members;
        combination.seats = 8;
        combination.minParty = 5;
        combination.maxParty = 8;
        TableCombinations::save(book.db, combination);
    }

    test::ScriptedPrompter prompter;
    frmVisualLayout chooser(book.db, e.request(), book.folder());
    chooser.show();
    QVERIFY(chooser.isInstalled());
    FloorPlanWidget* canvas = chooser.canvas();
    // Only the combination of 1 and 3 is framed, because No place has no rectangle.
    QCOMPARE(canvas->groups().size(), 1);
    QStringList framed;
    for (int index : canvas->groups().first())
        framed << canvas->tables().at(index)->tableName();
    QCOMPARE(framed, (QStringList{"1", "3"}));
    QCOMPARE(canvas->size(), QSize(600, 420));
    // No place is not on the canvas at all.
    QCOMPARE(shown(canvas), (QMap<QString, QString>{{"1", "free"}, {"2", "booked"}, {"3", "chosen"}}));
    // At 15 twips a pixel, Left and Top of 600 give 40,40, and Right 1800 and Bottom 1500 give
    // 120,100, an inclusive rectangle 81 by 61.
    QCOMPARE(tableNamed(canvas, "1")->geometry(), QRect(40, 40, 81, 61));

    QTest::mouseMove(canvas, {60, 60});
    // Over a free table the pointer becomes a pointing hand.
    QCOMPARE(canvas->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, {60, 60});  // table 1
    // 200,60 lies inside table 2 (Left 2400 twips is 160 pixels), which is booked, so the click is
    // ignored.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, {200, 60}); // booked table 2
    QTest::mouseClick(canvas, Qt::LeftButton, {}, {0, 0});    // the table without a place
    QTest::mouseClick(canvas, Qt::LeftButton, {}, {500, 400}); // nothing there
    // Only table 1 changed; 3 stays chosen from before.
    QCOMPARE(shown(canvas), (QMap<QString, QString>{{"1", "chosen"}, {"2", "booked"}, {"3", "chosen"}}));

    // Taken meanwhile (by another terminal, say): OK tests again and leaves it out.
    e.holdElsewhere(one);
    // OK tests table 1 again, finds it held and drops it with a message.
    test::click(&chooser, "cmdOK");
    QCOMPARE(prompter.texts(),
             QStringList{"Table 1 is no longer available, it has not been reserved for this "
                         "reservation."});
    QCOMPARE(storedTables(book, e.self), (QList<qint64>{three}));
    QVERIFY(chooser.showCustomerSearch());
}

void tst_floor_plan_windows::checkAvailabilityOpensTheChooserOfTheSettings_data() {
    QTest::addColumn<bool>("useVisualLayout");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QString>("opened");
    // Without the visual layout, the list of available tables opens.
    QTest::newRow("list") << false << 2 << true << "frmAvailableTables";
    // Version 1, the picture chooser, opens even with no tables placed.
    QTest::newRow("version 1") << true << 1 << false << "frmVisualLayout";
    QTest::newRow("version 2") << true << 2 << true << "frmVisualLayout2";
    // Version 2 with no placed tables opens nothing and shows the not-configured message.
    QTest::newRow("version 2, no plan") << true << 2 << false << QString();
}

void tst_floor_plan_windows::checkAvailabilityOpensTheChooserOfTheSettings() {
    QFETCH(bool, useVisualLayout);
    QFETCH(int, version);
    QFETCH(bool, placed);
    QFETCH(QString, opened);
    test::TestBook book;
    book.addTable("A", 2, 1);
    if (placed)
        FloorPlan::placeNewTables(book.db);
    book.db.change("UPDATE VisualLayoutSettings SET FileName = 'floorplan.svg'");
    book.settings.setUseVisualLayout(useVisualLayout);
    book.settings.setVisualLayoutVersion(version);
    AppState state;
    ReservationEntryScreen screen(book.db, book.settings, state);
    screen.show();
    // This must succeed before the availability button is pressed.
    QVERIFY(screen.DoMakeReservation(1, Day, QTime(19, 0), false, 4));

    test::ScriptedPrompter prompter;
    QString seen;
    // The chosen dialog runs modally and blocks inside the click. A 1 ms timer records the modal
    // dialog's object name and rejects it, which lets the click return.
    QTimer poll;
    poll.setInterval(1);
    connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = dialog->objectName();
            dialog->reject();
        }
    });
    poll.start();
    QTest::mouseClick(screen.findChild<QWidget*>("cmdResCheckAvailability"), Qt::LeftButton);
    poll.stop();
    // An empty name means no dialog opened.
    QCOMPARE(seen, opened);
    QCOMPARE(prompter.texts(), opened.isEmpty() ? QStringList{planNotConfiguredText()}
                                                : QStringList{});
    QCOMPARE(planNotConfiguredText(), QString("The Visual Layout has not been configured. Please "
                                              "configure a Visual Layout to continue."));
}

// A full application, since these tests show windows.
QTEST_MAIN(tst_floor_plan_windows)
#include "tst_floor_plan_windows.moc"
