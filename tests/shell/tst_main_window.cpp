/*
 * Qt Test suite that drives the main window and the splash dialog against a throwaway reservation
 * book. Tests that need a book build a Shell or an Evening: a TestBook is filled, its connection
 * is closed, and a frmMain is created over it, then load() runs while a FixedClock holds 7 March
 * 2024. Each test then finds controls by object name, clicks buttons or triggers actions, and
 * checks both the day sheet's grid model and the Reservation rows read back with SQL. A
 * ScriptedPrompter or ScriptedFileDialogs is put on the stack before the step whose message boxes
 * or file dialogs it must answer or record. Shell::load must run before any helper that touches
 * the window, because the window pointer stays null until then.
 */
#include "data/AppState.h"
#include "reservations/DaySheetModel.h"
#include "reservations/DaySheetScreen.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace mesalto;
using mesalto::test::ScriptedFileDialogs;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// Fixed day for every fixture: load() pins the clock to it and at() places reservations on it, so
// the window's "today" is always this Thursday.
const QDate Day(2024, 3, 7);

// A book handed to a main window through the stored DBPath, as at start-up.
struct Shell {
    // Book in a temporary folder, holding the database handle and the settings the window reads.
    TestBook book;
    // Shared with the window; tests read gsCoverName, gsCurrentScreen and gbSettingUp from it
    // after loading.
    AppState app;
    // Null until load() runs; every helper below dereferences it.
    std::unique_ptr<frmMain> window;

    // The folder is stored with a trailing slash; the failure text in bookThatCannotBeOpened shows
    // the window adds "db.sqlite" to this path itself.
    Shell() { book.settings.setDbPath(book.folder() + u'/'); }
    // The FixedClock lives only for this call, so the pinned time covers construction and load but
    // not later clicks; tests needing another time later make their own clock. The connection is
    // closed first so the window must open the book from DbPath, as at start-up.
    bool load(const QTime& now = QTime(19, 30)) {
        const FixedClock clock(QDateTime(Day, now));
        book.db.close();
        window = std::make_unique<frmMain>(book.db, book.settings, app);
        return window->load();
    }
    // A missing control aborts the whole run with qFatal instead of returning null, so a renamed
    // widget fails loudly at the lookup rather than crashing later.
    template <typename T> T* find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // Other screens have a grid "g" too.
    QTableView* grid() const { return window->daySheet()->grid(); }
    void click(const char* button) const { find<QPushButton>(button)->click(); }
    // Reservation IDs in display order, read from column 0 of each row; an empty day still yields
    // one placeholder row whose ID is -1.
    QList<qint64> listed() const {
        QList<qint64> ids;
        const QAbstractItemModel* model = grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->index(row, 0).data(DaySheetModel::ReservationIdRole).toLongLong();
        return ids;
    }
    // Display text of a zero-based model cell.
    QString cell(int row, int column) const {
        return grid()->model()->index(row, column).data().toString();
    }
    // gridRow counts from 1: selectRow(2) makes model row 1 current, which in Evening is the 7:30
    // PM reservation.
    void selectRow(int gridRow) const {
        grid()->setCurrentIndex(grid()->model()->index(gridRow - 1, 0));
    }
    // Reports 0 when no reservation is selected, as on an empty day.
    qint64 selected() const { return window->daySheet()->selectedReservationId(); }
    // The column name is pasted into the SQL text while the ID is bound, so only fixed column
    // names from the tests are passed here.
    QVariant column(const char* name, qint64 id) {
        return book.db.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(name) +
                                  QStringLiteral(" FROM Reservation WHERE ID = ?"),
                              {id});
    }
};

// A time of day on Day.
QDateTime at(int hour, int minute) {
    return QDateTime(Day, QTime(hour, minute));
}

} // namespace

// QtTest runs the private slots in declaration order; each test builds its own fixture, so no
// state carries from one test to the next.
class tst_main_window : public QObject {
    Q_OBJECT

