/*
 * Tests the help around the main window: the tip-of-the-day dialog and the tip number it stores,
 * and the compiled help's pages, pictures and search. It also covers help installed in a folder
 * that cannot be written, the topic each screen, menu and dialog asks for, the first-run prompts
 * at start-up and the about box. Recording objects replace the help desk, the link opener and the
 * prompter, so the tests read what was asked for instead of opening windows. Shell builds a loaded
 * main window over a fresh book, HelpCopy gives each test its own compiled help, and ModalDriver
 * answers modal dialogs in the order they are expected.
 */
#include "configuration/ModalDriver.h"
#include "configuration/frmConfigWizard.h"
#include "configuration/frmSettings.h"
#include "data/AppState.h"
#include "data/MakerInfo.h"
#include "help/HelpTopics.h"
#include "help/SystemInfo.h"
#include "help/TipOfTheDay.h"
#include "help/frmAbout.h"
#include "help/frmHelp.h"
#include "help/frmTip.h"
#include "shell/frmMain.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"
#include "uikit/HelpDesk.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>

using namespace mesalto;
using mesalto::test::click;
using mesalto::test::ModalDriver;
using mesalto::test::RecordingOpener;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// Records the help asked for instead of opening a window.
class RecordingHelpDesk : public HelpDesk {
public:
    // Installs itself on construction and removes itself on destruction, so requests are recorded
    // only while it is in scope.
    RecordingHelpDesk() { HelpDesk::install(this); }
    ~RecordingHelpDesk() override { HelpDesk::install(nullptr); }
    // Topics are recorded as their numbers in text, so one list can hold topics beside the index
    // and search entries.
    void openTopic(int topic) override { opened << QString::number(topic); }
    void openIndex() override { opened << QStringLiteral("index"); }
    void openSearch() override { opened << QStringLiteral("search"); }
    QStringList opened;
};

// A main window over a fresh book, loaded as at start-up.
struct Shell {
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> window;

    Shell() {
        // The book's folder with a trailing slash becomes the stored database path.
        book.settings.setDbPath(book.folder() + u'/');
        // The fixed clock exists only while the constructor runs, which covers building and
        // loading the window.
        const FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(19, 30)));
        // The book's own connection is closed before the window is given the same Database object.
        book.db.close();
        window = std::make_unique<frmMain>(book.db, book.settings, app);
        // A failed load ends the whole test run, since nothing after it could be checked.
        if (!window->load())
            qFatal("main window did not load");
    }
    template <typename T> T* find(const char* name) const {
        // Looks up a child of the main window by object name; the result is null when none
        // matches.
        return window->findChild<T*>(QString::fromLatin1(name));
    }
};

// The compiled help, copied so that this test's search index is its own.
class HelpCopy {
public:
    // Copies the collection together with the compiled pages it points to. The search index is
    // then built beside this copy, not beside the built help, and it goes away with the temporary
    // folder.
    HelpCopy() {
        const QFileInfo built(HelpTopics::collectionFile());
        for (const char* name : {"mesalto.qhc", "mesalto.qch"})
            QFile::copy(built.absolutePath() + u'/' + QString::fromLatin1(name),
                        m_dir.filePath(QString::fromLatin1(name)));
    }
    QString collection() const { return m_dir.filePath(QStringLiteral("mesalto.qhc")); }

private:
    QTemporaryDir m_dir;
};

QString tipText(const frmTip& tip) {
    // The tip's words are read from the label named lblTipText.
    return tip.findChild<QLabel*>("lblTipText")->text();
}

} // namespace

