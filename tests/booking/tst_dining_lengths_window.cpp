/*
 * Drives the dining-length dialog, the reservation entry screen and the day sheet through their
 * named widgets, checking party-size bands and kitchen pace limits from entry to storage. Each
 * test uses its own TestBook and a ScriptedPrompter that records prompts and gives scripted
 * answers, and FixedClock pins "now" to 17:00 on 7 March. The helpers look up controls by object
 * name and stop the run when one is missing, and they type into a field and then send it a
 * focus-out, after which the tests read the stored column. Bands and limits are saved through the
 * dialog before the entry screen is opened, and the screen's lengths and pace texts follow from
 * them.
 */
#include "configuration/DiningLengths.h"
#include "configuration/KitchenPace.h"
#include "configuration/frmDiningLengths.h"
#include "data/AppState.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// qFatal ends the whole run, so a renamed control fails loudly at once instead of giving a null
// pointer to a later line.
template <typename T = QWidget> T* find(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Band and limit grids hold widgets in their cells; qobject_cast gives null both for an empty cell
// and for a widget of another type.
template <typename T> T* cell(QTableWidget* grid, int row, int column) {
    auto* w = qobject_cast<T*>(grid->cellWidget(row, column));
    if (!w)
        qFatal("no cell %d,%d", row, column);
    return w;
}

// Sends the focus-out event straight to the field, so it arrives even when the test window is not
// the active one.
void leave(QWidget* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Selecting all and deleting first makes the typed text replace the old value, so "4" does not
// become "24".
void typeAndLeave(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    leave(field);
}

QVariant value(TestBook& book, qint64 id, const char* column) {
    return book.db.scalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                              QStringLiteral(" FROM Reservation WHERE ID = ?"),
                          {id});
}

} // namespace

class tst_dining_lengths_window : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void dialogRefusesOverlapAndStoresBands();
    void bookingFollowsBandsAndPace();
    void screenshots();
};

