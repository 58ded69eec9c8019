// Every window the program opens, checked as a keyboard user and a screen reader meet it:
// each focusable control has a name, and no mnemonic letter is used twice in one window or
// one menu.
#include "availability/frmAlternativeTimes.h"
#include "availability/frmAvailableTables.h"
#include "configuration/ConfigWizard.h"
#include "configuration/frmAddReferral.h"
#include "configuration/frmAddTableBlock.h"
#include "configuration/frmAddVenue.h"
#include "configuration/frmAdminPassword.h"
#include "configuration/frmAdminPromptPassword.h"
#include "configuration/frmAssignTableBlocks.h"
#include "configuration/frmConfigOptionalFields.h"
#include "configuration/frmConfigReferrals.h"
#include "configuration/frmConfigSpecOcc.h"
#include "configuration/frmConfigTableCombinations.h"
#include "configuration/frmConfigTables.h"
#include "configuration/frmConfigVenues.h"
#include "configuration/frmConfigWizard.h"
#include "configuration/frmDefaultTimeOfDay.h"
#include "configuration/frmMailSettings.h"
#include "configuration/frmSettings.h"
#include "configuration/frmTableBlock.h"
#include "customers/frmCustomerSearch.h"
#include "data/AppState.h"
#include "floorplan/frmVLDesigner.h"
#include "floorplan/frmVisualLayout2.h"
#include "help/frmAbout.h"
#include "help/frmTip.h"
#include "output/frmConfirmationRound.h"
#include "output/frmCustomExport.h"
#include "output/frmImport.h"
#include "output/frmMailListWizard.h"
#include "reports/frmChangeLog.h"
#include "reports/frmCustomerHistory.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "reservations/TimelineWidget.h"
#include "reservations/frmBookingChanges.h"
#include "reservations/frmReservationSearch.h"
#include "reservations/frmStandbyList.h"
#include "reservations/frmStandbyRequest.h"
#include "reservations/frmWaitlistParty.h"
#include "shell/frmMain.h"
#include "shell/frmStoreSettings.h"
#include "shell/frmWhoIsWorking.h"
#include "support/KeyboardAudit.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QAction>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <optional>
#include <memory>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// The one day used throughout: the booking, every availability request, search and list opened
// below, and the timeline name checked as "Thursday 07-Mar-2024".
const QDate Day(2024, 3, 7);

// A small restaurant with one booked guest, opened in a main window as at start-up.
struct Restaurant {
    // Holds the db, settings and folder that every window in these checks is opened against.
    TestBook book;
    // Shared state the main window reads and writes; the checks read gsCurrentScreen,
    // giReservationID and giEditCustomerID from it after driving the window.
    AppState app;
    // Parent of every dialog the rows open, so dialogs are created over a loaded, shown main
    // window.
    std::unique_ptr<frmMain> window;
    // Both ids stay zero until the constructor has added the booking and its guest.
    qint64 reservation = 0;
    qint64 customer = 0;

    // The order matters: tables, guest, booking and settings are written while the book's
    // connection is open; only then is it closed and the main window built over the same db and
    // settings.
    Restaurant() {
        // Only T1's id is kept, because the booking is assigned to it.
        const qint64 t1 = book.addTable(QStringLiteral("T1"), 4, 1);
        book.addTable(QStringLiteral("T2"), 2, 1);
        customer = book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"),
                                    QStringLiteral("555 0101"));
        // The guest's booking at 19:00 on Day; request() repeats this id, day and time, so the
        // choosers open on the same party.
        reservation = book.addReservation(QDateTime(Day, QTime(19, 0)), 120, 4, 1, 2, customer);
        book.assignTable(reservation, t1);
        // Every optional field on screen, so that all their captions are checked.
        for (const char* key : {"ShowCreditCard", "ShowResNotes", "ShowAdults", "ShowConfirmed",
                                "ShowSpecialOccassions", "ShowMealPlan", "ShowTakenBy",
                                "ShowPrice", "ShowRoomNo", "ShowAccountNo", "ShowCustomerType"})
            book.settings.setShowOptionalField(QString::fromLatin1(key), true);
        // The store's path is the book's folder with a trailing slash.
        book.settings.setDbPath(book.folder() + u'/');
        book.db.close();
        // A local, so this fixed 19:30 lasts only to the end of the constructor: through the main
        // window's construction and load, not during the checks.
        const FixedClock clock(QDateTime(Day, QTime(19, 30)));
        window = std::make_unique<frmMain>(book.db, book.settings, app);
        // A window that fails to load stops the whole run, since nothing after it could be
        // checked.
        if (!window->load())
            qFatal("main window did not load");
        // A fixed size, so every audited screen and saved picture is laid out the same way on each
        // run.
        window->resize(1366, 768);
        // Shown, so that isVisible() on its children can be true in the checks that follow.
        window->show();
    }
    // The booked party, as the entry screen hands it to a table chooser.
    AvailabilityRequest request() const {
        // The same party as the booking, in the form the table choosers take.
        AvailabilityRequest request;
        request.reservationId = reservation;
        request.date = Day;
        request.time = QTime(19, 0);
        // The party size is carried as text here.
        request.partySize = QStringLiteral("2");
        request.diningMinutes = 120;
        request.venueId = 1;
        return request;
    }
    // A missing action stops the run with its name, rather than failing later on a null pointer.
    QAction* action(const char* name) const {
        QAction* a = window->action(QString::fromLatin1(name));
        if (!a)
            qFatal("no action %s", name);
        return a;
    }
};

