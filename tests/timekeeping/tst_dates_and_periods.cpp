/*
 * Unit checks for the service period of a time, stored and on-screen date and time formats, month
 * and weekday helpers, the time picker setup, combo selection helpers, grid column widths and the
 * default time-of-day dialog. initTestCase fixes US English, so month names, weekdays, AM/PM and
 * the list separator compare as fixed text. Tests that need settings build a TestBook and change
 * its settings table or settings object directly. No state is shared between tests.
 */
#include "configuration/frmDefaultTimeOfDay.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/ServicePeriods.h"
#include "uikit/ListHelpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;
using namespace mesalto::DateFormats;

class tst_dates_and_periods : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void periodOfAReservationTime_data();
    void periodOfAReservationTime();
    void dayListEntryByHour_data();
    void dayListEntryByHour();
    void noSettingsRowGivesNoPeriod();
    void storedForms();
    void screenPatterns();
    void monthAndDayHelpers();
    void timeFormatWithoutSeconds_data();
    void timeFormatWithoutSeconds();
    void timePickerShowsNoSecondsNorZone();
    void comboSelection();
    void gridLayoutKeepsDesignedWidthsUnlessStored();
    void defaultPeriodDialog();
};

void tst_dates_and_periods::initTestCase() {
    // Every text comparison below depends on this locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Only the breakfast end is set per row; the 16:00 boundary between periods 1 and 2 is not set by
// this test.
void tst_dates_and_periods::periodOfAReservationTime_data() {
    QTest::addColumn<QTime>("endBreakfast");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("period");
    const QTime eleven(11, 0);
    QTest::newRow("10:59") << eleven << QTime(10, 59) << 0;
    QTest::newRow("11:00") << eleven << QTime(11, 0) << 1;
    QTest::newRow("15:59") << eleven << QTime(15, 59) << 1;
    // Seconds are dropped, so 15:59:59 stays in period 1 and does not reach 16:00.
    QTest::newRow("15:59:59 counts whole minutes") << eleven << QTime(15, 59, 59) << 1;
    QTest::newRow("16:00") << eleven << QTime(16, 0) << 2;
    QTest::newRow("23:59") << eleven << QTime(23, 59) << 2;
    // Midnight falls before the breakfast end, so it is period 0.
    QTest::newRow("00:00") << eleven << QTime(0, 0) << 0;
    QTest::newRow("10:15 with breakfast to 10:30") << QTime(10, 30) << QTime(10, 15) << 0;
}

void tst_dates_and_periods::periodOfAReservationTime() {
    QFETCH(QTime, endBreakfast);
    QFETCH(QTime, time);
    QFETCH(int, period);
    TestBook book;
    // The setting is stored in MakeIntTime's "HH:mm:ss" text form.
    book.db.change(QStringLiteral("UPDATE settings SET endbreakfastat = ?"),
                   {MakeIntTime(endBreakfast)});
    // Wrapped in std::optional because GetTimeOfDay returns std::nullopt when there is no settings
    // row.
    QCOMPARE(ServicePeriods::GetTimeOfDay(book.db, time),
             std::optional(ServicePeriods::Period(period)));
}

void tst_dates_and_periods::dayListEntryByHour_data() {
    QTest::addColumn<QTime>("endBreakfast");
    QTest::addColumn<QTime>("endLunch");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("entry");
    QTest::newRow("10:59") << QTime(11, 0) << QTime(16, 0) << QTime(10, 59) << "Breakfast/Brunch";
    QTest::newRow("11:00") << QTime(11, 0) << QTime(16, 0) << QTime(11, 0) << "Lunch";
    // Unlike GetTimeOfDay, the rows below show whole-hour choices: 16:30 is still Lunch with lunch
    // ending at 16:00, and 10:15 is already Lunch with breakfast ending at 10:30.
    QTest::newRow("16:30 still lunch") << QTime(11, 0) << QTime(16, 0) << QTime(16, 30) << "Lunch";
    QTest::newRow("17:00") << QTime(11, 0) << QTime(16, 0) << QTime(17, 0) << "Dinner";
    QTest::newRow("10:15, breakfast to 10:30")
        << QTime(10, 30) << QTime(16, 0) << QTime(10, 15) << "Lunch";
    QTest::newRow("14:45, lunch to 14:30")
        << QTime(11, 0) << QTime(14, 30) << QTime(14, 45) << "Lunch";
}

void tst_dates_and_periods::dayListEntryByHour() {
    QFETCH(QTime, endBreakfast);
    QFETCH(QTime, endLunch);
    QFETCH(QTime, now);
    QFETCH(QString, entry);
    QCOMPARE(ServicePeriods::dayListEntryForHour(now, {endBreakfast, endLunch}), entry);
}

void tst_dates_and_periods::noSettingsRowGivesNoPeriod() {
    TestBook book;
    // With no settings row, both overloads give an empty result instead of a period.
    book.db.change(QStringLiteral("DELETE FROM settings"));
    QCOMPARE(ServicePeriods::GetTimeOfDay(book.db, QTime(12, 0)), std::nullopt);
    QCOMPARE(ServicePeriods::dayListEntryForHour(book.db, QTime(12, 0)), QString());
}

void tst_dates_and_periods::storedForms() {
    QCOMPARE(MakeIntDate(QDate(2025, 1, 5)), QStringLiteral("2025-01-05"));
    // An invalid date gives an empty string, not a malformed date.
    QCOMPARE(MakeIntDate(QDate()), QString());
    QCOMPARE(MakeIntDateTime(QDateTime(QDate(2025, 1, 5), QTime(9, 7))),
             QStringLiteral("2025-01-05 09:07:00"));
    QCOMPARE(MakeIntTime(QTime(19, 5)), QStringLiteral("19:05:00"));
    QCOMPARE(ParseDateTime(QStringLiteral("2025-01-05 09:07:00")),
             QDateTime(QDate(2025, 1, 5), QTime(9, 7)));
    // A date without a time parses to midnight, and a null QVariant to an invalid date-time.
    QCOMPARE(ParseDateTime(QStringLiteral("2025-01-05")),
             QDateTime(QDate(2025, 1, 5), QTime(0, 0)));
    QVERIFY(!ParseDateTime(QVariant()).isValid());
    QCOMPARE(ParseTime(QStringLiteral("11:00:00")), QTime(11, 0));
    // ParseDate keeps only the date part of a full date-time.
    QCOMPARE(ParseDate(QStringLiteral("2024-02-29 12:00:00")), QDate(2024, 2, 29));
    // Stored date-times sort as text in time order.
    QVERIFY(MakeIntDateTime(QDateTime(QDate(2025, 1, 5), QTime(9, 7))) <
            MakeIntDateTime(QDateTime(QDate(2025, 1, 5), QTime(10, 0))));
}

void tst_dates_and_periods::screenPatterns() {
    const QDateTime evening(QDate(2024, 3, 7), QTime(19, 5));
    // dayMonthYear pads the day ("07"), while dayMonthYearTime does not ("7").
    QCOMPARE(dayMonthYear(evening.date()), QStringLiteral("07-Mar-2024"));
    QCOMPARE(dayMonthYearTime(evening), QStringLiteral("7-Mar-2024 7:05 PM"));
    QCOMPARE(monthYear(evening.date()), QStringLiteral("Mar-2024"));
    QCOMPARE(hourMinute12(evening.time()), QStringLiteral("7:05 PM"));
    QCOMPARE(hourMinute12Padded(evening.time()), QStringLiteral("07:05 PM"));
    QCOMPARE(yearMonthDay(evening.date()), QStringLiteral("2024-03-07"));
    QCOMPARE(longTime(QTime(19, 15)), QStringLiteral("7:15:00 PM"));
    QCOMPARE(GetDayOfWeek(evening.date()), QStringLiteral("Thursday"));
    QCOMPARE(Nz(QVariant()), QString());
    QCOMPARE(Nz(QVariant(12)), QStringLiteral("12"));
    // "," is the list separator under the US English locale set in initTestCase.
    QCOMPARE(listSeparator(), QStringLiteral(","));
}

void tst_dates_and_periods::monthAndDayHelpers() {
    QCOMPARE(DaysInMonth(QDate(2024, 1, 31)), 31);
    QCOMPARE(DaysInMonth(QDate(2024, 2, 15)), 29);
    QCOMPARE(DaysInMonth(QDate(2023, 2, 15)), 28);
    QCOMPARE(GetMonthName(1), QStringLiteral("Jan"));
    QCOMPARE(GetMonthName(12), QStringLiteral("Dec"));
    // Month numbers outside 1-12 give an empty string.
    QCOMPARE(GetMonthName(0), QString());
    QCOMPARE(GetMonthName(13), QString());
    // Weekdays run from Monday as 1 to Sunday as 7; a lowercase or empty name gives 0.
    QCOMPARE(GetDayOfWeekIndex(QStringLiteral("Monday")), 1);
    QCOMPARE(GetDayOfWeekIndex(QStringLiteral("Sunday")), 7);
    QCOMPARE(GetDayOfWeekIndex(QStringLiteral("monday")), 0);
    QCOMPARE(GetDayOfWeekIndex(QString()), 0);
}

void tst_dates_and_periods::timeFormatWithoutSeconds_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // The seconds field is removed together with the separator before it, whatever that separator
    // is, and a format without seconds comes back unchanged.
    QTest::newRow("24 hour") << "HH:mm:ss"
                             << "HH:mm";
    QTest::newRow("12 hour") << "h:mm:ss AP"
                             << "h:mm AP";
    QTest::newRow("dotted") << "HH.mm.ss"
                            << "HH.mm";
    QTest::newRow("no seconds") << "HH:mm"
                                << "HH:mm";
}

