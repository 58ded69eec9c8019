#pragma once

#include "data/StoreLocation.h"

#include <optional>

class QWidget;

namespace mesalto {

class Database;
class frmMain;
class StoredSettings;

// The File menu's commands about where the book is kept: "Book &Location...", and copying
// the book from its file to a server ("C&opy Book to Server...") or from a server into a new
// file ("Copy Book to &New File..."). Each passes the configuration password first. A book
// chosen or copied is opened at once, so that nothing is booked into the one left behind.
class frmStoreCommands {
public:
    // Enables and connects the menu entries; only the copy away from the store in use is on.
    static void attachTo(frmMain& main);

    // Opens the book at start-up. A server that cannot be reached is named with the reason,
    // and its settings are offered again until the book opens or the user cancels; an empty
    // server database is offered a new book. False when the program is to end (the message
    // has been shown).
    static bool openBook(Database& db, StoredSettings& settings);

    // Shows the book location; the place chosen, or nothing when cancelled. A file book's
    // filePath is empty when its folder is the one in use.
    static std::optional<StoreLocation> askStore(QWidget* parent, StoredSettings& settings);

    // Copies the open file book into an empty server database. The server's book when the
    // user wants to work on it from now on.
    static std::optional<StoreLocation> copyToServer(QWidget* parent, Database& db,
                                                     StoredSettings& settings);
    // Copies the open server book into a new file; the file when it is to be used from now on.
    static std::optional<StoreLocation> copyToFile(QWidget* parent, Database& db);

    // Opens the book at location in place of the one in use and stores the choice, once the
    // new book has been seen to open; otherwise says why and keeps the book in use.
    static bool switchBook(frmMain& main, const StoreLocation& location);
};

} // namespace mesalto
