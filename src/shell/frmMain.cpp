#include "shell/frmMain.h"

#include "configuration/VenueConfig.h"
#include "configuration/frmConfigureMenu.h"
#include "configuration/frmDefaultTimeOfDay.h"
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
#include "output/frmExportCommands.h"
#include "output/frmPrintMenu.h"
#include "reports/ReportsScreen.h"
#include "reports/frmCustomerHistory.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "shell/BackupCommand.h"
#include "shell/FailureReporter.h"
#include "shell/frmStoreCommands.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/DocumentOpener.h"
#include "uikit/Prompter.h"
#include "uikit/ScreenPanel.h"
#include "uikit/ShellPictures.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

namespace mesalto {

namespace {

// A toolbar button that repeats a menu entry: same enabled state, same command.
void follow(QAction* toolbarAction, QAction* menuAction) {
    toolbarAction->setEnabled(menuAction->isEnabled());
    QObject::connect(menuAction, &QAction::changed, toolbarAction, [toolbarAction, menuAction] {
        toolbarAction->setEnabled(menuAction->isEnabled());
    });
    QObject::connect(toolbarAction, &QAction::triggered, menuAction, &QAction::trigger);
}

} // namespace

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

    ScreenPanel::paintBackground(m_stack, ScreenPanel::backgroundColour());
    m_stack->setObjectName(QStringLiteral("screens"));
    setCentralWidget(m_stack);

    buildMenus();
    buildToolbar();
    buildDaySheetViews();
    connect(m_bookCheck, &BackgroundBookCheck::finished, this,
            [this](const BookCheck::Result& result) {
                if (!result.problems.isEmpty())
                    Prompter::error(this, ReservationBook::damageNotice(result.problems,
                                                                        m_settings.lastBackup()));
            });

    addScreen(ViewReservations, m_daySheet);
    connect(m_bookChanges, &BookChanges::changed, m_daySheet, &DaySheetScreen::followBookChanges);
    ReservationEntryScreen* entry = ReservationEntryScreen::attachTo(*this);
    // The entry screen shows the optional fields and offers the referrals as they now are.
    frmConfigureMenu::attachTo(
        *this, {[entry] { entry->ShowHideOptionalFields(); }, [entry] { entry->loadLists(); }});
    frmPrintMenu::attachTo(*this);
    frmVLDesigner::attachTo(*this);
    ReportsScreen::attachTo(*this);
    frmExportCommands::attachTo(*this);
    frmStoreCommands::attachTo(*this);

    // The customer file: the list (screen 4) and the profile (screen 1).
    auto* customers = new CustomerListScreen(db, app, m_stack);
    auto* profile = new CustomerProfileScreen(db, app, m_stack);
    addScreen(frmMain::CustomerProfile, profile);
    addScreen(ViewCustomers, customers);
    connectCustomerScreens(customers, profile, [this](int screen) { ShowScreen(screen); });
    frmCustomerHistory::attachTo(*this);
    QAction* viewCustomers = action(QStringLiteral("mnuCustView"));
    viewCustomers->setEnabled(true);
    connect(viewCustomers, &QAction::triggered, this, [this, customers] {
        customers->RefreshCustomerScreen(1, 0);
        ShowScreen(ViewCustomers);
    });
    QAction* findCustomer = action(QStringLiteral("mnuEditFindCustomer"));
    findCustomer->setEnabled(true);
    connect(findCustomer, &QAction::triggered, customers,
            [customers] { customers->FindCustomer(); });

    buildHelpMenu();
}

frmMain::~frmMain() {
    if (HelpDesk::current() == this)
        HelpDesk::install(nullptr);
    delete m_helpWindow;
}

void frmMain::buildHelpMenu() {
    HelpDesk::install(this);
    const std::pair<int, int> screenTopics[] = {
        {ViewReservations,
         m_daySheet->timelineShown() ? HelpTopics::Timeline : HelpTopics::DaySheet},
        {NewReservation, HelpTopics::ReservationEntry},
        {ViewCustomers, HelpTopics::Customers},
        {CustomerProfile, HelpTopics::Customers},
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
        const int topic = HelpDesk::topicOf(m_stack->currentWidget());
        HelpDesk::showTopic(topic > 0 ? topic : int(HelpTopics::Contents));
    });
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

void frmMain::openIndex() {
    openHelpWindow()->showIndex();
}

void frmMain::openSearch() {
    openHelpWindow()->showSearch();
}

