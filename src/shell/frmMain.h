#pragma once

#include "uikit/HelpDesk.h"
#include "uikit/MainWindowHost.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolBar;

namespace mesalto {

class BackgroundBookCheck;
class BookChanges;
class Database;
class DaySheetScreen;
class frmHelp;
class StoredSettings;
class UndoHistory;
struct AppState;

// The main window: menus, toolbar and the stacked screens. A thin shell: each screen and
// dialog does its own work; this window switches between them and runs the load steps.
//
// Adding a screen (numbers 1 to 5; 0 is the day sheet): construct the panel in the
// constructor below the day sheet and call addScreen(n, panel, prepare). Screens 2 and 3
// may share one panel (add it twice); `prepare` runs on every ShowScreen(n) before the
// panel is shown (for example to set the entry screen up for a new or an existing
// reservation). Work that needs the open book at start-up goes in addLoadStep.
// Menu entries and toolbar buttons are found with action("mnu..."); entries whose work
// is not built yet are disabled: enable and connect them. Toolbar buttons that repeat a
// menu entry follow that entry (enabled state and trigger), so wire the menu entry only.
// Before any menu entry's own work (and before the window closes) the shown screen's
// commitPendingEdit() stores the field being typed; a screen derived from ScreenPanel
// overrides it when it has fields stored on leaving. A command made outside the menus
// calls commitPendingEdit() first itself.
// A screen that is a ScreenPanel gets its help with setHelpTopic: its "?" and F1 open it.
// The main window is the help desk of the program: it opens its help window on request.
// The subsystems see it as their MainWindowHost only.
class frmMain : public QMainWindow, public MainWindowHost, private HelpDesk {
    Q_OBJECT
public:
    frmMain(Database& db, StoredSettings& settings, AppState& app, QWidget* parent = nullptr);
    ~frmMain() override;

    // The load steps. False when the window must not be shown: the book could not be opened
    // or a later step failed; the message has been shown already.
    bool load();
    bool isLoaded() const { return m_loaded; }
    // Once the window is shown: the Tip of the Day unless switched off, then on the very
    // first start the offer of the tutorial and the configuration wizard (not offered on a
    // book given for one run).
    void showStartupPrompts(bool offerFirstRun = true);
    void FirstRun();
    // Reads the whole book in the background once the window shows; a damaged book is
    // reported when the check ends, with the way back to a backup.
    void startBookCheck();
    BackgroundBookCheck* bookCheck() const { return m_bookCheck; }
    // Reports changes other terminals make to the book, from the end of load on.
    BookChanges* bookChanges() const override { return m_bookChanges; }
    // The person at this terminal (Edit, "Who Is Working..."): shown in the status bar and
    // written with every change to a booking; empty for the login name.
    void setStaffName(const QString& name);
    // Edit, "Undo ..." and "Redo ...": this terminal's changes to bookings in this run.
    void undoBookingChange(bool redo);
    UndoHistory* undoHistory() const { return m_undoHistory.get(); }

    // Another book is open on the connection (a restored backup, a book moved to another
    // store): the screens and lists are read afresh from it.
    void bookReplaced();

    void ShowScreen(int screen) override;
    QMetaObject::Connection onScreenShown(QObject* context,
                                          std::function<void(int screen)> shown) override;
    // Stores the field being typed on the shown screen (ScreenPanel::commitPendingEdit).
    void commitPendingEdit() override;
    void RefreshReservationScreen(int selectRow, qint64 selectId) override;
    // Refills the day sheet's venue list and every list given to addVenueList.
    void LoadVenues() override;
    // The covers caption of the day sheet (and the listeners of coverNameChanged).
    void SetCoverNames(const QString& coverName) override;
    QMetaObject::Connection
    onCoverNameChanged(QObject* context, std::function<void(const QString&)> changed) override;
    // Hides the toolbar on screens at most 800 pixels wide.
    void SetupToolbar(int screenWidth);
    bool isSmallScreen() const override { return m_smallScreen; }

    void addScreen(int screen, QWidget* panel, std::function<void()> prepare = {}) override;
    QWidget* screenPanel(int screen) const override;
    int currentScreen() const override;
    // A venue list without "All Venues" (the entry screen's), filled by LoadVenues; its
    // first entry is selected at load.
    void addVenueList(QComboBox* list) override;
    // Runs during load once the book is open and the lists are filled, before the day sheet.
    void addLoadStep(std::function<void()> step) override;

    DaySheetScreen* daySheet() const { return m_daySheet; }
    QAction* action(const QString& objectName) const override;
    QToolBar* toolBar() const { return m_toolBar; }
    QWidget* hostWidget() override { return this; }
    Database& database() const override { return m_db; }
    StoredSettings& settings() const override { return m_settings; }
    AppState& appState() const override { return m_app; }
    // The help window, once help has been asked for.
    frmHelp* helpWindow() const { return m_helpWindow; }

    // "An error has occured, please contact support at ..." for a failure while loading.
    static QString loadFailureText(const QString& description, int number, const QString& source);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

Q_SIGNALS:
    void coverNameChanged(const QString& coverName);
    void screenShown(int screen);

private:
    QAction* makeAction(QMenu* menu, const QString& objectName, const QString& caption,
                        const QKeySequence& shortcut = {}, bool enabled = false);
    void buildMenus();
    void buildToolbar();
    void buildDaySheetViews();
    void sendKeyToFocus(int key, Qt::KeyboardModifiers modifiers);
    void viewReservations();
    void runLoadSteps();
    void buildHelpMenu();
    frmHelp* openHelpWindow();
    void openTopic(int topic) override;
    void openIndex() override;
    int currentTopic() const override;
    void openSearch() override;
    void restoreBook();
    void buildChangeCommands(QMenu* edit);
    void showUndoEntries();

    Database& m_db;
    StoredSettings& m_settings;
    AppState& m_app;
    QStackedWidget* m_stack;
    DaySheetScreen* m_daySheet;
    BackgroundBookCheck* m_bookCheck;
    BookChanges* m_bookChanges;
    QToolBar* m_toolBar = nullptr;
    frmHelp* m_helpWindow = nullptr;
    QHash<int, QWidget*> m_screens;
    QHash<int, std::function<void()>> m_prepare;
    QList<QComboBox*> m_venueLists;
    QList<std::function<void()>> m_loadSteps;
    bool m_loaded = false;
    bool m_smallScreen = false;
    // The getting-started tutorial waits for the wizard to stand, then opens in front of it.
    bool m_tutorialWithWizard = false;
    std::shared_ptr<UndoHistory> m_undoHistory;
    QPushButton* m_staffButton = nullptr;
};

} // namespace mesalto
