/*
 * The main window. It keeps a stack of screen panels keyed by screen number, builds the menus,
 * toolbar and help wiring, and lets other modules attach their commands, venue lists and load
 * steps. load() opens the book if none is open and then runs the load steps. These reset the date,
 * refill the venue lists and cover name, run every registered step in order, show the reservations
 * screen and start following other terminals' changes. ShowScreen is the one path for switching
 * screens: it runs the screen's prepare step, raises the panel, records the screen in AppState and
 * emits screenShown.
 */
#include "shell/frmMain.h"

#include "configuration/VenueConfig.h"
#include "configuration/frmAdminPromptPassword.h"
#include "configuration/frmConfigureMenu.h"
#include "customers/CustomerListScreen.h"
#include "customers/CustomerProfileScreen.h"
#include "data/AppState.h"
#include "data/BookChanges.h"
#include "data/BookCheck.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/MakerInfo.h"
#include "data/ReservationBook.h"
#include "data/StoredSettings.h"
#include "floorplan/frmVLDesigner.h"
#include "help/HelpTopics.h"
#include "help/frmAbout.h"
#include "help/frmHelp.h"
#include "help/frmTip.h"
#include "output/ConfirmationMailOpener.h"
#include "output/frmConfirmationRound.h"
#include "output/frmExportCommands.h"
#include "output/frmPrintMenu.h"
#include "reports/ReportsScreen.h"
#include "reports/frmCustomerHistory.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "reservations/WaitlistScreen.h"
#include "shell/BackupCommand.h"
#include "shell/FailureReporter.h"
#include "shell/frmStoreCommands.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/ButtonKeys.h"
#include "uikit/DocumentOpener.h"
#include "uikit/Prompter.h"
#include "uikit/ScreenPanel.h"
#include "uikit/ShellPictures.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <utility>

