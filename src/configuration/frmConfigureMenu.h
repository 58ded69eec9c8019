#pragma once

namespace mesalto {

class frmMain;

// The "&Configure" menu's commands. Every command that changes the configuration asks for
// the configuration password first (when one is set); setting the password itself and the
// default time of day do not.
class frmConfigureMenu {
public:
    // Enables and connects the configuration entries of the main window's menu.
    static void attachTo(frmMain& main);
};

} // namespace mesalto