class tst_help : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tipsTurnAndStoreTheirNumber_data();
    void tipsTurnAndStoreTheirNumber();
    void tipsAtStartupSwitchedOnByEveryOpening();
    void shippedTipsAreTwentyLines();
    void topicsOpenTheirPages_data();
    void topicsOpenTheirPages();
    void searchFindsTheWalkInPage();
    void helpFromAFolderThatCannotBeWritten();
    void helpOverAModalDialogCanBeUsed();
    void screensMenusAndDialogsAskForTheirTopics();
    void startupShowsTipThenFirstRunPromptsOnce_data();
    void startupShowsTipThenFirstRunPromptsOnce();
    void tutorialOpensInFrontOfTheWizard();
    void pagesSayWhatTheProgramDoes_data();
    void pagesSayWhatTheProgramDoes();
    void aboutBoxAndSystemInfo();
};

void tst_help::tipsTurnAndStoreTheirNumber_data() {
    QTest::addColumn<QByteArray>("file");   // empty name: no file at all
    QTest::addColumn<int>("stored");        // 0: nothing stored yet
    QTest::addColumn<QStringList>("shown"); // on opening, then after each "Next Tip"
    QTest::addColumn<int>("storedAfter");

    // Traced: stored 3, opening advances past the third tip and wraps to 1, so "one" shows. Next
    // Tip then gives 2 and 3, wraps to 1 again, and 1 is what stays stored.
    QTest::newRow("three tips, current 3 wraps to 1")
        << QByteArray("one\ntwo\nthree\n") << 3 << QStringList{"one", "two", "three", "one"} << 1;
    // With nothing stored, opening advances from the default, so the first tip shown is the second
    // and 2 is stored.
    QTest::newRow("fresh install shows tip 2")
        << QByteArray("one\ntwo\nthree") << 0 << QStringList{"two"} << 2;
    // CRLF line ends are split too, and the blank second line counts as a tip. From 1, opening
    // shows tip 2, which is empty, then "c", then wraps to "a" with 1 stored.
    QTest::newRow("empty line is a tip")
        << QByteArray("a\r\n\r\nc\r\n") << 1 << QStringList{"", "c", "a"} << 1;
    // With no tips at all the text stays empty and the stored number falls back from 5 to 1.
    QTest::newRow("empty file") << QByteArray("") << 5 << QStringList{"", ""} << 1;
    // The "<missing>" row writes no file: the missing-file text shows and the stored 2 is left
    // alone.
    QTest::newRow("missing file") << QByteArray("<missing>") << 2
                                  << QStringList{TipOfTheDay::missingFileText()} << 2;
}

