/*
 * Builds the main window's menu bar, toolbar and day-sheet view switches, and wires only the few
 * entries the window handles itself. Every menu entry comes from makeAction, which connects
 * commitPendingEdit before anything else; the editing keys undo that and forward a key press to
 * the focused widget instead. Toolbar buttons are separate actions tied to menu entries through
 * follow, and the other builders find those entries with action() and dereference them, so
 * buildMenus must run first. buildDaySheetViews also uses m_toolBar, m_daySheet and m_bookChanges,
 * so it needs buildToolbar and the day sheet to exist first.
 */
#include "shell/frmMain.h"

#include "configuration/frmDefaultTimeOfDay.h"
#include "data/BookChanges.h"
#include "help/HelpTopics.h"
#include "reservations/DaySheetScreen.h"
#include "shell/BackupCommand.h"
#include "uikit/HelpDesk.h"
#include "uikit/ShellPictures.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

// The main window's menus, toolbar and the day sheet's two views: what each entry is called,
// where it stands and which key reaches it. What an entry does is connected by the subsystem
// that owns it.

namespace mesalto {

namespace {

// A toolbar button that repeats a menu entry: same enabled state, same command.
void follow(QAction* toolbarAction, QAction* menuAction) {
    // The changed signal only reports later changes, so the state the menu entry has now is copied
    // once here.
    toolbarAction->setEnabled(menuAction->isEnabled());
    // QAction::changed fires for any property change (text, checked, enabled), so the enabled
    // state is read again each time. The toolbar action is the context, so the connection ends
    // when that action is destroyed.
    QObject::connect(menuAction, &QAction::changed, toolbarAction, [toolbarAction, menuAction] {
        toolbarAction->setEnabled(menuAction->isEnabled());
    });
    // The menu entry is triggered rather than its work repeated, so its connections run in their
    // own order, starting with commitPendingEdit from makeAction.
    QObject::connect(toolbarAction, &QAction::triggered, menuAction, &QAction::trigger);
}

} // namespace

// Owned by the window, not the menu, so action() can find it by object name and one QAction can be
// moved within a menu. Entries start disabled unless `enabled` says otherwise; a subsystem enables
// the ones it wires.
QAction* frmMain::makeAction(QMenu* menu, const QString& objectName, const QString& caption,
                             const QKeySequence& shortcut, bool enabled) {
    auto* a = new QAction(caption, this);
    a->setObjectName(objectName);
    // An empty sequence leaves the entry with no shortcut.
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setEnabled(enabled);
    menu->addAction(a);
    // Connected first, so the typed field is stored before the entry's own work runs.
    connect(a, &QAction::triggered, this, &frmMain::commitPendingEdit);
    // Qt runs slots in connection order, so any work a subsystem connects later runs after the
    // pending edit is stored.
    return a;
}

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    // Names the `enabled` argument; entries made without it stay disabled until their subsystem
    // turns them on.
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
    // The imports share their letters with the exports, so they have a menu of their own.
    QMenu* importMenu = file->addMenu(QStringLiteral("Import from &File"));
    importMenu->setObjectName(QStringLiteral("mnuFileImport"));
    makeAction(importMenu, QStringLiteral("mnuFileImportCustomers"),
               QStringLiteral("&Import Customers..."));
    makeAction(importMenu, QStringLiteral("mnuFileImportReservations"),
               QStringLiteral("Import &Reservations..."));
    file->addSeparator();
    makeAction(file, QStringLiteral("mnuFilePageSetup"), QStringLiteral("Page &Setup..."));
    makeAction(file, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print..."));
    makeAction(file, QStringLiteral("mnuFilePrintReservation"),
               QStringLiteral("Print Reser&vation..."));
    makeAction(file, QStringLiteral("mnuFilePrintDisplayed"),
               QStringLiteral("Print &Displayed Reservations..."),
               QKeySequence(Qt::CTRL | Qt::Key_P));
    makeAction(file, QStringLiteral("mnuFileEmailConfirmation"),
               QStringLiteral("&E-mail Confirmation..."));
    file->addSeparator();
    // Backup and Restore are enabled and wired here because the window itself runs them.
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
    // Closing goes through closeEvent, so Exit behaves like closing the window.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    // One Edit entry: its caption, its shortcut, and the key press it forwards to the focused
    // widget.
    struct EditKey {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    // Clear has no shortcut of its own and forwards a plain Delete.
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
        // Undo's key forwarding made here is replaced later: buildChangeCommands disconnects every
        // triggered connection of mnuEditUndo to this window and connects undoBookingChange.
        QAction* a = makeAction(edit, QString::fromLatin1(k.name), QString::fromLatin1(k.caption),
                                k.shortcut, on);
        // The editing keys work on the field being typed: storing it first would disturb it.
        disconnect(a, &QAction::triggered, this, &frmMain::commitPendingEdit);
        // Copied into locals so the lambda captures plain values, not a reference into the table.
        const int key = k.key;
        const Qt::KeyboardModifiers modifiers = k.modifiers;
        connect(a, &QAction::triggered, this,
                [this, key, modifiers] { sendKeyToFocus(key, modifiers); });
        // Separators after Undo, Paste and Select All give the groups Undo | Cut Copy Paste |
        // Clear Select All.
        if (key == Qt::Key_Z || key == Qt::Key_V || key == Qt::Key_A)
            edit->addSeparator();
    }
    // Redo follows Undo; both name this terminal's booking change they reach (frmMainChanges).
    QAction* redo = makeAction(edit, QStringLiteral("mnuEditRedo"), QStringLiteral("&Redo"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), on);
    // Redo gets no key forwarding here; buildChangeCommands connects it to undoBookingChange.
    disconnect(redo, &QAction::triggered, this, &frmMain::commitPendingEdit);
    edit->removeAction(redo);
    // actions() counts separators, so after the loop index 1 is the separator after Undo.
    // Inserting before it gives Undo, Redo, separator, Cut and so on. If index 1 were missing,
    // value() would return nullptr and insertAction would append.
    edit->insertAction(edit->actions().value(1), redo);
    makeAction(edit, QStringLiteral("mnuEditFindReservation"),
               QStringLiteral("Find Reservation..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    makeAction(edit, QStringLiteral("mnuEditFindCustomer"), QStringLiteral("Find Customer..."),
               QKeySequence(Qt::CTRL | Qt::Key_G));
    edit->addSeparator();
    // Enabled here; its dialog and the status-bar staff button are connected in
    // buildChangeCommands.
    makeAction(edit, QStringLiteral("mnuEditWhoIsWorking"), QStringLiteral("Who Is &Working..."),
               {}, on);

    QMenu* reservations = bar->addMenu(QStringLiteral("Reservati&ons"));
    reservations->setObjectName(QStringLiteral("mnuReservation"));
    QAction* view =
        makeAction(reservations, QStringLiteral("mnuReservationView"),
                   QStringLiteral("&View Reservations"), QKeySequence(Qt::CTRL | Qt::Key_E), on);
    makeAction(reservations, QStringLiteral("mnuReservationAdd"),
               QStringLiteral("&Make Reservation"), QKeySequence(Qt::CTRL | Qt::Key_M));
    makeAction(reservations, QStringLiteral("mnuReservationConfirmationRound"),
               QStringLiteral("Confirmation &Round..."));
    reservations->addSeparator();
    makeAction(reservations, QStringLiteral("mnuCustView"), QStringLiteral("View &Customers"),
               QKeySequence(Qt::CTRL | Qt::Key_U));
    reservations->addSeparator();
    makeAction(reservations, QStringLiteral("mnuCustMailingList"),
               QStringLiteral("&Email Mailing List Wizard..."));
    reservations->addSeparator();
    makeAction(reservations, QStringLiteral("mnuReservationChangeLog"),
               QStringLiteral("Change &Log..."));
    // The same call the day-sheet view switches make when another screen is shown.
    connect(view, &QAction::triggered, this, [this] { viewReservations(); });

    QMenu* reports = bar->addMenu(QStringLiteral("Re&ports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    // Shift+F1 to Shift+F3 give the monthly reports their own keys, apart from plain F1 for help.
    makeAction(reports, QStringLiteral("mnuReportsReferrals"),
               QStringLiteral("&Referrals this Month"), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    makeAction(reports, QStringLiteral("mnuReportsActivity"),
               QStringLiteral("Activity &this Month"), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    makeAction(reports, QStringLiteral("mnuReportsActivityByMonth"),
               QStringLiteral("Activity &by Month"), QKeySequence(Qt::SHIFT | Qt::Key_F3));

    QMenu* configure = bar->addMenu(QStringLiteral("Confi&gure"));
    // Other code finds these entries by object name, so the names stay exactly as written here,
    // whatever the caption says.
    configure->setObjectName(QStringLiteral("mnuTools"));
    makeAction(configure, QStringLiteral("mnuToolsConfigWizard"),
               QStringLiteral("&Configuration Wizard..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    configure->addSeparator();
    makeAction(configure, QStringLiteral("mnuConfigTables"), QStringLiteral("&Tables..."));
    makeAction(configure, QStringLiteral("mnuConfigTableCombinations"),
               QStringLiteral("Table Co&mbinations..."));
    makeAction(configure, QStringLiteral("mnuConfigSettings"),
               QStringLiteral("General &Settings..."));
    makeAction(configure, QStringLiteral("mnuToolsConfigOptionalFields"),
               QStringLiteral("&Optional Fields..."));
    makeAction(configure, QStringLiteral("mnuToolsConfigSpecOcc"),
               QStringLiteral("Special Occ&assions..."));
    makeAction(configure, QStringLiteral("mnuToolsConfigReferrals"),
               QStringLiteral("Customer &Referrals..."));
    makeAction(configure, QStringLiteral("mnuToolsConfigVenues"), QStringLiteral("&Venues..."));
    makeAction(configure, QStringLiteral("mnuConfigEmailConfirmation"),
               QStringLiteral("&E-mail Confirmation..."));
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
    // Modal; whatever the dialog changes it stores in m_settings itself, and its result is not
    // used.
    connect(defaultTime, &QAction::triggered, this, [this] {
        frmDefaultTimeOfDay dialog(m_settings, this);
        dialog.exec();
    });
    // Refresh reads the screen again with row 1 and id 0, where the undo command passes the id of
    // the changed booking.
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

    // Runs last: it looks up mnuEditUndo, mnuEditRedo and mnuEditWhoIsWorking, rewires Undo,
    // creates m_undoHistory and adds the staff button to the status bar.
    buildChangeCommands(edit);
}

void frmMain::buildToolbar() {
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    // With the toggle action disabled and the window's context menu off, the user cannot hide the
    // toolbar; only SetupToolbar hides it, on small screens.
    m_toolBar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    // Toolbar actions are made directly, not with makeAction: they are in no menu and get no
    // commitPendingEdit connection of their own. They reach it through the menu entry that follow
    // ties them to. The picture key is also stored as the action's data.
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
    // Has no menu entry to follow, so it is simply disabled.
    reports->setEnabled(false);
    m_toolBar->addSeparator();

    // The menu entries must already exist: follow dereferences what action() returns.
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
    // Both Find entries follow menu entries that start disabled, so the drop-down starts with both
    // disabled.
    follow(findCustomer, action(QStringLiteral("mnuEditFindCustomer")));
    follow(findReservation, action(QStringLiteral("mnuEditFindReservation")));

    auto* find = new QAction(ShellPictures::toolbarIcon(QStringLiteral("Find")),
                             QStringLiteral("Find"), this);
    find->setObjectName(QStringLiteral("tbFind"));
    find->setMenu(findMenu);
    m_toolBar->addAction(find);
    // widgetForAction gives the QToolButton made for the action. MenuButtonPopup splits it into a
    // main part and an arrow that opens findMenu; the cast check skips this if no tool button was
    // made.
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
    // Inserted before the Reservations menu, so View stands between Edit and Reservations; the
    // lookup is dereferenced, so buildMenus must have run.
    menuBar()->insertMenu(findChild<QMenu*>(QStringLiteral("mnuReservation"))->menuAction(),
                          viewMenu);
    // Made with makeAction, so the pending edit is stored before the view switches. List and
    // Timeline are checkable but in no action group, so showChecks keeps them exclusive.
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
    // Both inserted before Make Reservation, so the toolbar reads View Reservations, Timeline,
    // Waitlist, Make Reservation.
    m_toolBar->insertAction(action(QStringLiteral("tbMakeReservation")), button);

    // Connected to the day sheet's viewChanged, so a switch made by the day sheet itself also
    // updates the checks. The help topic is changed only when the day sheet already has one (topic
    // above 0).
    const auto showChecks = [this, list, timeline, button](bool shown) {
        // F1 and "?" open the help of the view shown.
        if (HelpDesk::topicOf(m_daySheet) > 0)
            m_daySheet->setHelpTopic(shown ? HelpTopics::Timeline : HelpTopics::DaySheet);
        list->setChecked(!shown);
        timeline->setChecked(shown);
        button->setChecked(shown);
    };
    // The argument is the checked state that triggered passes: with the timeline shown, Ctrl+T
    // unchecks it, show(false) runs and the list returns, so the key toggles. If another screen is
    // shown, the day sheet is brought forward as well.
    const auto show = [this](bool shown) {
        m_daySheet->showTimeline(shown);
        if (currentScreen() != ViewReservations)
            viewReservations();
    };
    connect(m_daySheet, &DaySheetScreen::viewChanged, this, showChecks);
    connect(list, &QAction::triggered, this, [show] { show(false); });
    connect(timeline, &QAction::triggered, this, show);
    connect(button, &QAction::triggered, this, show);
    // Sets the checks for the view the day sheet starts in, since viewChanged fires only on later
    // switches.
    showChecks(m_daySheet->timelineShown());
    // The waitlist, a screen of its own: connected by the reservations when it is built.
    viewMenu->addSeparator();
    // Starts disabled; follow keeps the toolbar button disabled until the reservations code
    // enables and connects this entry.
    QAction* waitlist = makeAction(viewMenu, QStringLiteral("mnuViewWaitlist"),
                                   QStringLiteral("&Waitlist"), QKeySequence(Qt::CTRL | Qt::Key_W));
    auto* waitlistButton = new QAction(ShellPictures::toolbarIcon(QStringLiteral("Waitlist")),
                                       QStringLiteral("Waitlist"), this);
    waitlistButton->setObjectName(QStringLiteral("tbWaitlist"));
    waitlistButton->setData(QStringLiteral("Waitlist"));
    waitlistButton->setToolTip(
        QStringLiteral("Waitlist (Ctrl+W): walk-ins waiting for a table"));
    m_toolBar->insertAction(action(QStringLiteral("tbMakeReservation")), waitlistButton);
    follow(waitlistButton, waitlist);
    makeAction(viewMenu, QStringLiteral("mnuViewStandby"), QStringLiteral("Standb&y List..."));

    // A booking from the evening before that runs past midnight stands on the timeline too.
    connect(m_bookChanges, &BookChanges::changed, this, [this](const QList<QDate>& dates) {
        // Example: the timeline shows the 12th and the changed dates are only the 11th; the
        // booking may run past midnight, so the day sheet follows the change. If the 12th is among
        // the dates, this handler does nothing.
        const QDate shown = m_daySheet->filter().date;
        if (m_daySheet->timelineShown() && !dates.contains(shown) &&
            dates.contains(shown.addDays(-1)))
            m_daySheet->followBookChanges({});
    });

    // Made by hand because makeAction would add it at the end of the File menu. It gets the same
    // commitPendingEdit connection and starts disabled like the other unwired entries.
    QAction* print = new QAction(QStringLiteral("Print Ti&meline..."), this);
    print->setObjectName(QStringLiteral("mnuFilePrintTimeline"));
    print->setEnabled(false);
    connect(print, &QAction::triggered, this, &frmMain::commitPendingEdit);
    QMenu* file = findChild<QMenu*>(QStringLiteral("mnuFile"));
    const QList<QAction*> entries = file->actions();
    // Example: if Print Displayed is at index 9, the new entry goes before index 10, right after
    // it and before E-mail Confirmation. If Print Displayed is missing, indexOf gives -1 and the
    // entry goes first; if it is last, value() returns nullptr and the entry is appended.
    const qsizetype displayed = entries.indexOf(action(QStringLiteral("mnuFilePrintDisplayed")));
    file->insertAction(entries.value(displayed + 1), print);
}

} // namespace mesalto
