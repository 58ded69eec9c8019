#pragma once

#include "data/StoreLocation.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace mesalto {

// The per-user options kept outside the reservation book. Two stores: "Orvane Restaurant"
// (sections "Config" and "Export") and the program's own name (section "Options", tips).
// Every value is read when it is needed; a value that cannot be read gives its default.
class StoredSettings {
public:
    // Folder holding the store files; by default the user's configuration folder.
    explicit StoredSettings(const QString& folder = defaultFolder());
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // Config
    std::optional<QString> dbPath() const; // nullopt when not stored
    void setDbPath(const QString& path);
    // Which store holds the book: "Store" is "File" (the default) or "Server"; a server is
    // "ServerHost", "ServerPort", "ServerDatabase" and "ServerUser". A password is never
    // kept here. For a file the location carries no path: the book is found through
    // DBPath (ReservationBook::resolveFolder).
    StoreLocation storeLocation() const;
    // Storing a file location keeps the server's keys for a later change back; a file
    // location with a path stores the path's folder as DBPath.
    void setStoreLocation(const StoreLocation& location);
    bool firstRun() const;
    void setFirstRun(bool value);
    // The last backup made from this program (full file name), empty when none.
    QString lastBackup() const;
    void setLastBackup(const QString& fileName);
    // How much of the error log had been read at the last start (bytes; 0 when never).
    qint64 errorLogSeen() const;
    void setErrorLogSeen(qint64 bytes);
    bool mandatoryPhone() const;
    void setMandatoryPhone(bool value);
    bool mandatoryTakenBy() const;
    void setMandatoryTakenBy(bool value);
    bool hideBreakfastOnNew() const;
    void setHideBreakfastOnNew(bool value);
    QString timeOfDay() const; // "Use system clock", "Breakfast/Brunch", "Lunch", "Dinner"
    void setTimeOfDay(const QString& value);
    QString adminPassword() const; // a password hash (or an old plain value); empty = none
    void setAdminPassword(const QString& value);
    bool useVisualLayout() const;
    void setUseVisualLayout(bool value);
    int visualLayoutVersion() const;
    void setVisualLayoutVersion(int value);
    bool seatMatch() const;
    void setSeatMatch(bool value);
    bool hidePercentageTables() const;
    void setHidePercentageTables(bool value);
    int percentageTablesToShow() const;
    void setPercentageTablesToShow(int value);
    bool showSpecialOccassionOnResList() const;
    void setShowSpecialOccassionOnResList(bool value);
    bool showToTimeOnResList() const;
    void setShowToTimeOnResList(bool value);

    // Optional fields of the reservation screen, by key ("ShowCreditCard", "ShowResNotes",
    // "ShowAdults", "ShowConfirmed", "ShowSpecialOccassions", "ShowMealPlan", "ShowTakenBy",
    // "ShowPrice", "ShowRoomNo", "ShowAccountNo", "ShowCustomerType"); all default to no.
    bool showOptionalField(const QString& key) const;
    void setShowOptionalField(const QString& key, bool value);

    // Column widths of a grid in twips: gridName + "ColWidth" + column; -1 when absent.
    int gridColumnWidth(const QString& gridName, int column) const;
    void setGridColumnWidth(const QString& gridName, int column, int twips);

    // Export (custom export choices)
    bool exportFieldChecked(int index) const; // "list" + N, default yes
    void setExportFieldChecked(int index, bool value);
    QString exportOrderBy() const; // default "Don't Care"
    void setExportOrderBy(const QString& value);
    bool exportExtraChecked(int index) const; // "lstExtra" + N, default no
    void setExportExtraChecked(int index, bool value);
    int exportAllDates() const; // "chkAllDates", 1 or 0, default 1
    void setExportAllDates(int value);
    QString exportFromDate() const; // "dtFromDate", empty when absent
    void setExportFromDate(const QString& value);
    QString exportToDate() const; // "dtToDate", empty when absent
    void setExportToDate(const QString& value);

    // Options (tips), under the program's own name
    int showTipsAtStartup() const; // "Show Tips at Startup", default 1
    void setShowTipsAtStartup(int value);
    int currentTip() const; // "Current Tip", default 1
    void setCurrentTip(int value);
    // "Staff Name": who works at this terminal; empty (the default) for the login name.
    QString staffName() const;
    void setStaffName(const QString& name);

    // Raw access with the stored forms: yes/no as "True"/"False", numbers as digits.
    static constexpr const char* Restaurant = "Orvane Restaurant";
    static constexpr const char* ProgramName = "mesalto";
    QString readText(const QString& application, const QString& section, const QString& key,
                     const QString& fallback) const;
    void writeText(const QString& application, const QString& section, const QString& key,
                   const QString& value);
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    void writeBool(const QString& section, const QString& key, bool value);
    int readInt(const QString& application, const QString& section, const QString& key,
                int fallback) const;
    void writeInt(const QString& application, const QString& section, const QString& key,
                  int value);

    // Converters of the stored forms, exposed for tests.
    static std::optional<bool> parseBool(const QString& text);
    static std::optional<int> parseInt(const QString& text);

private:
    QString storeFile(const QString& application) const;
    QString m_folder;
};

} // namespace mesalto
