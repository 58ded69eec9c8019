/*
 * Builds an OK/Cancel button box for a dialog. OK is the default button and only calls onOk, which
 * must accept the dialog itself, while Cancel rejects it directly.
 */
#include "uikit/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace mesalto {

QDialogButtonBox* OkCancelButtons(QDialog* dialog, std::function<void()> onOk) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // The callback is moved into the lambda, which lives as long as the connection, with the
    // dialog as its context.
    QObject::connect(ok, &QPushButton::clicked, dialog, [run = std::move(onOk)] { run(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace mesalto
