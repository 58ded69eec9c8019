/*
 * Drives the reports screen through the real main window over a small book, checking the
 * statistics it counts, which graph and style it draws, and how the chart expands, saves, copies
 * and draws bars in depth. Each slot builds a fresh Window, which fills the book, closes the
 * book's connection and loads an frmMain on it. The screen is reached through its toolbar action,
 * a Shift+F key or a menu action, and read back through ReportsScreen, its GraphWidget and widgets
 * found by object name. The in-depth check builds an ObliqueChartWidget alone and reads the
 * geometry it recorded while painting.
 */
#include "data/AppState.h"
#include "reports/GraphData.h"
#include "reports/GraphWidget.h"
#include "reports/ObliqueChartWidget.h"
#include "reports/ReportsScreen.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QAccessible>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::ScriptedFileDialogs;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// A main window on Wednesday 16 March 2005 at 19:30, over a small book: two tables of
// eight in use, and a few reservations this month and a year ago.
struct Window {
    TestBook book;
    AppState app;
    FixedClock clock{QDateTime(QDate(2005, 3, 16), QTime(19, 30))};
    // Declared last, so it is built after the book, state and clock and destroyed before them; the
    // window never outlives the book it was given.
    std::unique_ptr<frmMain> main;

    // Passing false leaves the book with no venue, tables, customer or reservations, which is what
    // the empty-book check relies on.
    explicit Window(bool withReservations = true) {
        // Set before anything is formatted, so the day categories come out in US short form and
        // month names in English, as the expected strings are written.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        if (withReservations) {
            const qint64 venue = book.addVenue(QStringLiteral("Hall"));
            QList<qint64> tables;
            // Eight tables of four seats are the whole capacity: the dinner below holds two of
            // them, so capacity now works out as 2 of 8, shown as 25%.
            for (int i = 1; i <= 8; ++i)
                tables << book.addTable(QStringLiteral("T%1").arg(i), 4, venue);
            const qint64 ada = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
            // The only reservation on the clock's day and the one in progress: 120 minutes and six
            // guests from half an hour before the clock, under the one named customer. Its two
            // tables give the capacity figure, and its six guests are the value the guest graph
            // shows on the clock's day.
            const qint64 dinner = book.addReservation(QDateTime(QDate(2005, 3, 16), QTime(19, 0)),
                                                      120, 6, venue, 3, ada);
            book.assignTable(dinner, tables.at(0));
            book.assignTable(dinner, tables.at(1));
            // Two days before the clock, in the same week and month and under the same customer,
            // so that customer has two reservations and is the most recurring one.
            book.addReservation(QDateTime(QDate(2005, 3, 14), QTime(12, 0)), 90, 2, venue, 1, ada);
            // Two weeks before the clock, so it also falls on a Wednesday and has no customer: it
            // counts toward this month's 3 but not toward the Wednesday figure of 1.
            book.addReservation(QDateTime(QDate(2005, 3, 2), QTime(20, 0)), 90, 3, venue, 9);
            // In the clock's month of the year before: it brings the total to 4, is the 1 of the
            // year-earlier month figure, and lies in the month just before the first of the twelve
            // monthly categories, so the per-month graph leaves it out.
            book.addReservation(QDateTime(QDate(2004, 3, 20), QTime(20, 0)), 90, 4, venue);
        }
        // The window is handed the same Database object and settings; the book's own connection is
        // closed first, and the data path is the book's folder with a trailing slash.
        book.settings.setDbPath(book.folder() + u'/');
        book.db.close();
        main = std::make_unique<frmMain>(book.db, book.settings, app);
        // A failed load or a window that never becomes active aborts the whole run with qFatal,
        // because no slot can go on without the window.
        if (!main->load())
            qFatal("main window did not load");
        // The window must be shown and active before focus checks and simulated key presses reach
        // it; the fixed size keeps the chart's widths comparable from run to run.
        main->resize(1366, 768);
        main->show();
        if (!QTest::qWaitForWindowActive(main.get()))
            qFatal("main window not active");
    }
    // These helpers look widgets up by object name on every call, so they always find what is in
    // the window now; figure() gives the value label the screen keeps under that name.
    ReportsScreen* reports() const {
        return main->findChild<ReportsScreen*>(QStringLiteral("picReports"));
    }
    GraphWidget* graph() const { return reports()->graph(); }
    QString figure(const char* name) const {
        return reports()->figure(QString::fromLatin1(name))->text();
    }
    QComboBox* list(const char* name) const {
        return reports()->findChild<QComboBox*>(QString::fromLatin1(name));
    }
    QPushButton* button(const char* name) const {
        return reports()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // What the main window's stack is showing right now, compared with reports() to prove the
    // screen is on view and not merely built.
    QWidget* shownScreen() const {
        return main->findChild<QStackedWidget*>(QStringLiteral("screens"))->currentWidget();
    }
};

} // namespace

