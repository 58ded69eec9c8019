#pragma once

#include <functional>

namespace mesalto {

class MainWindowHost;

// The "&Configure" menu's commands. Every command that changes the configuration asks for
// the configuration password first (when one is set); setting the password itself and the
// default time of day do not.
class frmConfigureMenu {
public:
    // Called once the configuration dialog named has closed, for the screens that show it.
    struct Followers {
        std::function<void()> optionalFieldsChanged;
        std::function<void()> referralsChanged;
    };

    // Enables and connects the configuration entries of the main window's menu.
    static void attachTo(MainWindowHost& host, Followers followers = {});
};

} // namespace mesalto