void tst_help::tipsTurnAndStoreTheirNumber() {
    QFETCH(QByteArray, file);
    QFETCH(int, stored);
    QFETCH(QStringList, shown);
    QFETCH(int, storedAfter);
    TestBook book;
    // Zero leaves the setting unset, so the row sees the default.
    if (stored > 0)
        book.settings.setCurrentTip(stored);
    const QString path = book.folder() + QStringLiteral("/TipOfTheDay.txt");
    if (file != "<missing>") {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    // The tip file is passed explicitly, so the shipped tips are not used here.
    frmTip tip(book.settings, nullptr, path);
    QCOMPARE(tip.windowTitle(), QStringLiteral("Tip of the Day"));
    // The first entry is read on opening, and each later one after one Next Tip click.
    for (int i = 0; i < shown.size(); ++i) {
        if (i > 0)
            click(&tip, "cmdNextTip");
        QCOMPARE(tipText(tip), shown.at(i));
    }
    QCOMPARE(book.settings.currentTip(), storedAfter);
}

void tst_help::tipsAtStartupSwitchedOnByEveryOpening() {
    TestBook book;
    {
        // Scoped so this dialog is gone before the second opening.
        frmTip tip(book.settings);
        auto* box = tip.findChild<QCheckBox*>("chkLoadTipsAtStartup");
        QVERIFY(box->isChecked());
        // Unchecking writes 0 at once, while the dialog is still open.
        box->click();
        QCOMPARE(book.settings.showTipsAtStartup(), 0);
    }
    // A new opening checks the box again and stores 1, whatever was stored before.
    frmTip again(book.settings);
    QVERIFY(again.findChild<QCheckBox*>("chkLoadTipsAtStartup")->isChecked());
    QCOMPARE(book.settings.showTipsAtStartup(), 1);
    QVERIFY(!tipText(again).isEmpty()); // the shipped tips
    // OK is the default button and also answers Escape.
    again.show();
    QTest::keyClick(&again, Qt::Key_Escape);
    QVERIFY(!again.isVisible());
}

void tst_help::shippedTipsAreTwentyLines() {
    // The shipped tips are read from the compiled-in resources.
    QFile file(QStringLiteral(":/help/TipOfTheDay.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList tips = TipOfTheDay::splitTips(QString::fromUtf8(file.readAll()));
    QCOMPARE(tips.size(), 20);
    // Every tip must be longer than 40 characters, so an empty or cut-off line in the file fails
    // here.
    for (const QString& tip : tips)
        QVERIFY2(tip.size() > 40, qPrintable(tip));
}

void tst_help::topicsOpenTheirPages_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("title");
    // Each row pairs a topic number with the title of the page it must open.
    QTest::newRow("contents") << 1 << "Mesalto Help";
    QTest::newRow("getting started") << 3 << "Getting Started";
    QTest::newRow("reservation entry") << 4 << "Making a Reservation";
    QTest::newRow("day sheet") << 5 << "The Day Sheet";
    QTest::newRow("customers") << 6 << "Customers";
    QTest::newRow("reports") << 7 << "Reports";
    QTest::newRow("visual layout") << 13 << "What Is a Visual Layout?";
    QTest::newRow("timeline") << 14 << "The Timeline";
    QTest::newRow("change log") << 15 << "Who Changed What: the Change Log and Undo";
    QTest::newRow("confirmations") << 16 << "Confirming Bookings and Finding a Guest";
    QTest::newRow("importing") << 17 << "Importing Customers and Reservations";
    QTest::newRow("waitlist") << 18 << "The Waitlist";
}

void tst_help::topicsOpenTheirPages() {
    QFETCH(int, topic);
    QFETCH(QString, title);
    HelpCopy copy;
    frmHelp help(copy.collection());
    QVERIFY(help.isReady());
    // Showing a topic also shows the window.
    help.showTopic(topic);
    QVERIFY(help.isVisible());
    QCOMPARE(help.pageTitle(), title);
    QCOMPARE(help.currentPage(), HelpTopics::url(topic));
    // The page has a body, and its pictures are in the compiled help.
    const QString html = QString::fromUtf8(help.engine()->fileData(HelpTopics::url(topic)));
    // A page of 600 bytes or less is taken to have no body.
    QVERIFY(html.size() > 600);
    // Captures each relative path under images/, which is then looked up in the compiled help like
    // a page.
    static const QRegularExpression picture(QStringLiteral("src=\"(images/[^\"]+)\""));
    for (const QRegularExpressionMatch& m : picture.globalMatch(html)) {
        const QByteArray png = help.engine()->fileData(HelpTopics::pageUrl(m.captured(1)));
        // Every picture must exceed 2000 bytes; the failing path is printed.
        QVERIFY2(png.size() > 2000, qPrintable(m.captured(1)));
    }
}

void tst_help::searchFindsTheWalkInPage() {
    HelpCopy copy;
    frmHelp help(copy.collection());
    QHelpSearchEngine* search = help.engine()->searchEngine();
    // The window indexes the pages as soon as it has been made.
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    QVERIFY(indexed.wait(60000));
    QSignalSpy searched(search, &QHelpSearchEngine::searchingFinished);
    search->search(QStringLiteral("walk in"));
    // The search may finish before the spy starts waiting, so a signal already recorded counts.
    QVERIFY(searched.count() > 0 || searched.wait(30000));
    QStringList pages;
    // Only file names are compared, so the check does not depend on the help's URL form.
    for (const QHelpSearchResult& result : search->searchResults(0, search->searchResultCount()))
        pages << result.url().fileName();
    QVERIFY2(pages.contains(QStringLiteral("walk-ins.html")), qPrintable(pages.join(u',')));

    help.showSearch();
    // showSearch and showIndex switch the window's tab widget to the matching tab.
    QCOMPARE(help.findChild<QTabWidget*>()->currentIndex(), int(frmHelp::SearchTab));
    help.showIndex();
    QCOMPARE(help.findChild<QTabWidget*>()->currentIndex(), int(frmHelp::IndexTab));
}

// Installed, the help lies in a folder only the administrator may write; the search index
// and the collection that points to the pages are then the user's own.
void tst_help::helpFromAFolderThatCannotBeWritten() {
    QTemporaryDir dir;
    const QString shipped = dir.filePath(QStringLiteral("shipped"));
    QVERIFY(QDir().mkpath(shipped));
    // Root writes anywhere: a read-only file system stands in for the folder.
    const bool root = ::geteuid() == 0;
    // If mounting fails the test is skipped, since root could otherwise write to the folder
    // anyway.
    if (root &&
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=4m"), QStringLiteral("tmpfs"), shipped}) != 0)
        QSKIP("cannot mount a file system here");
    // Runs on every exit, including QSKIP and failed checks. It unmounts the folder or gives the
    // owner write access back so the temporary folder can be removed, then drops the XDG_DATA_HOME
    // override.
    const auto restore = qScopeGuard([&] {
        if (root)
            QProcess::execute(QStringLiteral("umount"), {shipped});
        else
            QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qunsetenv("XDG_DATA_HOME");
    });
    const QFileInfo built(HelpTopics::collectionFile());
    // Copied while the folder is still writable.
    for (const char* name : {"mesalto.qhc", "mesalto.qch"})
        QVERIFY(QFile::copy(built.absolutePath() + u'/' + QString::fromLatin1(name),
                            shipped + u'/' + QString::fromLatin1(name)));
    // Only then is the folder made read-only: remounted for root, write bit removed for anyone
    // else.
    if (root)
        QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                   {QStringLiteral("-o"), QStringLiteral("remount,ro"), shipped}),
                 0);
    else
        QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ExeOwner);
    QVERIFY(!QFileInfo(shipped).isWritable());
    // On Linux, XDG_DATA_HOME moves the app data location into this temporary folder, so the
    // user's own copy is made where the test can find it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));

    {
        // Scoped so the window and its help engine are destroyed before the user's collection is
        // checked.
        frmHelp help(shipped + QStringLiteral("/mesalto.qhc"));
        QVERIFY(help.isReady());
        help.showTopic(HelpTopics::DaySheet);
        QCOMPARE(help.currentPage(), HelpTopics::url(HelpTopics::DaySheet));
        QVERIFY(help.engine()->fileData(HelpTopics::url(HelpTopics::DaySheet)).size() > 600);
    }
    // The user's collection lies under the app data location; it must sit inside the temporary
    // folder and not be empty.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                        QStringLiteral("/help/mesalto.qhc");
    QVERIFY(own.startsWith(dir.path()));
    QVERIFY(QFileInfo(own).size() > 0);
}

