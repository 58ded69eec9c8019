/*
 * Drives the real main window against a reservation book on disk to check that failures of the
 * book (a damaged page, a full disk, an immutable file, a missing file, a restore left half done)
 * end in one plain message and leave both the window and the book usable. Each test builds a
 * Shell, which adds one reservation and stores the book's folder as DBPath, then calls load() so
 * the window opens the book the way the program does at start-up. ScriptedPrompter records every
 * message shown and gives back the answers queued with answer() or choose(). ScriptedFileDialogs
 * gives back the file names queued for the file pickers. Each check reads those records after the
 * action it follows. Two tests need root and skip themselves without it.
 */
#include "customers/CustomerListScreen.h"
#include "customers/CustomerProfileScreen.h"
#include "data/AppState.h"
#include "data/BookCheck.h"
#include "data/ReservationBook.h"
#include "reservations/DaySheetModel.h"
#include "reservations/DaySheetScreen.h"
#include "shell/FailureReporter.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include <unistd.h>

using namespace mesalto;
using mesalto::test::ScriptedFileDialogs;
using mesalto::test::ScriptedPrompter;
using mesalto::test::TestBook;

namespace {

// One fixed day shared by the clock, the dinner and the later reservation in the restore test, so
// every reservation falls on the sheet the window shows.
const QDate Day(2024, 3, 7);

// A main window over a book found through the stored DBPath, as at start-up, with one
// dinner reservation on the day shown.
struct Shell {
    TestBook book;
    AppState app;
    // Held at 19:30 on Day, the same day as the 19:00 dinner, so the window's notion of now does
    // not move between runs.
    FixedClock clock{QDateTime(Day, QTime(19, 30))};
    std::unique_ptr<frmMain> window;
    // Id of the reservation made in the constructor; listed() and status() results are compared
    // against it.
    qint64 dinner = 0;

    Shell() {
        dinner = book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 2, 1);
        // Stored as the folder with a trailing separator, not as the file, so the window has to
        // find the book inside it as it does at start-up.
        book.settings.setDbPath(book.folder() + u'/');
    }
    bool load() {
        // book.db is closed and then handed to the window, so the window's load() is what opens
        // it.
        book.db.close();
        window = std::make_unique<frmMain>(book.db, book.settings, app);
        // On failure the window is kept but never shown; tests expecting failure then check the
        // prompter and the files.
        if (!window->load())
            return false;
        window->show();
        return true;
    }
    // Reads the reservation id from column 0 of each grid row in row order, so comparisons check
    // order as well as contents.
    QList<qint64> listed() const {
        QList<qint64> ids;
        const QAbstractItemModel* model = window->daySheet()->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->index(row, 0).data(DaySheetModel::ReservationIdRole).toLongLong();
        return ids;
    }
    // Read from the book with SQL, so it reflects what was stored rather than what the grid
    // displays.
    int status(qint64 id) {
        return book.db
            .scalar(QStringLiteral("SELECT ReservationStatusID FROM Reservation WHERE ID = ?"),
                    {id})
            .toInt();
    }
    // A key press delivered the way the user's is, through the application's event handling.
    void press(const char* button) {
        auto* target = window->findChild<QPushButton*>(QString::fromLatin1(button));
        // QVERIFY returns only from press(), so a missing button is recorded as a failure but the
        // caller's following lines still run.
        QVERIFY(target);
        // Space on a button clicks it; sending a key event rather than calling click() routes the
        // press through the application's event handling.
        QTest::keyClick(target, Qt::Key_Space);
    }
};

} // namespace

class tst_book_safety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void damagedBookIsReportedAfterStartUp();
    void fullDiskDuringASaveKeepsTheProgramAndTheBook();
    void restoreFromTheFileMenuReloadsTheWindow();
    void immutableBookKeepsTheTypedCustomer();
    void bookLeftMissingByARestoreIsPutBackAtStart();
    void backupDialogRefusesAMissingFolder();
    void missingBookOffersTheLastBackup();
};

