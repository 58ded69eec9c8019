/*
 * Checks StoredSettings, which keeps options in INI files inside the folder passed to its
 * constructor. Restaurant options go in one file, while tip options go in mesalto.ini. Each test
 * uses its own temporary folder. Together the tests cover defaults when nothing is stored, how
 * yes/no and number text is read back and falls back to defaults, the text forms that setters
 * write, and that the folder and files stay private to their owner.
 */
#include "data/StoredSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace mesalto;

class tst_stored_settings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyStoreGivesDefaults();
    void yesNoForms_data();
    void yesNoForms();
    void unreadableNumberGivesDefault();
    void valuesRoundTripInTheirStoredForms();
    void tipsLiveUnderTheProgramName();
    void handEditedPathWithCommaIsKept();
    void storeIsTheOwnersAlone();
};

// The INI file is written by hand, so the reader sees raw text. QSettings' INI format would read
// an unquoted comma as a list, yet dbPath must return the whole path, comma included.
void tst_stored_settings::handEditedPathWithCommaIsKept() {
    QTemporaryDir dir;
    QFile ini(dir.path() + QStringLiteral("/Orvane Restaurant.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Config]\nDBPath=/srv/books,2026/\n");
    ini.close();
    const StoredSettings settings(dir.path());
    QCOMPARE(settings.dbPath().value_or(QString()), QStringLiteral("/srv/books,2026/"));
}

// Nothing is stored, so every getter returns its default: yes/no options are mostly false, but
// firstRun and showToTimeOnResList are true. An unknown column width is -1, and the percentage is
// 100. The last check shows that reading alone creates no file.
void tst_stored_settings::emptyStoreGivesDefaults() {
    QTemporaryDir dir;
    const StoredSettings settings(dir.path());
    QVERIFY(!settings.dbPath().has_value());
    QCOMPARE(settings.firstRun(), true);
    QCOMPARE(settings.mandatoryPhone(), false);
    QCOMPARE(settings.mandatoryTakenBy(), false);
    QCOMPARE(settings.hideBreakfastOnNew(), false);
    QCOMPARE(settings.timeOfDay(), QStringLiteral("Use system clock"));
    QCOMPARE(settings.adminPassword(), QString());
    QCOMPARE(settings.useVisualLayout(), false);
    QCOMPARE(settings.visualLayoutVersion(), 1);
    QCOMPARE(settings.seatMatch(), false);
    QCOMPARE(settings.hidePercentageTables(), false);
    QCOMPARE(settings.percentageTablesToShow(), 100);
    QCOMPARE(settings.showSpecialOccassionOnResList(), false);
    QCOMPARE(settings.showToTimeOnResList(), true);
    QCOMPARE(settings.showOptionalField(QStringLiteral("ShowCreditCard")), false);
    QCOMPARE(settings.gridColumnWidth(QStringLiteral("g"), 0), -1);
    QCOMPARE(settings.exportFieldChecked(0), true);
    QCOMPARE(settings.exportOrderBy(), QStringLiteral("Don't Care"));
    QCOMPARE(settings.exportExtraChecked(0), false);
    QCOMPARE(settings.exportAllDates(), 1);
    QCOMPARE(settings.showTipsAtStartup(), 1);
    QCOMPARE(settings.currentTip(), 1);
    // Reading never writes.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// True and 1 read as yes, and so does -1; 0 and False read as no. "maybe" falls back to the
// default of ShowToTimeOnResList, which is true. A key whose default were false could not tell a
// fallback apart from reading the text as no.
void tst_stored_settings::yesNoForms_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("unreadable gives the default") << "maybe" << true;
}

void tst_stored_settings::yesNoForms() {
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    StoredSettings settings(dir.path());
    // writeText stores raw text under file, section and key, bypassing the typed setter, so the
    // getter has to parse what it finds.
    settings.writeText(QString::fromLatin1(StoredSettings::Restaurant), QStringLiteral("Config"),
                       QStringLiteral("ShowToTimeOnResList"), stored);
    QCOMPARE(settings.showToTimeOnResList(), expected);
}

void tst_stored_settings::unreadableNumberGivesDefault() {
    QTemporaryDir dir;
    StoredSettings settings(dir.path());
    settings.writeText(QString::fromLatin1(StoredSettings::Restaurant), QStringLiteral("Config"),
                       QStringLiteral("PercentageTablesToShow"), QStringLiteral("abc"));
    // "abc" cannot be read as a number and gives the default of 100. Writing "35" afterwards reads
    // back 35, so the fallback applies to each read and does not persist.
    QCOMPARE(settings.percentageTablesToShow(), 100);
    settings.writeText(QString::fromLatin1(StoredSettings::Restaurant), QStringLiteral("Config"),
                       QStringLiteral("PercentageTablesToShow"), QStringLiteral("35"));
    QCOMPARE(settings.percentageTablesToShow(), 35);
}

void tst_stored_settings::valuesRoundTripInTheirStoredForms() {
    QTemporaryDir dir;
    StoredSettings settings(dir.path());
    settings.setMandatoryPhone(true);
    settings.setDbPath(QStringLiteral("/srv/book/"));
    settings.setGridColumnWidth(QStringLiteral("g"), 2, 1500);
    settings.setTimeOfDay(QStringLiteral("Dinner"));

    QSettings raw(dir.path() + QStringLiteral("/Orvane Restaurant.ini"), QSettings::IniFormat);
    // Setters write yes as "True". A column width goes under the grid prefix, "ColWidth" and the
    // index: prefix "g" with index 2 gives gColWidth2 holding "1500".
    QCOMPARE(raw.value(QStringLiteral("Config/MandatoryPhone")).toString(), QStringLiteral("True"));
    QCOMPARE(raw.value(QStringLiteral("Config/gColWidth2")).toString(), QStringLiteral("1500"));

    // A second instance reads the same files back. Index 3 was never written and gives -1.
    const StoredSettings again(dir.path());
    QCOMPARE(again.mandatoryPhone(), true);
    QCOMPARE(again.dbPath().value_or(QString()), QStringLiteral("/srv/book/"));
    QCOMPARE(again.gridColumnWidth(QStringLiteral("g"), 2), 1500);
    QCOMPARE(again.gridColumnWidth(QStringLiteral("g"), 3), -1);
    QCOMPARE(again.timeOfDay(), QStringLiteral("Dinner"));
}

// Tip values go to mesalto.ini under Options, with key names containing spaces. SeatMatch is
// absent there, so restaurant options stay in the restaurant file.
void tst_stored_settings::tipsLiveUnderTheProgramName() {
    QTemporaryDir dir;
    StoredSettings settings(dir.path());
    settings.setCurrentTip(4);
    settings.setShowTipsAtStartup(0);
    settings.setSeatMatch(true);
    QSettings program(dir.path() + QStringLiteral("/mesalto.ini"), QSettings::IniFormat);
    QCOMPARE(program.value(QStringLiteral("Options/Current Tip")).toString(), QStringLiteral("4"));
    QCOMPARE(program.value(QStringLiteral("Options/Show Tips at Startup")).toString(),
             QStringLiteral("0"));
    QVERIFY(!program.contains(QStringLiteral("Config/SeatMatch")));
}

QTEST_GUILESS_MAIN(tst_stored_settings)
void tst_stored_settings::storeIsTheOwnersAlone() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Orvane");
    StoredSettings settings(folder);
    settings.setAdminPassword(QStringLiteral("a-hash"));
    settings.setShowTipsAtStartup(0);
    // The mask keeps only the owner, group and other bits and drops Qt's separate bits for the
    // current user. The folder must be exactly owner read/write/execute, and each file exactly
    // owner read/write.
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    const QString restaurant = folder + QStringLiteral("/Orvane Restaurant.ini");
    const QString program = folder + QStringLiteral("/mesalto.ini");
    QCOMPARE(QFile::permissions(folder) & ownerGroupOther,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& file : {restaurant, program})
        QCOMPARE(QFile::permissions(file) & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);

    // Opened up by hand, the store is made private again by the next change.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
    QFile::setPermissions(restaurant, QFileDevice::Permissions(0x6644));
    // After the folder and restaurant file are loosened by hand, an unrelated write makes both
    // private again. The admin password hash still reads back, so that rewrite kept the other
    // values.
    settings.setFirstRun(false);
    QCOMPARE(QFile::permissions(folder) & ownerGroupOther,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(QFile::permissions(restaurant) & ownerGroupOther,
             QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(settings.adminPassword(), QStringLiteral("a-hash"));
}

#include "tst_stored_settings.moc"