void tst_dates_and_periods::timeFormatWithoutSeconds() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(DateFormats::timeFormatWithoutSeconds(format), expected);
}

void tst_dates_and_periods::timePickerShowsNoSecondsNorZone() {
    // The clock reads 19:05:42; the picker shows 19:05 with the seconds dropped.
    FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(19, 5, 42)));
    QTimeEdit picker;
    SetupTimeFormat(&picker);
    QCOMPARE(picker.displayFormat(), QStringLiteral("h:mm AP"));
    QCOMPARE(picker.time(), QTime(19, 5));
    QCOMPARE(picker.text(), QStringLiteral("7:05 PM"));
}

void tst_dates_and_periods::comboSelection() {
    QComboBox combo;
    // On an empty list, nothing changes and the index stays -1.
    SelectCombo(&combo, QStringLiteral("Lunch")); // empty list: nothing happens
    QCOMPARE(combo.currentIndex(), -1);
    combo.addItem(QStringLiteral("Hall"), 7);
    combo.addItem(QStringLiteral("Lunch"), 8);
    combo.addItem(QStringLiteral("Lunch"), 9);
    combo.setCurrentIndex(0);
    // The first matching text wins, index 1 rather than 2.
    SelectCombo(&combo, QStringLiteral("Lunch"));
    QCOMPARE(combo.currentIndex(), 1);
    // "lunch" leaves the index at 1.
    SelectCombo(&combo, QStringLiteral("lunch"));
    QCOMPARE(combo.currentIndex(), 1);
    SelectCombo_ItemData(&combo, 9);
    QCOMPARE(combo.currentIndex(), 2);
    // Unknown item data leaves the current index at 2, and comboId returns that item's data, 9.
    SelectCombo_ItemData(&combo, 42);
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(comboId(&combo), 9);
}