// A backup is recorded, then the book is damaged; loading must stay silent and only the background
// check may report it, naming that backup.
void tst_book_safety::damagedBookIsReportedAfterStartUp() {
    Shell s;
    const QString lastNight = s.book.folder() + QStringLiteral("/last-night.sqlite");
    QVERIFY(ReservationBook::backup(s.book.db, lastNight).ok);
    s.book.settings.setLastBackup(lastNight);
    // Overwrite a page that start-up does not read, as a failing disk would.
    const int pageSize = s.book.db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const int page = s.book.db
                         .scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE "
                                                "name = 'VLTablePos'"))
                         .toInt();
    s.book.db.close();
    {
        QFile file(s.book.bookPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page n starts at byte (n - 1) * pageSize; for example,
        // page 5 with 4096-byte pages starts at 16384.
        QVERIFY(file.seek(qint64(page - 1) * pageSize));
        // The whole page is overwritten with one repeated byte; the file closes at the end of the
        // block, so the bytes are on disk before the window opens the book.
        file.write(QByteArray(pageSize, char(0xA5)));
    }

    ScriptedPrompter prompter;
    QVERIFY(s.load()); // the book opens without a word
    QVERIFY(prompter.shown().isEmpty());
    // The spy is attached before startBookCheck() so that a finished signal sent quickly is not
    // missed; wait() runs the event loop for up to 30 seconds.
    QSignalSpy checked(s.window->bookCheck(), &BackgroundBookCheck::finished);
    s.window->startBookCheck();
    QVERIFY(checked.wait(30000));
    // Exactly one message, an error, once the check has finished.
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QVERIFY2(prompter.lastText().startsWith(QStringLiteral("The reservation book is damaged: ")) &&
                 prompter.lastText().contains(lastNight),
             qPrintable(prompter.lastText()));
}

void tst_book_safety::fullDiskDuringASaveKeepsTheProgramAndTheBook() {
    // Mounting tmpfs needs root; without root the test is skipped rather than failed.
    if (::geteuid() != 0)
        QSKIP("needs root to mount a small file system that can be filled");
    Shell s;
    const QString disk = s.book.folder() + QStringLiteral("/disk");
    QDir().mkpath(disk);
    // A 2 MB tmpfs inside the book's folder gives a disk small enough to fill in a few hundred
    // writes.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=2m"), QStringLiteral("tmpfs"), disk}) != 0)
        QSKIP("cannot mount a small file system here");
    // Runs at scope exit even after a failed check. The window and the connection go first,
    // because a file system with open files refuses to unmount.
    const auto unmount = qScopeGuard([&] {
        s.window.reset();
        s.book.db.close();
        QProcess::execute(QStringLiteral("umount"), {disk});
    });
    s.book.db.close();
    // The book is copied onto the small disk and DBPath moved there, so every later write by the
    // window lands on it.
    QVERIFY(QFile::copy(s.book.bookPath(), disk + QStringLiteral("/db.sqlite")));
    s.book.settings.setDbPath(disk + u'/');
    QVERIFY(s.load());
    QCOMPARE(s.listed(), QList<qint64>{s.dinner});
    // Selects the dinner's row so the seated button acts on that reservation.
    s.window->daySheet()->grid()->setCurrentIndex(
        s.window->daySheet()->grid()->model()->index(0, 0));

    // Fill the disk to the last page.
    QFile filler(disk + QStringLiteral("/filler"));
    // Unbuffered, so each write reaches the file system at once; the loop stops at the first write
    // that does not take a whole 4096-byte block.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();

    ScriptedPrompter prompter;
    // With no space left: one error message, the window still shown, the status still 2 and
    // quick_check clean, so the refused write left no partial change.
    s.press("cmdViewResSeated");
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral(
                                   "The disk holding the reservation book is full. This change "
                                   "was not saved.")});
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QVERIFY(s.window->isVisible());
    QCOMPARE(s.status(s.dinner), 2);
    QVERIFY(s.book.db.quickCheck().isEmpty());

    // Once space is freed the same command goes through.
    QVERIFY(QFile::remove(filler.fileName()));
    // Cleared so that the retry's check sees only what the retry showed.
    prompter.clear();
    s.press("cmdViewResSeated");
    QVERIFY(prompter.shown().isEmpty());
    QCOMPARE(s.status(s.dinner), 7);
}

