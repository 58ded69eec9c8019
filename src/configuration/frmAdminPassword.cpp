/*
 * A dialog that takes the old and new configuration password and hands both to
 * AdminPassword::change. OK runs store(). A refused change shows the old-password error, selects
 * the old text for retyping and keeps the dialog open. A successful change closes it with accept.
 */
#include "configuration/frmAdminPassword.h"

#include "configuration/AdminPassword.h"
#include "uikit/BusyCursor.h"
#include "uikit/DialogButtons.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mesalto {

namespace {

QLineEdit* passwordBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    box->setMinimumWidth(twipsToPixels(2700));
    return box;
}

} // namespace

frmAdminPassword::frmAdminPassword(StoredSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_old(passwordBox(QStringLiteral("txtOld"), this))
    , m_new(passwordBox(QStringLiteral("txtPWD"), this)) {
    setObjectName(QStringLiteral("frmAdminPassword"));
    setWindowTitle(QStringLiteral("Password Protection"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - password protection stops the accidental changing of "
                       "configuration details. Enter the password you would like to use."),
        this);
    instruction->setWordWrap(true);
    instruction->setFixedWidth(twipsToPixels(5400));

    auto* form = new QFormLayout;
    auto addRow = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("&Old Password:"), m_old);
    addRow(QStringLiteral("&New Password:"), m_new);

    QDialogButtonBox* buttons = OkCancelButtons(this, [this] { store(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_old->setFocus();
}

void frmAdminPassword::store() {
    // The busy cursor lives only inside the lambda, so it is gone before any error box appears.
    const bool changed = [&] {
        const BusyCursor busy;
        return AdminPassword::change(m_settings, m_old->text(), m_new->text());
    }();
    if (!changed) {
        Prompter::error(this, QString::fromLatin1(AdminPassword::OldIncorrect));
        m_old->setFocus();
        // The whole old entry is selected so the next keystroke replaces it.
        m_old->selectAll();
        return;
    }
    // The dialog closes only after change() returned true; every refusal returns above with the
    // dialog still open.
    accept();
}

} // namespace mesalto
