/*
 * Drives the real main window over a small test book to check the day sheet's timeline. It covers
 * moving and resizing bars by keys and by mouse, and refusing a move onto a taken table with a
 * message naming who holds it. It also covers sharing the chosen reservation and the view with the
 * list, keeping the view for the next start, following changes made through another connection,
 * what a screen reader is told, how a busy evening is laid out, and printing one page per venue.
 * Window fills the book in its constructor, and tests add any further rows before open(). open()
 * closes the test's connection, sets a FixedClock at 6:00 PM and loads and shows frmMain. times()
 * and tables() read results straight from the database rather than from the window.
 */
#include "configuration/ModalDriver.h"
#include "data/AppState.h"
#include "data/BookChanges.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/TimelineWidget.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"
#include "uikit/WindowPrinter.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::ModalDriver;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// A Friday, as the screen-reader and printed titles show.
const QDate Today(2027, 5, 14);

// A main window over a small restaurant: tables 1 to 3 in the Restaurant, Ada at 7:00 PM on
// table 1, Bob at 9:30 PM on table 3.
struct Window {
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<FixedClock> clock;
    qint64 one = 0, two = 0, three = 0;
    qint64 ada = 0, bob = 0;

    Window() {
        one = book.addTable(QStringLiteral("1"), 4, 1);
        two = book.addTable(QStringLiteral("2"), 4, 1);
        three = book.addTable(QStringLiteral("3"), 2, 1);
        const qint64 lovelace = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        const qint64 bobby = book.addCustomer(QStringLiteral("Bob"), QStringLiteral("Jones"));
        // Arguments are start, minutes, covers, venue, status and customer; Ada is status 1 and
        // Bob status 2, spoken below as Confirmed and Not Yet Arrived.
        ada = book.addReservation(QDateTime(Today, QTime(19, 0)), 120, 4, 1, 1, lovelace);
        book.assignTable(ada, one);
        bob = book.addReservation(QDateTime(Today, QTime(21, 30)), 90, 2, 1, 2, bobby);
        book.assignTable(bob, three);
        book.settings.setDbPath(book.folder() + u'/');
    }
    // The test's own connection is closed before frmMain loads the same book, and the old clock is
    // destroyed before the next one is made; open() is also called again after main.reset().
    void open() {
        book.db.close();
        clock.reset();
        clock = std::make_unique<FixedClock>(QDateTime(Today, QTime(18, 0)));
        main = std::make_unique<frmMain>(book.db, book.settings, app);
        // qFatal ends the whole run, since no later step can work without a loaded, active window.
        if (!main->load())
            qFatal("main window did not load");
        // A fixed size keeps the scroll and pixel checks below repeatable.
        main->resize(1200, 800);
        main->show();
        if (!QTest::qWaitForWindowActive(main.get()))
            qFatal("main window not active");
    }
    DaySheetScreen* sheet() const { return main->daySheet(); }
    TimelineWidget* timeline() const { return sheet()->timeline(); }
    QString times(qint64 id) {
        QSqlQuery q = book.db.exec(QStringLiteral("SELECT ReservationDate, ReservationToDate "
                                                  "FROM Reservation WHERE ID = ?"),
                                   {id});
        // Both columns are "yyyy-MM-dd HH:mm:ss" text, so the five characters from position 11 are
        // the HH:mm, e.g. "19:15-21:14"; an unknown id gives an empty string.
        return q.next() ? q.value(0).toString().mid(11, 5) + u'-' + q.value(1).toString().mid(11, 5)
                        : QString();
    }
    QList<qint64> tables(qint64 id) {
        QList<qint64> ids;
        // Ordered by link ID, so tables come back in the order they were assigned.
        QSqlQuery q = book.db.exec(
            QStringLiteral(
                "SELECT TableID FROM ReservationTable WHERE ReservationID = ? ORDER BY ID"),
            {id});
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }
    // Tabs until the timeline has the keyboard.
    bool tabToTimeline() {
        // Capped at 40 presses, so a focus chain that never reaches the timeline ends with false;
        // with nothing focused, Tab goes to the main window.
        for (int i = 0; i < 40 && QApplication::focusWidget() != timeline(); ++i) {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return QApplication::focusWidget() == timeline();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sent to whatever has focus, so tabToTimeline must have succeeded first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
};

// Returns nullopt when the tool is not on the PATH, an empty array when it runs over 60 seconds or
// exits non-zero, and its standard output otherwise. An empty array still counts as present, so
// the checks on it fail rather than skip.
std::optional<QByteArray> runTool(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

} // namespace

class tst_timeline_window : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // US English makes times and dates format as the checks expect, e.g. "7:00 PM" and "Friday
    // 14-May-2027".
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void movedAndOpenedByKeysOnly() {
        Window w;
        w.open();
        QVERIFY(!w.sheet()->timelineShown());
        // Ctrl+T shows the timeline without touching the mouse.
        QTest::keyClick(w.main.get(), Qt::Key_T, Qt::ControlModifier);
        QVERIFY(w.sheet()->timelineShown());
        QVERIFY(w.tabToTimeline());
        // The keyboard lands on the first bar from the top: Ada on table 1.
        QCOMPARE(w.sheet()->selectedReservationId(), w.ada);

        // Ctrl+Right moves the whole bar a quarter hour later with its length kept: 19:00-20:59
        // becomes 19:15-21:14. Ctrl+Down moves it to the next lane, replacing table 1 with table
        // 2.
        w.key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w.times(w.ada), QStringLiteral("19:15-21:14"));
        w.key(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(w.tables(w.ada), QList<qint64>{w.two});
        // Still chosen, on its new table, and the list has followed.
        QCOMPARE(w.sheet()->selectedReservationId(), w.ada);
        const TimelineBar& bar = w.timeline()->timeline().bars.at(w.timeline()->selectedBar());
        QCOMPARE(bar.tableId, w.two);
        // Bar start counts minutes from midnight: 19 * 60 + 15 = 1155.
        QCOMPARE(bar.start, 19 * 60 + 15);
        QVERIFY(w.sheet()->sheet().rows.first().tables == QStringLiteral("2"));

        // Enter opens the chosen reservation for editing through the shared app state.
        w.key(Qt::Key_Return);
        QCOMPARE(w.app.giReservationID, w.ada);
        QCOMPARE(w.main->currentScreen(), int(frmMain::EditReservation));
    }

    void refusedMoveSaysWhoHasTheTable() {
        Window w;
        w.open();
        ScriptedPrompter prompter;
        w.main->action(QStringLiteral("mnuViewTimeline"))->trigger();
        QVERIFY(w.tabToTimeline());
        // Bob on table 3; lengthening Ada to 9:45 PM and then moving her there meets him.
        w.key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        // Ctrl+Shift+Right has moved only the end, from 20:59 to 21:14; the two Ctrl+Right below
        // then give 19:30-21:44.
        QCOMPARE(w.times(w.ada), QStringLiteral("19:00-21:14"));
        w.key(Qt::Key_Right, Qt::ControlModifier);
        w.key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w.times(w.ada), QStringLiteral("19:30-21:44"));
        QVERIFY(prompter.shown().isEmpty());
        w.key(Qt::Key_Down, Qt::ControlModifier); // table 2: free
        w.key(Qt::Key_Down, Qt::ControlModifier); // table 3: Bob from 9:30 PM
        // The message gives Bob's 9:30 PM start and 90 minutes as 9:30 PM to 11:00 PM, and Ada
        // stays on table 2.
        QCOMPARE(prompter.texts(),
                 QStringList{"Table 3 is taken by Bob Jones from 9:30 PM to 11:00 PM. The "
                             "reservation has not been moved."});
        QCOMPARE(w.tables(w.ada), QList<qint64>{w.two});
        // Shortening is stored down to a quarter hour and refused below.
        for (int i = 0; i < 9; ++i)
            w.key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        // Each press took 15 minutes off the end: eight bring 21:44 down to 19:44, a quarter hour
        // after the 19:30 start, and the ninth is refused with the second message.
        QCOMPARE(w.times(w.ada), QStringLiteral("19:30-19:44"));
        QCOMPARE(prompter.shown().size(), 2);
        // Arrows walk between bars: down to Bob, Enter-free; Page Down goes to the next day.
        w.key(Qt::Key_Down);
        // Plain arrows only change the chosen bar; Page Down and Page Up change the day, and the
        // next day has no bars.
        QCOMPARE(w.sheet()->selectedReservationId(), w.bob);
        w.key(Qt::Key_PageDown);
        QCOMPARE(w.sheet()->filter().date, Today.addDays(1));
        QVERIFY(w.timeline()->timeline().bars.isEmpty());
        w.key(Qt::Key_PageUp);
        QCOMPARE(w.timeline()->timeline().bars.size(), 2);
    }