void tst_help::helpOverAModalDialogCanBeUsed() {
    HelpCopy copy;
    frmHelp help(copy.collection());
    QDialog settings;
    settings.setWindowModality(Qt::ApplicationModal);
    settings.show();
    QCOMPARE(QApplication::activeModalWidget(), &settings);
    // While an application-modal dialog is up, opening help makes the help window
    // application-modal too, so it becomes the active modal widget instead of being blocked by the
    // dialog.
    help.showTopic(HelpTopics::VisualLayout);
    QCOMPARE(help.windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), &help);
    help.close();
    settings.close();
    // Beside the main window (or the wizard, which holds only the main window) it is not.
    help.showTopic(HelpTopics::Contents);
    QCOMPARE(help.windowModality(), Qt::NonModal);
}

void tst_help::screensMenusAndDialogsAskForTheirTopics() {
    Shell shell;
    RecordingHelpDesk desk;
    RecordingOpener opener;
    shell.window->show();
    QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));

    // The "?" of each screen, and F1 on it.
    const struct {
        int screen;
        const char* label;
        const char* topic;
    } screens[] = {
        {frmMain::ViewReservations, "lblViewResHelp", "5"},
        {frmMain::NewReservation, "lblResHelp", "4"},
        {frmMain::EditReservation, "lblResHelp", "4"},
        {frmMain::ViewCustomers, "lblViewCustHelp", "6"},
        {frmMain::CustomerProfile, "lblCustProfileHelp", "6"},
        {frmMain::ViewReports, "lblReportsHelp", "7"},
    };
    // Clicking the label and pressing F1 must both ask for the screen's topic, so each screen
    // yields two equal entries.
    for (const auto& s : screens) {
        shell.window->ShowScreen(s.screen);
        auto* label = shell.find<QLabel>(s.label);
        QVERIFY(label->isEnabled());
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::keyClick(shell.window.get(), Qt::Key_F1);
        QCOMPARE(desk.opened, (QStringList{s.topic, s.topic}));
        desk.opened.clear();
    }
    // The day sheet's timeline has a topic of its own.
    shell.window->ShowScreen(frmMain::ViewReservations);
    // The timeline view asks for 14, and switching back to the list gives the day sheet's 5.
    shell.window->action(QStringLiteral("mnuViewTimeline"))->trigger();
    QTest::keyClick(shell.window.get(), Qt::Key_F1);
    shell.window->action(QStringLiteral("mnuViewList"))->trigger();
    QTest::keyClick(shell.window.get(), Qt::Key_F1);
    QCOMPARE(desk.opened, (QStringList{"14", "5"}));
    desk.opened.clear();

    // Six entries: the first four go to the help desk, and the last two open the support page and
    // the feedback address through the link opener.
    for (const char* entry :
         {"mnuHelpContents", "mnuHelpIndex", "mnuHelpSearch", "mnuVisualLayoutWhatIs",
          "mnuHelpOnlineSupport", "mnuHelpSendFeedback"})
        shell.window->action(QString::fromLatin1(entry))->trigger();
    QCOMPARE(desk.opened, (QStringList{"1", "index", "search", "13"}));
    QCOMPARE(opener.opened, (QList<QUrl>{QUrl(QString::fromLatin1(MakerInfo::SupportPage)),
                                         QUrl(QString::fromLatin1(MakerInfo::FeedbackMail))}));
    // The feedback entry is a mailto link.
    QCOMPARE(opener.opened.last().scheme(), QStringLiteral("mailto"));

    // F1 in a dialog without a topic of its own opens its screen's.
    desk.opened.clear();
    shell.window->ShowScreen(frmMain::ViewCustomers);
    {
        // A bare dialog with no topic, parented to the main window. F1 in its field falls through
        // to the customers screen's 6, and the dialog is destroyed at the end of the block.
        QDialog dialog(shell.window.get());
        auto* field = new QLineEdit(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F1);
    }
    shell.window->ShowScreen(frmMain::ViewReports);
    QTest::keyClick(shell.window.get(), Qt::Key_F1);
    QCOMPARE(desk.opened, (QStringList{"6", "7"}));

    // "More info..." of the settings dialog; F1 in the wizard opens the tutorial.
    desk.opened.clear();
    frmSettings settings(shell.book.db, shell.book.settings, shell.app);
    // The label's link signal is emitted directly instead of clicking it; it asks for 13.
    Q_EMIT settings.findChild<QLabel*>("Label6")->linkActivated(QStringLiteral("#"));
    ConfigWizard values;
    frmConfigWizard wizard(values, shell.app);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    // F1 in the wizard asks for the getting-started topic 3.
    QTest::keyClick(&wizard, Qt::Key_F1);
    QCOMPARE(desk.opened, (QStringList{"13", "3"}));
}