void tst_book_safety::restoreFromTheFileMenuReloadsTheWindow() {
    Shell s;
    QVERIFY(s.load());
    ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    const QString backup = s.book.folder() + QStringLiteral("/backup.sqlite");
    // The queued name is what the save dialog returns, so the backup is written there and recorded
    // as the last backup.
    dialogs.answer(backup);
    s.window->action(QStringLiteral("mnuFileBackup"))->trigger();
    QCOMPARE(s.book.settings.lastBackup(), backup);

    const qint64 later = s.book.addReservation(QDateTime(Day, QTime(20, 0)), 120, 4, 1);
    // The second reservation was written straight to the book, so the day sheet is refreshed
    // before the grid is compared.
    s.window->RefreshReservationScreen(1, 0);
    QCOMPARE(s.listed(), (QList<qint64>{s.dinner, later}));

    prompter.clear();
    dialogs.answer(backup);
    // Yes answers the restore's question; the second message recorded is the report on how the
    // restore went.
    prompter.answer(Prompter::Yes);
    s.window->action(QStringLiteral("mnuFileRestore"))->trigger();
    QCOMPARE(prompter.shown().size(), 2); // the question, then how it went
    QCOMPARE(prompter.shown().last().kind, Prompter::Kind::Information);
    QCOMPARE(s.listed(), QList<qint64>{s.dinner});
    // The book in use before the restore is kept beside it under a db.sqlite.before-restore- name,
    // and only one such file is made.
    QCOMPARE(QDir(s.book.folder())
                 .entryList({QStringLiteral("db.sqlite.before-restore-*")}, QDir::Files)
                 .size(),
             1);
    // Work goes on in the restored book.
    s.window->daySheet()->grid()->setCurrentIndex(
        s.window->daySheet()->grid()->model()->index(0, 0));
    // Seating the dinner after the restore shows that the window writes to the restored book.
    s.press("cmdViewResSeated");
    QCOMPARE(s.status(s.dinner), 7);
}

