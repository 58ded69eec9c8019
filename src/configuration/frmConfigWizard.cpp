/*
 * Runs a six-page setup wizard held in a QStackedWidget; m_page counts pages from 1 while the
 * stack index is m_page - 1. The constructor builds every page up front. showPage loads a page's
 * widgets from the ConfigWizard values, and next checks the page and copies the widgets back
 * before moving on. The dialog edits the values by reference and writes nothing itself; run loads
 * the values, shows the dialog and writes them only when Finish accepts it. The window's close box
 * is ignored unless leave is under way, so only the buttons and Escape end the wizard.
 */
#include "configuration/frmConfigWizard.h"

#include "configuration/GeneralSettings.h"
#include "data/AppState.h"
#include "help/HelpTopics.h"
#include "uikit/HelpDesk.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"
#include "uikit/ShellPictures.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// Window titles indexed by page - 1 in showPage; their order must match the order in which the
// constructor adds pages to m_pages.
const char* const Captions[] = {
    "Configuration Wizard",
    "Select the Guest Unit to use",
    "Enter your table information",
    "Enter your average reservation length",
    "Enter the times for Breakfast, Lunch and Dinner",
    "Finished",
};

// The label's mnemonic moves focus to field; the caller places both in a layout.
QLabel* buddyLabel(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

} // namespace