void tst_help::startupShowsTipThenFirstRunPromptsOnce_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("tutorial");
    QTest::addColumn<bool>("wizard");
    // Answers are kept as ints in the rows and turned back into Prompter answers when queued.
    const int yes = Prompter::Yes, no = Prompter::No, cancel = Prompter::Cancel;
    // Yes to the tutorial: one question, topic 3 opens, and the wizard runs without a second
    // question.
    QTest::newRow("tutorial") << QList<int>{yes} << 1 << true << true;
    // No to the tutorial: the wizard question follows and is answered yes.
    QTest::newRow("wizard only") << QList<int>{no, yes} << 2 << false << true;
    // Cancel on the first question still leads to the wizard question, answered no here, so
    // neither opens.
    QTest::newRow("neither") << QList<int>{cancel, no} << 2 << false << false;
}

void tst_help::startupShowsTipThenFirstRunPromptsOnce() {
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(bool, tutorial);
    QFETCH(bool, wizard);
    Shell shell;
    RecordingHelpDesk desk;
    ScriptedPrompter prompter;
    for (int answer : answers)
        prompter.answer(Prompter::Answer(answer));
    bool wizardShown = false;
    ModalDriver driver;
    // The tip dialog comes first and is closed with OK; the wizard, when expected, follows and is
    // cancelled.
    driver.then<frmTip>([](frmTip* tip) { click(tip, "cmdOK"); });
    if (wizard)
        driver.then<frmConfigWizard>([&wizardShown](frmConfigWizard* w) {
            wizardShown = true;
            click(w, "cmdCancel");
        });
    shell.window->showStartupPrompts();
    // No scripted dialog is left waiting, so each expected one did appear.
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(wizardShown, wizard);
    QCOMPARE(prompter.shown().size(), questions);
    QCOMPARE(prompter.shown().first().text,
             QStringLiteral("We've noticed that this is the first time you have launched Orvane "
                            "Mesalto. You may find it useful to follow the getting started "
                            "tutorial. Would you like to view it now?"));
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::QuestionWithCancel);
    if (questions == 2)
        QCOMPARE(prompter.shown().last().text,
                 QStringLiteral("Would you like to run the 'Configuration Wizard' now?"));
    QCOMPARE(desk.opened, tutorial ? QStringList{"3"} : QStringList{});
    // After the prompts, FirstRun is stored as False, which is why the next start asks nothing.
    QCOMPARE(shell.book.settings.readText(StoredSettings::Restaurant, "Config", "FirstRun", {}),
             QStringLiteral("False"));

    // The next start: tips switched off, no questions.
    prompter.clear();
    // With tips also switched off, the second start shows no dialog and asks no question.
    shell.book.settings.setShowTipsAtStartup(0);
    shell.window->showStartupPrompts();
    QVERIFY(prompter.shown().isEmpty());
}