void tst_book_safety::immutableBookKeepsTheTypedCustomer() {
    Shell s;
    QVERIFY(s.load());
    // Returns false when not root, so the caller skips instead of failing; the flag string is
    // passed to chattr as given, +i or -i.
    const auto chattr = [&s](const char* flag) {
        return ::geteuid() == 0 &&
               QProcess::execute(QStringLiteral("chattr"),
                                 {QString::fromLatin1(flag), s.book.bookPath()}) == 0;
    };
    // Customer count before the refused save; compared afterwards to show that no row was added.
    const int customers = s.book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt();
    s.window->action(QStringLiteral("mnuCustView"))->trigger();
    auto* list = s.window->findChild<CustomerListScreen*>();
    auto* profile = s.window->findChild<CustomerProfileScreen*>();
    QVERIFY(list && profile);
    list->findChild<QPushButton*>(QStringLiteral("cmdAddCustomer"))->click();
    QVERIFY(profile->isVisible());
    // One name is set with insert() and the other typed key by key, and both must survive the
    // refusal.
    profile->textBox(QStringLiteral("txtFirstName"))->insert(QStringLiteral("Zoë"));
    QTest::keyClicks(profile->textBox(QStringLiteral("txtLastName")), QStringLiteral("Okafor"));
    // The flag is set only after the typing, so the profile is open and filled when the book stops
    // accepting writes.
    if (!chattr("+i"))
        QSKIP("needs root and a file system with the immutable flag (chattr +i)");
    // Clears the flag even when a later check fails, since an immutable file cannot be deleted
    // with the temporary folder.
    auto mutableAgain = qScopeGuard([&chattr] { chattr("-i"); });

    ScriptedPrompter prompter;
    auto* ok = profile->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    QTest::keyClick(ok, Qt::Key_Space);
    // Told why, in plain words, and everything typed is still on the screen to try again.
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QVERIFY2(prompter.lastText().startsWith(QStringLiteral(
                 "The reservation book could not be written to: the disk or the file refused "
                 "it (disk I/O error")) &&
                 prompter.lastText().contains(QStringLiteral("This change was not saved.")),
             qPrintable(prompter.lastText()));
    QVERIFY(s.window->isVisible());
    QVERIFY(profile->isVisible());
    QCOMPARE(profile->textBox(QStringLiteral("txtFirstName"))->text(), QStringLiteral("Zoë"));
    QCOMPARE(profile->textBox(QStringLiteral("txtLastName"))->text(), QStringLiteral("Okafor"));

    // The guard is dismissed and the flag cleared by hand, so that a failure to clear it is itself
    // checked.
    mutableAgain.dismiss();
    QVERIFY(chattr("-i"));
    QCOMPARE(s.book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), customers);
    prompter.clear();
    // The same OK on the same still-open profile now saves exactly one customer with those names
    // and shows no message.
    QTest::keyClick(ok, Qt::Key_Space);
    QVERIFY2(prompter.shown().isEmpty(), qPrintable(prompter.lastText()));
    QCOMPARE(s.book.db
                 .scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE FirstName = 'Zoë' "
                                        "AND LastName = 'Okafor'"))
                 .toInt(),
             1);
    QVERIFY(s.book.db.quickCheck().isEmpty());
}

// A restore of an earlier release stopped between its renames: the start says so and puts
// the kept book back when asked.
void tst_book_safety::bookLeftMissingByARestoreIsPutBackAtStart() {
    Shell s;
    // FirstRun off, so a missing book counts as lost rather than as a first start that would
    // create one.
    s.book.settings.setFirstRun(false);
    s.book.db.close();
    const QString kept = s.book.bookPath() + QStringLiteral(".before-restore");
    // Only the kept copy exists, as it would after the first rename of an interrupted restore.
    QVERIFY(QFile::rename(s.book.bookPath(), kept));

    ScriptedPrompter prompter;
    prompter.answer(Prompter::Yes);
    // Answered Yes: one question naming the kept file, then the dinner is listed and the
    // .before-restore file is gone because it was moved back.
    QVERIFY(s.load());
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Question);
    QVERIFY2(prompter.lastText().contains(kept), qPrintable(prompter.lastText()));
    QCOMPARE(s.listed(), QList<qint64>{s.dinner});
    QVERIFY(!QFileInfo::exists(kept));

    // Answered No, the start ends with the usual message and the kept book stays as it is.
    s.window.reset();
    s.book.db.close();
    // The book is moved aside again for the No branch.
    QVERIFY(QFile::rename(s.book.bookPath(), kept));
    prompter.clear();
    prompter.answer(Prompter::No);
    QVERIFY(!s.load());
    // Two messages: the question, then the open failure, which starts with the book's path and a
    // blank line.
    QCOMPARE(prompter.shown().size(), 2);
    QVERIFY(prompter.lastText().startsWith(QStringLiteral("Unable to open database ") +
                                           s.book.bookPath() + QStringLiteral("\n\n")));
    QVERIFY(QFileInfo::exists(kept));
}