// Most widgets are made in the initialiser list so every page can reach them. m_add and the four
// restaurant fields are set later in the body, so showPage and next must not run before the
// constructor reaches its end.
frmConfigWizard::frmConfigWizard(ConfigWizard& values, AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_values(values)
    , m_state(state)
    , m_pages(new QStackedWidget(this))
    , m_showWelcome(new QCheckBox(QStringLiteral("&Display this welcome screen at startup."), this))
    , m_guestUnit(new QComboBox(this))
    , m_tableName(new QLineEdit(this))
    , m_seatsCaption(new QLabel(this))
    , m_seats(new QLineEdit(QStringLiteral("2"), this))
    , m_tables(new QListWidget(this))
    , m_dineLength(new QComboBox(this))
    , m_endBreakfast(new QTimeEdit(this))
    , m_endLunch(new QTimeEdit(this))
    , m_back(new QPushButton(QStringLiteral("&Back"), this))
    , m_next(new QPushButton(QStringLiteral("&Next"), this))
    , m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setObjectName(QStringLiteral("frmConfigWizard"));
    setModal(true);
    HelpDesk::setTopic(this, HelpTopics::GettingStarted);

    m_showWelcome->setObjectName(QStringLiteral("chkShowWelcome"));
    m_guestUnit->setObjectName(QStringLiteral("cboGuestUnit"));
    // The guest unit choices come from GeneralSettings; page 2 selects the stored one among them
    // by text.
    m_guestUnit->addItems(GeneralSettings::coverNames());
    m_tableName->setObjectName(QStringLiteral("txtTableName"));
    m_seatsCaption->setObjectName(QStringLiteral("lblCovers"));
    m_seatsCaption->setBuddy(m_seats);
    m_seats->setObjectName(QStringLiteral("txtCovers"));
    m_tables->setObjectName(QStringLiteral("lstTables"));
    m_tables->setAccessibleName(QStringLiteral("Available Tables"));
    m_dineLength->setObjectName(QStringLiteral("cboDineLength"));
    // Each dining length keeps its minutes as item data, which next reads back on page 4 through
    // currentData.
    for (const auto& [text, minutes] : GeneralSettings::dineLengths())
        m_dineLength->addItem(text, minutes);
    m_endBreakfast->setObjectName(QStringLiteral("dtEndBreakfast"));
    m_endLunch->setObjectName(QStringLiteral("dtEndLunch"));
    m_guestUnit->setFixedWidth(twipsToPixels(2400));
    m_dineLength->setFixedWidth(twipsToPixels(2400));
    for (QTimeEdit* picker : {m_endBreakfast, m_endLunch}) {
        SetupTimeFormat(picker);
        picker->setFixedWidth(twipsToPixels(1800));
    }
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_next->setObjectName(QStringLiteral("cmdNext"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Next is the default button, and the others have auto-default turned off so that Enter never
    // presses whichever button has focus.
    m_next->setDefault(true);
    m_back->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    // 1: welcome
    auto* welcome = new QVBoxLayout;
    welcome->addWidget(m_showWelcome);
    // Only the welcome page gets the bold heading; the remaining pages pass no heading flag.
    m_pages->addWidget(makePage(QStringLiteral("Using this wizard you can configure your "
                                               "restaurant information.\n\nTo continue, click "
                                               "Next."),
                                welcome, true));

    // 2: guest unit
    auto* unit = new QFormLayout;
    unit->addRow(buddyLabel(QStringLiteral("Select a &Guest Unit:"), m_guestUnit, this),
                 m_guestUnit);
    m_pages->addWidget(makePage(QStringLiteral("Please enter the Guest 'unit' to use. That is the "
                                               "name you would like to use to identify a single "
                                               "customer."),
                                unit));

    // 3: tables
    auto* add = new QPushButton(QStringLiteral("&Add"), this);
    add->setObjectName(QStringLiteral("cmdAdd"));
    add->setAutoDefault(false);
    // m_add is kept so that showPage can make it the default button while page 3 is shown.
    m_add = add;
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("cmdRemove"));
    remove->setAutoDefault(false);
    m_seats->setFixedWidth(twipsToPixels(900));
    auto* entry = new QGridLayout;
    entry->addWidget(buddyLabel(QStringLiteral("&Table name:"), m_tableName, this), 0, 0);
    entry->addWidget(m_tableName, 1, 0);
    entry->addWidget(m_seatsCaption, 0, 1);
    entry->addWidget(m_seats, 1, 1);
    entry->addWidget(add, 1, 2);
    entry->addWidget(buddyLabel(QStringLiteral("Available Tab&les:"), m_tables, this), 2, 0, 1, 3);
    entry->addWidget(m_tables, 3, 0, 1, 2);
    entry->addWidget(remove, 3, 2, Qt::AlignTop);
    entry->setColumnStretch(0, 1);
    m_pages->addWidget(makePage(QStringLiteral("Enter your table information. For each table "
                                               "enter it's name (or number), the total covers "
                                               "and then click Add."),
                                entry));
    // Both buttons change m_values and the list widget together, which keeps the two in step for
    // the check next makes on page 3.
    connect(add, &QPushButton::clicked, this, &frmConfigWizard::addTable);
    connect(remove, &QPushButton::clicked, this, &frmConfigWizard::removeTable);

    // 4: dining length
    auto* length = new QFormLayout;
    length->addRow(buddyLabel(QStringLiteral("Average &dining length:"), m_dineLength, this),
                   m_dineLength);
    // The finer rules are set later; this page says where.
    auto* lengthNote = new QLabel(
        QStringLiteral("Parties of different sizes may stay for different lengths, and the "
                       "kitchen may take only so many covers starting in a quarter hour. Once "
                       "the wizard is done, set both in Configure, Dining Lengths and Pacing; "
                       "until then every booking has this length and nothing is paced."),
        this);
    lengthNote->setObjectName(QStringLiteral("lblDiningLengthsNote"));
    lengthNote->setWordWrap(true);
    length->addRow(lengthNote);
    m_pages->addWidget(
        makePage(QStringLiteral("Please enter the average length of a reservation."), length));

    // 5: service periods
    auto* times = new QFormLayout;
    times->addRow(buddyLabel(QStringLiteral("End br&eakfast at:"), m_endBreakfast, this),
                  m_endBreakfast);
    times->addRow(buddyLabel(QStringLiteral("End &lunch at:"), m_endLunch, this), m_endLunch);
    m_pages->addWidget(makePage(
        QStringLiteral("Select the times for breakfast and lunch (dinner is implied)."), times));

    // 6: finished, with the restaurant's details for the e-mail confirmations
    const auto detail = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    // The four detail boxes are parented to the dialog, not to the page. The form layout reparents
    // them when the page adds it.
    m_restaurantName = detail("txtRestaurantName");
    m_restaurantAddress = detail("txtRestaurantAddress");
    m_restaurantPhone = detail("txtRestaurantPhone");
    m_restaurantEmail = detail("txtRestaurantEmail");
    auto* place = new QFormLayout;
    place->addRow(buddyLabel(QStringLiteral("Restaurant na&me:"), m_restaurantName, this),
                  m_restaurantName);
    place->addRow(buddyLabel(QStringLiteral("Addre&ss:"), m_restaurantAddress, this),
                  m_restaurantAddress);
    place->addRow(buddyLabel(QStringLiteral("P&hone:"), m_restaurantPhone, this),
                  m_restaurantPhone);
    place->addRow(buddyLabel(QStringLiteral("E-ma&il:"), m_restaurantEmail, this),
                  m_restaurantEmail);
    m_pages->addWidget(makePage(
        QStringLiteral("The restaurant's name, address, phone and e-mail address fill the "
                       "confirmations e-mailed to guests (you may leave them for later). Click "
                       "Finish to complete your configuration."),
        place));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picWizard"));
    picture->setPixmap(ShellPictures::splashPicture(QSize(150, 150)));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setAccessibleName(QStringLiteral("Restaurant picture"));

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addSpacing(12);
    buttons->addWidget(m_cancel);

    auto* body = new QHBoxLayout;
    body->addWidget(picture);
    body->addWidget(m_pages, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(separator);
    layout->addLayout(buttons);
    // A fixed stack size together with SetFixedSize keeps the dialog from resizing as pages of
    // different content are shown.
    m_pages->setFixedSize(twipsToPixels(6600), twipsToPixels(4200));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_next, &QPushButton::clicked, this, &frmConfigWizard::next);
    connect(m_back, &QPushButton::clicked, this, &frmConfigWizard::back);
    // Cancel goes through leave so that closeEvent lets the close through.
    connect(m_cancel, &QPushButton::clicked, this, [this] { leave(QDialog::Rejected); });

    // When AppState says not to show the welcome page, the wizard opens on page 2.
    showPage(m_state.WizConfig_ShowWelcome ? 1 : 2);
}

// Lays out one page: an optional bold heading 1.4 times the normal point size, the wrapped text,
// 12 pixels of space, then the controls. A final stretch pushes everything to the top. The page is
// parented to m_pages, and the controls layout passes to the page's layout.
QWidget* frmConfigWizard::makePage(const QString& text, QLayout* controls, bool heading) {
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 0, 0, 0);
    if (heading) {
        auto* title = new QLabel(QStringLiteral("Welcome to the Configuration Wizard"), page);
        title->setObjectName(QStringLiteral("lblWelcome"));
        QFont font = title->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.4);
        title->setFont(font);
        title->setWordWrap(true);
        layout->addWidget(title);
    }
    auto* words = new QLabel(text, page);
    words->setWordWrap(true);
    layout->addWidget(words);
    layout->addSpacing(12);
    if (controls)
        layout->addLayout(controls);
    layout->addStretch();
    return page;
}

