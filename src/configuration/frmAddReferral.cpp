#include "configuration/frmAddReferral.h"

#include "configuration/Lookups.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmAddReferral::frmAddReferral(Database& db, qint64 referralId, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_referralId(referralId)
    , m_name(new QLineEdit(this)) {
    setObjectName(QStringLiteral("frmAddReferral"));
    setWindowTitle(QStringLiteral("Referral Details"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - enter the Referral name and then click OK."), this);
    instruction->setWordWrap(true);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->setMinimumWidth(twipsToPixels(3600));
    auto* form = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("Referral &name:"), this);
    label->setBuddy(m_name);
    form->addRow(label, m_name);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmAddReferral::store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (m_referralId != -1) {
        if (const std::optional<QString> name = Lookups::referralName(m_db, m_referralId)) {
            m_name->setText(*name);
            m_name->selectAll();
        } else {
            Prompter::information(this, QString::fromLatin1(Lookups::NotFound));
        }
    }
    m_name->setFocus();
}

void frmAddReferral::store() {
    const QString name = m_name->text();
    if (name.isEmpty()) {
        Prompter::error(this, QString::fromLatin1(Lookups::ReferralNoName));
        m_name->setFocus();
        return;
    }
    if (m_referralId == -1)
        Lookups::addReferral(m_db, name);
    else
        Lookups::renameReferral(m_db, m_referralId, name);
    accept();
}

} // namespace mesalto