// A second band whose covers start at 3 overlaps the first band, which runs to 4, so OK is
// refused: the dialog stays open, the prompt names both rows and nothing is saved.
void tst_dining_lengths_window::dialogRefusesOverlapAndStoresBands() {
    TestBook book;
    ScriptedPrompter prompter;
    frmDiningLengths dialog(book.db);
    dialog.show();
    auto* bands = find<QTableWidget>(&dialog, "grdBands");
    // Every control in a cell has a name a screen reader can read.
    QTest::mouseClick(find(&dialog, "cmdAddBand"), Qt::LeftButton);
    QCOMPARE(bands->rowCount(), 1);
    QCOMPARE(cell<QSpinBox>(bands, 0, 3)->accessibleName(), QString("Covers to, band 1"));
    cell<QSpinBox>(bands, 0, 3)->setValue(4);
    QTest::mouseClick(find(&dialog, "cmdAddBand"), Qt::LeftButton);
    // A new band starts one above the band before it: 4 plus 1 is 5.
    QCOMPARE(cell<QSpinBox>(bands, 1, 2)->value(), 5); // starts after the band above
    cell<QSpinBox>(bands, 1, 2)->setValue(3);
    QTest::mouseClick(find(&dialog, "cmdOK"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(prompter.lastText(), QString("Party-size bands, row 2: its party sizes are already "
                                          "in row 1 of the same venue and period."));
    QVERIFY(DiningLengths::load(book.db).isEmpty());
    // The current cell chooses which row Remove deletes, here row 2, the overlapping one.
    bands->setCurrentCell(1, 0);
    QTest::mouseClick(find(&dialog, "cmdRemoveBand"), Qt::LeftButton);
    QTest::mouseClick(find(&dialog, "cmdOK"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // With the overlap gone, OK saves the one band that is left and closes the dialog.
    QCOMPARE(DiningLengths::load(book.db).size(), 1);
}

void tst_dining_lengths_window::bookingFollowsBandsAndPace() {
    FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(17, 0)));
    TestBook book;
    ScriptedPrompter prompter;
    // This existing booking gives the 18 covers that start at 19:30 before the new booking.
    book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 30)), 120, 18, 1);

    // Through the dialog: 1-2 covers 90 minutes, 3 and more 150; dinner 20 per quarter hour.
    {
        frmDiningLengths dialog(book.db);
        dialog.show();
        auto* bands = find<QTableWidget>(&dialog, "grdBands");
        QTest::mouseClick(find(&dialog, "cmdAddBand"), Qt::LeftButton);
        cell<QSpinBox>(bands, 0, 3)->setValue(2);
        auto* length = cell<QComboBox>(bands, 0, 4);
        length->setCurrentIndex(length->findData(90));
        QTest::mouseClick(find(&dialog, "cmdAddBand"), Qt::LeftButton);
        QCOMPARE(cell<QSpinBox>(bands, 1, 2)->value(), 3);
        // A band with no upper covers limit shows "and more" in its spin box.
        QCOMPARE(cell<QSpinBox>(bands, 1, 3)->text(), QString("and more"));
        length = cell<QComboBox>(bands, 1, 4);
        length->setCurrentIndex(length->findData(150));
        auto* limits = find<QTableWidget>(&dialog, "grdPaceLimits");
        QTest::mouseClick(find(&dialog, "cmdAddLimit"), Qt::LeftButton);
        auto* period = cell<QComboBox>(limits, 0, 1);
        period->setCurrentIndex(period->findText("Dinner"));
        cell<QSpinBox>(limits, 0, 2)->setValue(20);
        QTest::mouseClick(find(&dialog, "cmdOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    AppState state;
    ReservationEntryScreen screen(book.db, book.settings, state);
    screen.resize(1100, 760);
    screen.show();
    screen.loadVenues();
    // As the menu does: the time on the screen is the booking's.
    find<QTimeEdit>(&screen, "dtResTime")->setTime(QTime(19, 30));
    QVERIFY(screen.DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 30), true, 4));
    const qint64 id = state.giReservationID;
    auto* duration = find<QComboBox>(&screen, "cboResDineLength");
    auto* pace = find<QLabel>(&screen, "lblResPace");
    // Two covers: the first band's length, stored with the booking.
    QCOMPARE(duration->currentData().toInt(), 90);
    // 19:30 plus 90 minutes is 21:00; one minute less gives 20:59.
    QCOMPARE(value(book, id, "ReservationToDate").toString(), QString("2024-03-07 20:59:00"));
    QVERIFY(pace->isVisible());
    // Only the existing 18 covers count against the dinner limit of 20 while the new booking is
    // still being made.
    QCOMPARE(pace->text(), QString("Covers starting at 7:30 PM: 18 of 20"));

    // Four covers: the length follows the party, and the quarter hour goes over its limit.
    typeAndLeave(find<QLineEdit>(&screen, "txtResCovers"), "4");
    // Four covers fall in the second band: 19:30 plus 150 minutes, minus one minute, is 21:59.
    QCOMPARE(duration->currentData().toInt(), 150);
    QCOMPARE(value(book, id, "ReservationToDate").toString(), QString("2024-03-07 21:59:00"));
    // 18 covers plus these 4 is 22, over 20, which sets the overPace property.
    QVERIFY(pace->property("overPace").toBool());
    QVERIFY(pace->text().startsWith("Covers starting at 7:30 PM: 18 of 20"));

    // A length chosen by hand stays when the covers change.
    duration->setCurrentIndex(duration->findData(120));
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice, so
    // it is emitted by hand to make the screen treat the length as chosen by hand.
    Q_EMIT duration->activated(duration->currentIndex());
    typeAndLeave(find<QLineEdit>(&screen, "txtResCovers"), "1");
    QCOMPARE(duration->currentData().toInt(), 120);
    typeAndLeave(find<QLineEdit>(&screen, "txtResCovers"), "4");

    // Completing asks once, No by default; No keeps the booking being made.
    prompter.answer(Prompter::No);
    QTest::mouseClick(find(&screen, "cmdResComplete"), Qt::LeftButton);
    QCOMPARE(prompter.lastText(),
             QString("7:30 PM already has 18 of 20 covers starting. Book these 4 covers anyway?"));
    QCOMPARE(prompter.shown().last().defaultAnswer, Prompter::No);
    QCOMPARE(value(book, id, "ReservationStatusID").toInt(), 4);
    QCOMPARE(state.giReservationID, id);

    // Yes books it over the limit.
    prompter.clear();
    prompter.answer(Prompter::Yes);
    QTest::mouseClick(find(&screen, "cmdResComplete"), Qt::LeftButton);
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(value(book, id, "ReservationStatusID").toInt(), 2);
    QCOMPARE(value(book, id, "NoGuests").toInt(), 4);
    // Now that the booking is complete, its 4 covers add to the 18: 22 covers start at 19:30.
    QCOMPARE(KitchenPace::figureAt(book.db, 1, QDateTime(QDate(2024, 3, 7), QTime(19, 30))).covers,
             22);

    // The day sheet shows the busiest start of the period shown, and none where no limit is.
    DaySheetScreen sheet(book.db, book.settings, state);
    sheet.show();
    sheet.setDate(QDate(2024, 3, 7));
    sheet.SelectTimeOfDay(QTime(19, 30));
    sheet.RefreshReservationScreen(1, 0);
    auto* busiest = find<QLabel>(&sheet, "lblPace");
    QVERIFY(busiest->isVisible());
    QCOMPARE(busiest->text(), QString("Busiest start: 7:30 PM, 22 of 20"));
    sheet.SelectTimeOfDay(QTime(12, 0));
    sheet.RefreshReservationScreen(1, 0);
    QVERIFY(!busiest->isVisible());
}

