// Everyday roads driven with the keyboard alone: key events on the real windows, no mouse and
// no direct calls, each ending with the rows it must have stored.
#include "data/AppState.h"
#include "reservations/DaySheetScreen.h"
#include "shell/frmMain.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace mesalto;
using namespace mesalto::test;

namespace {

const QDate Day(2024, 3, 7);

QPointer<QWidget> g_main;

// Where a key goes: the focus of the dialog in front, else of the main window. (Offscreen,
// a window shown or closed is not always activated again at once.)
QWidget* focused() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    if (QWidget* w = QApplication::focusWidget())
        return w;
    return g_main ? g_main->focusWidget() : nullptr;
}

// The control that has the focus, counting a picker's inner text box as the picker.
QString focusedName() {
    QWidget* w = focused();
    if (!w)
        return {};
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = focused();
    if (!target)
        target = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                   : QApplication::activeWindow();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(k), modifiers);
}

void type(const QString& text) {
    QVERIFY(focused());
    QTest::keyClicks(focused(), text);
}

// Presses Tab until the named control has the focus; fails after a full round.
bool tabTo(const char* name) {
    for (int i = 0; i < 60; ++i) {
        if (focusedName() == QLatin1String(name))
            return true;
        QTest::keyClick(focused(), Qt::Key_Tab);
    }
    qWarning("Tab never reached %s (focus on %s)", name, qPrintable(focusedName()));
    return false;
}

// Runs steps on the next modal window once it is open (a button pressed by its mnemonic
// clicks a moment later). A window the steps left open is closed, so that a failing road
// ends instead of waiting.
void onNextDialog(std::function<void(QWidget*)> steps, QWidget* current = nullptr) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, steps, current] {
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == current)
            return;
        poll->stop();
        poll->deleteLater();
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("%s never became active", qPrintable(dialog->objectName()));
        steps(dialog);
        if (dialog && dialog->isVisible()) {
            qWarning("%s was left open", qPrintable(dialog->objectName()));
            dialog->close();
        }
    });
    poll->start();
}

struct Main {
    TestBook book;
    AppState app;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<FixedClock> clock;

    void open() {
        book.settings.setDbPath(book.folder() + u'/');
        clock = std::make_unique<FixedClock>(QDateTime(Day, QTime(19, 30)));
        book.db.close();
        window = std::make_unique<frmMain>(book.db, book.settings, app);
        if (!window->load())
            qFatal("main window did not load");
        window->resize(1366, 768);
        window->show();
        g_main = window.get();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("main window not active");
    }
    // What a window manager does when a dialog closes: the main window is active again.
    void dialogClosed() {
        QTRY_VERIFY(!QApplication::activeModalWidget());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    QVariant value(const QString& sql, const QVariantList& values = {}) {
        return book.db.scalar(sql, values);
    }
};

} // namespace

