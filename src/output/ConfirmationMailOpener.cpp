/*
 * Sends a booking's confirmation through the desktop's mail program. send asks
 * ConfirmationMail::prepare for the message, writes the calendar text to a file in a folder
 * private to the user, hands message and file to xdg-email or a mailto: address, and records the
 * sending only when that hand-over succeeded. attachTo wires the File menu entry and the day
 * sheet's button to send, choosing the booking from the current screen. The folder is kept in one
 * static string that setFolder changes and calendarFolder reads.
 */
#include "output/ConfirmationMailOpener.h"

#include "data/AppState.h"
#include "data/PrivateFiles.h"
#include "output/ConfirmationMail.h"
#include "reservations/DaySheetScreen.h"
#include "timekeeping/Clock.h"
#include "uikit/DocumentOpener.h"
#include "uikit/MainWindowHost.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace mesalto::ConfirmationMailOpener {

namespace {

QString& folderSetting() {
    // Function-local static, so every call in the process shares it; it starts empty, which means
    // the default folder.
    static QString folder;
    return folder;
}

QString calendarFolder() {
    if (!folderSetting().isEmpty())
        return folderSetting();
    // The default is a per-user folder in the temp folder, named after USER, or "user" when USER
    // is unset.
    return QDir::tempPath() + QStringLiteral("/mesalto-calendar-") +
           qEnvironmentVariable("USER", QStringLiteral("user"));
}

// Writes the calendar file; its path, or empty when it could not be written (said).
QString writeCalendar(const QString& text, qint64 reservationId, QWidget* parent) {
    const QString folder = calendarFolder();
    // Made only when missing; an existing folder is used as it is.
    if (!QFileInfo::exists(folder))
        PrivateFiles::makeFolder(folder);
    const QString path = folder + u'/' + ConfirmationMail::fileName(reservationId);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file for this booking whole.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit()) {
        Prompter::error(parent, QStringLiteral("The calendar file could not be written to %1: %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString()));
        return {};
    }
    // Permissions are narrowed after the commit, once the file exists under its final name.
    PrivateFiles::restrictFile(path);
    return path;
}

bool handOver(const ConfirmationMail::Message& m, const QString& attachment, QWidget* parent) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!program.isEmpty()) {
        // The address was checked to be one plain address (it cannot pass for an option).
        return QProcess::startDetached(program,
                                       {QStringLiteral("--utf8"), QStringLiteral("--subject"),
                                        m.subject, QStringLiteral("--body"), m.body,
                                        QStringLiteral("--attach"), attachment, m.to});
    }
    QUrl url(QStringLiteral("mailto:") + m.to);
    QUrlQuery query;
    // A literal & is replaced with %26 by hand so it is not read as the start of another query
    // item.
    query.addQueryItem(QStringLiteral("subject"),
                       QString(m.subject).replace(u'&', QStringLiteral("%26")));
    query.addQueryItem(QStringLiteral("body"),
                       QString(m.body).replace(u'&', QStringLiteral("%26")));
    url.setQuery(query);
    // If the mailto: address cannot be opened, the folder is not opened either and send reports
    // that no mail program could be started.
    if (!DocumentOpener::open(url))
        return false;
    // The result of opening the folder is not checked; the message below still gives the file's
    // full path.
    DocumentOpener::open(QUrl::fromLocalFile(QFileInfo(attachment).absolutePath()));
    Prompter::information(
        parent, QStringLiteral("The message has been opened in your mail program. Attach the "
                               "calendar file %1 (in the folder just opened) before sending it.")
                    .arg(QDir::toNativeSeparators(attachment)));
    return true;
}

} // namespace

void setFolder(const QString& folder) {
    folderSetting() = folder;
}

bool send(Database& db, qint64 reservationId, QWidget* parent) {
    // now is passed in UTC and becomes the event's DTSTAMP.
    const ConfirmationMail::Prepared prepared =
        ConfirmationMail::prepare(db, reservationId, Clock::now().toUTC());
    if (!prepared.message) {
        Prompter::error(parent, prepared.problem);
        return false;
    }
    const QString path = writeCalendar(prepared.message->calendar, reservationId, parent);
    if (path.isEmpty())
        return false;
    if (!handOver(*prepared.message, path, parent)) {
        Prompter::error(parent,
                        QStringLiteral("No mail program could be started. The calendar file has "
                                       "been saved as %1.")
                            .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Recorded only after a successful hand-over, with the local time; a failed attempt leaves the
    // last row, and so the next sequence number, unchanged.
    ConfirmationMail::record(db, reservationId, *prepared.message, Clock::now());
    return true;
}

void attachTo(MainWindowHost& main) {
    QAction* entry = main.action(QStringLiteral("mnuFileEmailConfirmation"));
    // Without the menu entry nothing is connected, the day sheet's button included.
    if (!entry)
        return;
    entry->setEnabled(true);
    // The day sheet's button is the same command.
    if (auto* sheet =
            qobject_cast<DaySheetScreen*>(main.screenPanel(MainWindowHost::ViewReservations))) {
        if (QPushButton* button = sheet->button(QStringLiteral("cmdViewResEmailConfirmation"))) {
            button->setEnabled(true);
            // The button triggers the action, so both run the one lambda below.
            QObject::connect(button, &QPushButton::clicked, entry, &QAction::trigger);
        }
    }
    // The lambda holds main by reference and is tied to hostWidget, so it stops with that widget;
    // main has to live at least as long.
    QObject::connect(entry, &QAction::triggered, main.hostWidget(), [&main] {
        qint64 id = 0;
        const int screen = main.currentScreen();
        // On the new and edit reservation screens the booking is the one in the app state; on any
        // other screen it is the day sheet's selection. An id of 0 or less means nothing is
        // chosen.
        if (screen == MainWindowHost::NewReservation || screen == MainWindowHost::EditReservation)
            id = main.appState().giReservationID;
        else if (const auto* sheet = qobject_cast<DaySheetScreen*>(
                     main.screenPanel(MainWindowHost::ViewReservations)))
            id = sheet->selectedReservationId();
        if (id <= 0) {
            Prompter::error(main.hostWidget(),
                            QStringLiteral("No reservation has been selected. Select a "
                                           "reservation to continue."));
            return;
        }
        // The reservation screen is refreshed only after a sending that was handed over and
        // recorded.
        if (send(main.database(), id, main.hostWidget()))
            main.RefreshReservationScreen(1, id);
    });
}

} // namespace mesalto::ConfirmationMailOpener