    void dragMovesTimeTableAndEnd() {
        Window w;
        w.open();
        ScriptedPrompter prompter;
        w.main->action(QStringLiteral("mnuViewTimeline"))->trigger();
        TimelineWidget* t = w.timeline();
        QWidget* port = t->viewport();
        const TimelineLayout& layout = t->timelineLayout();
        // Pixels per hour on the timeline, used to turn times into drag distances.
        const int hour = int(layout.minuteWidth() * 60);
        auto barOf = [&](qint64 id) { return t->barRectInViewport(t->timeline().firstBarOf(id)); };
        // The mouse goes 8 pixels right before jumping to the target, then is released there.
        auto drag = [&](QPoint from, QPoint to) {
            QTest::mousePress(port, Qt::LeftButton, {}, from);
            QTest::mouseMove(port, from + QPoint(8, 0));
            QTest::mouseMove(port, to);
            QTest::mouseRelease(port, Qt::LeftButton, {}, to);
        };
        // Ada, one hour later and one row down (table 2): stored as one move.
        QRect ada = barOf(w.ada);
        // Vertical distance from table 1's lane to table 2's, one row down.
        const int rowDown = layout.laneTop(t->timeline().laneOfTable(w.two)) -
                            layout.laneTop(t->timeline().laneOfTable(w.one));
        // One drag moves both time and table: 19:00-20:59 on table 1 becomes 20:00-21:59 on table
        // 2.
        drag(ada.center(), ada.center() + QPoint(hour, rowDown));
        QCOMPARE(w.times(w.ada), QStringLiteral("20:00-21:59"));
        QCOMPARE(w.tables(w.ada), QList<qint64>{w.two});
        // Its right edge, half an hour on: the end alone.
        ada = barOf(w.ada);
        // Grabbing 2 pixels inside the right edge moves only the end: half an hour later gives
        // 22:29.
        drag(QPoint(ada.right() - 2, ada.center().y()),
             QPoint(ada.right() - 2 + hour / 2, ada.center().y()));
        QCOMPARE(w.times(w.ada), QStringLiteral("20:00-22:29"));
        // Onto Bob's table over his time: snaps back, and says why.
        ada = barOf(w.ada);
        // Table 3 holds Bob from 9:30 PM, inside Ada's 20:00-22:29, so nothing is stored, one
        // message appears and the bar is drawn where it was.
        drag(ada.center(), ada.center() + QPoint(0, rowDown));
        QCOMPARE(w.tables(w.ada), QList<qint64>{w.two});
        QCOMPARE(prompter.shown().size(), 1);
        QVERIFY(prompter.lastText().startsWith(QStringLiteral("Table 3 is taken by Bob Jones")));
        QCOMPARE(barOf(w.ada), ada);
    }

