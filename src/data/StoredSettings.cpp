/*
 * Reads and writes the per-user options in INI files under one folder, one file per store name:
 * the Restaurant store or the program's own name. Every accessor opens a fresh QSettings on its
 * file, so nothing is cached and each value comes from disk when asked for. The typed getters and
 * setters go through readText and writeText, or through readBool and readInt, which parse the text
 * and fall back when it cannot be read. readBool and writeBool always use the Restaurant store.
 * Each write narrows the permissions of the folder and the file around the QSettings write.
 */
#include "data/StoredSettings.h"

#include "data/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace mesalto {

namespace {
const QString Config = QStringLiteral("Config");
const QString Export = QStringLiteral("Export");
const QString Options = QStringLiteral("Options");
const QString Restaurant = QString::fromLatin1(StoredSettings::Restaurant);
const QString Program = QString::fromLatin1(StoredSettings::ProgramName);

// A hand-edited value with a comma comes back from the INI file as a list; it is still
// the one text that was typed.
QString storedText(const QVariant& value) {
    // Example: a value typed as a,b comes back as the list [a, b] and is joined again to a,b.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                    : value.toString();
}
} // namespace

StoredSettings::StoredSettings(const QString& folder)
    : m_folder(folder) {}

QString StoredSettings::defaultFolder() {
    // Both store files live in a fixed subfolder of the platform's generic configuration location.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Orvane");
}

QString StoredSettings::storeFile(const QString& application) const {
    // Example: folder /home/u/cfg and store name app give /home/u/cfg/app.ini. The store name is
    // used as it is, spaces included.
    return m_folder + u'/' + application + QStringLiteral(".ini");
}

QString StoredSettings::readText(const QString& application, const QString& section,
                                 const QString& key, const QString& fallback) const {
    QSettings store(storeFile(application), QSettings::IniFormat);
    const QVariant value = store.value(section + u'/' + key);
    // isValid is false only when the key is absent. A key stored empty gives empty text, not the
    // fallback.
    return value.isValid() ? storedText(value) : fallback;
}

void StoredSettings::writeText(const QString& application, const QString& section,
                               const QString& key, const QString& value) {
    // The store holds the configuration password's hash: its folder and files are the
    // user's alone, however they were made.
    PrivateFiles::makeFolder(m_folder);
    const QString file = storeFile(application);
    // A file already there is narrowed before the new value goes into it, and the restrictFile
    // after the write covers a file that QSettings has just created.
    if (QFileInfo::exists(file))
        PrivateFiles::restrictFile(file);
    {
        // The scope ends the QSettings object after sync has flushed the value, before the final
        // restrictFile.
        QSettings store(file, QSettings::IniFormat);
        store.setValue(section + u'/' + key, value);
        store.sync();
    }
    PrivateFiles::restrictFile(file);
}

std::optional<bool> StoredSettings::parseBool(const QString& text) {
    // Examples: " true " gives true, "FALSE" gives false, "1" or "-1" give true, "0" or "0.0" give
    // false, and "yes" or an empty text give nullopt.
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0.0;
}

std::optional<int> StoredSettings::parseInt(const QString& text) {
    bool ok = false;
    // toInt takes only a whole decimal number within int range: "42 " gives 42, while "4.5" or
    // "12abc" give nullopt.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool StoredSettings::readBool(const QString& section, const QString& key, bool fallback) const {
    // A missing key reads as empty text, which parseBool rejects, so the fallback is used;
    // unreadable text falls back the same way.
    const QString text = readText(Restaurant, section, key, QString());
    return parseBool(text).value_or(fallback);
}