    // Three dinner reservations in the first venue, one lunch one in a second venue.
    struct Evening : Shell {
        // IDs of the four reservations, kept so tests can compare list order and read rows back.
        qint64 seven, half, eight, lunch;
        // Arguments read as start, minutes, guests, venue, status, customer. Venue 1 is the book's
        // first venue ("Restaurant"), so the venue combo holds three entries. Dinner guests add up
        // to 2 + 4 + 3 = 9, or 15 with lunch; status 2 on seven and status 1 on half are the
        // values the later tests expect untouched.
        Evening() {
            const qint64 terrace = book.addVenue(QStringLiteral("Terrace"));
            const qint64 smith = book.addCustomer(QStringLiteral("John"), QStringLiteral("Smith"));
            const qint64 jones = book.addCustomer(QStringLiteral("Mary"), QStringLiteral("Jones"));
            seven = book.addReservation(at(19, 0), 120, 2, 1, 2, smith);
            half = book.addReservation(at(19, 30), 120, 4, 1, 1, jones);
            eight = book.addReservation(at(20, 0), 120, 3, 1, 2, smith);
            lunch = book.addReservation(at(12, 0), 60, 6, terrace, 2, jones);
        }
    };

private Q_SLOTS:
    // A fixed English/US locale keeps "Thursday 07-Mar-2024" and "12:00 PM" the same on any
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void loadShowsTodaysDinnerInTheFirstVenue() {
        Evening s;
        // The cover name is changed before load, so load must read it into gsCoverName and use it
        // in the guest caption and the grid header.
        s.book.db.change(QStringLiteral("UPDATE Settings SET CoverName = 'Seat'"));
        // The default 7:30 PM load time selects Dinner.
        QVERIFY(s.load());
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Orvane Mesalto"));
        QCOMPARE(s.find<QDateEdit>("dtViewReseravtions")->date(), Day);
        QCOMPARE(s.find<QComboBox>("cboTimeOfDay")->currentText(), QStringLiteral("Dinner"));
        auto* venue = s.find<QComboBox>("cboVenue");
        QCOMPARE(venue->itemText(0), QStringLiteral("All Venues"));
        QCOMPARE(venue->currentText(), QStringLiteral("Restaurant"));
        // "All Venues" plus the two venues.
        QCOMPARE(venue->count(), 3);
        QVERIFY(!s.find<QCheckBox>("chkShowCancelled")->isChecked());
        QCOMPARE(s.app.gsCoverName, QStringLiteral("Seat"));
        QCOMPARE(s.find<QLabel>("lblGuestsCaption")->text(), QStringLiteral("Seats:"));
        QCOMPARE(s.grid()->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Seats"));
        QCOMPARE(s.listed(), (QList<qint64>{s.seven, s.half, s.eight}));
        // 2 + 4 + 3 guests across the three dinner reservations.
        QCOMPARE(s.find<QLabel>("lblGuests")->text(), QStringLiteral("9"));
        QCOMPARE(s.find<QLabel>("lblTablesAllocated")->text(), QStringLiteral("0"));
        // Load makes the first row current.
        QCOMPARE(s.grid()->currentIndex().row(), 0);
        QVERIFY(s.find<QLabel>("lblViewResInstructions")
                    ->text()
                    .startsWith(QStringLiteral("Instructions - you are currently viewing Dinner "
                                               "reservations for Thursday 07-Mar-2024.")));
        // Screen 0 is the day sheet.
        QCOMPARE(s.app.gsCurrentScreen, 0);
        QVERIFY(!s.app.gbSettingUp);
    }

    void periodChosenByTheHour_data() {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QString>("period");
        // Boundary rows: 10:59 is still breakfast, 11:00 starts lunch, 16:30 is still lunch and
        // 17:00 starts dinner.
        QTest::newRow("10:59") << QTime(10, 59) << QStringLiteral("Breakfast/Brunch");
        QTest::newRow("11:00") << QTime(11, 0) << QStringLiteral("Lunch");
        QTest::newRow("16:30, hour of the end of lunch")
            << QTime(16, 30) << QStringLiteral("Lunch");
        QTest::newRow("17:00") << QTime(17, 0) << QStringLiteral("Dinner");
    }
    void periodChosenByTheHour() {
        QFETCH(QTime, now);
        QFETCH(QString, period);
        // No reservations are needed: the period depends only on the load time.
        Shell s;
        QVERIFY(s.load(now));
        QCOMPARE(s.find<QComboBox>("cboTimeOfDay")->currentText(), period);
    }

    void bookThatCannotBeOpened() {
        QTemporaryDir empty;
        Shell s;
        // An empty temporary folder, so no book file exists at the stored path.
        s.book.settings.setDbPath(empty.path() + u'/');
        // Created before the load so the failure box goes to it; with no scripted answer it takes
        // the last choice.
        ScriptedPrompter prompter;
        s.book.db.close();
        // Built directly instead of through Shell::load so the load runs inside the splash, whose
        // exec returns Rejected when the load fails.
        frmMain window(s.book.db, s.book.settings, s.app);
        frmSplash splash([&window] { return window.load(); });
        QCOMPARE(splash.exec(), int(QDialog::Rejected));
        // The ways back are offered with the reason; unanswered, the last one quits.
        QCOMPARE(prompter.shown().size(), 1);
        QVERIFY(prompter.lastText().startsWith(QStringLiteral("Unable to open database ") +
                                               empty.path() +
                                               QStringLiteral("/db.sqlite\n\nThe reservation "
                                                              "book is not there")));
        QVERIFY2(prompter.lastText().endsWith(QStringLiteral("Choose the folder the book is in, "
                                                             "or quit.")),
                 qPrintable(prompter.lastText()));
        QCOMPARE(prompter.shown().at(0).choices,
                 (QStringList{QStringLiteral("&Book Location..."), QStringLiteral("&Quit")}));
        QVERIFY(!window.isVisible());
        // The failed open must not leave an empty book file behind.
        QVERIFY(!QFileInfo::exists(empty.path() + QStringLiteral("/db.sqlite")));
    }

    void laterLoadFailureEndsWithOneBox() {
        Shell s;
        // The book opens but a later step of load fails on the missing Venue table.
        s.book.db.change(QStringLiteral("DROP TABLE Venue"));
        ScriptedPrompter prompter;
        QVERIFY(!s.load());
        // Exactly one box, whose text names the table that failed.
        QCOMPARE(prompter.shown().size(), 1);
        const QString text = prompter.lastText();
        QVERIFY2(
            text.startsWith(QStringLiteral("An error has occured, please contact support at ")) &&
                text.contains(QStringLiteral(" with the following details:\n\n")) &&
                text.contains(QStringLiteral("Venue")),
            qPrintable(text));
        QVERIFY(!s.window->isVisible());
        // A failed load leaves the window hidden and not marked loaded.
        QVERIFY(!s.window->isLoaded());
    }

    void splashWaitsForTheLoad() {
        int loads = 0;
        frmSplash splash([&loads] {
            ++loads;
            return true;
        });
        // A key before the load is due closes the splash only once the load has run.
        QTimer::singleShot(20, &splash, [&splash] {
            QTest::keyClick(&splash, Qt::Key_Space);
            QVERIFY(splash.isVisible());
        });
        // loads being 1 shows the early key press neither skipped the load nor started a second
        // one.
        QCOMPARE(splash.exec(), int(QDialog::Accepted));
        QCOMPARE(loads, 1);
        QVERIFY(splash.loadFinished());
    }

    void splashClosedByTheWindowManagerAfterTheLoadStillOpensTheBook() {
        frmSplash* shown = nullptr;
        frmSplash splash([&shown] {
            // Right after the load, close the way a window manager does.
            QTimer::singleShot(0, shown, [&shown] { shown->close(); });
            return true;
        });
        // Set after construction; the load lambda reads it only once exec runs it, so it is
        // non-null by then.
        shown = &splash;
        // A close after a finished load still counts as Accepted.
        QCOMPARE(splash.exec(), int(QDialog::Accepted));
        QVERIFY(splash.loadFinished());
    }

    void selectorsRefresh() {
        Evening s;
        QVERIFY(s.load());
        // Both filters change from code here, and the grid refreshes on each change without an
        // explicit refresh.
        s.find<QComboBox>("cboVenue")->setCurrentIndex(0); // All Venues
        QCOMPARE(s.listed(), (QList<qint64>{s.seven, s.half, s.eight}));
        QCOMPARE(s.cell(0, 1), QStringLiteral("Restaurant - John Smith"));
        s.find<QComboBox>("cboTimeOfDay")->setCurrentIndex(0); // All Day
        // All Day adds the noon lunch, listed first because rows are in time order.
        QCOMPARE(s.listed(), (QList<qint64>{s.lunch, s.seven, s.half, s.eight}));
        QCOMPARE(s.cell(0, 1), QStringLiteral("Terrace - Mary Jones"));
        // Start and end on two lines; the 60-minute lunch shows 12:00 PM to 12:59 PM, one minute
        // short of start plus length.
        QCOMPARE(s.cell(0, 0), QStringLiteral("12:00 PM\n12:59 PM"));
        // 9 dinner guests plus 6 at lunch.
        QCOMPARE(s.find<QLabel>("lblGuests")->text(), QStringLiteral("15"));

        // The up arrow moves the date one day forward.
        s.find<QToolButton>("ViewResUpDownUp")->click();
        QCOMPARE(s.find<QDateEdit>("dtViewReseravtions")->date(), Day.addDays(1));
        // An empty day shows one placeholder row with ID -1 and a message in place of a name.
        QCOMPARE(s.listed(), QList<qint64>{-1});
        QCOMPARE(s.cell(0, 1), QStringLiteral("No reservations exist for this date."));
        QCOMPARE(s.find<QLabel>("lblGuests")->text(), QStringLiteral("0"));
        QCOMPARE(s.selected(), qint64(0));
        s.find<QToolButton>("ViewResUpDownDown")->click();
        QCOMPARE(s.listed().size(), 4);

        // Status 5 is shown as "Cancelled"; the grid only shows the change after the next refresh,
        // here from the checkbox.
        s.book.db.change(
            QStringLiteral("UPDATE Reservation SET ReservationStatusID = 5 WHERE ID = ?"),
            {s.half});
        s.find<QCheckBox>("chkShowCancelled")->click();
        // With cancelled rows shown, half sits in row 2 after lunch and seven.
        QCOMPARE(s.cell(2, 4), QStringLiteral("Cancelled"));
        s.find<QCheckBox>("chkShowCancelled")->click();
        QCOMPARE(s.listed(), (QList<qint64>{s.lunch, s.seven, s.eight}));
        // 15 guests less the 4 on the cancelled reservation.
        QCOMPARE(s.find<QLabel>("lblGuests")->text(), QStringLiteral("11"));
    }

    void statusButtonsKeepTheSelection_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        // Each row gives the button, the status ID it must write and the text column 4 must then
        // show.
        QTest::newRow("Confirmed") << "cmdViewResConfirmed" << 1 << "Confirmed";
        QTest::newRow("NYA") << "cmdViewResNYA" << 2 << "Not Yet Arrived";
        QTest::newRow("Arrived") << "cmdViewResArrived" << 3 << "Arrived";
        QTest::newRow("Seated") << "cmdViewResSeated" << 7 << "Seated";
        QTest::newRow("At Bar") << "cmdViewResAtBar" << 8 << "At Bar";
        QTest::newRow("N. Confirmed") << "cmdViewResNConfirmed" << 9 << "Not Confirmed";
        QTest::newRow("No Show") << "cmdViewResNoShow" << 10 << "No Show";
        QTest::newRow("Message") << "cmdViewResMessage" << 11 << "Left Message";
    }
    void statusButtonsKeepTheSelection() {
        QFETCH(QString, button);
        QFETCH(int, status);
        QFETCH(QString, shown);
        Evening s;
        QVERIFY(s.load());
        // Row 2 is half, whose status starts at 1.
        s.selectRow(2);
        QCOMPARE(s.selected(), s.half);
        s.click(button.toLatin1().constData());
        QCOMPARE(s.column("ReservationStatusID", s.half).toInt(), status);
        // The neighbour's status 2 shows only the selected reservation is written.
        QCOMPARE(s.column("ReservationStatusID", s.seven).toInt(), 2);
        // The selection survives the refresh that follows the update.
        QCOMPARE(s.selected(), s.half);
        QCOMPARE(s.cell(1, 4), shown);
    }