// The wizard holds the main window, which a window manager raises with it: the tutorial is
// opened once the wizard stands, and is the window in front.
void tst_help::tutorialOpensInFrontOfTheWizard() {
    HelpCopy copy;
    // The main window's help opens this copy; the guard restores the default even if a check
    // fails.
    HelpTopics::setCollectionFile(copy.collection());
    const auto restore = qScopeGuard([] { HelpTopics::setCollectionFile({}); });
    Shell shell;
    shell.window->show();
    QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));
    // Tips are off, so the first modal dialog is the wizard itself.
    shell.book.settings.setShowTipsAtStartup(0);
    ScriptedPrompter prompter;
    // Yes to the tutorial, which also brings up the wizard.
    prompter.answer(Prompter::Yes);
    bool helpInFront = false;
    ModalDriver driver;
    driver.then<frmConfigWizard>([&](frmConfigWizard* wizard) {
        // Checked from inside the wizard while it is shown. QTRY waits because the help window
        // appears only after the wizard is up, and it must then become the active window.
        QTRY_VERIFY(shell.window->helpWindow() && shell.window->helpWindow()->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), shell.window->helpWindow());
        helpInFront = true;
        QCOMPARE(shell.window->helpWindow()->currentPage(),
                 HelpTopics::url(HelpTopics::GettingStarted));
        // Cancelling the wizard ends its modal loop, so showStartupPrompts returns.
        click(wizard, "cmdCancel");
    });
    shell.window->showStartupPrompts();
    QCOMPARE(driver.pending(), 0);
    QVERIFY(helpInFront);
}

