#include "configuration/frmConfigVenues.h"

#include "configuration/EntryListWidget.h"
#include "configuration/VenueConfig.h"
#include "configuration/frmAddVenue.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmConfigVenues::frmConfigVenues(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_venues(new EntryListWidget(QStringLiteral("lstVenues"), this)) {
    setObjectName(QStringLiteral("frmConfigVenues"));
    setWindowTitle(QStringLiteral("Configure Venues"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - configure multiple venues. To add a new venue click Add, "
                       "to edit an existing venue select the venue name and then click Edit. "
                       "When you are finished click Close to finish."),
        this);
    instruction->setWordWrap(true);
    instruction->setFixedWidth(twipsToPixels(5400));

    auto* listLabel = new QLabel(QStringLiteral("&Venues:"), this);
    listLabel->setBuddy(m_venues);
    m_venues->setMinimumSize(twipsToPixels(3600), twipsToPixels(2400));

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
    connect(add, &QPushButton::clicked, this, &frmConfigVenues::addVenue);
    connect(edit, &QPushButton::clicked, this, &frmConfigVenues::editVenue);
    connect(remove, &QPushButton::clicked, this, &frmConfigVenues::removeVenue);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_venues, &QListWidget::itemDoubleClicked, this, &frmConfigVenues::editVenue);

    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(edit);
    side->addWidget(remove);
    side->addStretch();
    side->addWidget(close);

    auto* grid = new QGridLayout;
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(m_venues, 1, 0);
    grid->addLayout(side, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(grid);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Setup();
}

void frmConfigVenues::Setup() {
    m_venues->setEntries(VenueConfig::venues(m_db));
    m_venues->selectFirst();
}

void frmConfigVenues::addVenue() {
    frmAddVenue details(m_db, -1, this);
    details.exec();
    Setup();
}

void frmConfigVenues::editVenue() {
    const qint64 venueId = m_venues->selectedId();
    if (venueId < 0) {
        Prompter::error(this, QString::fromLatin1(VenueConfig::NothingToEdit));
        return;
    }
    frmAddVenue details(m_db, venueId, this);
    details.exec();
    Setup();
}

void frmConfigVenues::removeVenue() {
    const qint64 venueId = m_venues->selectedId();
    if (venueId < 0) {
        Prompter::error(this, QString::fromLatin1(VenueConfig::NothingToRemove));
        return;
    }
    if (VenueConfig::isDefaultVenue(m_db, venueId)) {
        Prompter::error(this, QString::fromLatin1(VenueConfig::IsDefault));
        return;
    }
    if (Prompter::questionWithCancel(this, QString::fromLatin1(VenueConfig::ConfirmRemove)) !=
        Prompter::Yes)
        return;
    if (!VenueConfig::remove(m_db, venueId)) {
        Prompter::error(this, QString::fromLatin1(VenueConfig::Refused));
        return;
    }
    Setup();
}

} // namespace mesalto
