/*
 * Checks how a prepared confirmation reaches the desktop mail program: as arguments to xdg-email
 * when that is on the PATH, otherwise as a mailto: link plus the calendar file's folder opened
 * beside it with a prompt. Each test points PATH and the opener's calendar folder at a temporary
 * directory, and cleanup puts both back after every test so one test's settings cannot reach the
 * next. A fixed clock makes the recorded sending time exact.
 */
#include "configuration/MailSettings.h"
#include "output/ConfirmationMail.h"
#include "output/ConfirmationMailOpener.h"
#include "support/Scripted.h"
#include "support/TestBook.h"
#include "timekeeping/Clock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

// The mail program is a stand-in xdg-email on the PATH that writes its arguments, each ended
// by a NUL, to a file.
class tst_confirmation_mail_opener : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Saved once, before any test changes it, for cleanup to restore.
        m_savedPath = qgetenv("PATH");
    }
    void cleanup() {
        qputenv("PATH", m_savedPath);
        // An empty folder undoes the temporary one a test set.
        ConfirmationMailOpener::setFolder({});
    }

    void handsTheMessageToXdgEmail() {
        FixedClock clock(QDateTime(QDate(2026, 3, 6), QTime(15, 5)));
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString argsFile = dir.filePath(QStringLiteral("args"));
        QFile script(bin + QStringLiteral("/xdg-email"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes to a .part file and renames it, so the arguments file only appears
        // complete; QTRY_VERIFY below may otherwise read it half written.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1.part'\n"
                                    "mv '%1.part' '%1'\n")
                         .arg(argsFile)
                         .toUtf8());
        script.close();
        // Without the owner's execute bit the script cannot be run as a program.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script's folder comes first; the system folders stay so the shell script's own
        // commands are still found.
        qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
        ConfirmationMailOpener::setFolder(dir.filePath(QStringLiteral("calendar")));

        TestBook book;
        MailSettings::storeRestaurant(book.db, {QStringLiteral("Chez Zoë"),
                                                {},
                                                QStringLiteral("020 7946 0000"),
                                                QStringLiteral("book@chez.example")});
        const qint64 guest =
            book.db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName, Email) "
                                          "VALUES ('Mary', 'Smith', 'mary@home.example')"));
        const qint64 id =
            book.addReservation(QDateTime(QDate(2026, 3, 7), QTime(19, 30)), 120, 4, 1, 2, guest);
        ScriptedPrompter prompter;
        QVERIFY(ConfirmationMailOpener::send(book.db, id, nullptr));
        // Polls because the file may appear only after send has returned.
        QTRY_VERIFY(QFile::exists(argsFile));
        QFile args(argsFile);
        QVERIFY(args.open(QIODevice::ReadOnly));
        QStringList given = QString::fromUtf8(args.readAll()).split(QChar(u'\0'));
        // The split leaves an empty piece after the final NUL.
        given.removeLast(); // after the last NUL
        // Eight arguments: --utf8, --subject and its text, --body and its text, --attach and the
        // file's path, then the recipient.
        QCOMPARE(given.size(), 8);
        QCOMPARE(given.mid(0, 2), (QStringList{"--utf8", "--subject"}));
        QCOMPARE(given.at(2),
                 QStringLiteral("Your table at Chez Zoë on Saturday 7 March at 7:30 PM"));
        QCOMPARE(given.at(3), QStringLiteral("--body"));
        QVERIFY(given.at(4).startsWith(QStringLiteral("Dear Mary Smith,\n")));
        QCOMPARE(given.at(5), QStringLiteral("--attach"));
        QCOMPARE(given.at(7), QStringLiteral("mary@home.example"));
        QFile calendar(given.at(6));
        QVERIFY(calendar.open(QIODevice::ReadOnly));
        QVERIFY(calendar.readAll().contains("METHOD:REQUEST"));
        // The calendar file must not be readable by group or others.
        QCOMPARE(calendar.permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        // No prompt is shown when xdg-email takes the message.
        QVERIFY(prompter.shown().isEmpty());
        // The time comes from the FixedClock, not the real clock.
        QCOMPARE(ConfirmationMail::lastSentText(book.db, id),
                 QStringLiteral("Confirmation e-mailed 6-Mar-2026 3:05 PM"));
    }

    // Without xdg-email: the mail program through a mailto: address, and the calendar file's
    // folder opened, with a word on attaching it. A guest without an address is told so.
    void fallsBackToMailto() {
        FixedClock clock(QDateTime(QDate(2026, 3, 6), QTime(15, 5)));
        QTemporaryDir dir;
        // PATH holds only the empty temporary folder, so no xdg-email can be found.
        qputenv("PATH", dir.path().toUtf8()); // no xdg-email anywhere
        ConfirmationMailOpener::setFolder(dir.filePath(QStringLiteral("calendar")));
        TestBook book;
        MailSettings::storeRestaurant(
            book.db, {QStringLiteral("Chez Zoë"), {}, {}, QStringLiteral("book@chez.example")});
        const qint64 guest =
            book.db.insert(QStringLiteral("INSERT INTO Customer (FirstName, LastName, Email) "
                                          "VALUES ('Mary', 'Smith', 'mary@home.example')"));
        const qint64 id =
            book.addReservation(QDateTime(QDate(2026, 3, 7), QTime(19, 30)), 120, 4, 1, 2, guest);
        const qint64 noMail = book.addReservation(QDateTime(QDate(2026, 3, 7), QTime(19, 30)), 120,
                                                  4, 1, 2, book.addCustomer("Tom", "Jones"));
        ScriptedPrompter prompter;
        RecordingOpener opener;
        QVERIFY(ConfirmationMailOpener::send(book.db, id, nullptr));
        // Two opens, in order: the mailto: link, then the folder holding the calendar file.
        QCOMPARE(opener.opened.size(), 2);
        QCOMPARE(opener.opened.at(0).scheme(), QStringLiteral("mailto"));
        QCOMPARE(opener.opened.at(0).path(), QStringLiteral("mary@home.example"));
        QVERIFY(opener.opened.at(0).query(QUrl::FullyDecoded).contains(QStringLiteral("Chez Zoë")));
        QCOMPARE(opener.opened.at(1),
                 QUrl::fromLocalFile(dir.filePath(QStringLiteral("calendar"))));
        // The prompt names the file to attach, booking-<id>.ics.
        QVERIFY(prompter.lastText().contains(QStringLiteral("booking-%1.ics").arg(id)));
        QVERIFY(!ConfirmationMail::lastSentText(book.db, id).isEmpty());

        prompter.clear();
        // send returns false for a guest without an address, shows why, and records nothing.
        QVERIFY(!ConfirmationMailOpener::send(book.db, noMail, nullptr));
        QVERIFY(prompter.lastText().startsWith(QStringLiteral("This guest has no e-mail")));
        QVERIFY(ConfirmationMail::lastSentText(book.db, noMail).isEmpty());
    }

private:
    QByteArray m_savedPath;
};

QTEST_MAIN(tst_confirmation_mail_opener)
#include "tst_confirmation_mail_opener.moc"
