#pragma once

#include "configuration/MailSettings.h"

#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace mesalto {

class Database;

// What the configuration wizard holds while its pages are shown: the guest unit name, the
// tables, the average dining length and the ends of breakfast and lunch. The pages change
// only these values; nothing reaches the book until write(), which stores everything at
// once when the user finishes.
class ConfigWizard {
public:
    static constexpr int FirstPage = 1;
    static constexpr int LastPage = 6;
    static constexpr int Finished = 7;

    static constexpr const char* NoTableName =
        "No table name has been entered. Please enter a table name (or number) to continue.";
    static constexpr const char* BadSeats =
        "The total covers for this table is not a valid number. Please enter a valid total "
        "covers to continue.";
    static constexpr const char* NothingToRemove =
        "No table has been selected to remove. Select a table from the list to continue.";
    static constexpr const char* RemoveQuestion =
        "Deleting this table will also remove any reservations that have been made with it. "
        "Are you sure you want to delete the table?";
    static constexpr const char* NoTables =
        "No tables have been entered. Please enter your table information to continue.";
    static constexpr const char* TimesOutOfOrder =
        "Breakfast or Lunch time is incorrect. Please put the breakfast time before the lunch "
        "time and try again.";

    struct Table {
        qint64 id = -1; // -1: added in this run
        bool removed = false;
        QString name;
        int seats = 0;
    };

    // Starts from the book's Settings row and its tables (by name); nullopt without a
    // Settings row.
    static std::optional<ConfigWizard> load(Database& db);

    QString coverName;
    int dineLength = 30;
    QTime endBreakfast;
    QTime endLunch;
    QList<Table> tables; // every table seen in this run, removed ones included
    // The restaurant's name, address, phone and e-mail address (for e-mail confirmations).
    MailSettings::Restaurant restaurant;

    // Guest unit page: the name to select ("Cover" when none is held).
    QString coverNameToSelect() const;
    // Tables page: "Maximum Covers" for the guest unit Cover.
    QString seatsCaption() const;
    // Positions (in tables) of the entries still listed, in list order.
    QList<int> listedTables() const;
    QString listText(int position) const;

    struct AddResult {
        enum Problem { None, Name, Seats } problem = None;
        QString message;
        int position = -1; // the new entry's position when added
    };
    // Appends a new table; an empty name or seats that are not a number are refused.
    // A fraction is rounded to whole seats.
    AddResult addTable(const QString& name, const QString& seatsText);
    // A table already in the book takes its reservations along: ask first.
    bool removalNeedsQuestion(int position) const;
    void removeTable(int position);
    bool hasListedTables() const { return !listedTables().isEmpty(); }

    // Average length page: the index in GeneralSettings::dineLengths() to select; the
    // first ("30 minutes") when the held length is not offered.
    int dineLengthIndex() const;

    // Breakfast may not end after lunch (hours and minutes); equal ends are accepted.
    static bool timesInOrder(const QTime& endBreakfast, const QTime& endLunch);

    // Stores everything in one transaction: the guest unit, the removed tables deleted with
    // their reservations and links, the added tables created in the default venue and
    // table block, the dining length and the two period ends.
    void write(Database& db) const;
};

} // namespace mesalto