// Runs up to three checks on one window, labelled with where for the failure messages; QVERIFY2
// returns only from audit, so a failure here leaves the calling test running on to its next step.
void audit(QWidget* window, const QString& where) {
    // MESALTO_SHOTS=folder keeps a picture of each window checked, to look at by eye.
    if (const QString shots = qEnvironmentVariable("MESALTO_SHOTS"); !shots.isEmpty())
        window->grab().save(shots + u'/' + QString(where).replace(u' ', u'-') + QStringLiteral(".png"));
    // Each entry describes one control without a name; all are reported together, joined with ";
    // ".
    const QStringList unnamed = unnamedControls(window);
    QVERIFY2(unnamed.isEmpty(),
             qPrintable(where + QStringLiteral(": no name for ") + unnamed.join(QStringLiteral("; "))));
    // Mnemonic clashes are checked across the whole window at once, screens and dialogs alike.
    const QStringList clashes = repeatedMnemonics(window);
    QVERIFY2(clashes.isEmpty(),
             qPrintable(where + QStringLiteral(": ") + clashes.join(QStringLiteral("; "))));
    // A bare word on a screen's button says what it does there.
    if (qobject_cast<QMainWindow*>(window)) {
        const QStringList bare = undescribedButtons(window);
        QVERIFY2(bare.isEmpty(), qPrintable(where + QStringLiteral(": no description for ") +
                                            bare.join(QStringLiteral("; "))));
    }
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the dialog openers as row data.
Q_DECLARE_METATYPE(std::function<QDialog*(Restaurant&)>)

class tst_keyboard_audit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // US English, so dates and captions come out as the checks expect, such as "Thursday
    // 07-Mar-2024".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each top-level menu is checked on its own, so the same letter in two different menus is no
    // clash; menu bar entries without a menu are skipped.
    void menus() {
        Restaurant r;
        QStringList clashes;
        for (const QAction* top : r.window->menuBar()->actions()) {
            if (top->menu())
                clashes << repeatedMnemonics(top->menu());
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    }

    // One main window walked from screen to screen; each step starts from where the last one left
    // it.
    void screensOfTheMainWindow() {
        Restaurant r;
        audit(r.window.get(), QStringLiteral("day sheet"));
        QCOMPARE(r.window->findChild<QPushButton*>(QStringLiteral("cmdViewResEdit"))
                     ->accessibleDescription(),
                 QStringLiteral("Edit the selected reservation"));
        // The day sheet's second view, reached by Tab and named with its day and venue.
        r.action("mnuViewTimeline")->trigger();
        audit(r.window.get(), QStringLiteral("day sheet timeline"));
        QWidget* timeline = r.window->daySheet()->timeline();
        // The TabFocus bit is also set in StrongFocus and WheelFocus, so any of these passes.
        QVERIFY(timeline->isVisible() && (timeline->focusPolicy() & Qt::TabFocus));
        QVERIFY(readerName(timeline).startsWith(QStringLiteral("Timeline, Thursday 07-Mar-2024")));
        r.action("mnuViewList")->trigger();

        // The blank entry screen, audited before any tables are chosen.
        r.action("mnuReservationAdd")->trigger();
        audit(r.window.get(), QStringLiteral("new reservation"));
        // Tables chosen: the customer search panel, with "Customer &Search...", comes up.
        auto* entry = r.window->findChild<ReservationEntryScreen*>();
        // The table chooser is replaced by one returning a fixed result at once, so checking
        // availability shows no chooser window that would wait for input.
        entry->setTableChooser([](ReservationEntryScreen&) {
            return ReservationEntryScreen::ChooserResult{true, 1, std::nullopt};
        });
        // Only after this click is the search button expected to be visible, with S as its
        // mnemonic.
        r.window->findChild<QPushButton*>(QStringLiteral("cmdResCheckAvailability"))->click();
        auto* search = r.window->findChild<QPushButton*>(QStringLiteral("cmdResCustomerSearch"));
        QVERIFY(search->isVisible());
        QCOMPARE(search->text(), QStringLiteral("Customer &Search..."));
        audit(r.window.get(), QStringLiteral("new reservation, customer search"));
        // Back to the day sheet before its grid is used below.
        r.window->ShowScreen(frmMain::ViewReservations);

        QTableView* sheet = r.window->daySheet()->grid();
        // Row 0 is the only booking there, so after Edit the shared reservation id must be the
        // Restaurant's.
        sheet->setCurrentIndex(sheet->model()->index(0, 0));
        r.window->findChild<QPushButton*>(QStringLiteral("cmdViewResEdit"))->click();
        QCOMPARE(r.app.giReservationID, r.reservation);
        audit(r.window.get(), QStringLiteral("reservation being edited"));
        r.window->ShowScreen(frmMain::ViewReservations);

        r.action("mnuCustView")->trigger();
        audit(r.window.get(), QStringLiteral("customer list"));

        // The customer id is set before the screen is shown, so the profile opens for Ada.
        r.app.giEditCustomerID = r.customer;
        r.window->ShowScreen(frmMain::CustomerProfile);
        audit(r.window.get(), QStringLiteral("customer profile"));

        r.action("mnuReportsActivity")->trigger();
        // The current screen is checked first, so the audit is known to cover the reports screen.
        QCOMPARE(r.app.gsCurrentScreen, int(frmMain::ViewReports));
        audit(r.window.get(), QStringLiteral("reports"));

        r.action("mnuViewWaitlist")->trigger();
        QCOMPARE(r.app.gsCurrentScreen, int(frmMain::Waitlist));
        audit(r.window.get(), QStringLiteral("waitlist"));
    }

    // Walks the setup wizard from FirstPage to LastPage with its Next button and audits each page;
    // comparing page() on every pass shows that each click moved exactly one page.
    void wizardPages() {
        Restaurant r;
        // An empty result means the settings could not be read, and the test stops at the QVERIFY.
        std::optional<ConfigWizard> values = ConfigWizard::load(r.book.db);
        QVERIFY(values);
        frmConfigWizard wizard(*values, r.app, r.window.get());
        wizard.show();
        for (int page = ConfigWizard::FirstPage; page <= ConfigWizard::LastPage; ++page) {
            QCOMPARE(wizard.page(), page);
            audit(&wizard, QStringLiteral("wizard page %1").arg(page));
            // No Next on the last page, where there is nowhere further to go.
            if (page < ConfigWizard::LastPage)
                wizard.findChild<QPushButton*>(QStringLiteral("cmdNext"))->click();
        }
    }

    // One row per dialog, each with a function that opens it; dialogs() builds a new Restaurant
    // per row and passes it in, so each opener takes its ids and parent from that run.
    void dialogs_data() {
        QTest::addColumn<std::function<QDialog*(Restaurant&)>>("open");
        using Open = std::function<QDialog*(Restaurant&)>;
        // Adds a row whose data tag is the dialog's name, later used as where in audit.
        auto row = [](const char* name, Open open) { QTest::newRow(name) << open; };
        row("frmAvailableTables", [](Restaurant& r) -> QDialog* {
            return new frmAvailableTables(r.book.db, r.book.settings, r.request(), r.window.get());
        });
        row("frmAlternativeTimes", [](Restaurant& r) -> QDialog* {
            // The same party as request(), in the form the alternative-times dialog takes.
            TableSearch search;
            search.reservationId = r.reservation;
            search.date = Day;
            search.time = QTime(19, 0);
            search.covers = QStringLiteral("2");
            search.diningMinutes = 120;
            search.venueId = 1;
            return new frmAlternativeTimes(r.book.db, r.book.settings, search,
                                           QStringLiteral("Cover"), r.window.get());
        });
        row("frmCustomerSearch", [](Restaurant& r) -> QDialog* {
            // Opens with "Lov" already entered, the start of the booked guest's surname.
            return new frmCustomerSearch(r.book.db, QStringLiteral("Lov"), r.window.get());
        });
        row("frmCustomerHistory", [](Restaurant& r) -> QDialog* {
            return new frmCustomerHistory(r.book.db, r.customer, r.window.get());
        });
        row("frmVLDesigner", [](Restaurant& r) -> QDialog* {
            return new frmVLDesigner(r.book.db, r.window.get());
        });
        row("frmVisualLayout2", [](Restaurant& r) -> QDialog* {
            return new frmVisualLayout2(r.book.db, r.request(), r.window.get());
        });
        row("frmReservationSearch", [](Restaurant& r) -> QDialog* {
            return new frmReservationSearch(r.book.db, r.window.get());
        });
        row("frmConfirmationRound", [](Restaurant& r) -> QDialog* {
            return new frmConfirmationRound(r.book.db, QStringLiteral("Cover"), r.window.get());
        });
        row("frmMailSettings", [](Restaurant& r) -> QDialog* {
            return new frmMailSettings(r.book.db, r.window.get());
        });
        row("frmWaitlistParty", [](Restaurant& r) -> QDialog* {
            return new frmWaitlistParty(r.book.db, 1, QStringLiteral("Cover"), r.window.get());
        });
        row("frmStandbyRequest", [](Restaurant& r) -> QDialog* {
            Standby::NewRequest request;
            request.venueId = 1;
            request.requestedAt = QDateTime(Day, QTime(19, 0));
            request.diningMinutes = 120;
            return new frmStandbyRequest(r.book.db, request, QStringLiteral("Cover"),
                                         r.window.get());
        });
        row("frmStandbyList", [](Restaurant& r) -> QDialog* {
            return new frmStandbyList(r.book.db, 1, Day, false, r.window.get());
        });
        row("frmConfigTables", [](Restaurant& r) -> QDialog* {
            return new frmConfigTables(r.book.db, r.window.get());
        });
        row("frmConfigTableCombinations", [](Restaurant& r) -> QDialog* {
            return new frmConfigTableCombinations(r.book.db, r.window.get());
        });
        row("frmConfigVenues", [](Restaurant& r) -> QDialog* {
            return new frmConfigVenues(r.book.db, r.window.get());
        });
        row("frmAddVenue", [](Restaurant& r) -> QDialog* {
            return new frmAddVenue(r.book.db, -1, r.window.get());
        });
        row("frmTableBlock", [](Restaurant& r) -> QDialog* {
            return new frmTableBlock(r.book.db, r.window.get());
        });
        row("frmAddTableBlock", [](Restaurant& r) -> QDialog* {
            return new frmAddTableBlock(r.book.db, 1, r.window.get());
        });
        row("frmAssignTableBlocks", [](Restaurant& r) -> QDialog* {
            return new frmAssignTableBlocks(r.book.db, r.window.get());
        });
        row("frmConfigReferrals", [](Restaurant& r) -> QDialog* {
            return new frmConfigReferrals(r.book.db, r.window.get());
        });
        row("frmAddReferral", [](Restaurant& r) -> QDialog* {
            return new frmAddReferral(r.book.db, -1, r.window.get());
        });
        row("frmConfigSpecOcc", [](Restaurant& r) -> QDialog* {
            return new frmConfigSpecOcc(r.book.db, r.window.get());
        });
        row("frmSettings", [](Restaurant& r) -> QDialog* {
            return new frmSettings(r.book.db, r.book.settings, r.app, r.window.get());
        });
        row("frmConfigOptionalFields", [](Restaurant& r) -> QDialog* {
            return new frmConfigOptionalFields(r.book.settings, r.window.get());
        });
        row("frmAdminPassword", [](Restaurant& r) -> QDialog* {
            return new frmAdminPassword(r.book.settings, r.window.get());
        });
        row("frmAdminPromptPassword", [](Restaurant& r) -> QDialog* {
            return new frmAdminPromptPassword(r.book.settings, r.window.get());
        });
        // Two rows, one per import kind; kind is captured by value, so each row keeps its own.
        for (auto kind : {BookImport::Kind::Customers, BookImport::Kind::Reservations}) {
            row(kind == BookImport::Kind::Customers ? "frmImport customers" : "frmImport reservations",
                [kind](Restaurant& r) -> QDialog* {
                    // Each run writes the file anew into its own book folder; if it cannot be
                    // opened for writing, nothing is written and the dialog still loads the path.
                    const QString file = r.book.folder() + QStringLiteral("/import.csv");
                    QFile out(file);
                    if (out.open(QIODevice::WriteOnly))
                        out.write("Date,Guests,LastName,Tables\r\n3/7/24 7:30 PM,2,Lee,T1\r\n");
                    out.close();
                    auto* dialog = new frmImport(r.book.db, r.book.settings, kind, r.window.get());
                    dialog->load(file);
                    return dialog;
                });
        }
        row("frmCustomExport", [](Restaurant& r) -> QDialog* {
            return new frmCustomExport(r.book.db, r.book.settings, QStringLiteral("Cover"),
                                       r.window.get());
        });
        // One row per page of the mail list wizard; the tag carries the page's numeric value, so
        // it is built at run time and added with QTest::newRow directly.
        for (auto page : {frmMailListWizard::Welcome, frmMailListWizard::FileName,
                          frmMailListWizard::Finished}) {
            QTest::newRow(qPrintable(QStringLiteral("frmMailListWizard page %1").arg(int(page))))
                << Open([page](Restaurant& r) -> QDialog* {
                       return new frmMailListWizard(page, r.app, r.window.get());
                   });
        }
        row("frmTip", [](Restaurant& r) -> QDialog* {
            return new frmTip(r.book.settings, r.window.get());
        });
        row("frmAbout", [](Restaurant& r) -> QDialog* { return new frmAbout(r.window.get()); });
        row("frmDefaultTimeOfDay", [](Restaurant& r) -> QDialog* {
            return new frmDefaultTimeOfDay(r.book.settings, r.window.get());
        });
        // Two rows for the same dialog: choosing a store with the book's folder, and a copy target
        // with no path.
        row("frmStoreSettings", [](Restaurant& r) -> QDialog* {
            return new frmStoreSettings(StoreLocation{}, r.book.folder() + u'/',
                                        frmStoreSettings::Purpose::ChooseStore, r.window.get());
        });
        row("frmStoreSettings copy target", [](Restaurant& r) -> QDialog* {
            return new frmStoreSettings(StoreLocation{}, QString(),
                                        frmStoreSettings::Purpose::CopyTarget, r.window.get());
        });
        row("frmChangeLog", [](Restaurant& r) -> QDialog* {
            return new frmChangeLog(r.book.db, Day, r.window.get());
        });
        row("frmBookingChanges", [](Restaurant& r) -> QDialog* {
            return new frmBookingChanges(r.book.db, r.reservation, r.window.get());
        });
        row("frmWhoIsWorking", [](Restaurant& r) -> QDialog* {
            return new frmWhoIsWorking(QStringLiteral("Maria"), r.window.get());
        });
    }
    // Opens one row's dialog over a fresh Restaurant and audits it under the row's tag.
    void dialogs() {
        QFETCH(std::function<QDialog*(Restaurant&)>, open);
        Restaurant r;
        // Declared after r, so the dialog is deleted before the main window that is its parent;
        // the dialog leaves its parent's children first, and the window does not delete it again.
        std::unique_ptr<QDialog> dialog(open(r));
        dialog->show();
        // The row's tag names the dialog in failure messages and in any saved picture.
        audit(dialog.get(), QString::fromLatin1(QTest::currentDataTag()));
    }
};

// Builds the application the windows need and runs each private slot in turn; the moc include is
// needed because the test class is declared in this file.
QTEST_MAIN(tst_keyboard_audit)
#include "tst_keyboard_audit.moc"