void tst_dates_and_periods::gridLayoutKeepsDesignedWidthsUnlessStored() {
    TestBook book;
    QTableWidget grid(1, 3);
    grid.horizontalHeader()->resizeSection(0, 80);
    grid.horizontalHeader()->resizeSection(1, 90);
    grid.horizontalHeader()->resizeSection(2, 100);
    // With no stored widths, the designed 80 pixels stay.
    LoadGridLayout(book.settings, grid.horizontalHeader(), QStringLiteral("g"));
    QCOMPARE(grid.horizontalHeader()->sectionSize(0), 80);

    // A stored 0 is ignored and column 0 keeps 80; a stored 1500 becomes 100 pixels.
    book.settings.setGridColumnWidth(QStringLiteral("g"), 0, 0);
    book.settings.setGridColumnWidth(QStringLiteral("g"), 1, 1500);
    LoadGridLayout(book.settings, grid.horizontalHeader(), QStringLiteral("g"));
    QCOMPARE(grid.horizontalHeader()->sectionSize(0), 80);
    QCOMPARE(grid.horizontalHeader()->sectionSize(1), 100);

    // Saving multiplies each pixel width by 15: 80 becomes 1200 and column 2's 100 becomes 1500.
    SaveGridLayout(book.settings, grid.horizontalHeader(), QStringLiteral("g"));
    QCOMPARE(book.settings.gridColumnWidth(QStringLiteral("g"), 0), 1200);
    QCOMPARE(book.settings.gridColumnWidth(QStringLiteral("g"), 2), 1500);
}

void tst_dates_and_periods::defaultPeriodDialog() {
    TestBook book;
    {
        // Each dialog lives in its own block, so it is destroyed before the next one reads the
        // settings.
        frmDefaultTimeOfDay dialog(book.settings);
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cboTimeOfDay"));
        QVERIFY(list);
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentText(), QStringLiteral("Use system clock"));
        list->setCurrentIndex(3);
        // Cancel discards the choice of index 3, so the stored value stays at the default.
        dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        QCOMPARE(book.settings.timeOfDay(), QStringLiteral("Use system clock"));
    }
    {
        frmDefaultTimeOfDay dialog(book.settings);
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("cboTimeOfDay"));
        list->setCurrentIndex(3);
        // OK stores the text at index 3, "Dinner".
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(book.settings.timeOfDay(), QStringLiteral("Dinner"));
    }
    // A stored value missing from the list leaves the selection at -1, and OK keeps the value
    // unchanged.
    book.settings.setTimeOfDay(QStringLiteral("Supper"));
    {
        frmDefaultTimeOfDay dialog(book.settings);
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cboTimeOfDay"))->currentIndex(), -1);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(book.settings.timeOfDay(), QStringLiteral("Supper"));
    }
}

QTEST_MAIN(tst_dates_and_periods)
#include "tst_dates_and_periods.moc"
