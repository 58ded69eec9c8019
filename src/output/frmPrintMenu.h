#pragma once

namespace mesalto {

class MainWindowHost;

// The File menu's printing commands: "Page Setup...", "Print..." (a picture of the main
// window), "Print Reservation..." (a booking confirmation) and "Print Displayed
// Reservations..." (the day sheet's list), the last two as text documents.
class frmPrintMenu {
public:
    // Enables and connects the four entries of the main window's File menu.
    static void attachTo(MainWindowHost& main);
};

} // namespace mesalto
