// Where the book is kept: the book location dialog, the start-up that offers it again when
// the server cannot be reached, and the File menu's copy commands.
#include "configuration/ModalDriver.h"
#include "data/AppState.h"
#include "shell/frmMain.h"
#include "shell/frmStoreCommands.h"
#include "shell/frmStoreSettings.h"
#include "support/DialogTesting.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "support/TestServer.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// Looks the control up among the dialog's children by object name and ends the whole run with
// qFatal when it is missing, so a renamed control stops the test at once instead of returning null
// to the caller.
template <class T> T* field(QWidget* dialog, const char* name) {
    auto* found = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no field %s", name);
    return found;
}

// The server option is clicked first because the host box stays disabled while the file option is
// chosen. Only host, port, database and user are filled, since the dialog has no password field.
void fillServer(frmStoreSettings* dialog, const StoreLocation& server) {
    field<QRadioButton>(dialog, "optServer")->click();
    field<QLineEdit>(dialog, "txtHost")->setText(server.host);
    field<QSpinBox>(dialog, "txtPort")->setValue(server.port);
    field<QLineEdit>(dialog, "txtDatabase")->setText(server.database);
    field<QLineEdit>(dialog, "txtUser")->setText(server.user);
}

// A server nobody listens on: a socket folder without a socket.
StoreLocation unreachableServer(const QString& folder) {
    StoreLocation server;
    server.kind = StoreLocation::Kind::Server;
    // The folder goes into host, so a fresh temporary folder gives a server location with nothing
    // behind it.
    server.host = folder;
    server.port = 1;
    server.database = QStringLiteral("mesalto");
    server.user = QStringLiteral("frontdesk");
    return server;
}

// Compares only the five fields the server boxes set; filePath is not compared.
bool sameServer(const StoreLocation& a, const StoreLocation& b) {
    return a.kind == b.kind && a.host == b.host && a.port == b.port && a.database == b.database &&
           a.user == b.user;
}

} // namespace