    void viewAndSelectionAreSharedAndKept() {
        Window w;
        w.open();
        // Bob chosen in the list stays chosen on the timeline, and back.
        QTableView* grid = w.sheet()->grid();
        // Row 1 of the list is Bob, after Ada at 7:00 PM.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(w.sheet()->selectedReservationId(), w.bob);
        // The toolbar and menu actions for the timeline stay checked together, and the list's
        // choice carries over to the timeline.
        w.main->action(QStringLiteral("tbTimeline"))->trigger();
        QVERIFY(w.sheet()->timelineShown());
        QVERIFY(w.main->action(QStringLiteral("mnuViewTimeline"))->isChecked());
        QCOMPARE(w.timeline()->selectedReservationId(), w.bob);
        QVERIFY(w.timeline()->selectReservation(w.ada));
        // Switching back carries the timeline's choice, Ada, to the list.
        w.main->action(QStringLiteral("mnuViewList"))->trigger();
        QVERIFY(!w.sheet()->timelineShown());
        QVERIFY(!w.main->action(QStringLiteral("tbTimeline"))->isChecked());
        QCOMPARE(w.sheet()->selectedReservationId(), w.ada);

        // The status buttons act on the bar chosen in the timeline.
        w.main->action(QStringLiteral("mnuViewTimeline"))->trigger();
        QVERIFY(w.timeline()->selectReservation(w.bob));
        // The Seated button stores 7 for Bob and leaves him chosen.
        w.sheet()->button(QStringLiteral("cmdViewResSeated"))->click();
        QCOMPARE(w.book.db
                     .scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation "
                                            "WHERE ID = ?"),
                             {w.bob})
                     .toInt(),
                 7);
        QCOMPARE(w.timeline()->selectedReservationId(), w.bob);

        // The next start on this terminal opens on the timeline.
        w.main.reset();
        // A new frmMain over the same book and settings opens on the timeline, with both bars.
        w.open();
        QVERIFY(w.sheet()->timelineShown());
        QCOMPARE(w.timeline()->timeline().bars.size(), 2);
    }

    void followsChangesToTheEveningBefore() {
        Window w;
        // From 11:00 PM the evening before to 1:00 AM today.
        const qint64 late =
            w.book.addReservation(QDateTime(Today.addDays(-1), QTime(23, 0)), 120, 2, 1, 7, 1);
        w.book.assignTable(late, w.two);
        w.open();
        // "All Day" makes the after-midnight part show; the bar starts at -60, an hour before
        // today's midnight.
        w.sheet()
            ->findChild<QComboBox*>(QStringLiteral("cboTimeOfDay"))
            ->setCurrentText(QStringLiteral("All Day"));
        w.main->action(QStringLiteral("mnuViewTimeline"))->trigger();
        const int bar = w.timeline()->timeline().firstBarOf(late);
        QVERIFY(bar >= 0);
        QCOMPARE(w.timeline()->timeline().bars.at(bar).start, -60);

        // Another terminal changes it; a server names the evening before only.
        Database other;
        // A second Database opened on the same file changes the covers. The change signal names
        // only the evening before, yet today's timeline must reload, because the bar reaches into
        // today.
        QVERIFY(other.open(w.book.location()));
        other.change(QStringLiteral("UPDATE Reservation SET NoGuests = 7 WHERE ID = ?"), {late});
        Q_EMIT w.main->bookChanges()->changed({Today.addDays(-1)});
        const DayTimeline& shown = w.timeline()->timeline();
        QCOMPARE(shown.bars.at(shown.firstBarOf(late)).covers, 7);
    }

    void gridSpeaksToAScreenReader() {
        Window w;
        w.open();
        w.main->action(QStringLiteral("mnuViewTimeline"))->trigger();
        QVERIFY(w.tabToTimeline());
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(w.timeline());
        QVERIFY(grid);
        QCOMPARE(grid->text(QAccessible::Name),
                 QStringLiteral("Timeline, Friday 14-May-2027, Restaurant"));
        QCOMPARE(grid->role(), QAccessible::List);
        QCOMPARE(grid->childCount(), 2);
        QAccessibleInterface* chosen = grid->child(w.timeline()->selectedBar());
        QVERIFY(chosen);
        // Ada's stored end is 20:59, spoken as 9:00 PM.
        QCOMPARE(chosen->text(QAccessible::Name),
                 QStringLiteral("7:00 PM to 9:00 PM, Ada Lovelace, 4 covers, Confirmed, table 1"));
        QVERIFY(chosen->state().selected);
        QVERIFY(chosen->state().focused);
        // The focused child is the chosen bar, and its index matches selectedBar.
        QCOMPARE(grid->focusChild(), chosen);
        QCOMPARE(grid->indexOfChild(chosen), w.timeline()->selectedBar());
        // Down moves the choice to Bob: the old child is no longer selected, and the new one
        // speaks his name, covers, status and table.
        w.key(Qt::Key_Down);
        QVERIFY(!chosen->state().selected);
        QVERIFY(grid->child(w.timeline()->selectedBar())
                    ->text(QAccessible::Name)
                    .contains(QStringLiteral("Bob Jones, 2 covers, Not Yet Arrived, table 3")));
    }

    void busyEveningLooksFinished() {
        Window w;
        const qint64 terrace = w.book.addVenue(QStringLiteral("Terrace"));
        // The list keeps positions: 0 to 2 are tables 1 to 3, and 3 to 13 are tables 4 to 14,
        // which seat six when the number divides by 3. Positions 14 to 19 are the Terrace tables,
        // so position 14 and on picks the Terrace venue below.
        QList<qint64> tables{w.one, w.two, w.three};
        for (int i = 4; i <= 14; ++i)
            tables << w.book.addTable(QString::number(i), i % 3 == 0 ? 6 : 4, 1);
        for (int i = 1; i <= 6; ++i)
            tables << w.book.addTable(QStringLiteral("Terrace %1").arg(i), 2, terrace);
        const QStringList names{"Smith",   "Okonkwo-Baptiste", "Nguyen",    "García", "Müller",
                                "O'Brien", "Kowalczyk",        "Andersson", "Rossi",  "Tanaka"};
        int n = 0;
        // Tables 1 and 3 are skipped, so Ada and Bob keep them; the 18 others get three sittings
        // each, 54 reservations.
        for (qint64 table : std::as_const(tables)) {
            if (table == w.one || table == w.three)
                continue;
            for (const QTime start : {QTime(17, 0), QTime(19, 15), QTime(21, 30)}) {
                const QString last = names.at(n % names.size());
                const qint64 guest = w.book.addCustomer(QStringLiteral("Guest"), last);
                // n cycles the surnames, seven status ids, start offsets of 0, 15 and 30 minutes,
                // covers 2 to 6, and a note on every fifth reservation.
                const int status = QList<int>{1, 2, 3, 7, 8, 9, 6}.at(n % 7);
                const qint64 venue = tables.indexOf(table) >= 14 ? terrace : 1;
                const qint64 id =
                    w.book.addReservation(QDateTime(Today, start.addSecs((n % 3) * 15 * 60)), 105,
                                          2 + n % 5, venue, status, guest);
                w.book.assignTable(id, table);
                if (n % 5 == 0)
                    w.book.db.change(QStringLiteral("UPDATE Reservation SET Notes = 'Window seat' "
                                                    "WHERE ID = ?"),
                                     {id});
                ++n;
            }
        }
        // A double booking made by hand, and a walk-in waiting for a table.
        const qint64 twice = w.book.addReservation(
            QDateTime(Today, QTime(20, 0)), 90, 2, 1, 1,
            w.book.addCustomer(QStringLiteral("Ivy"), QStringLiteral("Double")));
        // Ivy at 8:00 PM on table 1 overlaps Ada's 7:00 PM to 8:59 PM, which the lane check below
        // expects as double booked; Walter gets no table.
        w.book.assignTable(twice, w.one);
        w.book.addReservation(QDateTime(Today, QTime(19, 45)), 60, 3, 1, 2,
                              w.book.addCustomer(QStringLiteral("Walter"), QStringLiteral("Wait")));
        w.open();
        w.clock.reset();
        // The clock is replaced after the window loads, and the timeline opened after it must
        // scroll to 7:40 PM.
        w.clock = std::make_unique<FixedClock>(QDateTime(Today, QTime(19, 40)));
        w.sheet()->findChild<QComboBox*>(QStringLiteral("cboVenue"))->setCurrentIndex(0);
        w.sheet()
            ->findChild<QComboBox*>(QStringLiteral("cboTimeOfDay"))
            ->setCurrentText(QStringLiteral("Dinner"));
        w.main->action(QStringLiteral("mnuViewTimeline"))->trigger();
        QVERIFY(w.tabToTimeline());

        // Every table's name is whole in the names column.
        const TimelineLayout& layout = w.timeline()->timelineLayout();
        QFont bold = w.timeline()->font();
        bold.setBold(true);
        // Bold names plus 24 pixels must fit the names column; a failing lane's name is printed.
        for (const TimelineLane& lane : w.timeline()->timeline().lanes)
            QVERIFY2(QFontMetrics(bold).horizontalAdvance(lane.name) + 24 < layout.nameWidth(),
                     qPrintable(lane.name));
        QVERIFY(w.timeline()
                    ->timeline()
                    .lanes.at(w.timeline()->timeline().laneOfTable(w.one))
                    .doubleBooked);
        // It opens at now: 7:40 PM is in view.
        const int nowX = int(layout.xOf(19 * 60 + 40));
        const int left = w.timeline()->horizontalScrollBar()->value();
        QVERIFY(nowX >= left && nowX <= left + w.timeline()->viewport()->width());

        // Setting MESALTO_SHOTS saves screenshots to that folder; the checks do not depend on it.
        if (const QString shots = qEnvironmentVariable("MESALTO_SHOTS"); !shots.isEmpty()) {
            w.main->grab().save(shots + QStringLiteral("/timeline-busy-evening.png"));
            w.timeline()->grab().save(shots + QStringLiteral("/timeline-grid.png"));
        }
    }

    void printsAPagePerVenue() {
        Window w;
        const qint64 terrace = w.book.addVenue(QStringLiteral("Terrace"));
        w.book.addTable(QStringLiteral("Terrace 1"), 2, terrace);
        w.open();
        // With the venue combo at index 0, the print is expected to cover both venues, as the page
        // count below checks.
        w.sheet()->findChild<QComboBox*>(QStringLiteral("cboVenue"))->setCurrentIndex(0);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("timeline.pdf"));
        WindowPrinter* printer = w.main->findChild<WindowPrinter*>();
        // Output goes to a PDF in a temporary folder, so no real printer is needed.
        printer->printer().setOutputFileName(pdf);
        QCOMPARE(printer->printer().pageLayout().orientation(), QPageLayout::Portrait);

        ModalDriver driver;
        // ModalDriver accepts the print dialog when it opens; pending 0 afterwards shows the
        // dialog came up and was handled.
        driver.then<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
        w.main->action(QStringLiteral("mnuFilePrintTimeline"))->trigger();
        QCOMPARE(driver.pending(), 0);
        QVERIFY(QFile::exists(pdf));
        if (const QString shots = qEnvironmentVariable("MESALTO_SHOTS"); !shots.isEmpty())
            QFile::copy(pdf, shots + QStringLiteral("/timeline-printed.pdf"));
        // The page set up for other printing is left as it was.
        QCOMPARE(printer->printer().pageLayout().orientation(), QPageLayout::Portrait);

        const std::optional<QByteArray> info = runTool(QStringLiteral("pdfinfo"), {pdf});
        const std::optional<QByteArray> text = runTool(QStringLiteral("pdftotext"), {pdf, "-"});
        // Missing tools skip the rest, unless MESALTO_TEST_TOOLS_REQUIRED is set, in which case
        // the test fails.
        if (!info || !text) {
            if (qEnvironmentVariableIsSet("MESALTO_TEST_TOOLS_REQUIRED"))
                QFAIL("poppler-utils are not installed");
            QSKIP("pdfinfo is not installed (scripts/test-setup installs it)");
        }
        // pdfinfo pads its labels, so the exact spacing is matched; two pages, one per venue.
        QVERIFY2(info->contains("Pages:           2"), info->constData());
        QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
        const QRegularExpressionMatch m = size.match(QString::fromLatin1(*info));
        QVERIFY(m.hasMatch());
        // Width above height means the timeline pages are landscape, even though the printer's own
        // setting stays portrait.
        QVERIFY(m.captured(1).toDouble() > m.captured(2).toDouble());
        const QString words = QString::fromUtf8(*text);
        // Each venue's page carries its own title, and Ada's surname appears.
        QVERIFY2(words.contains(QStringLiteral("Timeline - Friday 14-May-2027 - Restaurant")),
                 qPrintable(words));
        QVERIFY(words.contains(QStringLiteral("Timeline - Friday 14-May-2027 - Terrace")));
        QVERIFY(words.contains(QStringLiteral("Lovelace")));
    }
};

QTEST_MAIN(tst_timeline_window)
#include "tst_timeline_window.moc"
