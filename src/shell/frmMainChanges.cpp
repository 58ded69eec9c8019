#include "shell/frmMain.h"

#include "data/AppState.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/LoginName.h"
#include "data/StoredSettings.h"
#include "reports/frmChangeLog.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntryScreen.h"
#include "reservations/UndoHistory.h"
#include "shell/frmWhoIsWorking.h"
#include "uikit/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSysInfo>
#include <QTextEdit>

// Who works at this terminal, the change log of the bookings and the undo of this terminal's
// changes: the Edit entries, the status bar's staff name and Reservations, "Change Log...".

namespace mesalto {

namespace {

// Whether the focused control has typing of its own to take back (or do again).
bool typingToUndo(const QWidget* focus, bool redo) {
    if (const auto* line = qobject_cast<const QLineEdit*>(focus))
        return !line->isReadOnly() && (redo ? line->isRedoAvailable() : line->isUndoAvailable());
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus))
        return !plain->isReadOnly() && (redo ? plain->document()->isRedoAvailable()
                                             : plain->document()->isUndoAvailable());
    if (const auto* rich = qobject_cast<const QTextEdit*>(focus))
        return !rich->isReadOnly() && (redo ? rich->document()->isRedoAvailable()
                                            : rich->document()->isUndoAvailable());
    return false;
}

} // namespace

void frmMain::buildChangeCommands(QMenu* edit) {
    m_undoHistory = std::make_shared<UndoHistory>(m_db);

    QAction* undo = action(QStringLiteral("mnuEditUndo"));
    QAction* redo = action(QStringLiteral("mnuEditRedo"));
    // The typing of the focused field first, else this terminal's last change to a booking.
    disconnect(undo, &QAction::triggered, this, nullptr);
    connect(undo, &QAction::triggered, this, [this] { undoBookingChange(false); });
    connect(redo, &QAction::triggered, this, [this] { undoBookingChange(true); });
    connect(edit, &QMenu::aboutToShow, this, &frmMain::showUndoEntries);

    QAction* who = action(QStringLiteral("mnuEditWhoIsWorking"));
    connect(who, &QAction::triggered, this, [this] {
        frmWhoIsWorking dialog(m_db.changeStaff(), this);
        if (dialog.exec() == QDialog::Accepted)
            setStaffName(dialog.name());
    });
    m_staffButton = new QPushButton(this);
    m_staffButton->setObjectName(QStringLiteral("cmdStaff"));
    m_staffButton->setFlat(true);
    m_staffButton->setFocusPolicy(Qt::NoFocus); // reached by Edit, "Who Is Working..."
    m_staffButton->setToolTip(QStringLiteral("Who is working at this terminal"));
    statusBar()->addPermanentWidget(m_staffButton);
    connect(m_staffButton, &QPushButton::clicked, who, &QAction::trigger);
    setStaffName(m_settings.staffName());

    frmChangeLog::attachTo(*this);
}

void frmMain::setStaffName(const QString& name) {
    const QString trimmed = name.trimmed();
    // The login name is the default: it is not stored as a choice.
    m_settings.setStaffName(trimmed == loginName() ? QString() : trimmed);
    const QString staff = trimmed.isEmpty() ? loginName() : trimmed;
    m_db.setChangeAuthor(staff, QSysInfo::machineHostName());
    m_staffButton->setText(QStringLiteral("Staff: ") + staff);
    m_staffButton->setAccessibleName(QStringLiteral("Staff: ") + staff);
}

void frmMain::showUndoEntries() {
    try {
        m_undoHistory->refresh();
    } catch (const DbError&) {
        // The entries keep their plain names; using them reports the failure.
    }
    action(QStringLiteral("mnuEditUndo"))
        ->setText(m_undoHistory->canUndo() ? QStringLiteral("&Undo ") + m_undoHistory->undoText()
                                           : QStringLiteral("&Undo"));
    action(QStringLiteral("mnuEditRedo"))
        ->setText(m_undoHistory->canRedo() ? QStringLiteral("&Redo ") + m_undoHistory->redoText()
                                           : QStringLiteral("&Redo"));
}

void frmMain::undoBookingChange(bool redo) {
    const Qt::KeyboardModifiers modifiers =
        redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    QWidget* focus = QApplication::focusWidget();
    if (typingToUndo(focus, redo)) {
        sendKeyToFocus(Qt::Key_Z, modifiers);
        return;
    }
    try {
        // A field left half typed is stored first: it is the latest change.
        commitPendingEdit();
        m_undoHistory->refresh();
        if (!(redo ? m_undoHistory->canRedo() : m_undoHistory->canUndo())) {
            sendKeyToFocus(Qt::Key_Z, modifiers);
            return;
        }
        const int screen = currentScreen();
        const bool entryOpen = screen == EditReservation || screen == NewReservation;
        const QList<qint64> removed =
            redo ? m_undoHistory->removedByRedo() : m_undoHistory->removedByUndo();
        if (entryOpen && removed.contains(m_app.giReservationID)) {
            Prompter::error(this, QStringLiteral("This booking is open on the reservation "
                                                 "screen. Leave the screen first, then try "
                                                 "again."));
            return;
        }
        UndoHistory::Outcome outcome = redo ? m_undoHistory->redo() : m_undoHistory->undo();
        if (outcome.kind == UndoHistory::Outcome::Kind::AskFirst) {
            if (Prompter::destructiveQuestion(this, outcome.message) != Prompter::Yes)
                return;
            outcome = redo ? m_undoHistory->redo(true) : m_undoHistory->undo(true);
        }
        if (outcome.kind == UndoHistory::Outcome::Kind::Refused) {
            Prompter::error(this, outcome.message);
            return;
        }
        if (outcome.kind != UndoHistory::Outcome::Kind::Done || outcome.reservations.isEmpty())
            return;
        const qint64 changed = outcome.reservations.first();
        // What is on screen is read again: this terminal's own changes are not reported to it.
        auto* entry = qobject_cast<ReservationEntryScreen*>(screenPanel(EditReservation));
        if (entryOpen && entry &&
            outcome.reservations.contains(m_app.giReservationID))
            entry->ShowReservationEditScreen(m_app.giReservationID);
        else
            RefreshReservationScreen(1, changed);
    } catch (const DbError& failure) {
        Prompter::error(this, QStringLiteral("The change could not be taken back: ") +
                                  failure.message());
    }
    showUndoEntries();
}

} // namespace mesalto