class tst_reports_screen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The toolbar button counts the statistics, draws the selected graph and shows the screen;
    // each figure is read out by its caption and its shown value.
    void viewReportsFromTheToolbar() {
        Window w;
        // Before the screen is viewed the label holds a different figure; seeing 25% after the
        // click proves that viewing recounts.
        QCOMPARE(w.figure("lblCapacityNow"), QStringLiteral("15%"));
        // The click goes to the toolbar's own button for the action, so this checks the button is
        // enabled and wired, not only that the action works.
        QWidget* button = w.main->toolBar()->widgetForAction(w.main->action(QStringLiteral("tbViewReports")));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(w.main->currentScreen(), int(frmMain::ViewReports));
        QCOMPARE(w.shownScreen(), w.reports());
        // Showing the screen puts focus on the graph type list.
        QCOMPARE(QApplication::focusWidget(), w.list("cboGraphType"));

        // Capacity is the dinner's 2 of 8 tables, today's single reservation is the dinner, the
        // most recurring customer is the one with two reservations, this month has 3 and the book
        // 4 in all.
        QCOMPARE(w.figure("lblCapacityNow"), QStringLiteral("25%"));
        QCOMPARE(w.figure("lblTotalToday"), QStringLiteral("1"));
        QCOMPARE(w.figure("lblMostRecurringCustomer"), QStringLiteral("Ada Lovelace"));
        QCOMPARE(w.figure("lblThisMonth"), QStringLiteral("3"));
        QCOMPARE(w.figure("lblThisMonthYTD"), QStringLiteral("1"));
        QCOMPARE(w.figure("lblTotalReservations"), QStringLiteral("4"));
        // Monday has the lunch and Tuesday none; Wednesday counts only the dinner even though the
        // reservation earlier in the month is also on a Wednesday, and Thursday, the day after the
        // clock's, reads '-' rather than 0.
        QCOMPARE(w.figure("lblMonday"), QStringLiteral("1"));
        QCOMPARE(w.figure("lblTuesday"), QStringLiteral("0"));
        QCOMPARE(w.figure("lblWednesday"), QStringLiteral("1"));
        QCOMPARE(w.figure("lblThursday"), QStringLiteral("-"));

        // With no choice made yet, the screen draws reservations this month as 3D bars.
        QCOMPARE(w.graph()->graph().graph, int(GraphData::ReservationsThisMonth));
        QCOMPARE(w.graph()->style(), GraphStyle::Bar3D);

        QLabel* value = w.reports()->figure(QStringLiteral("lblCapacityNow"));
        // A screen reader gets the shown value as the label's accessible name, and the caption's
        // buddy ties its text to that value label.
        QAccessibleInterface* readOut = QAccessible::queryAccessibleInterface(value);
        QVERIFY(readOut);
        QCOMPARE(readOut->text(QAccessible::Name), QStringLiteral("25%"));
        auto* caption = w.reports()->findChild<QLabel*>(QStringLiteral("lblCapacityNowCaption"));
        QCOMPARE(caption->buddy(), value);
        QCOMPARE(caption->text(), QStringLiteral("Capacity Now:"));
    }

    // An empty book: the counts read 0, the date, month and customer figures keep their
    // first captions.
    void emptyBookKeepsTheFirstCaptions() {
        Window w(false);
        w.main->action(QStringLiteral("tbViewReports"))->trigger();
        QCOMPARE(w.figure("lblCapacityNow"), QStringLiteral("n/a"));
        QCOMPARE(w.figure("lblThisMonth"), QStringLiteral("0"));
        // These texts are what the labels hold before any figure is set, so changing a label's
        // starting text changes what this slot expects.
        QCOMPARE(w.figure("lblMostReservations"), QStringLiteral("1-Sep-2002"));
        QCOMPARE(w.figure("lblLeastPopularMonth"), QStringLiteral("Oct"));
        QCOMPARE(w.figure("lblMostRecurringCustomer"), QStringLiteral("n/a"));
    }

    // Each row gives the F key pressed with Shift, the GraphData value it must select, and the
    // first category of the graph then drawn: the day-by-day graphs begin on the month's first
    // day, the per-month graph eleven months before the clock's month.
    void reportsMenuSelectsAndDrawsItsGraph_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("graph");
        QTest::addColumn<QString>("firstCategory");
        QTest::newRow("Shift+F1") << int(Qt::Key_F1) << int(GraphData::ReferralsThisMonth) << "3/1/05";
        QTest::newRow("Shift+F2") << int(Qt::Key_F2) << int(GraphData::ReservationsThisMonth) << "3/1/05";
        QTest::newRow("Shift+F3") << int(Qt::Key_F3) << int(GraphData::ReservationsPerMonth) << "Apr-2004";
    }
    void reportsMenuSelectsAndDrawsItsGraph() {
        QFETCH(int, key);
        QFETCH(int, graph);
        QFETCH(QString, firstCategory);
        Window w;
        // Another graph is chosen first so each row proves its key changes the selection; the
        // list's index is the GraphData value.
        w.list("cboGraphType")->setCurrentIndex(GraphData::GuestsThisMonth);
        // The key is sent to the main window, not the reports screen, so the shortcut must also
        // switch screens on its own.
        QTest::keyClick(w.main.get(), Qt::Key(key), Qt::ShiftModifier);
        QCOMPARE(w.main->currentScreen(), int(frmMain::ViewReports));
        QCOMPARE(w.list("cboGraphType")->currentIndex(), graph);
        QCOMPARE(w.graph()->graph().graph, graph);
        QCOMPARE(w.graph()->graph().categories.first(), firstCategory);
        // The shortcut recounts the statistics as the toolbar button does.
        QCOMPARE(w.figure("lblTotalReservations"), QStringLiteral("4"));
    }

    // Choosing a style redraws the selected graph in it; "Refresh" draws it anew from the book.
    void styleSwitchRedrawsTheSelectedGraph() {
        Window w;
        w.main->action(QStringLiteral("tbViewReports"))->trigger();
        w.list("cboGraphType")->setCurrentIndex(GraphData::GuestsThisMonth);
        QCOMPARE(w.graph()->style(), GraphStyle::Bar3D);
        // values holds one list per series, one entry per day: index 15 is the month's sixteenth
        // day, the clock's, holding the dinner's six guests.
        QCOMPARE(w.graph()->graph().values.at(0).at(15), 6);
        // The style list's index is the GraphStyle value; choosing one redraws the graph already
        // selected rather than resetting it.
        w.list("cboGraphStyle")->setCurrentIndex(int(GraphStyle::Line2D));
        QCOMPARE(w.graph()->graph().graph, int(GraphData::GuestsThisMonth));
        QCOMPARE(w.graph()->style(), GraphStyle::Line2D);
        // A 2D line chart is drawn by a QChartView holding exactly one QLineSeries for the graph's
        // single series.
        auto* view = w.graph()->findChild<QChartView*>();
        QVERIFY(view->isVisible());
        const QList<QAbstractSeries*> series = view->chart()->series();
        QCOMPARE(series.size(), 1);
        QVERIFY(qobject_cast<QLineSeries*>(series.first()));

        // The change is made directly in the book; Refresh rereads it, so the same day shows 9,
        // and the chosen style is kept.
        w.book.db.change(QStringLiteral("UPDATE Reservation SET NoGuests = 9 WHERE NoGuests = 6"));
        w.button("cmdRefresh")->click();
        QCOMPARE(w.graph()->graph().values.at(0).at(15), 9);
        QCOMPARE(w.graph()->style(), GraphStyle::Line2D);
    }

    // The chart widens over the statistics and back, and stays wide across graph changes.
    void expandAndShrink() {
        Window w;
        w.main->action(QStringLiteral("tbViewReports"))->trigger();
        auto* statistics = w.reports()->findChild<QGroupBox*>(QStringLiteral("fraStatistics"));
        QPushButton* expand = w.button("cmdExpand");
        // Width taken before expanding, to compare with once the layout has settled.
        const int narrow = w.graph()->width();
        // The & marks the keyboard mnemonic, so it is part of the text compared.
        QCOMPARE(expand->text(), QStringLiteral("<< E&xpand"));
        expand->click();
        QVERIFY(statistics->isHidden());
        QCOMPARE(expand->text(), QStringLiteral("Shri&nk >>"));
        // Changing graphs while expanded must not bring the statistics back.
        w.list("cboGraphType")->setCurrentIndex(GraphData::ReservationsPerMonth);
        QVERIFY(statistics->isHidden());
        // Layout changes arrive as posted events; delivering them now gives the chart its new
        // width before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(w.graph()->width() > narrow);
        expand->click();
        QVERIFY(statistics->isVisible());
        QCOMPARE(expand->text(), QStringLiteral("<< E&xpand"));
    }

    // "Save As..." writes the chart as a bitmap of the chart's size and leaves it on the
    // clipboard; a file that cannot be written gives the message and no file.
    void saveAsBitmap() {
        Window w;
        w.main->action(QStringLiteral("tbViewReports"))->trigger();
        // While these live, the next file dialog is answered with the queued path and each message
        // is recorded so it can be checked afterward.
        ScriptedFileDialogs dialogs;
        ScriptedPrompter prompter;
        const QString target = w.book.folder() + QStringLiteral("/graph.bmp");
        dialogs.answer(target);
        w.graph()->saveAsAction()->trigger();
        // The dialog offered exactly the bitmap filter.
        QCOMPARE(dialogs.lastFilter(), QStringLiteral("Bitmap (*.bmp)"));
        QVERIFY(prompter.shown().isEmpty());
        QImage saved;
        QVERIFY(saved.load(target, "BMP"));
        // The saved bitmap and the clipboard image both have the graph widget's size, so the
        // picture is the whole widget as shown.
        QCOMPARE(saved.size(), w.graph()->size());
        QCOMPARE(QGuiApplication::clipboard()->image().size(), w.graph()->size());

        dialogs.answer(QString()); // cancelled: nothing happens
        w.graph()->saveAsAction()->trigger();
        QVERIFY(prompter.shown().isEmpty());

        // A folder that does not exist cannot be written to: one error message names the path,
        // followed by a space and more text, and no file is left behind.
        const QString nowhere = w.book.folder() + QStringLiteral("/missing/graph.bmp");
        dialogs.answer(nowhere);
        w.graph()->saveAsAction()->trigger();
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
        QVERIFY2(prompter.lastText().startsWith(QStringLiteral("Unable to write to file ") + nowhere +
                                                u' '),
                 qPrintable(prompter.lastText()));
        QVERIFY(!QFile::exists(nowhere));
    }

    // Ctrl+C on the chart puts its figures on the clipboard as a table.
    void copyFigures() {
        Window w;
        // The menu action selects the per-month graph and shows the screen without going through
        // the toolbar.
        w.main->action(QStringLiteral("mnuReportsActivityByMonth"))->trigger();
        w.graph()->setFocus();
        // Focus arrives through the event loop, so it is waited for before the key is pressed.
        QTRY_VERIFY(w.graph()->hasFocus());
        // Emptied first, so text left by an earlier slot cannot pass the checks.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(w.graph(), Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
        QCOMPARE(lines.at(0), QStringLiteral("Month\tReservations per month"));
        QCOMPARE(lines.at(1), QStringLiteral("Apr-2004\t0"));
        QCOMPARE(lines.at(12), QStringLiteral("Mar-2005\t3"));
    }

    // A chart in depth with two series: each category's bars stand over its own label, side by
    // side, and the front face of each bar reaches the height its value has on the axis.
    void barsInDepthStandOverTheirCategory_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(900, 420);
        QTest::newRow("narrow, labels upright") << QSize(360, 300);
    }
    void barsInDepthStandOverTheirCategory() {
        QFETCH(QSize, size);
        // Built by hand rather than from a book: two series over six categories, values 0 to 3.
        GraphData data;
        data.graph = GraphData::ReferralsThisMonth;
        data.title = QStringLiteral("Referrals this month");
        data.series = {QStringLiteral("Friend"), QStringLiteral("Web site")};
        for (int day = 1; day <= 6; ++day)
            data.categories << QStringLiteral("3/%1/05").arg(day);
        data.values = {{1, 0, 2, 1, 3, 0}, {2, 1, 0, 3, 1, 1}};
        data.legend = true;
        ObliqueChartWidget chart;
        chart.resize(size);
        chart.setGraph(data, GraphStyles::Shape::Bar);
        // grab() renders the widget, and the rendering is what fills drawn() with the bars, labels
        // and ticks read below.
        chart.grab(); // paints it

        const ObliqueChartWidget::Drawn& drawn = chart.drawn();
        // One bar per series and category: 2 × 6 = 12.
        QCOMPARE(drawn.bars.size(), 12);
        QCOMPARE(drawn.categoryLabels.size(), 6);
        // The distance between neighbouring label centres is one category's slot; a bar within
        // half a slot of its own label cannot be standing over the next one.
        const qreal slot = drawn.categoryLabels.at(1).center().x() -
                           drawn.categoryLabels.at(0).center().x();
        // Tick values mapped to their y positions, so each bar's top is compared with its value's
        // tick and its bottom with the tick of 0, to within half a pixel; each value 0 to 3 must
        // have a tick.
        QHash<qint64, qreal> axis;
        for (const auto& [value, y] : drawn.ticks)
            axis.insert(value, y);
        for (const ObliqueChartWidget::Bar& bar : drawn.bars) {
            const QString where = QStringLiteral("series %1, category %2").arg(bar.series).arg(bar.category);
            const qreal label = drawn.categoryLabels.at(bar.category).center().x();
            QVERIFY2(std::abs(bar.front.center().x() - label) < slot / 2, qPrintable(where));
            // The first series left of the label's middle, the second right of it.
            QVERIFY2((bar.front.center().x() < label) == (bar.series == 0), qPrintable(where));
            const qint64 value = data.values.at(bar.series).at(bar.category);
            QVERIFY2(axis.contains(value), qPrintable(where));
            QVERIFY2(std::abs(bar.front.top() - axis.value(value)) < 0.5, qPrintable(where));
            QVERIFY2(std::abs(bar.front.bottom() - axis.value(0)) < 0.5, qPrintable(where));
        }
    }

    // Not a check: with MESALTO_SCREENSHOTS set to a folder, pictures of the screen and of one
    // graph in every style are written there to be looked at.
    void screenshots() {
        const QString folder = qEnvironmentVariable("MESALTO_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("MESALTO_SCREENSHOTS not set");
        Window w;
        const qint64 venue = 1;
        // Day d gets (7·d) mod 11 reservations: day 1 gets 7, day 2 gets 3, day 11 none, giving
        // uneven bars across the month.
        for (int day = 1; day <= 31; ++day)
            for (int n = 0; n < (day * 7) % 11; ++n)
                w.book.addReservation(QDateTime(QDate(2005, 3, day), QTime(18 + n % 4, 0)), 90,
                                      2 + n % 5, venue, n % 3 == 0 ? 1 : 9, n % 2 ? 2 : 1);
        // Months after March go in the year before, so each of the twelve months up to the clock's
        // gets 20 + 3·month reservations, from 23 for January to 56 for December.
        for (int month = 1; month <= 12; ++month)
            for (int n = 0; n < 20 + month * 3; ++n)
                w.book.addReservation(QDateTime(QDate(month > 3 ? 2004 : 2005, month, 1 + n % 28),
                                                QTime(19, 0)),
                                      90, 2, venue);
        w.main->SetupToolbar(1366);
        w.reports()->setWeekShown(true);
        w.main->action(QStringLiteral("tbViewReports"))->trigger();
        QCoreApplication::processEvents();
        w.main->grab().save(folder + QStringLiteral("/screen.png"));
        // Three graphs in each of eight styles; events are processed after each choice so the new
        // style is drawn before its picture is taken.
        for (const int graph : {0, 1, 2}) {
            w.list("cboGraphType")->setCurrentIndex(graph);
            for (int style = 0; style < 8; ++style) {
                w.list("cboGraphStyle")->setCurrentIndex(style);
                QCoreApplication::processEvents();
                w.graph()->picture().save(
                    folder + QStringLiteral("/graph%1-style%2.png").arg(graph).arg(style));
            }
        }
        // The last picture shows the chart expanded over the statistics.
        w.button("cmdExpand")->click();
        QCoreApplication::processEvents();
        w.main->grab().save(folder + QStringLiteral("/expanded.png"));
    }
};

QTEST_MAIN(tst_reports_screen)
#include "tst_reports_screen.moc"