// Records the page, shows stack index page - 1, sets the title from Captions and hides Back on
// page 1. Next becomes Finish on the last page. The page's widgets are then refilled from
// m_values, so any edits not yet taken by next are discarded.
void frmConfigWizard::showPage(int page) {
    m_page = page;
    m_pages->setCurrentIndex(page - 1);
    // Captions has six entries, so page must lie between 1 and 6.
    setWindowTitle(QString::fromLatin1(Captions[page - 1]));
    m_back->setVisible(page != 1);
    m_back->setEnabled(page != 1);
    m_next->setText(page == ConfigWizard::LastPage ? QStringLiteral("&Finish")
                                                   : QStringLiteral("&Next"));
    // On the tables page Enter adds the table typed rather than leaving the page.
    m_add->setDefault(page == 3);
    m_next->setDefault(page != 3);
    switch (page) {
    case 1:
        // The box is checked on every visit to page 1, so an unchecked box takes effect only
        // through next.
        m_showWelcome->setChecked(true);
        m_showWelcome->setFocus();
        break;
    case 2:
        // An empty cover name is replaced by the first choice before selecting, so the combo
        // always starts on a real entry.
        if (m_values.coverName.isEmpty())
            m_values.coverName = GeneralSettings::coverNames().constFirst();
        SelectCombo(m_guestUnit, m_values.coverNameToSelect());
        m_guestUnit->setFocus();
        break;
    case 3:
        // The leading ampersand gives the caption a mnemonic that moves focus to m_seats through
        // its buddy.
        m_seatsCaption->setText(u'&' + m_values.seatsCaption());
        m_seats->setAccessibleName(m_values.seatsCaption());
        // The list is rebuilt from m_values on every visit, so tables added earlier are shown
        // again after Back and Next.
        refillTables();
        m_tableName->setFocus();
        break;
    case 4:
        m_dineLength->setCurrentIndex(m_values.dineLengthIndex());
        m_dineLength->setFocus();
        break;
    case 5:
        m_endBreakfast->setTime(m_values.endBreakfast);
        m_endLunch->setTime(m_values.endLunch);
        m_endBreakfast->setFocus();
        break;
    // The default branch serves the last page. The address is flattened to one line; next compares
    // against the same flattened text.
    default:
        m_restaurantName->setText(m_values.restaurant.name);
        // An address of several lines (from Configure) is shown on one.
        m_restaurantAddress->setText(
            QString(m_values.restaurant.address).replace(u'\n', QStringLiteral(", ")));
        m_restaurantPhone->setText(m_values.restaurant.phone);
        m_restaurantEmail->setText(m_values.restaurant.email);
        m_next->setFocus();
        break;
    }
}

