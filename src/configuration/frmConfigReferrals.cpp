#include "configuration/frmConfigReferrals.h"

#include "configuration/EntryListWidget.h"
#include "configuration/Lookups.h"
#include "configuration/frmAddReferral.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmConfigReferrals::frmConfigReferrals(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_list(new EntryListWidget(QStringLiteral("lst"), this)) {
    setObjectName(QStringLiteral("frmConfigReferrals"));
    setWindowTitle(QStringLiteral("Configure Referrals"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - configure customer referrals. To add a new referral click "
                       "Add, to edit an existing referral select the referral name and then click "
                       "Edit. When you are finished click Close."),
        this);
    instruction->setWordWrap(true);
    instruction->setFixedWidth(twipsToPixels(5400));

    auto* listLabel = new QLabel(QStringLiteral("Customer Re&ferrals:"), this);
    listLabel->setBuddy(m_list);
    m_list->setMinimumSize(twipsToPixels(3600), twipsToPixels(2400));

    auto makeButton = [this](const QString& caption, const QString& name) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        return button;
    };
    QPushButton* add = makeButton(QStringLiteral("&Add"), QStringLiteral("cmdAdd"));
    QPushButton* edit = makeButton(QStringLiteral("&Edit"), QStringLiteral("cmdEdit"));
    QPushButton* remove = makeButton(QStringLiteral("&Remove"), QStringLiteral("cmdRemove"));
    QPushButton* close = makeButton(QStringLiteral("&Close"), QStringLiteral("cmdClose"));
    connect(add, &QPushButton::clicked, this, &frmConfigReferrals::addReferral);
    connect(edit, &QPushButton::clicked, this, &frmConfigReferrals::editReferral);
    connect(remove, &QPushButton::clicked, this, &frmConfigReferrals::removeReferral);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &frmConfigReferrals::editReferral);

    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(edit);
    side->addWidget(remove);
    side->addStretch();
    side->addWidget(close);

    auto* grid = new QGridLayout;
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(m_list, 1, 0);
    grid->addLayout(side, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(grid);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Setup();
}

void frmConfigReferrals::Setup() {
    m_list->setEntries(Lookups::referrals(m_db));
    m_list->selectFirst();
}

void frmConfigReferrals::addReferral() {
    frmAddReferral details(m_db, -1, this);
    details.exec();
    Setup();
}

void frmConfigReferrals::editReferral() {
    const qint64 referralId = m_list->selectedId();
    if (referralId < 0) {
        Prompter::error(this, QString::fromLatin1(Lookups::ReferralNothingToEdit));
        return;
    }
    frmAddReferral details(m_db, referralId, this);
    details.exec();
    Setup();
}

void frmConfigReferrals::removeReferral() {
    const qint64 referralId = m_list->selectedId();
    if (referralId < 0) {
        Prompter::error(this, QString::fromLatin1(Lookups::ReferralNothingToRemove));
        return;
    }
    if (referralId == Lookups::DefaultReferralId) {
        Prompter::error(this, QString::fromLatin1(Lookups::ReferralIsDefault));
        return;
    }
    if (Prompter::questionWithCancel(this, QString::fromLatin1(Lookups::ReferralConfirmRemove)) !=
        Prompter::Yes)
        return;
    if (Lookups::customersWithReferral(m_db, referralId) > 0) {
        Prompter::error(this, QString::fromLatin1(Lookups::ReferralInUse));
        return;
    }
    if (!Lookups::removeReferral(m_db, referralId)) {
        Prompter::error(this, QString::fromLatin1(Lookups::ReferralRefused));
        return;
    }
    Setup();
}

} // namespace mesalto