// Each row: a page, words it must say (tags dropped, spaces folded) and a slip it once had.
void tst_help::pagesSayWhatTheProgramDoes_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("slip");
    // The wizard's pages: a welcome, four questions and the page that finishes.
    static_assert(ConfigWizard::LastPage - ConfigWizard::FirstPage + 1 == 6);
    // Six wizard pages, less the welcome and the finishing page, leave four questions; if the page
    // count changes, the assert fails before the wording goes stale.
    QTest::newRow("wizard questions") << int(HelpTopics::GettingStarted)
                                      << "The wizard asks four questions" << "five questions";
    // The setting quoted as the settings window captions it, and the sentence going on.
    QTest::newRow("visual layout setting")
        << int(HelpTopics::VisualLayout)
        << "tick Use Visual Layout when selecting tables and choose the layout version"
        << "tables. and";
}

void tst_help::pagesSayWhatTheProgramDoes() {
    QFETCH(int, topic);
    QFETCH(QString, says);
    QFETCH(QString, slip);
    HelpCopy copy;
    frmHelp help(copy.collection());
    QString text = QString::fromUtf8(help.engine()->fileData(HelpTopics::url(topic)));
    // Tags are dropped and whitespace folded before matching, so a phrase broken across lines or
    // markup still matches.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text = text.remove(tag).simplified();
    QVERIFY2(text.contains(says), qPrintable(text));
    // The earlier slip must not return.
    QVERIFY(!text.contains(slip));
}

void tst_help::aboutBoxAndSystemInfo() {
    RecordingOpener opener;
    ScriptedPrompter prompter;
    frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(about.findChild<QLabel*>("lblCompany")->text(), QStringLiteral("Orvane"));
    QCOMPARE(about.findChild<QLabel*>("lblTitle")->text(), QStringLiteral("Mesalto"));
    QCOMPARE(about.findChild<QLabel*>("lblVersion")->text(),
             QStringLiteral("Version " MESALTO_VERSION));
    // The logo and the web address link each open the web site once.
    click(&about, "picLogo");
    Q_EMIT about.findChild<QLabel*>("lblWebAddress")->linkActivated(MakerInfo::WebSite);
    QCOMPARE(opener.opened, (QList<QUrl>{QUrl(QString::fromLatin1(MakerInfo::WebSite)),
                                         QUrl(QString::fromLatin1(MakerInfo::WebSite))}));

    // No known program on the search path, then one.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir bin;
    // An empty temporary folder is the whole search path, so no known program is found and the
    // plain unavailable message shows.
    qputenv("PATH", bin.path().toLocal8Bit());
    click(&about, "cmdSysInfo");
    QCOMPARE(prompter.lastText(), QString::fromLatin1(SystemInfo::Unavailable));
    QCOMPARE(prompter.shown().last().kind, Prompter::Kind::Plain);

    const QString marker = bin.filePath("started");
    // The second entry of knownPrograms is made a shell script that writes a marker file.
    QFile script(bin.filePath(SystemInfo::knownPrograms().at(1)));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8());
    script.close();
    // The owner execute bit lets the program be found and run.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    prompter.clear();
    click(&about, "cmdSysInfo");
    qputenv("PATH", path);
    // When a program is found, no message is shown.
    QVERIFY(prompter.shown().isEmpty());
    // Waits up to 10 seconds, as the program may run after the click has returned.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
}

QTEST_MAIN(tst_help)
#include "tst_help.moc"
