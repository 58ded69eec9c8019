/*
 * Lets staff add special occasions by typing a name and remove the selected one, each change
 * written through Lookups at once. Adding appends the new entry to the list directly, while
 * removing reloads the whole list through Setup. An event filter on the name box moves the default
 * button between Add and Close as focus enters and leaves it.
 */
#include "configuration/frmConfigSpecOcc.h"

#include "configuration/EntryListWidget.h"
#include "configuration/Lookups.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

frmConfigSpecOcc::frmConfigSpecOcc(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_name(new QLineEdit(this))
    , m_list(new EntryListWidget(QStringLiteral("lst"), this))
    , m_add(new QPushButton(QStringLiteral("&Add"), this))
    , m_close(new QPushButton(QStringLiteral("&Close"), this)) {
    setObjectName(QStringLiteral("frmConfigSpecOcc"));
    setWindowTitle(QStringLiteral("Configure Special Occassions"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - configure the Special Occassions that can be recorded for "
                       "each booking. To add a Special Occassion enter the name and then click "
                       "Add. When you have finished click Close."),
        this);
    instruction->setWordWrap(true);
    instruction->setFixedWidth(twipsToPixels(5400));

    m_name->setObjectName(QStringLiteral("txtName"));
    auto* nameLabel = new QLabel(QStringLiteral("Special &Occassion:"), this);
    nameLabel->setBuddy(m_name);
    auto* listLabel = new QLabel(QStringLiteral("Special Occassions A&vailable:"), this);
    setListCaption(listLabel, m_list);
    m_list->setMinimumSize(twipsToPixels(3600), twipsToPixels(2400));

    m_add->setObjectName(QStringLiteral("cmdAdd"));
    m_close->setObjectName(QStringLiteral("cmdClose"));
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("cmdRemove"));
    // No button is auto-default, so focus landing on a button does not take Enter away from the
    // explicit default.
    remove->setAutoDefault(false);
    m_add->setAutoDefault(false);
    m_close->setAutoDefault(false);
    m_close->setDefault(true);
    connect(m_add, &QPushButton::clicked, this, &frmConfigSpecOcc::addOccasion);
    connect(remove, &QPushButton::clicked, this, &frmConfigSpecOcc::removeOccasion);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the name box adds; elsewhere it closes.
    m_name->installEventFilter(this);

    auto* grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 1, 0);
    grid->addWidget(m_add, 1, 1);
    grid->addWidget(listLabel, 2, 0);
    grid->addWidget(m_list, 3, 0);
    auto* side = new QVBoxLayout;
    side->addWidget(remove);
    side->addStretch();
    side->addWidget(m_close);
    grid->addLayout(side, 3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(grid);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Setup();
}

bool frmConfigSpecOcc::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_name) {
        if (event->type() == QEvent::FocusIn) {
            m_close->setDefault(false);
            m_add->setDefault(true);
        } else if (event->type() == QEvent::FocusOut) {
            m_add->setDefault(false);
            m_close->setDefault(true);
        }
    }
    // The event is always passed on, so the name box still gets its focus changes and keys.
    return QDialog::eventFilter(watched, event);
}

void frmConfigSpecOcc::Setup() {
    m_list->setEntries(Lookups::specialOccasions(m_db));
}

void frmConfigSpecOcc::addOccasion() {
    const QString name = m_name->text();
    // Only an empty string is refused; the name is passed on as typed, surrounding spaces
    // included.
    if (name.isEmpty()) {
        Prompter::error(this, QString::fromLatin1(Lookups::OccasionNoName));
        m_name->setFocus();
        return;
    }
    // The returned id goes into the list with the name, so the new row can be removed at once
    // without a reload.
    const qint64 id = Lookups::addSpecialOccasion(m_db, name);
    QListWidgetItem* item = m_list->addEntry({id, name});
    m_list->setCurrentItem(item);
    // The box is cleared and keeps focus, ready for the next name, so Add stays the default.
    m_name->clear();
    m_name->setFocus();
}

void frmConfigSpecOcc::removeOccasion() {
    const qint64 occasionId = m_list->selectedId();
    // A negative id is how the list reports that nothing is selected.
    if (occasionId < 0) {
        Prompter::error(this, QString::fromLatin1(Lookups::OccasionNothingToRemove));
        return;
    }
    // An occasion recorded on any reservation is kept; only a count of zero lets removal go ahead.
    if (Lookups::reservationsWithOccasion(m_db, occasionId) > 0) {
        Prompter::error(this, QString::fromLatin1(Lookups::OccasionInUse),
                        QString::fromLatin1(Lookups::OccasionInUseTitle));
        return;
    }
    Lookups::removeSpecialOccasion(m_db, occasionId);
    // The list is reloaded from the database rather than one row being dropped.
    Setup();
}

} // namespace mesalto
