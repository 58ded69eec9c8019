#pragma once

class QWidget;

namespace mesalto {

// Where help requests go: the main window installs its help window here, tests a recorder.
// A window, dialog or screen is given its topic once; F1 inside it (and the "?" of a
// screen, see ScreenPanel::setHelpTopic) then opens that topic. F1 in a window without a
// topic (a dialog, a message) opens the topic of its parent or, failing that, of the screen
// in front (currentTopic).
class HelpDesk {
public:
    virtual ~HelpDesk() = default;

    static void showTopic(int topic);
    static void showIndex();
    static void showSearch();
    // nullptr: help requests are ignored.
    static void install(HelpDesk* desk);
    static HelpDesk* current();

    // Gives a widget its topic. A window (a dialog) also answers F1 with it.
    static void setTopic(QWidget* widget, int topic);
    // The topic of the widget or of its nearest parent that has one; 0 when none has.
    static int topicOf(const QWidget* widget);

    virtual void openTopic(int topic) = 0;
    virtual void openIndex() = 0;
    virtual void openSearch() = 0;
    // The topic of what is in front of the program (the screen shown), for F1 in a dialog
    // that has no topic of its own; 0 for the contents.
    virtual int currentTopic() const { return 0; }
};

} // namespace mesalto