// Checks the current page and copies its widgets into m_values. On a failed check it shows the
// error, focuses the field and stays on the page. Pages before the last then advance to m_page +
// 1; the last page stores the restaurant details and leaves as Accepted instead.
void frmConfigWizard::next() {
    switch (m_page) {
    case 1:
        // Only unchecking clears the flag in AppState; leaving the box checked never sets it back
        // to true here.
        if (!m_showWelcome->isChecked())
            m_state.WizConfig_ShowWelcome = false;
        break;
    case 2:
        m_values.coverName = m_guestUnit->currentText();
        break;
    case 3:
        // The check reads m_values, not the list widget, so tables loaded with the values count
        // even if none were added in this run.
        if (!m_values.hasListedTables()) {
            Prompter::error(this, QString::fromLatin1(ConfigWizard::NoTables));
            m_tableName->setFocus();
            return;
        }
        break;
    case 4:
        m_values.dineLength = m_dineLength->currentData().toInt();
        break;
    case 5:
        // Both times are checked before either is stored, so an out-of-order pair leaves the
        // earlier values untouched.
        if (!ConfigWizard::timesInOrder(m_endBreakfast->time(), m_endLunch->time())) {
            Prompter::error(this, QString::fromLatin1(ConfigWizard::TimesOutOfOrder));
            m_endBreakfast->setFocus();
            return;
        }
        m_values.endBreakfast = m_endBreakfast->time();
        m_values.endLunch = m_endLunch->time();
        break;
    default: {
        // An empty e-mail is accepted and stored as empty. A non-empty one must pass
        // isPlainAddress, and the trimmed text is what gets stored.
        const QString email = m_restaurantEmail->text().trimmed();
        if (!email.isEmpty() && !MailSettings::isPlainAddress(email)) {
            Prompter::error(this, QStringLiteral("\u201C%1\u201D is not an e-mail address. Enter "
                                                 "the restaurant's address as "
                                                 "name@example.com.")
                                      .arg(email));
            m_restaurantEmail->setFocus();
            return;
        }
        const QString address = m_restaurantAddress->text();
        // If the box still shows the flattened stored address, the multi-line original is kept.
        // For example, "1 Main St\nTown" is shown as "1 Main St, Town", and left unchanged it is
        // stored back with its line break rather than the comma.
        const bool addressKept =
            address == QString(m_values.restaurant.address).replace(u'\n', QStringLiteral(", "));
        m_values.restaurant = {m_restaurantName->text(),
                               addressKept ? m_values.restaurant.address : address,
                               m_restaurantPhone->text(), email};
        leave(QDialog::Accepted);
        return;
    }
    }
    showPage(m_page + 1);
}

