#include "configuration/frmAddVenue.h"

#include "configuration/VenueConfig.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmAddVenue::frmAddVenue(Database& db, qint64 venueId, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_venueId(venueId)
    , m_name(new QLineEdit(this)) {
    setObjectName(QStringLiteral("frmAddVenue"));
    setWindowTitle(QStringLiteral("Venue Details"));

    auto* instruction =
        new QLabel(QStringLiteral("Instructions - enter the Venue name and then click OK."), this);
    instruction->setWordWrap(true);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->setMinimumWidth(twipsToPixels(3600));
    auto* form = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("Venue &name:"), this);
    label->setBuddy(m_name);
    form->addRow(label, m_name);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &frmAddVenue::store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (m_venueId != -1) {
        if (const std::optional<QString> name = VenueConfig::name(m_db, m_venueId)) {
            m_name->setText(*name);
            m_name->selectAll();
        } else {
            Prompter::information(this, QString::fromLatin1(VenueConfig::NotFound));
        }
    }
    m_name->setFocus();
}

void frmAddVenue::store() {
    const QString name = m_name->text();
    if (name.isEmpty()) {
        Prompter::error(this, QString::fromLatin1(VenueConfig::NoName));
        m_name->setFocus();
        return;
    }
    if (m_venueId == -1)
        VenueConfig::add(m_db, name);
    else
        VenueConfig::rename(m_db, m_venueId, name);
    accept();
}

} // namespace mesalto