    void statusButtonsNeedASelection() {
        Evening s;
        QVERIFY(s.load());
        // Three days on nothing is booked, so no reservation is selected.
        s.find<QDateEdit>("dtViewReseravtions")->setDate(Day.addDays(3)); // empty day
        s.click("cmdViewResSeated");
        s.click("cmdViewResDeparted");
        // Every Evening reservation starts with status 1 or 2, so any other status would mean a
        // button wrote to a row.
        QCOMPARE(s.book.db
                     .scalar(QStringLiteral("SELECT count(*) FROM Reservation WHERE "
                                            "ReservationStatusID NOT IN (1, 2)"))
                     .toInt(),
                 0);
    }

    void seatedBringsACancelledReservationBack() {
        Evening s;
        s.book.db.change(
            QStringLiteral("UPDATE Reservation SET ReservationStatusID = 5 WHERE ID = ?"),
            {s.eight});
        QVERIFY(s.load());
        // Shown so the cancelled eight appears, as row 3, and can be selected.
        s.find<QCheckBox>("chkShowCancelled")->click();
        s.selectRow(3);
        s.click("cmdViewResSeated");
        // With cancelled hidden again, eight is still listed, so Seated replaced its cancelled
        // status.
        s.find<QCheckBox>("chkShowCancelled")->click();
        QCOMPARE(s.listed(), (QList<qint64>{s.seven, s.half, s.eight}));
    }

