#pragma once

class QWidget;

namespace mesalto {

class Database;
class frmMain;
class StoredSettings;

// The File menu's commands about where the book is kept: "Book &Location...", and copying
// the book from its file to a server ("C&opy Book to Server...") or from a server into a new
// file ("Copy Book to &New File..."). Each passes the configuration password first.
class frmStoreCommands {
public:
    // Enables and connects the menu entries; only the copy away from the store in use is on.
    static void attachTo(frmMain& main);

    // Shows the book location and stores what is chosen. True when a location was stored.
    // At start-up (the book could not be opened) the choice is used at once; otherwise it
    // takes effect at the next start, which the user is told.
    static bool chooseStore(QWidget* parent, StoredSettings& settings, bool atStartup = false);

    // Opens the book at start-up. A server that cannot be reached is named with the reason,
    // and its settings are offered again until the book opens or the user cancels; an empty
    // server database is offered a new book. False when the program is to end (the message
    // has been shown).
    static bool openBook(Database& db, StoredSettings& settings);

    // Copies the open file book into an empty server database, then offers to use it.
    static void copyToServer(QWidget* parent, Database& db, StoredSettings& settings);
    // Copies the open server book into a new file.
    static void copyToFile(QWidget* parent, Database& db, StoredSettings& settings);
};

} // namespace mesalto