// On the first page Back does nothing.
void frmConfigWizard::back() {
    if (m_page > ConfigWizard::FirstPage)
        showPage(m_page - 1);
}

// m_values checks the name and the seats. On a problem, the field at fault is focused with its
// text selected so that typing replaces it. On success, the new item keeps its position as
// UserRole data for removeTable. Only the name is cleared, so the seat count carries over to the
// next table.
void frmConfigWizard::addTable() {
    const ConfigWizard::AddResult added = m_values.addTable(m_tableName->text(), m_seats->text());
    if (added.problem != ConfigWizard::AddResult::None) {
        Prompter::error(this, added.message);
        QLineEdit* field = added.problem == ConfigWizard::AddResult::Name ? m_tableName : m_seats;
        field->setFocus();
        field->selectAll();
        return;
    }
    auto* item = new QListWidgetItem(m_values.listText(added.position), m_tables);
    item->setData(Qt::UserRole, added.position);
    m_tableName->clear();
    m_tableName->setFocus();
}

void frmConfigWizard::removeTable() {
    QListWidgetItem* item = m_tables->currentItem();
    // A current item that is not selected counts as nothing chosen, so the error is shown instead.
    if (!item || !item->isSelected()) {
        Prompter::error(this, QString::fromLatin1(ConfigWizard::NothingToRemove));
        m_tables->setFocus();
        return;
    }
    const int position = item->data(Qt::UserRole).toInt();
    // The question is asked only when m_values says this removal needs it. Any answer but Yes
    // leaves both the values and the list unchanged.
    if (m_values.removalNeedsQuestion(position) &&
        Prompter::questionWithCancel(this, QString::fromLatin1(ConfigWizard::RemoveQuestion)) !=
            Prompter::Yes)
        return;
    // The value is removed before the item is deleted, and the item is deleted only on that path.
    m_values.removeTable(position);
    delete item;
}

// Discards every list item and recreates one per listed table, each carrying its position as
// UserRole data.
void frmConfigWizard::refillTables() {
    m_tables->clear();
    for (int position : m_values.listedTables()) {
        auto* item = new QListWidgetItem(m_values.listText(position), m_tables);
        item->setData(Qt::UserRole, position);
    }
}

// m_leaving is true only while done runs, which is when closeEvent is reached from Cancel, Finish
// or Escape; that close is let through.
void frmConfigWizard::leave(int result) {
    m_leaving = true;
    QDialog::done(result);
    m_leaving = false;
}

// Escape reaches reject and ends the dialog as Rejected through leave, just as Cancel does.
void frmConfigWizard::reject() {
    leave(QDialog::Rejected);
}

void frmConfigWizard::closeEvent(QCloseEvent* event) {
    // The window frame's close box keeps the page open: only the buttons leave the wizard.
    if (m_leaving)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// Returns false when the values cannot be loaded or the wizard ends any way but Finish; nothing is
// written in either case. The wizard holds a reference into the optional, so write stores exactly
// what the pages changed.
bool frmConfigWizard::run(Database& db, AppState& state, QWidget* parent) {
    std::optional<ConfigWizard> values = ConfigWizard::load(db);
    if (!values)
        return false;
    frmConfigWizard wizard(*values, state, parent);
    // It holds the main window only, so the help can be read beside it.
    if (parent)
        wizard.setWindowModality(Qt::WindowModal);
    if (wizard.exec() != QDialog::Accepted)
        return false;
    values->write(db);
    return true;
}

} // namespace mesalto
