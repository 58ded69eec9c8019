#pragma once

class QWidget;

namespace mesalto {

class Database;
class DaySheetScreen;
class MainWindowHost;
class StoredSettings;
struct AppState;

// The File menu's exports and the Reservations menu's mailing list wizard.
class frmExportCommands {
public:
    // Enables and connects their menu entries in the main window.
    static void attachTo(MainWindowHost& main);

    // "Export &Reservations...", "Export C&ustomers...", "Export D&isplayed Reservations...".
    // Card numbers in the bookings are written only for whoever knows the configuration
    // password (asked when one is set).
    static void exportReservations(QWidget* parent, Database& db, StoredSettings& settings);
    static void exportCustomers(QWidget* parent, Database& db);
    static void exportDisplayed(QWidget* parent, Database& db, const DaySheetScreen& daySheet);

    // The save dialog's filter of every delimited export.
    static const char* const Filter;
};

} // namespace mesalto