void StoredSettings::writeBool(const QString& section, const QString& key, bool value) {
    // These two texts are what parseBool reads back, ignoring case.
    writeText(Restaurant, section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

int StoredSettings::readInt(const QString& application, const QString& section, const QString& key,
                            int fallback) const {
    // Absent or non-numeric text gives the fallback.
    return parseInt(readText(application, section, key, QString())).value_or(fallback);
}

void StoredSettings::writeInt(const QString& application, const QString& section,
                              const QString& key, int value) {
    writeText(application, section, key, QString::number(value));
}

// Unlike readText, this keeps an absent key (nullopt) apart from a key stored with an empty value.
std::optional<QString> StoredSettings::dbPath() const {
    QSettings store(storeFile(Restaurant), QSettings::IniFormat);
    const QVariant value = store.value(Config + QStringLiteral("/DBPath"));
    if (!value.isValid())
        return std::nullopt;
    return storedText(value);
}
void StoredSettings::setDbPath(const QString& path) {
    writeText(Restaurant, Config, QStringLiteral("DBPath"), path);
}

StoreLocation StoredSettings::storeLocation() const {
    StoreLocation location;
    const QString store = readText(Restaurant, Config, QStringLiteral("Store"), QString());
    // Anything but Server (ignoring case and spaces), a missing key included, gives the default
    // file location, with no path and port 5432.
    if (store.trimmed().compare(QLatin1String("Server"), Qt::CaseInsensitive) != 0)
        return location;
    location.kind = StoreLocation::Kind::Server;
    location.host = readText(Restaurant, Config, QStringLiteral("ServerHost"), QString()).trimmed();
    const int port = readInt(Restaurant, Config, QStringLiteral("ServerPort"),
                             StoreLocation::DefaultPort);
    // A port outside 1..65535 falls back as well: 0 or 70000 give 5432, and so does non-numeric
    // text, through readInt.
    location.port = port > 0 && port <= 65535 ? port : StoreLocation::DefaultPort;
    location.database =
        readText(Restaurant, Config, QStringLiteral("ServerDatabase"), QString()).trimmed();
    location.user = readText(Restaurant, Config, QStringLiteral("ServerUser"), QString()).trimmed();
    return location;
}

void StoredSettings::setStoreLocation(const StoreLocation& location) {
    if (!location.isServer()) {
        writeText(Restaurant, Config, QStringLiteral("Store"), QStringLiteral("File"));
        // Example: /srv/res/b.sqlite stores DBPath /srv/res/ with its trailing slash, while an
        // empty path leaves DBPath as it was.
        if (!location.filePath.isEmpty())
            setDbPath(QFileInfo(location.filePath).absolutePath() + u'/');
        return;
    }
    // Each key is its own writeText, so each opens the file and narrows its permissions again.
    writeText(Restaurant, Config, QStringLiteral("Store"), QStringLiteral("Server"));
    writeText(Restaurant, Config, QStringLiteral("ServerHost"), location.host);
    writeInt(Restaurant, Config, QStringLiteral("ServerPort"), location.port);
    writeText(Restaurant, Config, QStringLiteral("ServerDatabase"), location.database);
    writeText(Restaurant, Config, QStringLiteral("ServerUser"), location.user);
}

bool StoredSettings::firstRun() const {
    // An absent key means the first run: the value stays true until setFirstRun(false) is stored.
    return readBool(Config, QStringLiteral("FirstRun"), true);
}
void StoredSettings::setFirstRun(bool value) {
    writeBool(Config, QStringLiteral("FirstRun"), value);
}
QString StoredSettings::lastBackup() const {
    return readText(Restaurant, Config, QStringLiteral("LastBackup"), QString());
}
void StoredSettings::setLastBackup(const QString& fileName) {
    writeText(Restaurant, Config, QStringLiteral("LastBackup"), fileName);
}
qint64 StoredSettings::errorLogSeen() const {
    // toLongLong gives 0 for an absent or non-numeric value, which reads as nothing seen.
    return readText(Restaurant, Config, QStringLiteral("ErrorLogSeen"), QString()).toLongLong();
}
void StoredSettings::setErrorLogSeen(qint64 bytes) {
    writeText(Restaurant, Config, QStringLiteral("ErrorLogSeen"), QString::number(bytes));
}
bool StoredSettings::mandatoryPhone() const {
    return readBool(Config, QStringLiteral("MandatoryPhone"), false);
}
void StoredSettings::setMandatoryPhone(bool value) {
    writeBool(Config, QStringLiteral("MandatoryPhone"), value);
}
bool StoredSettings::mandatoryTakenBy() const {
    return readBool(Config, QStringLiteral("MandatoryTakenBy"), false);
}
void StoredSettings::setMandatoryTakenBy(bool value) {
    writeBool(Config, QStringLiteral("MandatoryTakenBy"), value);
}
bool StoredSettings::hideBreakfastOnNew() const {
    return readBool(Config, QStringLiteral("HideBreakfastOnNew"), false);
}
void StoredSettings::setHideBreakfastOnNew(bool value) {
    writeBool(Config, QStringLiteral("HideBreakfastOnNew"), value);
}

QString StoredSettings::timeOfDay() const {
    // Stored text is returned unchecked; only an absent key gives the system-clock text.
    return readText(Restaurant, Config, QStringLiteral("TimeOfDay"),
                    QStringLiteral("Use system clock"));
}
void StoredSettings::setTimeOfDay(const QString& value) {
    writeText(Restaurant, Config, QStringLiteral("TimeOfDay"), value);
}

QString StoredSettings::adminPassword() const {
    // Empty both when the key is absent and when it is stored empty.
    return readText(Restaurant, Config, QStringLiteral("AdminPassword"), QString());
}
void StoredSettings::setAdminPassword(const QString& value) {
    writeText(Restaurant, Config, QStringLiteral("AdminPassword"), value);
}

bool StoredSettings::useVisualLayout() const {
    return readBool(Config, QStringLiteral("UseVisualLayout"), false);
}
void StoredSettings::setUseVisualLayout(bool value) {
    writeBool(Config, QStringLiteral("UseVisualLayout"), value);
}
int StoredSettings::visualLayoutVersion() const {
    // Absent or unreadable text gives version 1.
    return readInt(Restaurant, Config, QStringLiteral("VisualLayoutVersion"), 1);
}
void StoredSettings::setVisualLayoutVersion(int value) {
    writeInt(Restaurant, Config, QStringLiteral("VisualLayoutVersion"), value);
}
bool StoredSettings::seatMatch() const {
    return readBool(Config, QStringLiteral("SeatMatch"), false);
}
void StoredSettings::setSeatMatch(bool value) {
    writeBool(Config, QStringLiteral("SeatMatch"), value);
}
bool StoredSettings::hidePercentageTables() const {
    return readBool(Config, QStringLiteral("HidePercentageTables"), false);
}
void StoredSettings::setHidePercentageTables(bool value) {
    writeBool(Config, QStringLiteral("HidePercentageTables"), value);
}
int StoredSettings::percentageTablesToShow() const {
    // Absent or not a whole number gives 100.
    return readInt(Restaurant, Config, QStringLiteral("PercentageTablesToShow"), 100);
}
void StoredSettings::setPercentageTablesToShow(int value) {
    writeInt(Restaurant, Config, QStringLiteral("PercentageTablesToShow"), value);
}
bool StoredSettings::showSpecialOccassionOnResList() const {
    return readBool(Config, QStringLiteral("ShowSpecialOccassionOnResList"), false);
}
void StoredSettings::setShowSpecialOccassionOnResList(bool value) {
    writeBool(Config, QStringLiteral("ShowSpecialOccassionOnResList"), value);
}
bool StoredSettings::showToTimeOnResList() const {
    return readBool(Config, QStringLiteral("ShowToTimeOnResList"), true);
}
void StoredSettings::setShowToTimeOnResList(bool value) {
    writeBool(Config, QStringLiteral("ShowToTimeOnResList"), value);
}

bool StoredSettings::showOptionalField(const QString& key) const {
    // key is itself the INI key under Config: ShowPrice is read from Config/ShowPrice.
    return readBool(Config, key, false);
}
void StoredSettings::setShowOptionalField(const QString& key, bool value) {
    writeBool(Config, key, value);
}

int StoredSettings::gridColumnWidth(const QString& gridName, int column) const {
    // Example: gridName Res and column 2 read Config/ResColWidth2 in the Restaurant store.
    return readInt(Restaurant, Config,
                   gridName + QStringLiteral("ColWidth") + QString::number(column), -1);
}
void StoredSettings::setGridColumnWidth(const QString& gridName, int column, int twips) {
    writeInt(Restaurant, Config, gridName + QStringLiteral("ColWidth") + QString::number(column),
             twips);
}

bool StoredSettings::exportFieldChecked(int index) const {
    // Index 3 reads Export/list3. readBool puts it in the Restaurant store, like every Export key.
    return readBool(Export, QStringLiteral("list") + QString::number(index), true);
}
void StoredSettings::setExportFieldChecked(int index, bool value) {
    writeBool(Export, QStringLiteral("list") + QString::number(index), value);
}
QString StoredSettings::exportOrderBy() const {
    return readText(Restaurant, Export, QStringLiteral("OrderBy"), QStringLiteral("Don't Care"));
}
void StoredSettings::setExportOrderBy(const QString& value) {
    writeText(Restaurant, Export, QStringLiteral("OrderBy"), value);
}
bool StoredSettings::exportExtraChecked(int index) const {
    return readBool(Export, QStringLiteral("lstExtra") + QString::number(index), false);
}
void StoredSettings::setExportExtraChecked(int index, bool value) {
    writeBool(Export, QStringLiteral("lstExtra") + QString::number(index), value);
}
int StoredSettings::exportAllDates() const {
    // This is an int, not a bool: True typed by hand fails parseInt and reads as the default 1.
    return readInt(Restaurant, Export, QStringLiteral("chkAllDates"), 1);
}
void StoredSettings::setExportAllDates(int value) {
    writeInt(Restaurant, Export, QStringLiteral("chkAllDates"), value);
}
QString StoredSettings::exportFromDate() const {
    // The date is kept as the text given, and nothing here checks its form.
    return readText(Restaurant, Export, QStringLiteral("dtFromDate"), QString());
}
void StoredSettings::setExportFromDate(const QString& value) {
    writeText(Restaurant, Export, QStringLiteral("dtFromDate"), value);
}
QString StoredSettings::exportToDate() const {
    return readText(Restaurant, Export, QStringLiteral("dtToDate"), QString());
}
void StoredSettings::setExportToDate(const QString& value) {
    writeText(Restaurant, Export, QStringLiteral("dtToDate"), value);
}

int StoredSettings::showTipsAtStartup() const {
    // The tip keys live in the program's own store, under Options, with spaces in their names as
    // stored.
    return readInt(Program, Options, QStringLiteral("Show Tips at Startup"), 1);
}
void StoredSettings::setShowTipsAtStartup(int value) {
    writeInt(Program, Options, QStringLiteral("Show Tips at Startup"), value);
}
int StoredSettings::currentTip() const {
    return readInt(Program, Options, QStringLiteral("Current Tip"), 1);
}
void StoredSettings::setCurrentTip(int value) {
    writeInt(Program, Options, QStringLiteral("Current Tip"), value);
}
QString StoredSettings::staffName() const {
    // Empty both when the key is absent and when it is stored empty.
    return readText(Program, Options, QStringLiteral("Staff Name"), QString());
}
void StoredSettings::setStaffName(const QString& name) {
    writeText(Program, Options, QStringLiteral("Staff Name"), name);
}

} // namespace mesalto