// Saves pictures of the dialog and the entry screen for a person to look at; it is skipped unless
// MESALTO_SHOTS names a folder.
void tst_dining_lengths_window::screenshots() {
    // Pictures to look at by hand: MESALTO_SHOTS=folder.
    const QString folder = qEnvironmentVariable("MESALTO_SHOTS");
    if (folder.isEmpty())
        QSKIP("set MESALTO_SHOTS to a folder to save pictures of the windows");
    FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(17, 0)));
    TestBook book;
    const qint64 terrace = book.addVenue("Terrace");
    book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 30)), 120, 18, 1);
    // Bands and the dinner limit are saved directly rather than through the dialog, so the dialog
    // opens already showing several covers ranges and one band tied to the Terrace venue at lunch.
    DiningLengths::Band two{{}, {}, 1, 2, 90};
    DiningLengths::Band six{{}, {}, 3, 6, 120};
    DiningLengths::Band more{{}, {}, 7, {}, 150};
    DiningLengths::Band lunch{terrace, ServicePeriods::Lunch, 1, {}, 75};
    DiningLengths::save(book.db, {two, six, more, lunch});
    KitchenPace::Limit dinner{{}, ServicePeriods::Dinner, 20, 60};
    KitchenPace::save(book.db, {dinner});
    {
        frmDiningLengths dialog(book.db);
        dialog.show();
        // Processing pending events lets the layout and painting finish before grab takes the
        // picture.
        QApplication::processEvents();
        QVERIFY(dialog.grab().save(folder + "/dining-lengths.png"));
    }
    AppState state;
    ReservationEntryScreen screen(book.db, book.settings, state);
    screen.resize(1100, 760);
    screen.show();
    screen.loadVenues();
    find<QTimeEdit>(&screen, "dtResTime")->setTime(QTime(19, 30));
    QVERIFY(screen.DoMakeReservation(1, QDate(2024, 3, 7), QTime(19, 30), true, 4));
    // Four covers bring the 19:30 start to 22 against the limit of 20, so the picture shows the
    // pace warning.
    typeAndLeave(find<QLineEdit>(&screen, "txtResCovers"), "4");
    QApplication::processEvents();
    QVERIFY(screen.grab().save(folder + "/entry-pace.png"));
}

// Creates the application and runs every slot in the order they are declared.
QTEST_MAIN(tst_dining_lengths_window)
#include "tst_dining_lengths_window.moc"