void frmMain::showStartupPrompts(bool offerFirstRun) {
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
        HelpDesk::showTopic(HelpTopics::GettingStarted);
        wizard->trigger();
        return;
    }
    if (Prompter::questionWithCancel(
            this, QStringLiteral("Would you like to run the 'Configuration Wizard' now?")) ==
        Prompter::Yes)
        wizard->trigger();
}

QAction* frmMain::makeAction(QMenu* menu, const QString& objectName, const QString& caption,
                             const QKeySequence& shortcut, bool enabled) {
    auto* a = new QAction(caption, this);
    a->setObjectName(objectName);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setEnabled(enabled);
    menu->addAction(a);
    // Connected first, so the typed field is stored before the entry's own work runs.
    connect(a, &QAction::triggered, this, &frmMain::commitPendingEdit);
    return a;
}

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    const bool on = true;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    makeAction(file, QStringLiteral("mnuFileExportReservations"),
               QStringLiteral("Export &Reservations..."));
    makeAction(file, QStringLiteral("mnuFileExportCustomers"),
               QStringLiteral("Export C&ustomers..."));
    makeAction(file, QStringLiteral("mnuFileExportDisplayed"),
               QStringLiteral("Export D&isplayed Reservations..."));
    makeAction(file, QStringLiteral("mnuFileCustomExport"), QStringLiteral("&Custom Export..."));
    file->addSeparator();
    makeAction(file, QStringLiteral("mnuFilePageSetup"), QStringLiteral("Page &Setup..."));
    makeAction(file, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print..."));
    makeAction(file, QStringLiteral("mnuFilePrintReservation"),
               QStringLiteral("Print Reser&vation..."));
    makeAction(file, QStringLiteral("mnuFilePrintDisplayed"),
               QStringLiteral("Print &Displayed Reservations..."),
               QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addSeparator();
    QAction* backup = makeAction(file, QStringLiteral("mnuFileBackup"),
                                 QStringLiteral("&Backup Database..."), {}, on);
    QAction* restore = makeAction(file, QStringLiteral("mnuFileRestore"),
                                  QStringLiteral("Res&tore Database..."), {}, on);
    makeAction(file, QStringLiteral("mnuFileStoreSettings"), QStringLiteral("Book &Location..."));
    makeAction(file, QStringLiteral("mnuFileCopyToServer"),
               QStringLiteral("C&opy Book to Server..."));
    makeAction(file, QStringLiteral("mnuFileCopyToFile"),
               QStringLiteral("Copy Book to &New File..."));
    file->addSeparator();
    QAction* exit =
        makeAction(file, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"), {}, on);
    connect(backup, &QAction::triggered, this,
            [this] { runBackupCommand(this, m_db, &m_settings); });
    connect(restore, &QAction::triggered, this, &frmMain::restoreBook);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    struct EditKey {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const EditKey editKeys[] = {
        {"mnuEditUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), Qt::Key_Z,
         Qt::ControlModifier},
        {"mnuEditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), Qt::Key_X, Qt::ControlModifier},
        {"mnuEditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), Qt::Key_C,
         Qt::ControlModifier},
        {"mnuEditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), Qt::Key_V,
         Qt::ControlModifier},
        {"mnuEditClear", "C&lear", QKeySequence(), Qt::Key_Delete, Qt::NoModifier},
        {"mnuEditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), Qt::Key_A,
         Qt::ControlModifier},
    };
    for (const EditKey& k : editKeys) {
        QAction* a = makeAction(edit, QString::fromLatin1(k.name), QString::fromLatin1(k.caption),
                                k.shortcut, on);
        // The editing keys work on the field being typed: storing it first would disturb it.
        disconnect(a, &QAction::triggered, this, &frmMain::commitPendingEdit);
        const int key = k.key;
        const Qt::KeyboardModifiers modifiers = k.modifiers;
        connect(a, &QAction::triggered, this,
                [this, key, modifiers] { sendKeyToFocus(key, modifiers); });
        if (key == Qt::Key_Z || key == Qt::Key_V || key == Qt::Key_A)
            edit->addSeparator();
    }
    makeAction(edit, QStringLiteral("mnuEditFindReservation"),
               QStringLiteral("Find Reservation..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    makeAction(edit, QStringLiteral("mnuEditFindCustomer"), QStringLiteral("Find Customer..."),
               QKeySequence(Qt::CTRL | Qt::Key_G));

    QMenu* reservations = bar->addMenu(QStringLiteral("Re&servations"));
    reservations->setObjectName(QStringLiteral("mnuReservation"));
    QAction* view =
        makeAction(reservations, QStringLiteral("mnuReservationView"),
                   QStringLiteral("&View Reservations"), QKeySequence(Qt::CTRL | Qt::Key_E), on);
    makeAction(reservations, QStringLiteral("mnuReservationAdd"),
               QStringLiteral("&Make Reservation"), QKeySequence(Qt::CTRL | Qt::Key_M));
    reservations->addSeparator();
    makeAction(reservations, QStringLiteral("mnuCustView"), QStringLiteral("View &Customers"),
               QKeySequence(Qt::CTRL | Qt::Key_U));
    reservations->addSeparator();
    makeAction(reservations, QStringLiteral("mnuCustMailingList"),
               QStringLiteral("&Email Mailing List Wizard..."));
    connect(view, &QAction::triggered, this, [this] { viewReservations(); });

    QMenu* reports = bar->addMenu(QStringLiteral("Re&ports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    makeAction(reports, QStringLiteral("mnuReportsReferrals"),
               QStringLiteral("&Referrals this Month"), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    makeAction(reports, QStringLiteral("mnuReportsActivity"),
               QStringLiteral("Activity &this Month"), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    makeAction(reports, QStringLiteral("mnuReportsActivityByMonth"),
               QStringLiteral("Activity &by Month"), QKeySequence(Qt::SHIFT | Qt::Key_F3));

    QMenu* configure = bar->addMenu(QStringLiteral("Confi&gure"));
    configure->setObjectName(QStringLiteral("mnuTools"));
    makeAction(configure, QStringLiteral("mnuToolsConfigWizard"),
               QStringLiteral("&Configuration Wizard..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    configure->addSeparator();
    makeAction(configure, QStringLiteral("mnuConfigTables"), QStringLiteral("&Tables..."));
    makeAction(configure, QStringLiteral("mnuConfigSettings"),
               QStringLiteral("General &Settings..."));
    makeAction(configure, QStringLiteral("mnuToolsConfigOptionalFields"),
               QStringLiteral("&Optional Fields..."));
    makeAction(configure, QStringLiteral("mnuToolsConfigSpecOcc"),
               QStringLiteral("Special Occ&assions..."));
    makeAction(configure, QStringLiteral("mnuToolsConfigReferrals"),
               QStringLiteral("Customer &Referrals..."));
    makeAction(configure, QStringLiteral("mnuToolsConfigVenues"), QStringLiteral("&Venues..."));
    QMenu* visual = configure->addMenu(QStringLiteral("Visual &Layout"));
    visual->setObjectName(QStringLiteral("mnuVisualLayout"));
    makeAction(visual, QStringLiteral("mnuVisualLayoutWhatIs"),
               QStringLiteral("&What is a Visual Layout..?"));
    makeAction(visual, QStringLiteral("mnuVisualLayoutDesigner"),
               QStringLiteral("Visual Layout &Designer..."));
    configure->addSeparator();
    QAction* defaultTime = makeAction(configure, QStringLiteral("mnuToolsSetDefaultTimrOfDay"),
                                      QStringLiteral("Set Default Time Of &Day..."), {}, on);
    configure->addSeparator();
    makeAction(configure, QStringLiteral("mnuToolsConfigTableBlocks"),
               QStringLiteral("Configure Table &Blocks..."));
    makeAction(configure, QStringLiteral("mnuToolsAssignTableBlocks"),
               QStringLiteral("Assig&n Table Blocks..."));
    makeAction(configure, QStringLiteral("mnuToolsDiningLengths"),
               QStringLiteral("Dining Len&gths and Pacing..."));
    configure->addSeparator();
    makeAction(configure, QStringLiteral("mnuToolsAddConfigPass"),
               QStringLiteral("Add Configuration &Password..."));
    configure->addSeparator();
    QAction* refresh =
        makeAction(configure, QStringLiteral("mnuToolsRefresh"), QStringLiteral("Re&fresh"),
                   QKeySequence(Qt::CTRL | Qt::Key_R), on);
    connect(defaultTime, &QAction::triggered, this, [this] {
        frmDefaultTimeOfDay dialog(m_settings, this);
        dialog.exec();
    });
    connect(refresh, &QAction::triggered, this, [this] { RefreshReservationScreen(1, 0); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    makeAction(help, QStringLiteral("mnuHelpContents"), QStringLiteral("&Contents..."),
               QKeySequence(Qt::Key_F1));
    makeAction(help, QStringLiteral("mnuHelpTipOfTheDay"), QStringLiteral("Tip of the &Day..."));
    makeAction(help, QStringLiteral("mnuHelpIndex"), QStringLiteral("&Index..."));
    makeAction(help, QStringLiteral("mnuHelpSearch"), QStringLiteral("&Search..."));
    help->addSeparator();
    makeAction(help, QStringLiteral("mnuHelpOnlineSupport"), QStringLiteral("&Online Support"));
    makeAction(help, QStringLiteral("mnuHelpSendFeedback"), QStringLiteral("Send &Feedback"));
    help->addSeparator();
    makeAction(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About..."));
}

void frmMain::buildToolbar() {
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto button = [this](const QString& objectName, const QString& caption, const QString& key) {
        auto* a = new QAction(ShellPictures::toolbarIcon(key), caption, this);
        a->setObjectName(objectName);
        a->setData(key);
        m_toolBar->addAction(a);
        return a;
    };
    QAction* view = button(QStringLiteral("tbViewReservations"),
                           QStringLiteral("View Reservations"), QStringLiteral("ViewReservations"));
    QAction* make = button(QStringLiteral("tbMakeReservation"), QStringLiteral("Make Reservation"),
                           QStringLiteral("MakeReservation"));
    QAction* customers = button(QStringLiteral("tbViewCustomers"), QStringLiteral("View Customers"),
                                QStringLiteral("ViewCustomers"));
    QAction* reports = button(QStringLiteral("tbViewReports"), QStringLiteral("View Reports"),
                              QStringLiteral("ViewReports"));
    reports->setEnabled(false);
    m_toolBar->addSeparator();

    follow(view, action(QStringLiteral("mnuReservationView")));
    follow(make, action(QStringLiteral("mnuReservationAdd")));
    follow(customers, action(QStringLiteral("mnuCustView")));

    // "Find": the button itself does nothing; its menu finds a customer or a reservation.
    auto* findMenu = new QMenu(this);
    findMenu->setObjectName(QStringLiteral("tbFindMenu"));
    auto* findCustomer = new QAction(QStringLiteral("Customer..."), this);
    findCustomer->setObjectName(QStringLiteral("tbFindCustomer"));
    findCustomer->setData(QStringLiteral("Customer"));
    auto* findReservation = new QAction(QStringLiteral("Reservation..."), this);
    findReservation->setObjectName(QStringLiteral("tbFindReservation"));
    findReservation->setData(QStringLiteral("Reservation"));
    findMenu->addAction(findCustomer);
    findMenu->addAction(findReservation);
    follow(findCustomer, action(QStringLiteral("mnuEditFindCustomer")));
    follow(findReservation, action(QStringLiteral("mnuEditFindReservation")));

    auto* find = new QAction(ShellPictures::toolbarIcon(QStringLiteral("Find")),
                             QStringLiteral("Find"), this);
    find->setObjectName(QStringLiteral("tbFind"));
    find->setMenu(findMenu);
    m_toolBar->addAction(find);
    if (auto* findButton = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(find))) {
        findButton->setObjectName(QStringLiteral("tbFindButton"));
        findButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// The day sheet's list and timeline: the View menu, a toolbar button and Ctrl+T switch
// between them, and File has "Print Timeline...".
void frmMain::buildDaySheetViews() {
    // No mnemonic: every letter of "View" opens a control of the day sheet already.
    auto* viewMenu = new QMenu(QStringLiteral("View"), this);
    viewMenu->setObjectName(QStringLiteral("mnuView"));
    menuBar()->insertMenu(findChild<QMenu*>(QStringLiteral("mnuReservation"))->menuAction(),
                          viewMenu);
    QAction* list =
        makeAction(viewMenu, QStringLiteral("mnuViewList"), QStringLiteral("&List"), {}, true);
    QAction* timeline =
        makeAction(viewMenu, QStringLiteral("mnuViewTimeline"), QStringLiteral("&Timeline"),
                   QKeySequence(Qt::CTRL | Qt::Key_T), true);
    list->setCheckable(true);
    timeline->setCheckable(true);

    auto* button = new QAction(ShellPictures::toolbarIcon(QStringLiteral("Timeline")),
                               QStringLiteral("Timeline"), this);
    button->setObjectName(QStringLiteral("tbTimeline"));
    button->setData(QStringLiteral("Timeline"));
    button->setCheckable(true);
    button->setToolTip(QStringLiteral("Timeline (Ctrl+T): the day as a grid of tables by time"));
    m_toolBar->insertAction(action(QStringLiteral("tbMakeReservation")), button);

    const auto showChecks = [this, list, timeline, button](bool shown) {
        // F1 and "?" open the help of the view shown.
        if (HelpDesk::topicOf(m_daySheet) > 0)
            m_daySheet->setHelpTopic(shown ? HelpTopics::Timeline : HelpTopics::DaySheet);
        list->setChecked(!shown);
        timeline->setChecked(shown);
        button->setChecked(shown);
    };
    const auto show = [this](bool shown) {
        m_daySheet->showTimeline(shown);
        if (currentScreen() != ViewReservations)
            viewReservations();
    };
    connect(m_daySheet, &DaySheetScreen::viewChanged, this, showChecks);
    connect(list, &QAction::triggered, this, [show] { show(false); });
    connect(timeline, &QAction::triggered, this, show);
    connect(button, &QAction::triggered, this, show);
    showChecks(m_daySheet->timelineShown());
    // A booking from the evening before that runs past midnight stands on the timeline too.
    connect(m_bookChanges, &BookChanges::changed, this, [this](const QList<QDate>& dates) {
        const QDate shown = m_daySheet->filter().date;
        if (m_daySheet->timelineShown() && !dates.contains(shown) &&
            dates.contains(shown.addDays(-1)))
            m_daySheet->followBookChanges({});
    });

    QAction* print = new QAction(QStringLiteral("Print Ti&meline..."), this);
    print->setObjectName(QStringLiteral("mnuFilePrintTimeline"));
    print->setEnabled(false);
    connect(print, &QAction::triggered, this, &frmMain::commitPendingEdit);
    QMenu* file = findChild<QMenu*>(QStringLiteral("mnuFile"));
    const QList<QAction*> entries = file->actions();
    const qsizetype displayed = entries.indexOf(action(QStringLiteral("mnuFilePrintDisplayed")));
    file->insertAction(entries.value(displayed + 1), print);
}

QAction* frmMain::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

void frmMain::SetupToolbar(int screenWidth) {
    m_smallScreen = screenWidth <= 800;
    m_toolBar->setVisible(!m_smallScreen);
}

void frmMain::addScreen(int screen, QWidget* panel, std::function<void()> prepare) {
    if (m_stack->indexOf(panel) < 0)
        m_stack->addWidget(panel);
    m_screens.insert(screen, panel);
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
    if (!panel)
        return;
    if (const auto prepare = m_prepare.find(screen); prepare != m_prepare.end())
        (*prepare)();
    m_stack->setCurrentWidget(panel);
    m_app.gsCurrentScreen = screen;
    Q_EMIT screenShown(screen);
}

QMetaObject::Connection frmMain::onScreenShown(QObject* context,
                                               std::function<void(int screen)> shown) {
    return connect(this, &frmMain::screenShown, context, std::move(shown));
}

void frmMain::commitPendingEdit() {
    if (auto* panel = qobject_cast<ScreenPanel*>(m_stack->currentWidget()))
        panel->commitPendingEdit();
}

void frmMain::closeEvent(QCloseEvent* event) {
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
    if (m_loaded)
        return true;
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    SetupToolbar(shownOn ? shownOn->geometry().width() : 1024);
    m_app.gbSettingUp = true;
    m_app.gbPhoneMandatory = m_settings.mandatoryPhone();
    m_app.gbTakenByMandatory = m_settings.mandatoryTakenBy();
    m_app.gbHideBreakfastOnNew = m_settings.hideBreakfastOnNew();

    // A book given on the command line has been opened already.
    if (!m_db.isOpen() && !frmStoreCommands::openBook(m_db, m_settings)) {
        m_app.gbSettingUp = false;
        return false;
    }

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
        if (auto* restore = findChild<QAction*>(QStringLiteral("mnuFileRestore")))
            restore->setEnabled(false);
        return;
    }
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
    m_daySheet->setDate(Clock::today());

    LoadVenues();
    m_daySheet->selectFirstVenue();

    const QVariant coverName = m_db.scalar(QStringLiteral("SELECT CoverName FROM Settings"));
    if (coverName.isValid())
        m_app.gsCoverName = DateFormats::Nz(coverName);
    SetCoverNames(m_app.gsCoverName);

    m_daySheet->SelectTimeOfDay(Clock::now().time());

    for (const std::function<void()>& step : std::as_const(m_loadSteps))
        step();

    RefreshReservationScreen(1, 0);
    ShowScreen(ViewReservations);
    m_app.giUserID = 1;
    m_app.gbSettingUp = false;
    // What other terminals store from now on is shown as it happens.
    m_bookChanges->start();
}

} // namespace mesalto
