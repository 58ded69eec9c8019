/*
 * Asks for the configuration password before protected screens open. passGate() skips the prompt
 * when no password is set. Otherwise it shows a fresh dialog in a loop. OK checks the text with
 * AdminPassword::check and records Correct or Wrong, while Cancel or Escape records Cancelled. A
 * wrong answer shows an error and prompts again, so only Correct returns true and only Cancelled
 * returns false.
 */
#include "configuration/frmAdminPromptPassword.h"

#include "configuration/AdminPassword.h"
#include "uikit/BusyCursor.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmAdminPromptPassword::frmAdminPromptPassword(StoredSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_password(new QLineEdit(this)) {
    setObjectName(QStringLiteral("frmAdminPromptPassword"));
    setWindowTitle(QStringLiteral("Password Access"));

    m_password->setObjectName(QStringLiteral("txtPWD"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_password->setMinimumWidth(twipsToPixels(2700));
    auto* form = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("Admin &Password:"), this);
    label->setBuddy(m_password);
    form->addRow(label, m_password);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* cancelButton =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    // Both buttons are connected by hand, so each records its outcome before the dialog closes.
    connect(ok, &QPushButton::clicked, this, &frmAdminPromptPassword::checkPassword);
    connect(cancelButton, &QPushButton::clicked, this, &frmAdminPromptPassword::cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_password->setFocus();
}

void frmAdminPromptPassword::checkPassword() {
    const bool correct = [&] {
        const BusyCursor busy;
        return AdminPassword::check(m_settings, m_password->text());
    }();
    // The box is cleared and the dialog closes whether the password matched or not. passGate reads
    // the outcome to decide whether to ask again.
    m_outcome = correct ? Outcome::Correct : Outcome::Wrong;
    m_password->clear();
    accept();
}

void frmAdminPromptPassword::cancel() {
    m_outcome = Outcome::Cancelled;
    reject();
}

void frmAdminPromptPassword::keyPressEvent(QKeyEvent* event) {
    // Escape is the Cancel button; only the window's close box leaves the answer wrong.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    // Every other key, including Escape with a modifier, takes the normal dialog handling.
    QDialog::keyPressEvent(event);
}

bool frmAdminPromptPassword::passGate(StoredSettings& settings, QWidget* parent) {
    // With no password set, the gate opens without any dialog.
    if (!AdminPassword::isSet(settings))
        return true;
    for (;;) {
        // Each round builds a new dialog, so neither the outcome nor the typed text carries over.
        frmAdminPromptPassword prompt(settings, parent);
        prompt.exec();
        switch (prompt.outcome()) {
        case Outcome::Correct:
            return true;
        case Outcome::Cancelled:
            return false;
        case Outcome::Wrong:
            // The error is shown over parent because the prompt has already closed; the loop then
            // prompts again.
            Prompter::error(parent, QString::fromLatin1(AdminPassword::Incorrect));
            break;
        }
    }
}

} // namespace mesalto