// The real save dialog, typed into: a name in a folder that does not exist is refused in the
// dialog, which stays open; a name in a folder that does is taken and written.
void tst_book_safety::backupDialogRefusesAMissingFolder() {
    Shell shell;
    QVERIFY(shell.load());
    QTemporaryDir out;
    const QString missing = out.filePath(QStringLiteral("no such folder/backup.sqlite"));
    const QString good = out.filePath(QStringLiteral("backup.sqlite"));
    ScriptedPrompter prompter;
    bool stayedOpen = false;
    // trigger() blocks in the modal dialog's own event loop, so a 5 ms timer is what does the
    // typing while it is open.
    QTimer typist;
    typist.setInterval(5);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        // Ticks that come before the dialog is up find no modal file dialog and wait for the next
        // tick.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped at once so the typing happens a single time.
        typist.stop();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            // Without the expected name field, the dialog is rejected so that trigger() returns
            // and the checks fail instead of hanging.
            dialog->reject();
            return;
        }
        name->setText(missing);
        QTest::keyClick(name, Qt::Key_Return);
        // Read straight after Return on the missing-folder name; the error for that name has been
        // recorded by then.
        stayedOpen = dialog->isVisible();
        name->setText(good);
        QTest::keyClick(name, Qt::Key_Return);
    });
    typist.start();
    shell.window->action(QStringLiteral("mnuFileBackup"))->trigger();
    typist.stop();
    QVERIFY(stayedOpen);
    QVERIFY(!QFileInfo::exists(missing));
    // Two messages: the missing-folder error, then the information shown after writing to the good
    // name.
    QCOMPARE(prompter.shown().size(), 2);
    QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
    QCOMPARE(prompter.shown().first().text,
             QStringLiteral("The folder %1 does not exist. Please choose a folder that exists, "
                            "or make it first with the dialog's New Folder button.")
                 .arg(QDir::toNativeSeparators(QFileInfo(missing).absolutePath())));
    QCOMPARE(prompter.shown().last().kind, Prompter::Kind::Information);
    QVERIFY(QFileInfo(good).size() > 0);
}

// A book gone missing: the message says so and offers the ways back, the last backup by
// name and date among them; taking it opens the book as it was backed up.
void tst_book_safety::missingBookOffersTheLastBackup() {
    Shell s;
    s.book.settings.setFirstRun(false);
    QTemporaryDir elsewhere;
    const QString backup = elsewhere.filePath(QStringLiteral("last-night.sqlite"));
    QVERIFY(ReservationBook::backup(s.book.db, backup).ok);
    s.book.settings.setLastBackup(backup);
    s.book.db.close();
    QVERIFY(QFile::remove(s.book.bookPath()));

    ScriptedPrompter prompter;
    // Picks the second button, Restore Last Backup, counting from 0 as in the choices checked
    // below.
    prompter.choose(1);
    QVERIFY(s.load());
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown().first().choices,
             (QStringList{QStringLiteral("&Book Location..."), QStringLiteral("&Restore Last Backup"),
                          QStringLiteral("&Quit")}));
    const QString text = prompter.lastText();
    QVERIFY2(text.startsWith(QStringLiteral("Unable to open database ") + s.book.bookPath() +
                             QStringLiteral("\n\nThe reservation book is not there")),
             qPrintable(text));
    // The backup appears as ReservationBook::backupNamed renders it, inside parentheses.
    QVERIFY2(text.contains(QStringLiteral("put the last backup made from this program in its "
                                          "place (") +
                           ReservationBook::backupNamed(backup) + QStringLiteral("), or quit.")),
             qPrintable(text));
    QCOMPARE(s.listed(), QList<qint64>{s.dinner});

    // Quitting leaves no book behind.
    s.window.reset();
    s.book.db.close();
    QVERIFY(QFile::remove(s.book.bookPath()));
    prompter.clear();
    // After clear(), the load fails and no file is created where the missing book was.
    QVERIFY(!s.load());
    QVERIFY(!QFileInfo::exists(s.book.bookPath()));
}

int main(int argc, char** argv) {
    // The application object of the program itself: its event handling decides what a failed
    // write does.
    MesaltoApplication app(argc, argv);
    // The program's own application object already exists when qExec starts, so the key events
    // sent by the tests go through its event handling.
    tst_book_safety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_book_safety.moc"
