#pragma once

#include <QMetaObject>
#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QObject;
class QWidget;

namespace mesalto {

class BookChanges;
class Database;
class StoredSettings;
struct AppState;

// What a subsystem's windows take from the main window: the book and the program's state,
// the menu entries by name, the screens and the day sheet's refresh. The main window
// implements it and hands it to each subsystem's attachTo, so that no subsystem needs the
// main window's class. Help goes through HelpDesk.
class MainWindowHost {
public:
    // The screens of the main window (0 is the day sheet).
    enum Screen {
        ViewReservations = 0,
        CustomerProfile = 1,
        NewReservation = 2,
        EditReservation = 3,
        ViewCustomers = 4,
        ViewReports = 5,
        Waitlist = 6, // parties waiting for a table (beyond the five screens of the book)
    };

    virtual ~MainWindowHost() = default;

    // The main window itself: the parent of dialogs and the owner of connections.
    virtual QWidget* hostWidget() = 0;

    virtual Database& database() const = 0;
    virtual StoredSettings& settings() const = 0;
    virtual AppState& appState() const = 0;
    // Reports changes other terminals make to the book.
    virtual BookChanges* bookChanges() const = 0;

    // A menu entry or toolbar button by its objectName; nullptr when there is none.
    virtual QAction* action(const QString& objectName) const = 0;

    // Puts a panel among the screens; `prepare` runs on every ShowScreen(screen) before the
    // panel is shown. Screens 2 and 3 may share one panel.
    virtual void addScreen(int screen, QWidget* panel, std::function<void()> prepare = {}) = 0;
    virtual QWidget* screenPanel(int screen) const = 0;
    virtual int currentScreen() const = 0;
    virtual void ShowScreen(int screen) = 0;
    // Calls back after every ShowScreen with the screen shown, while context lives.
    virtual QMetaObject::Connection onScreenShown(QObject* context,
                                                  std::function<void(int screen)> shown) = 0;
    // Stores the field being typed on the shown screen.
    virtual void commitPendingEdit() = 0;

    // Refills the day sheet and selects the row (from 1) or, when listed, the reservation.
    virtual void RefreshReservationScreen(int selectRow, qint64 selectId) = 0;
    // Refills every venue list; a list given here has no "All Venues" entry.
    virtual void LoadVenues() = 0;
    virtual void addVenueList(QComboBox* list) = 0;
    // The covers caption, everywhere it is shown.
    virtual void SetCoverNames(const QString& coverName) = 0;
    virtual QMetaObject::Connection
    onCoverNameChanged(QObject* context, std::function<void(const QString&)> changed) = 0;

    // Runs during load once the book is open and the lists are filled.
    virtual void addLoadStep(std::function<void()> step) = 0;
    // Screens at most 800 pixels wide: no toolbar, less on each screen.
    virtual bool isSmallScreen() const = 0;
};

} // namespace mesalto