class tst_store_settings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opening on an empty StoreLocation makes the file kind the default: focus starts on optFile,
    // the host box is disabled, and no line edit hides its text, so the dialog has no password
    // box. With the server kind chosen and every box empty, OK only asks for the database name
    // even though host and user are empty too. The dialog stays open and moves focus to that box.
    void dialogChecksItsFieldsAndAsksNoPassword() {
        ScriptedPrompter prompter;
        TestBook book;
        // The trailing slash matches the form in which setDbPath stores the book folder elsewhere
        // in these tests.
        const QString folder = book.folder() + u'/';
        frmStoreSettings dialog(StoreLocation{}, folder);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), field<QRadioButton>(&dialog, "optFile"));
        QVERIFY(!field<QLineEdit>(&dialog, "txtHost")->isEnabled());
        for (const QLineEdit* box : dialog.findChildren<QLineEdit*>())
            QCOMPARE(box->echoMode(), QLineEdit::Normal);

        field<QRadioButton>(&dialog, "optServer")->click();
        QVERIFY(!field<QLineEdit>(&dialog, "txtFolder")->isEnabled());
        QVERIFY(field<QLineEdit>(&dialog, "txtHost")->isEnabled());
        click(&dialog, "cmdOK");
        QCOMPARE(prompter.lastText(), QStringLiteral("Please enter the name of the database."));
        QVERIFY(dialog.isVisible());
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(&dialog, "txtDatabase"));

        // Accepting needs no running server here: the dialog returns what was typed, and
        // sameServer checks it field by field.
        const StoreLocation server = unreachableServer(QStringLiteral("/run/postgresql"));

        fillServer(&dialog, server);
        click(&dialog, "cmdOK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(sameServer(dialog.location(), server));
    }

    // An empty temporary folder is refused with a message naming the folder with '/' appended, and
    // the dialog stays open. Given the book's folder without a trailing slash, filePath still
    // resolves to the book file inside it.
    void aFolderWithoutABookIsRefused() {
        ScriptedPrompter prompter;
        TestBook book;
        QTemporaryDir empty;
        frmStoreSettings dialog(StoreLocation{}, book.folder() + u'/');
        dialog.show();
        field<QLineEdit>(&dialog, "txtFolder")->setText(empty.path());
        click(&dialog, "cmdOK");
        QCOMPARE(prompter.lastText(),
                 QStringLiteral("There is no reservation book in ") + empty.path() + u"/.");
        QVERIFY(dialog.isVisible());

        field<QLineEdit>(&dialog, "txtFolder")->setText(book.folder());
        click(&dialog, "cmdOK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.location().filePath, book.bookPath());
    }

    // "Book Location..." opens the chosen book at once, once it has been seen to open; a place
    // that does not open is named with the reason and the book in use stays open.
    void bookLocationFromTheMenu() {
        ScriptedPrompter prompter;
        TestBook book;
        // The settings point at the book's folder and the connection is closed, so window.load()
        // must open the book from the stored settings.
        book.settings.setFirstRun(false);
        book.settings.setDbPath(book.folder() + u'/');
        book.db.close();
        AppState app;
        frmMain window(book.db, book.settings, app);
        QVERIFY(window.load());
        QAction* menu = window.action(QStringLiteral("mnuFileStoreSettings"));
        QVERIFY(menu->isEnabled());
        // Each then<frmStoreSettings>() queues a handler for the next such dialog that opens. A
        // pending() of zero after a trigger shows that the queued handler ran.
        ModalDriver driver;
        // The handler copies server by value because it runs later, during menu->trigger(), not
        // here.
        auto choose = [&driver](const StoreLocation& server) {
            driver.then<frmStoreSettings>([server](frmStoreSettings* dialog) {
                fillServer(dialog, server);
                click(dialog, "cmdOK");
            });
        };

        QTemporaryDir nobody;
        const StoreLocation unreachable = unreachableServer(nobody.path());
        choose(unreachable);
        menu->trigger();
        QCOMPARE(driver.pending(), 0);
        // An unreachable choice gives exactly one message, naming the place through describe().
        // The file connection stays open, and the stored location stays the file.
        QCOMPARE(prompter.shown().size(), 1);
        QVERIFY2(prompter.lastText().contains(unreachable.describe()),
                 qPrintable(prompter.lastText()));
        QVERIFY(!book.db.isServer());
        QVERIFY(book.db.isOpen());
        QVERIFY(!book.settings.storeLocation().isServer());

        // Cancel changes nothing.
        driver.then<frmStoreSettings>([](frmStoreSettings* dialog) { click(dialog, "cmdCancel"); });
        menu->trigger();
        QCOMPARE(driver.pending(), 0);
        QVERIFY(!book.db.isServer());

        // Without a server the test ends here and passes, unless TestServer::required() says one
        // must be present; then the outcome is left to MESALTO_REQUIRE_SERVER.
        if (!TestServer::available() && !TestServer::required())
            return; // the rest needs a server
        MESALTO_REQUIRE_SERVER();
        const StoreLocation server = TestServer::freshDatabase();
        {
            // create() lays a book into the fresh database. The block ends this second connection
            // before the menu opens the same database.
            Database laid;
            QVERIFY(laid.create(server));
        }
        choose(server);
        menu->trigger();
        QVERIFY(book.db.isServer());
        QVERIFY(sameServer(book.settings.storeLocation(), server));
        // The copy commands follow the kind of store in use: with a server book, only Copy to File
        // is enabled.
        QVERIFY(window.action(QStringLiteral("mnuFileCopyToFile"))->isEnabled());
        QVERIFY(!window.action(QStringLiteral("mnuFileCopyToServer"))->isEnabled());
        // Nothing like a password in the settings files.
        for (const QString& name : QDir(book.settings.folder()).entryList(QDir::Files)) {
            QFile ini(book.settings.folder() + u'/' + name);
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QVERIFY2(!ini.readAll().toLower().contains("pass"), qPrintable(name));
        }

        // Back to the file in the folder as it was: the folder setting is left as it was.
        driver.then<frmStoreSettings>([](frmStoreSettings* dialog) {
            // The folder box is left as it is, so the book reopens from the stored dbPath, which
            // keeps its trailing-slash form.
            field<QRadioButton>(dialog, "optFile")->click();
            click(dialog, "cmdOK");
        });
        menu->trigger();
        QVERIFY(!book.db.isServer());
        QCOMPARE(book.db.filePath(), book.bookPath());
        QVERIFY(!book.settings.storeLocation().isServer());
        QCOMPARE(book.settings.dbPath().value_or(QString()), book.folder() + u'/');
        book.db.close();
        TestServer::dropDatabase(server);
    }

    // Start-up with a server out of reach: one message naming the server, then its settings
    // again; Cancel ends as before, a working choice opens the book.
    void startUpOffersTheSettingsAgain_data() {
        // Both rows start from a stored server that cannot be reached. They differ only in what is
        // done in the dialog offered again.
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancel ends") << true;
        QTest::newRow("the file book instead") << false;
    }
    // The handler first records whether the offered dialog was preset with the stored server.
    // load() returns false after Cancel and true once the file book opens. Either way exactly one
    // Error message, naming the server, comes first. The stored location stays the server only
    // after Cancel; choosing the file also saves that choice. With the file open, only Copy to
    // Server is enabled.
    void startUpOffersTheSettingsAgain() {
        QFETCH(bool, cancel);
        ScriptedPrompter prompter;
        TestBook book;
        book.settings.setFirstRun(false);
        book.settings.setDbPath(book.folder() + u'/');
        book.db.close();
        QTemporaryDir nobody;
        const StoreLocation server = unreachableServer(nobody.path());
        book.settings.setStoreLocation(server);

        AppState app;
        frmMain window(book.db, book.settings, app);
        ModalDriver driver;
        bool offered = false;
        driver.then<frmStoreSettings>([&](frmStoreSettings* dialog) {
            offered = sameServer(dialog->location(), server);
            if (cancel) {
                click(dialog, "cmdCancel");
                return;
            }
            field<QRadioButton>(dialog, "optFile")->click();
            click(dialog, "cmdOK");
        });
        QCOMPARE(window.load(), !cancel);
        QVERIFY(offered);
        QCOMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Error);
        QVERIFY2(prompter.lastText().contains(server.describe()), qPrintable(prompter.lastText()));
        QCOMPARE(book.settings.storeLocation().isServer(), cancel);
        if (!cancel) {
            QVERIFY(book.db.isOpen());
            QVERIFY(window.action(QStringLiteral("mnuFileCopyToServer"))->isEnabled());
            QVERIFY(!window.action(QStringLiteral("mnuFileCopyToFile"))->isEnabled());
        }
    }

    // Yes is queued before load() so it answers the single question about starting a new book.
    // After that the server book exists, and its ReservationStatus table already holds eleven
    // rows.
    void startUpOnAnEmptyServerDatabaseOffersANewBook() {
        MESALTO_REQUIRE_SERVER();
        ScriptedPrompter prompter;
        TestBook book;
        book.settings.setFirstRun(false);
        book.db.close();
        const StoreLocation server = TestServer::freshDatabase();
        book.settings.setStoreLocation(server);
        prompter.answer(Prompter::Yes);
        {
            // The window lives in its own scope, so it is destroyed before the connection is
            // closed and the database dropped.
            AppState app;
            frmMain window(book.db, book.settings, app);
            QVERIFY(window.load());
            QCOMPARE(prompter.texts(),
                     QStringList{QStringLiteral("The ") + server.describe() +
                                 QStringLiteral(" holds no reservation book. Start a new, empty "
                                                "book there?")});
            QVERIFY(book.db.isServer());
            QCOMPARE(count(book.db, QStringLiteral("SELECT count(*) FROM ReservationStatus")), 11);
            QVERIFY(!window.action(QStringLiteral("mnuFileCopyToServer"))->isEnabled());
            QVERIFY(window.action(QStringLiteral("mnuFileCopyToFile"))->isEnabled());
        }
        book.db.close();
        TestServer::dropDatabase(server);
    }

    // One table, one customer and one reservation assigned to that table give the copy something
    // to carry. The results of count() are compared with the ids themselves, so the copied rows
    // keep the same CustomerID and TableID.
    void copyToAnEmptyServerDatabase() {
        MESALTO_REQUIRE_SERVER();
        ScriptedPrompter prompter;
        TestBook book;
        const qint64 table = book.addTable(QStringLiteral("T1"), 4, 1);
        const qint64 guest = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        book.assignTable(book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 0)), 120, 4,
                                             1, 2, guest),
                         table);
        const StoreLocation server = TestServer::freshDatabase();
        ModalDriver driver;
        auto fill = [&server](frmStoreSettings* dialog) {
            // optFile is hidden because this dialog only picks the server to copy to.
            QVERIFY(!dialog->findChild<QRadioButton*>(QStringLiteral("optFile"))->isVisible());
            fillServer(dialog, server);
            click(dialog, "cmdOK");
        };
        driver.then<frmStoreSettings>(fill);
        // Yes answers the closing question about working on the server, so copyToServer returns
        // that location for the caller to use.
        prompter.answer(Prompter::Yes);
        const std::optional<StoreLocation> use =
            frmStoreCommands::copyToServer(nullptr, book.db, book.settings);
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(prompter.lastText(), QStringLiteral("The book has been copied to ") +
                                          server.describe() +
                                          QStringLiteral(". Work on the book on the server from "
                                                         "now on?"));
        QVERIFY(use && sameServer(*use, server));
        {
            Database copied;
            QVERIFY(copied.open(server));
            QCOMPARE(count(copied, QStringLiteral("SELECT CustomerID FROM Reservation")), guest);
            QCOMPARE(count(copied, QStringLiteral("SELECT TableID FROM ReservationTable")), table);
        }

        // Never over a book with bookings.
        driver.then<frmStoreSettings>(fill);
        // The same database now holds the first copy, so a second copy is refused: the result is
        // empty and the message names the server.
        QVERIFY(!frmStoreCommands::copyToServer(nullptr, book.db, book.settings));
        QCOMPARE(prompter.lastText(), QStringLiteral("The book was not copied: ") +
                                          server.describe() +
                                          QStringLiteral(" already holds a reservation book. "
                                                         "Copy it into an empty database."));
        TestServer::dropDatabase(server);
    }

    // The command copies whatever store is open; here a file stands in for the server.
    void copyToANewFile() {
        ScriptedPrompter prompter;
        ScriptedFileDialogs files;
        TestBook book;
        book.settings.setDbPath(book.folder() + u'/');
        const qint64 table = book.addTable(QStringLiteral("T1"), 4, 1);
        const qint64 guest = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        book.assignTable(book.addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 0)), 120, 4,
                                             1, 2, guest),
                         table);
        QTemporaryDir elsewhere;

        // A file that is there is never written over.
        const QString taken = elsewhere.filePath(QStringLiteral("taken.sqlite"));
        {
            QFile file(taken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        files.answer(taken);
        QVERIFY(!frmStoreCommands::copyToFile(nullptr, book.db));
        QCOMPARE(prompter.lastText(), QStringLiteral("The book was not copied: ") + taken +
                                          QStringLiteral(" exists already. Choose a new file name."));
        QFile kept(taken);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));

        // Under the book's own name the copy is offered as the book to work on.
        const QString copy = elsewhere.filePath(QStringLiteral("db.sqlite"));
        files.answer(copy);
        prompter.answer(Prompter::Yes);
        const std::optional<StoreLocation> use = frmStoreCommands::copyToFile(nullptr, book.db);
        QCOMPARE(prompter.lastText(), QStringLiteral("The book has been copied to ") + copy +
                                          QStringLiteral(". Work on this file from now on?"));
        QVERIFY(use && !use->isServer());
        QCOMPARE(use->filePath, copy);
        Database copied;
        QVERIFY(copied.open(copy));
        QCOMPARE(count(copied, QStringLiteral("SELECT count(*) FROM ReservationTable WHERE "
                                              "TableID = ?"),
                       {table}),
                 1);
        QCOMPARE(count(copied, QStringLiteral("SELECT CustomerID FROM Reservation")), guest);
    }
};

QTEST_MAIN(tst_store_settings)
#include "tst_store_settings.moc"