    void departedClosesAtTheQuarterHour_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("end");
        // Expected end times per row: 8:07 PM gives 20:15, an exact 8:15 PM stays 20:15, and 11:50
        // PM gives 23:45.
        QTest::newRow("8:07 PM") << at(20, 7) << "2024-03-07 20:15:00";
        QTest::newRow("8:15 PM") << at(20, 15) << "2024-03-07 20:15:00";
        QTest::newRow("11:50 PM") << at(23, 50) << "2024-03-07 23:45:00";
        // 12:15 AM would fall before the 7 PM start: the end is the start.
        QTest::newRow("just after midnight")
            << QDateTime(Day.addDays(1), QTime(0, 1)) << "2024-03-07 19:00:00";
    }
    // Row 1 is seven, which starts at 7 PM.
    void departedClosesAtTheQuarterHour() {
        QFETCH(QDateTime, now);
        QFETCH(QString, end);
        Evening s;
        QVERIFY(s.load());
        s.selectRow(1);
        // Created after load so the Departed click, not the load, sees this time.
        const FixedClock clock(now);
        s.click("cmdViewResDeparted");
        // Status 6 is what Departed writes.
        QCOMPARE(s.column("ReservationStatusID", s.seven).toInt(), 6);
        // The end time is stored as "yyyy-MM-dd HH:mm:ss" text.
        QCOMPARE(s.column("ReservationToDate", s.seven).toString(), end);
        QCOMPARE(s.selected(), s.seven);
    }

    void cancelAsksFirst() {
        Evening s;
        QVERIFY(s.load());
        ScriptedPrompter prompter;
        s.selectRow(2);
        // Answers queue ahead of the click that asks.
        prompter.answer(Prompter::No);
        s.click("cmdViewResCancelReservation");
        QCOMPARE(prompter.texts(),
                 QStringList{QStringLiteral("Are you sure you want to cancel this reservation?")});
        QCOMPARE(prompter.shown().at(0).kind, Prompter::Kind::Question);
        // No leaves half at its starting status 1.
        QCOMPARE(s.column("ReservationStatusID", s.half).toInt(), 1);

        // Yes with cancelled reservations hidden: the next reservation takes the place.
        prompter.answer(Prompter::Yes);
        s.click("cmdViewResCancelReservation");
        QCOMPARE(s.column("ReservationStatusID", s.half).toInt(), 5);
        QCOMPARE(s.listed(), (QList<qint64>{s.seven, s.eight}));
        // eight moves into half's place in the list and becomes selected.
        QCOMPARE(s.selected(), s.eight);

        // The last row cancelled: the list's new last row becomes current.
        prompter.answer(Prompter::Yes);
        s.click("cmdViewResCancelReservation");
        // eight was the last row; after it is cancelled seven is the only row left and becomes
        // current.
        QCOMPARE(s.listed(), QList<qint64>{s.seven});
        QCOMPARE(s.selected(), s.seven);

        // Asked even on an empty day; nothing changes.
        s.find<QDateEdit>("dtViewReseravtions")->setDate(Day.addDays(2));
        // Clears the recorded texts so the count below covers only the next click.
        prompter.clear();
        prompter.answer(Prompter::Yes);
        s.click("cmdViewResCancelReservation");
        QCOMPARE(prompter.texts().size(), 1);
        // seven keeps status 2: Yes on an empty day writes nothing.
        QCOMPARE(s.column("ReservationStatusID", s.seven).toInt(), 2);
    }

    // Prints the time of refreshing a busy day on screen; never asserts on it.
    void busyDayRefreshTiming() {
        Shell s;
        // One transaction around the 60 tables and 300 reservations.
        s.book.db.beginTransaction();
        for (int i = 0; i < 60; ++i)
            s.book.addTable(QStringLiteral("T%1").arg(i + 1), 4, 1);
        // Starts are at(8 + i % 15, (i * 7) % 60), so hours run 8 to 22; for example i = 20 gives
        // 13:20. Guests cycle 2 to 7 and statuses 1 to 11.
        for (int i = 0; i < 300; ++i) {
            const qint64 guest = s.book.addCustomer(QStringLiteral("Guest%1").arg(i),
                                                    QStringLiteral("Family%1").arg(i));
            const qint64 id = s.book.addReservation(at(8 + i % 15, (i * 7) % 60), 120, 2 + i % 6, 1,
                                                    1 + i % 11, guest);
            // Cycles the reservations through table numbers 1 to 60.
            s.book.assignTable(id, 1 + i % 60);
        }
        s.book.db.commit();
        QVERIFY(s.load());
        s.window->resize(1280, 800);
        s.window->show();
        s.find<QComboBox>("cboVenue")->setCurrentIndex(0);
        s.find<QComboBox>("cboTimeOfDay")->setCurrentIndex(0);
        // Some generated statuses are 5, so cancelled rows must be shown for all 300 to be listed.
        s.find<QCheckBox>("chkShowCancelled")->setChecked(true);
        QElapsedTimer timer;
        timer.start();
        const int runs = 10;
        for (int i = 0; i < runs; ++i) {
            s.window->RefreshReservationScreen(1, 0);
            // Lets each refresh paint before the next, so the timing includes drawing.
            QCoreApplication::processEvents(); // paint
        }
        qInfo("day sheet on screen, 300 reservations, All Venues: %.2f ms per refresh",
              double(timer.nsecsElapsed()) / 1e6 / runs);
        QCOMPARE(s.listed().size(), 300);
    }

    void menuTree() {
        Shell s;
        QVERIFY(s.load());
        // Expected name, caption, shortcut and enabled state of one action; an empty QKeySequence
        // means no shortcut.
        struct Entry {
            const char* name;
            const char* caption;
            QKeySequence shortcut;
            bool enabled;
        };
        const Entry entries[] = {
            {"mnuFileExportReservations", "Export &Reservations...", {}, true},
            {"mnuFilePrintDisplayed", "Print &Displayed Reservations...",
             QKeySequence(QStringLiteral("Ctrl+P")), true},
            {"mnuFileBackup", "&Backup Database...", {}, true},
            {"mnuFileRestore", "Res&tore Database...", {}, true},
            {"mnuFileStoreSettings", "Book &Location...", {}, true},
            {"mnuFileCopyToServer", "C&opy Book to Server...", {}, true}, // the book is a file
            {"mnuFileCopyToFile", "Copy Book to &New File...", {}, false},
            {"mnuFileExit", "E&xit", {}, true},
            {"mnuEditUndo", "&Undo", QKeySequence(QStringLiteral("Ctrl+Z")), true},
            {"mnuEditRedo", "&Redo", QKeySequence(QStringLiteral("Ctrl+Shift+Z")), true},
            {"mnuEditWhoIsWorking", "Who Is &Working...", {}, true},
            {"mnuReservationChangeLog", "Change &Log...", {}, true},
            {"mnuEditClear", "C&lear", {}, true},
            {"mnuEditSelectAll", "Select &All", QKeySequence(QStringLiteral("Ctrl+A")), true},
            {"mnuEditFindReservation", "Find Reservation...",
             QKeySequence(QStringLiteral("Ctrl+F")), true},
            {"mnuEditFindCustomer", "Find Customer...", QKeySequence(QStringLiteral("Ctrl+G")),
             true},
            {"mnuReservationView", "&View Reservations", QKeySequence(QStringLiteral("Ctrl+E")),
             true},
            {"mnuReservationAdd", "&Make Reservation", QKeySequence(QStringLiteral("Ctrl+M")),
             true},
            {"mnuCustView", "View &Customers", QKeySequence(QStringLiteral("Ctrl+U")), true},
            {"mnuReportsActivityByMonth", "Activity &by Month",
             QKeySequence(QStringLiteral("Shift+F3")), true},
            {"mnuToolsConfigWizard", "&Configuration Wizard...",
             QKeySequence(QStringLiteral("Ctrl+S")), true},
            {"mnuVisualLayoutDesigner", "Visual Layout &Designer...", {}, true},
            {"mnuToolsSetDefaultTimrOfDay", "Set Default Time Of &Day...", {}, true},
            {"mnuToolsRefresh", "Re&fresh", QKeySequence(QStringLiteral("Ctrl+R")), true},
            {"mnuHelpContents", "&Contents...", QKeySequence(QStringLiteral("F1")), true},
            {"mnuHelpAbout", "&About...", {}, true},
        };
        // Each action is looked up through the window by name; a missing one fails with its name.
        for (const Entry& e : entries) {
            QAction* a = s.window->action(QString::fromLatin1(e.name));
            QVERIFY2(a, e.name);
            QCOMPARE(a->text(), QString::fromLatin1(e.caption));
            QCOMPARE(a->shortcut(), e.shortcut);
            QVERIFY2(a->isEnabled() == e.enabled, e.name);
        }

        // Menus in order, with their separators where they belong.
        QStringList menus;
        for (QAction* a : s.window->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "View", "Reservati&ons", "Re&ports",
                                     "Confi&gure", "&Help"}));
        // Lists a menu's entries with separators written as "-", so a separator's position is
        // checked along with the captions.
        auto layout = [&s](const char* menuName) {
            QStringList items;
            for (QAction* a : s.window->findChild<QMenu*>(QString::fromLatin1(menuName))->actions())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return items;
        };
        QCOMPARE(layout("mnuFile"),
                 (QStringList{"Export &Reservations...", "Export C&ustomers...",
                              "Export D&isplayed Reservations...", "&Custom Export...",
                              "Import from &File", "-", "Page &Setup...", "&Print...",
                              "Print Reser&vation...", "Print &Displayed Reservations...",
                              "Print Ti&meline...", "&E-mail Confirmation...", "-",
                              "&Backup Database...",
                              "Res&tore Database...", "Book &Location...",
                              "C&opy Book to Server...", "Copy Book to &New File...", "-",
                              "E&xit"}));
        QCOMPARE(layout("mnuFileImport"),
                 (QStringList{"&Import Customers...", "Import &Reservations..."}));
        QCOMPARE(layout("mnuEdit"),
                 (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "-", "C&lear",
                              "Select &All", "-", "Find Reservation...", "Find Customer...", "-",
                              "Who Is &Working..."}));
        QCOMPARE(layout("mnuView"),
                 (QStringList{"&List", "&Timeline", "-", "&Waitlist", "Standb&y List..."}));
        QCOMPARE(layout("mnuReservation"),
                 (QStringList{"&View Reservations", "&Make Reservation",
                              "Confirmation &Round...", "-", "View &Customers", "-",
                              "&Email Mailing List Wizard...", "-", "Change &Log..."}));
        QCOMPARE(
            layout("mnuTools"),
            (QStringList{"&Configuration Wizard...", "-", "&Tables...", "Table Co&mbinations...",
                         "General &Settings...", "&Optional Fields...", "Special Occ&assions...", "Customer &Referrals...",
                         "&Venues...", "&E-mail Confirmation...", "Visual &Layout", "-",
                         "Set Default Time Of &Day...", "-",
                         "Configure Table &Blocks...", "Assig&n Table Blocks...",
                         "Dining Len&gths and Pacing...", "-",
                         "Add Configuration &Password...", "-", "Re&fresh"}));
        QCOMPARE(layout("mnuHelp"),
                 (QStringList{"&Contents...", "Tip of the &Day...", "&Index...", "&Search...", "-",
                              "&Online Support", "Send &Feedback", "-", "&About..."}));

        // Toolbar buttons follow their menu entries.
        QAction* make = s.window->action(QStringLiteral("tbMakeReservation"));
        // Counts triggers of the menu action to show the toolbar action forwards to it.
        int started = 0;
        QAction* menuMake = s.window->action(QStringLiteral("mnuReservationAdd"));
        connect(menuMake, &QAction::triggered, this, [&started] { ++started; });
        // Disabling the menu entry must also disable its toolbar button, and enabling it must
        // enable the button again.
        menuMake->setEnabled(false);
        QVERIFY(!make->isEnabled());
        menuMake->setEnabled(true);
        QVERIFY(make->isEnabled());
        make->trigger();
        QCOMPARE(started, 1);
        // "Find" itself does nothing; its menu holds the two searches.
        QAction* find = s.window->action(QStringLiteral("tbFind"));
        QCOMPARE(find->menu()->actions().size(), 2);
        QCOMPARE(find->menu()->actions().at(0)->text(), QStringLiteral("Customer..."));
        QCOMPARE(find->menu()->actions().at(1)->text(), QStringLiteral("Reservation..."));
    }

    void refreshKeepsTheScreen() {
        Evening s;
        QVERIFY(s.load());
        // A bare widget stands in as the customers screen.
        auto* customers = new QWidget;
        s.window->addScreen(frmMain::ViewCustomers, customers);
        s.window->ShowScreen(frmMain::ViewCustomers);
        // Screen 4 is the customers screen.
        QCOMPARE(s.app.gsCurrentScreen, 4);
        // Added after load, so it only appears if Refresh rereads the book.
        const qint64 late = s.book.addReservation(at(21, 0), 60, 2, 1);
        s.window->action(QStringLiteral("mnuToolsRefresh"))->trigger();
        // Refresh reloads the day sheet without leaving the current screen.
        QCOMPARE(s.app.gsCurrentScreen, 4);
        QCOMPARE(s.listed().last(), late);
        s.window->action(QStringLiteral("tbViewReservations"))->trigger();
        QCOMPARE(s.app.gsCurrentScreen, 0);
        // Returning to screen 0 shows its panel again.
        QCOMPARE(s.window->screenPanel(0)->isVisibleTo(s.window.get()), true);
    }

    void editMenuActsOnTheFocusedControl() {
        Shell s;
        QVERIFY(s.load());
        // Shown and made active below so the line edit can hold real focus, which the Edit actions
        // act on.
        s.window->show();
        auto* edit = new QLineEdit(s.window->daySheet()->body());
        edit->setText(QStringLiteral("Table by the window"));
        edit->show();
        QApplication::setActiveWindow(s.window.get());
        edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit);
        auto run = [&s](const char* name) {
            s.window->action(QString::fromLatin1(name))->trigger();
        };
        // Select All then Cut empties the edit and puts its text on the clipboard.
        run("mnuEditSelectAll");
        QCOMPARE(edit->selectedText(), QStringLiteral("Table by the window"));
        run("mnuEditCut");
        QCOMPARE(edit->text(), QString());
        // Two pastes double the text; one Undo then leaves "Table by the window".
        run("mnuEditPaste");
        run("mnuEditPaste");
        QCOMPARE(edit->text(), QStringLiteral("Table by the windowTable by the window"));
        run("mnuEditUndo");
        QCOMPARE(edit->text(), QStringLiteral("Table by the window"));
        // Clear removes the selected text, which after Select All is all of it.
        run("mnuEditSelectAll");
        run("mnuEditClear");
        QCOMPARE(edit->text(), QString());

        // A control that ignores the key does not send it back to the menu.
        s.grid()->setFocus();
        run("mnuEditUndo");
        run("mnuEditSelectAll");
        // Undo stays enabled after actions sent to the grid.
        QVERIFY(s.window->action(QStringLiteral("mnuEditUndo"))->isEnabled());
    }

    void smallScreenHasNoToolbar() {
        Shell s;
        QVERIFY(s.load());
        // The width passed in decides: 800 hides the toolbar and marks the screen small, 1024
        // shows it again.
        s.window->SetupToolbar(800);
        QVERIFY(s.window->toolBar()->isHidden());
        QVERIFY(s.window->isSmallScreen());
        s.window->SetupToolbar(1024);
        QVERIFY(!s.window->toolBar()->isHidden());
    }

    void backupFromTheFileMenu() {
        Shell s;
        QVERIFY(s.load());
        ScriptedPrompter prompter;
        ScriptedFileDialogs dialogs;
        QTemporaryDir target;
        const QString copy = target.path() + QStringLiteral("/copy.sqlite");
        // An empty path from the dialog means it was cancelled, so no message is shown.
        dialogs.answer(QString()); // cancelled
        s.window->action(QStringLiteral("mnuFileBackup"))->trigger();
        QVERIFY(prompter.texts().isEmpty());
        dialogs.answer(copy);
        s.window->action(QStringLiteral("mnuFileBackup"))->trigger();
        // The one success box confirms the copy.
        QCOMPARE(prompter.texts(),
                 QStringList{QStringLiteral("Successfully backed up database file.")});
        // The copy holds data, not just an empty file.
        QVERIFY(QFileInfo(copy).size() > 0);
        // The book is open again and the day sheet still works.
        s.window->RefreshReservationScreen(1, 0);
        QVERIFY(s.book.db.isOpen());
    }

    void exitClosesTheWindow() {
        Shell s;
        QVERIFY(s.load());
        s.window->show();
        QVERIFY(s.window->isVisible());
        // Exit hides the window.
        s.window->action(QStringLiteral("mnuFileExit"))->trigger();
        QVERIFY(!s.window->isVisible());
    }
};

// Creates the QApplication the widget tests need and runs every slot; the moc include follows
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_main_window)
#include "tst_main_window.moc"