namespace mesalto {

// m_daySheet is created with m_stack as its parent. Members are initialised in the order they are
// declared, not in the order of this list, so m_stack must be declared before m_daySheet.
frmMain::frmMain(Database& db, StoredSettings& settings, AppState& app, QWidget* parent)
    : QMainWindow(parent)
    , m_db(db)
    , m_settings(settings)
    , m_app(app)
    , m_stack(new QStackedWidget(this))
    , m_daySheet(new DaySheetScreen(db, settings, app, m_stack))
    , m_bookCheck(new BackgroundBookCheck(this))
    , m_bookChanges(new BookChanges(db, this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orvane Mesalto"));
    setWindowIcon(ShellPictures::windowIcon());
    setMinimumSize(640, 480);
    ButtonKeys::install();

    ScreenPanel::paintBackground(m_stack, ScreenPanel::backgroundColour());
    m_stack->setObjectName(QStringLiteral("screens"));
    setCentralWidget(m_stack);

    // The menus come first because action() finds entries by object name, and the later wiring
    // uses what it returns without checking for null.
    buildMenus();
    buildToolbar();
    buildDaySheetViews();
    connect(m_bookCheck, &BackgroundBookCheck::finished, this,
            [this](const BookCheck::Result& result) {
                // A check that finds nothing shows nothing. Problems are reported together with
                // the last backup that the backup command recorded.
                if (!result.problems.isEmpty())
                    Prompter::error(this, ReservationBook::damageNotice(result.problems,
                                                                        m_settings.lastBackup()));
            });

    addScreen(ViewReservations, m_daySheet);
    connect(m_bookChanges, &BookChanges::changed, m_daySheet, &DaySheetScreen::followBookChanges);
    connect(m_bookChanges, &BookChanges::followingLost, m_daySheet,
            &DaySheetScreen::showNotRefreshedSince);
    // When following resumes, the day sheet is given an empty value in place of a time.
    connect(m_bookChanges, &BookChanges::followingRestored, m_daySheet,
            [this] { m_daySheet->showNotRefreshedSince({}); });
    ReservationEntryScreen* entry = ReservationEntryScreen::attachTo(*this);
    // The entry screen shows the optional fields and offers the referrals as they now are.
    frmConfigureMenu::attachTo(
        *this, {[entry] { entry->ShowHideOptionalFields(); }, [entry] { entry->loadLists(); }});
    WaitlistScreen::attachTo(*this);
    frmPrintMenu::attachTo(*this);
    frmConfirmationRound::attachTo(*this);
    ConfirmationMailOpener::attachTo(*this);
    frmVLDesigner::attachTo(*this);
    ReportsScreen::attachTo(*this);
    frmExportCommands::attachTo(*this);
    frmStoreCommands::attachTo(*this);

    // The customer file: the list (screen 4) and the profile (screen 1).
    auto* customers = new CustomerListScreen(db, app, m_stack);
    auto* profile = new CustomerProfileScreen(db, app, m_stack);
    profile->setCardGate([this] { return frmAdminPromptPassword::passGate(m_settings, this); });
    addScreen(frmMain::CustomerProfile, profile);
    addScreen(ViewCustomers, customers);
    // The customer screens switch screens through ShowScreen, so they get the same prepare steps,
    // current-screen record and screenShown signal as the menus.
    connectCustomerScreens(customers, profile, [this](int screen) { ShowScreen(screen); });
    frmCustomerHistory::attachTo(*this);
    QAction* viewCustomers = action(QStringLiteral("mnuCustView"));
    viewCustomers->setEnabled(true);
    connect(viewCustomers, &QAction::triggered, this, [this, customers] {
        // The list is refreshed before it is raised, with the same arguments as viewReservations
        // passes to the day sheet.
        customers->RefreshCustomerScreen(1, 0);
        ShowScreen(ViewCustomers);
    });
    QAction* findCustomer = action(QStringLiteral("mnuEditFindCustomer"));
    findCustomer->setEnabled(true);
    connect(findCustomer, &QAction::triggered, customers,
            [customers] { customers->FindCustomer(); });

    // This comes last because it reads each screen's panel to give it a help topic. A screen not
    // yet added would have no panel, the cast would yield null, and that screen would get no
    // topic.
    buildHelpMenu();
}

frmMain::~frmMain() {
    // The desk is cleared only if it still points here, so a main window installed later is not
    // cut off.
    if (HelpDesk::current() == this)
        HelpDesk::install(nullptr);
    // The help window has no parent, so nothing else deletes it.
    delete m_helpWindow;
}

void frmMain::buildHelpMenu() {
    HelpDesk::install(this);
    // The day-sheet topic is chosen once, from whether the timeline is shown at this moment.
    const std::pair<int, int> screenTopics[] = {
        {ViewReservations,
         m_daySheet->timelineShown() ? HelpTopics::Timeline : HelpTopics::DaySheet},
        {NewReservation, HelpTopics::ReservationEntry},
        {ViewCustomers, HelpTopics::Customers},
        {CustomerProfile, HelpTopics::Customers},
        {ViewReports, HelpTopics::Reports},
    };
    for (const auto& [screen, topic] : screenTopics) {
        if (auto* panel = qobject_cast<ScreenPanel*>(screenPanel(screen)))
            panel->setHelpTopic(topic);
    }

    // F1 opens the topic of the screen in front; "&Contents..." shows F1 in the menu and
    // opens the contents when chosen there.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setObjectName(QStringLiteral("shortcutHelp"));
    connect(f1, &QShortcut::activated, this, [this] {
        // A panel without a topic, which gives zero or less, falls back to the contents.
        const int topic = HelpDesk::topicOf(m_stack->currentWidget());
        HelpDesk::showTopic(topic > 0 ? topic : int(HelpTopics::Contents));
    });
    // The helper enables the action found by name and connects it. It returns the action so a
    // caller can adjust it further, as Contents does.
    auto wire = [this](const char* name, std::function<void()> command) {
        QAction* entry = action(QString::fromLatin1(name));
        entry->setEnabled(true);
        connect(entry, &QAction::triggered, this, std::move(command));
        return entry;
    };
    wire("mnuHelpContents", [] {
        HelpDesk::showTopic(HelpTopics::Contents);
    })->setShortcutContext(Qt::WidgetShortcut);
    wire("mnuHelpIndex", [] { HelpDesk::showIndex(); });
    wire("mnuHelpSearch", [] { HelpDesk::showSearch(); });
    wire("mnuVisualLayoutWhatIs", [] { HelpDesk::showTopic(HelpTopics::VisualLayout); });
    wire("mnuHelpTipOfTheDay", [this] {
        frmTip tip(m_settings, this);
        tip.exec();
    });
    wire("mnuHelpOnlineSupport",
         [] { DocumentOpener::open(QUrl(QString::fromLatin1(MakerInfo::SupportPage))); });
    wire("mnuHelpSendFeedback",
         [] { DocumentOpener::open(QUrl(QString::fromLatin1(MakerInfo::FeedbackMail))); });
    wire("mnuHelpAbout", [this] {
        frmAbout about(this);
        about.exec();
    });
}

frmHelp* frmMain::openHelpWindow() {
    // A window of its own rather than a child of this one, so that it can still be read
    // beside the configuration wizard, which holds only the main window.
    if (!m_helpWindow)
        m_helpWindow = new frmHelp(HelpTopics::collectionFile());
    return m_helpWindow;
}

void frmMain::openTopic(int topic) {
    openHelpWindow()->showTopic(topic);
}

int frmMain::currentTopic() const {
    return HelpDesk::topicOf(m_stack->currentWidget());
}

void frmMain::openIndex() {
    openHelpWindow()->showIndex();
}

void frmMain::openSearch() {
    openHelpWindow()->showSearch();
}

void frmMain::showStartupPrompts(bool offerFirstRun) {
    // Any non-zero setting means the tip is shown.
    if (m_settings.showTipsAtStartup() != 0) {
        frmTip tip(m_settings, this);
        tip.exec();
    }
    if (!offerFirstRun)
        return;
    // Stored before the questions: whatever the answers, they are asked on one start only.
    const bool first = m_settings.firstRun();
    m_settings.setFirstRun(false);
    if (first)
        FirstRun();
}

void frmMain::FirstRun() {
    QAction* wizard = action(QStringLiteral("mnuToolsConfigWizard"));
    const Prompter::Answer tutorial = Prompter::questionWithCancel(
        this, QStringLiteral("We've noticed that this is the first time you have launched Orvane "
                             "Mesalto. You may find it useful to follow the getting started "
                             "tutorial. Would you like to view it now?"));
    if (tutorial == Prompter::Yes) {
        // A window manager raises the main window with the wizard that holds it, over a help
        // window opened before: the tutorial opens once the wizard stands (see event()).
        m_tutorialWithWizard = true;
        // trigger() runs the wizard's command at once. If the wizard blocks this window, event()
        // clears the flag, so the exchange here returns true only when no wizard came up.
        wizard->trigger();
        // No wizard came up (a book without its settings row): the tutorial still opens.
        if (std::exchange(m_tutorialWithWizard, false))
            HelpDesk::showTopic(HelpTopics::GettingStarted);
        return;
    }
    if (Prompter::questionWithCancel(
            this, QStringLiteral("Would you like to run the 'Configuration Wizard' now?")) ==
        Prompter::Yes)
        wizard->trigger();
}


bool frmMain::event(QEvent* event) {
    // WindowBlocked arrives when a modal window, here the wizard, blocks this one. Clearing the
    // flag makes the tutorial open once.
    if (event->type() == QEvent::WindowBlocked && m_tutorialWithWizard) {
        m_tutorialWithWizard = false;
        // Once the wizard has been shown, from inside its own event loop.
        QTimer::singleShot(0, this, [] { HelpDesk::showTopic(HelpTopics::GettingStarted); });
    }
    return QMainWindow::event(event);
}

QAction* frmMain::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

void frmMain::SetupToolbar(int screenWidth) {
    // For example, a screen 800 wide hides the toolbar and one 1024 wide shows it.
    m_smallScreen = screenWidth <= 800;
    m_toolBar->setVisible(!m_smallScreen);
}

void frmMain::addScreen(int screen, QWidget* panel, std::function<void()> prepare) {
    // A panel is added to the stack once, even when it is registered under two screen numbers. A
    // second insert for the same number replaces that number's panel.
    if (m_stack->indexOf(panel) < 0)
        m_stack->addWidget(panel);
    m_screens.insert(screen, panel);
    // A later registration without a prepare step keeps any step stored earlier for that screen.
    if (prepare)
        m_prepare.insert(screen, std::move(prepare));
}

QWidget* frmMain::screenPanel(int screen) const {
    return m_screens.value(screen, nullptr);
}

int frmMain::currentScreen() const {
    return m_app.gsCurrentScreen;
}

void frmMain::addVenueList(QComboBox* list) {
    m_venueLists << list;
}

void frmMain::addLoadStep(std::function<void()> step) {
    m_loadSteps << std::move(step);
}

void frmMain::ShowScreen(int screen) {
    QWidget* panel = m_screens.value(screen, nullptr);
    // An unregistered screen number does nothing: the current screen stays the same and no signal
    // is sent.
    if (!panel)
        return;
    // The step runs before the panel is raised, so the panel is already filled when it appears.
    if (const auto prepare = m_prepare.find(screen); prepare != m_prepare.end())
        (*prepare)();
    m_stack->setCurrentWidget(panel);
    // The screen is recorded before the signal is emitted, so listeners calling currentScreen()
    // get the new screen.
    m_app.gsCurrentScreen = screen;
    Q_EMIT screenShown(screen);
}

QMetaObject::Connection frmMain::onScreenShown(QObject* context,
                                               std::function<void(int screen)> shown) {
    return connect(this, &frmMain::screenShown, context, std::move(shown));
}

void frmMain::commitPendingEdit() {
    // Only panels that are ScreenPanels have a pending edit committed; any other widget is passed
    // over.
    if (auto* panel = qobject_cast<ScreenPanel*>(m_stack->currentWidget()))
        panel->commitPendingEdit();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A half-typed field is saved before the base class handles the close.
    commitPendingEdit();
    QMainWindow::closeEvent(event);
}

void frmMain::RefreshReservationScreen(int selectRow, qint64 selectId) {
    m_daySheet->RefreshReservationScreen(selectRow, selectId);
}

void frmMain::LoadVenues() {
    const ListEntries venues = VenueConfig::venues(m_db);
    m_daySheet->LoadVenues(venues);
    for (QComboBox* list : std::as_const(m_venueLists)) {
        // The blocker stops clear() and the refill from sending selection changes. The venue id
        // chosen before is kept if it is still in the list. For example, with id 3 chosen and new
        // ids 1 and 3, index 1 is selected; without a match the first entry is chosen, and an
        // empty list gets -1.
        const QSignalBlocker blocker(list);
        const QVariant chosen = list->currentData();
        list->clear();
        for (const ListEntry& venue : venues)
            list->addItem(venue.text, venue.id);
        const int keep = chosen.isValid() ? list->findData(chosen) : -1;
        list->setCurrentIndex(keep >= 0 ? keep : (list->count() > 0 ? 0 : -1));
    }
}

void frmMain::SetCoverNames(const QString& coverName) {
    m_daySheet->setCoverName(coverName);
    Q_EMIT coverNameChanged(coverName);
}

QMetaObject::Connection frmMain::onCoverNameChanged(QObject* context,
                                                    std::function<void(const QString&)> changed) {
    return connect(this, &frmMain::coverNameChanged, context, std::move(changed));
}

void frmMain::viewReservations() {
    RefreshReservationScreen(1, 0);
    ShowScreen(ViewReservations);
}

void frmMain::sendKeyToFocus(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    // When focus is in another window, or nowhere, the key goes to this window's own focus widget.
    if (!target || target->window() != this)
        target = focusWidget();
    if (!target)
        return;
    // While the key travels, the Edit entries stand aside: a control that does not take the
    // key itself must not hand it back to the entry that sent it.
    QList<QAction*> standingAside;
    for (QAction* a : findChild<QMenu*>(QStringLiteral("mnuEdit"))->actions()) {
        if (a->isEnabled() && !a->shortcut().isEmpty()) {
            a->setEnabled(false);
            standingAside << a;
        }
    }
    // A press followed by a release, like a real keystroke. The Edit entries are enabled again
    // only after both have been delivered.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &release);
    for (QAction* a : std::as_const(standingAside))
        a->setEnabled(true);
}

QString frmMain::loadFailureText(const QString& description, int number, const QString& source) {
    return QStringLiteral("An error has occured, please contact support at ") +
           QString::fromLatin1(MakerInfo::SupportEmail) +
           QStringLiteral(" with the following details:") + QStringLiteral("\n\n") + description +
           u'\n' + QString::number(number) + u'\n' + source;
}

bool frmMain::load() {
    // A second call does nothing and reports success.
    if (m_loaded)
        return true;
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without any known screen the width is taken as 1024, so the toolbar is shown.
    SetupToolbar(shownOn ? shownOn->geometry().width() : 1024);
    // The setting-up flag stays raised through loading and is lowered again on every way out.
    m_app.gbSettingUp = true;
    m_app.gbPhoneMandatory = m_settings.mandatoryPhone();
    m_app.gbTakenByMandatory = m_settings.mandatoryTakenBy();
    m_app.gbHideBreakfastOnNew = m_settings.hideBreakfastOnNew();

    // A book given on the command line has been opened already.
    if (!m_db.isOpen() && !frmStoreCommands::openBook(m_db, m_settings)) {
        m_app.gbSettingUp = false;
        return false;
    }

    // A failure leaves m_loaded false, so a later call tries the whole load again.
    try {
        runLoadSteps();
    } catch (const DbError& e) {
        m_app.gbSettingUp = false;
        Prompter::error(nullptr, loadFailureText(e.message(), e.nativeCode(),
                                                 QString::fromUtf8(e.where().function_name())));
        return false;
    } catch (const std::exception& e) {
        m_app.gbSettingUp = false;
        Prompter::error(nullptr, loadFailureText(QString::fromUtf8(e.what()), 0,
                                                 QStringLiteral("frmMain::load")));
        return false;
    }
    m_loaded = true;
    return true;
}

void frmMain::startBookCheck() {
    // A server checks its own pages, and its backups are restored by its administrator
    // (pg_restore), not from this menu.
    if (m_db.isServer()) {
        // On a server book the restore entry is disabled and no local check is started.
        if (auto* restore = findChild<QAction*>(QStringLiteral("mnuFileRestore")))
            restore->setEnabled(false);
        return;
    }
    // The check runs in the background; its finished signal is handled in the constructor.
    m_bookCheck->start(m_db.filePath());
}

void frmMain::restoreBook() {
    if (runRestoreCommand(this, m_db))
        bookReplaced();
}

void frmMain::bookReplaced() {
    // A check still reading the replaced book has nothing to say about the one now open.
    m_bookCheck->blockSignals(true);
    // Everything on screen came from the book that was replaced.
    runLoadSteps();
}

void frmMain::runLoadSteps() {
    m_app.WizConfig_ShowWelcome = true;
    // Every load, including one after a restore, starts again on today's date.
    m_daySheet->setDate(Clock::today());

    LoadVenues();
    m_daySheet->selectFirstVenue();

    const QVariant coverName = m_db.scalar(QStringLiteral("SELECT CoverName FROM Settings"));
    // When the query gives no valid value, the cover name already held in AppState is kept and
    // still passed on.
    if (coverName.isValid())
        m_app.gsCoverName = DateFormats::Nz(coverName);
    SetCoverNames(m_app.gsCoverName);

    m_daySheet->SelectTimeOfDay(Clock::now().time());

    // Registered steps run in the order they were added, after the venues and the cover name are
    // set, so they can rely on both.
    for (const std::function<void()>& step : std::as_const(m_loadSteps))
        step();

    // The reservations screen is refreshed and raised only after every step has run.
    RefreshReservationScreen(1, 0);
    ShowScreen(ViewReservations);
    m_app.giUserID = 1;
    // Setting up ends before changes from other terminals start being followed.
    m_app.gbSettingUp = false;
    // What other terminals store from now on is shown as it happens.
    m_bookChanges->start();
}

} // namespace mesalto