class tst_keyboard_roads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Another date and period on the day sheet, a reservation chosen and set to Arrived.
    void daySheetArrival() {
        Main m;
        const qint64 lunch = m.book.addReservation(QDateTime(Day.addDays(1), QTime(12, 30)), 90,
                                                   2, 1, 2, m.book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Bell")));
        m.open();

        key(Qt::Key_D, Qt::AltModifier);
        QCOMPARE(focusedName(), QStringLiteral("dtViewReseravtions"));
        key(Qt::Key_Up);
        QCOMPARE(m.window->findChild<QDateEdit*>("dtViewReseravtions")->date(), Day.addDays(1));

        key(Qt::Key_T, Qt::AltModifier);
        QCOMPARE(focusedName(), QStringLiteral("cboTimeOfDay"));
        key(Qt::Key_Up); // Dinner to Lunch
        QCOMPARE(m.window->findChild<QComboBox*>("cboTimeOfDay")->currentText(),
                 QStringLiteral("Lunch"));

        QVERIFY(tabTo("g"));
        key(Qt::Key_Home);
        QCOMPARE(m.window->daySheet()->selectedReservationId(), lunch);
        ScriptedPrompter prompter;
        key(Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(m.value("SELECT ReservationStatusID FROM Reservation WHERE ID = ?", {lunch})
                         .toInt(),
                     3);
        QCOMPARE(prompter.texts(), QStringList());
    }

    // Escape then Enter must never cancel a booking: the question's default button is No.
    void cancelQuestionDefaultsToNo() {
        Main m;
        const qint64 dinner = m.book.addReservation(QDateTime(Day, QTime(20, 0)), 90, 2, 1, 2,
                                                    m.book.addCustomer(QStringLiteral("Cy"),
                                                                       QStringLiteral("Dee")));
        m.open();
        QVERIFY(tabTo("g"));
        key(Qt::Key_Home);
        QCOMPARE(m.window->daySheet()->selectedReservationId(), dinner);
        ScriptedPrompter prompter; // an unanswered question is answered as its default, No
        key(Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(prompter.shown().size(), 1);
        QCOMPARE(prompter.shown().first().kind, Prompter::Kind::Question);
        QCOMPARE(prompter.shown().first().defaultAnswer, Prompter::No);
        QCOMPARE(m.value("SELECT ReservationStatusID FROM Reservation WHERE ID = ?", {dinner})
                     .toInt(),
                 2);
    }

    // A reservation from start to finish: date, time, covers, a table, a new guest, completed.
    void reservationStartToFinish() {
        Main m;
        const qint64 table = m.book.addTable(QStringLiteral("T4"), 4, 1);
        m.open();

        key(Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(focusedName(), QStringLiteral("cboResVenue"));
        key(Qt::Key_D, Qt::AltModifier);
        QCOMPARE(focusedName(), QStringLiteral("dtResDate"));
        key(Qt::Key_Up); // the first part of the date: a month later
        QVERIFY(tabTo("txtResCovers"));
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("4"));
        key(Qt::Key_T, Qt::AltModifier);
        QCOMPARE(focusedName(), QStringLiteral("dtResTime"));
        key(Qt::Key_Up); // an hour later

        // The chooser: Tab to the list, the first table chosen with Space, Enter for OK.
        onNextDialog([](QWidget*) {
            QVERIFY(tabTo("g"));
            key(Qt::Key_Home);
            key(Qt::Key_Space);
            key(Qt::Key_Return);
        });
        key(Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(m.value("SELECT count(*) FROM ReservationTable").toInt(), 1);
        m.dialogClosed();

        // The guest: a name typed, searched with Enter, and taken as a new customer with Enter.
        QCOMPARE(focusedName(), QStringLiteral("txtResCustomerSearch"));
        type(QStringLiteral("Zed"));
        onNextDialog([](QWidget*) { key(Qt::Key_Return); });
        key(Qt::Key_Return);
        m.dialogClosed();
        key(Qt::Key_L, Qt::AltModifier);
        QCOMPARE(focusedName(), QStringLiteral("txtResLastName"));
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("Zed"));

        key(Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(m.app.gsCurrentScreen, int(frmMain::ViewReservations));
        const qint64 id = m.value("SELECT max(ID) FROM Reservation").toLongLong();
        QCOMPARE(m.value("SELECT ReservationStatusID FROM Reservation WHERE ID = ?", {id}).toInt(),
                 2);
        QCOMPARE(m.value("SELECT NoGuests FROM Reservation WHERE ID = ?", {id}).toString(),
                 QStringLiteral("4"));
        QCOMPARE(m.value("SELECT substr(ReservationDate, 1, 10) FROM Reservation WHERE ID = ?",
                         {id})
                     .toString(),
                 Day.addMonths(1).toString(Qt::ISODate));
        QCOMPARE(m.value("SELECT TableID FROM ReservationTable WHERE ReservationID = ?", {id})
                     .toLongLong(),
                 table);
        QCOMPARE(m.value("SELECT c.LastName FROM Reservation r JOIN Customer c ON c.ID = "
                         "r.CustomerID WHERE r.ID = ?",
                         {id})
                     .toString(),
                 QStringLiteral("Zed"));
    }

    // Find Customer, the profile opened from the list with Enter and left with Escape.
    void findCustomerAndProfile() {
        Main m;
        const qint64 ada = m.book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Lovelace"));
        m.book.addCustomer(QStringLiteral("Bob"), QStringLiteral("Brown"));
        m.open();

        onNextDialog([](QWidget*) {
            type(QStringLiteral("Love"));
            QVERIFY(tabTo("g"));
            key(Qt::Key_Home);
            key(Qt::Key_Return);
        });
        key(Qt::Key_G, Qt::ControlModifier);
        m.dialogClosed();
        QCOMPARE(m.app.gsCurrentScreen, int(frmMain::ViewCustomers));
        QTRY_COMPARE(focusedName(), QStringLiteral("g"));

        key(Qt::Key_Return);
        QCOMPARE(m.app.gsCurrentScreen, int(frmMain::CustomerProfile));
        QCOMPARE(m.app.giEditCustomerID, ada);
        QCOMPARE(focusedName(), QStringLiteral("cboSalutation"));
        key(Qt::Key_Escape);
        QCOMPARE(m.app.gsCurrentScreen, int(frmMain::ViewCustomers));
        QCOMPARE(m.value("SELECT LastName FROM Customer WHERE ID = ?", {ada}).toString(),
                 QStringLiteral("Lovelace"));
    }

    // Configure, Tables, a table added.
    void configureAddTable() {
        Main m;
        m.open();

        onNextDialog([](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("frmConfigTables"));
            // On a busy machine the dialog may take a while to become the window keys go to.
            QTRY_VERIFY(QApplication::activeWindow() == dialog && focused() &&
                        focused()->window() == dialog);
            key(Qt::Key_N, Qt::AltModifier);
            type(QStringLiteral("Window 3"));
            key(Qt::Key_M, Qt::AltModifier);
            key(Qt::Key_A, Qt::ControlModifier);
            type(QStringLiteral("6"));
            key(Qt::Key_A, Qt::AltModifier);
            QTRY_COMPARE(dialog->findChild<QListWidget*>("lstTables")->count(), 1);
            key(Qt::Key_C, Qt::AltModifier);
            QTRY_VERIFY(!dialog->isVisible());
        });
        key(Qt::Key_G, Qt::AltModifier);
        QMenu* configure = m.window->findChild<QMenu*>("mnuTools");
        QTRY_VERIFY(configure->isVisible());
        QTest::keyClick(configure, Qt::Key_T);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(m.value("SELECT TotalCovers FROM \"Table\" WHERE Name = 'Window 3'").toInt(), 6);
    }

    // Return and Enter press the focused button of a screen, and no other button, as Space does.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("day sheet") << int(frmMain::ViewReservations)
                                   << "cmdViewResMakeReservation" << int(Qt::Key_Return);
        // Not the profile's OK, which Enter in its fields presses.
        QTest::newRow("customer profile")
            << int(frmMain::CustomerProfile) << "cmdCancel" << int(Qt::Key_Enter);
        QTest::newRow("customer list") << int(frmMain::ViewCustomers) << "cmdAddCustomer"
                                       << int(Qt::Key_Return);
        QTest::newRow("reports") << int(frmMain::ViewReports) << "cmdRefresh"
                                 << int(Qt::Key_Enter);
    }
    void enterPressesTheFocusedButton() {
        QFETCH(int, screen);
        QFETCH(QString, button);
        QFETCH(int, key);
        Main m;
        m.app.giEditCustomerID = m.book.addCustomer(QStringLiteral("Ada"), QStringLiteral("Byron"));
        m.open();
        m.window->ShowScreen(screen);
        auto* pressed = m.window->findChild<QPushButton*>(button);
        QVERIFY(pressed && pressed->isVisible() && pressed->isEnabled());
        QList<std::pair<QPushButton*, std::shared_ptr<QSignalSpy>>> spies;
        for (QPushButton* b : m.window->findChildren<QPushButton*>())
            spies.append({b, std::make_shared<QSignalSpy>(b, &QPushButton::clicked)});
        pressed->setFocus();
        QCOMPARE(focused(), pressed);
        ScriptedPrompter prompter;
        ::key(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        for (const auto& [b, spy] : spies)
            QVERIFY2(spy->count() == (b == pressed ? 1 : 0), qPrintable(b->objectName()));
    }
};

QTEST_MAIN(tst_keyboard_roads)
#include "tst_keyboard_roads.moc"
