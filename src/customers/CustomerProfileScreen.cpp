/*
 * Edits one customer on a scrolling two-column form. RefreshCustomerDetailsScreen reads
 * AppState::giEditCustomerID, refills the referral and customer-type lists, the visits summary and
 * the boxes; save then writes the boxes back through CustomerProfile and emits finished. Text
 * boxes live in m_boxes under their object names, which showRecord, record and the tab order all
 * look up, so every box must come from addTextBox under the same name. m_shown holds the record as
 * last shown or stored, so commitPendingEdit stores only real edits. The card number goes through
 * CardNumberMask, whose Show button consults the gate given to setCardGate.
 */
#include "customers/CustomerProfileScreen.h"

#include "customers/GuestRecord.h"
#include "data/AppState.h"
#include "uikit/CardNumberMask.h"
#include "uikit/ListHelpers.h"
#include "uikit/TextLimit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// A caption shares its box's parent and takes the box's object name with the first three letters
// replaced: txtFirstName gives lblFirstName, and cboReferredBy gives lblReferredBy.
QLabel* caption(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    label->setObjectName(QStringLiteral("lbl") + buddy->objectName().mid(3));
    return label;
}

void fillLookup(QComboBox* list, const QList<LookupEntry>& entries) {
    // Each entry's id becomes the item data that showRecord selects by and record reads back.
    list->clear();
    for (const LookupEntry& entry : entries)
        list->addItem(entry.name, entry.id);
    // Nothing is chosen after filling, so a customer with no stored entry shows a blank choice.
    list->setCurrentIndex(-1);
}

QFormLayout* makeForm() {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

} // namespace

CustomerProfileScreen::CustomerProfileScreen(Database& db, AppState& app, QWidget* parent)
    : ScreenPanel(QStringLiteral("picCustomerProfile"), QStringLiteral("Customer Profile"),
                  QStringLiteral("lblCustProfileInstructions"),
                  QStringLiteral("lblCustProfileHelp"), parent)
    , m_db(db)
    , m_app(app)
    , m_profile(db) {
    instructionLabel()->setText(QStringLiteral(
        "Instructions - you are currently viewing the details of a customer. To make changes "
        "type the new details below and press OK. To not make any changes press Cancel."));

    // The form scrolls when the window is too short for it.
    auto* scroll = new QScrollArea(body());
    scroll->setObjectName(QStringLiteral("scrCustomerProfile"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the fields take the focus, not the frame around them
    auto* fields = new QWidget(scroll);
    fields->setObjectName(QStringLiteral("picCustomerProfileFields"));
    fields->setAutoFillBackground(false);
    scroll->setWidget(fields);
    scroll->viewport()->setAutoFillBackground(false);

    m_salutation = new QComboBox(fields);
    m_salutation->setObjectName(QStringLiteral("cboSalutation"));
    // Index 0 is the blank salutation that showRecord starts from.
    m_salutation->addItems(CustomerProfile::Salutations);
    m_referral = new QComboBox(fields);
    m_referral->setObjectName(QStringLiteral("cboReferredBy"));
    m_customerType = new QComboBox(fields);
    m_customerType->setObjectName(QStringLiteral("cboCustomerType"));
    m_preferences = new QPlainTextEdit(fields);
    m_preferences->setObjectName(QStringLiteral("txtPreferences"));
    m_preferences->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preferences->setTabChangesFocus(true);
    m_preferences->setFixedHeight(m_preferences->fontMetrics().lineSpacing() * 5 + 12);

    auto* left = makeForm();
    left->addRow(caption(QStringLiteral("Salu&tation:"), m_salutation), m_salutation);
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"txtFirstName", "F&irst Name:"},
             {"txtLastName", "&Last Name:"},
             {"txtBusinessName", "&Business Name:"},
             {"txtAddress1", "&Address:"}}) {
        // Each box is registered in m_boxes under this object name, which showRecord and record
        // use to find it again.
        QLineEdit* box = addTextBox(QString::fromLatin1(name));
        left->addRow(caption(QString::fromLatin1(text), box), box);
    }
    QLineEdit* address2 = addTextBox(QStringLiteral("txtAddress2"));
    // This box has no caption of its own, so its accessible name is what a screen reader reports.
    address2->setAccessibleName(QStringLiteral("Address, second line"));
    left->addRow(QString(), address2);
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"txtCity", "Cit&y:"},
             {"txtState", "State:"},
             {"txtCountry", "Co&untry:"},
             {"txtPostCode", "&Zip/Post Code:"},
             {"txtPhone", "Pho&ne:"},
             {"txtMobile", "Mobile/Cellphone:"},
             {"txtFax", "Fa&x:"},
             {"txtEmail", "E&mail:"}}) {
        QLineEdit* box = addTextBox(QString::fromLatin1(name));
        left->addRow(caption(QString::fromLatin1(text), box), box);
    }

    auto* right = makeForm();
    right->addRow(caption(QStringLiteral("P&references:"), m_preferences), m_preferences);
    right->addRow(caption(QStringLiteral("Referre&d by:"), m_referral), m_referral);
    QLineEdit* roomNo = addTextBox(QStringLiteral("txtRoomNo"));
    right->addRow(caption(QStringLiteral("Room No."), roomNo), roomNo);
    QLineEdit* accountNo = addTextBox(QStringLiteral("txtAccountNo"));
    right->addRow(caption(QStringLiteral("Ac No."), accountNo), accountNo);
    right->addRow(caption(QStringLiteral("Cu&stomer Type:"), m_customerType), m_customerType);

    auto* payment = new QGroupBox(QStringLiteral("Payment Details"), fields);
    payment->setObjectName(QStringLiteral("picCreditCard"));
    auto* cardForm = makeForm();
    for (const auto& [name, text] :
         std::initializer_list<std::pair<const char*, const char*>>{{"txtCCName", "CC Name:"},
                                                                    {"txtCCNumber", "CC Number:"},
                                                                    {"txtCCExpiry", "CC Expiry:"},
                                                                    {"txtCCType", "CC Type:"}}) {
        QLineEdit* box = addTextBox(QString::fromLatin1(name));
        // Every box except the card number gets a plain row. The number shares its row with the
        // Show button.
        if (qstrcmp(name, "txtCCNumber") != 0) {
            cardForm->addRow(caption(QString::fromLatin1(text), box), box);
            continue;
        }
        auto* show = new QPushButton(QStringLiteral("Sho&w"), payment);
        // With no gate set, the mask allows showing. The lambda reads m_cardGate each time it is
        // called, so setCardGate may come after construction.
        m_cardMask = new CardNumberMask(box, show, [this] { return !m_cardGate || m_cardGate(); });
        auto* numberRow = new QHBoxLayout;
        numberRow->setContentsMargins(0, 0, 0, 0);
        numberRow->addWidget(box, 1);
        numberRow->addWidget(show);
        cardForm->addRow(caption(QString::fromLatin1(text), box), numberRow);
    }
    payment->setLayout(cardForm);

    // The guest's record from their bookings, under the payment details.
    auto* record = new QGroupBox(QStringLiteral("Visits"), fields);
    record->setObjectName(QStringLiteral("picGuestRecord"));
    m_guestRecord = new QLabel(record);
    m_guestRecord->setObjectName(QStringLiteral("lblGuestRecord"));
    m_guestRecord->setWordWrap(true);
    auto* recordLayout = new QVBoxLayout(record);
    recordLayout->addWidget(m_guestRecord);

    auto* rightColumn = new QVBoxLayout;
    rightColumn->addLayout(right);
    rightColumn->addWidget(payment);
    rightColumn->addWidget(record);
    rightColumn->addStretch(1);
    auto* leftColumn = new QVBoxLayout;
    leftColumn->addLayout(left);
    leftColumn->addStretch(1);

    auto* columns = new QHBoxLayout(fields);
    columns->addLayout(leftColumn, 1);
    columns->addSpacing(24);
    columns->addLayout(rightColumn, 1);

    auto* bodyLayout = new QVBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(scroll);

    m_ok = new QPushButton(QStringLiteral("OK"), buttonBar());
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default button; Cancel is kept from becoming the default when it has focus.
    m_ok->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"), buttonBar());
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    cancelButton->setAutoDefault(false);
    m_ok->setAccessibleDescription(QStringLiteral("Save the customer's details"));
    cancelButton->setAccessibleDescription(
        QStringLiteral("Leave the customer's details without saving them"));
    auto* buttons = new QHBoxLayout(buttonBar());
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancelButton);

    // The book keeps at most 255 characters of preferences; the box stops there.
    limitCharacters(m_preferences, CustomerProfile::PreferencesLength);
    connect(m_ok, &QPushButton::clicked, this, &CustomerProfileScreen::save);
    connect(cancelButton, &QPushButton::clicked, this, &CustomerProfileScreen::cancel);
    // Kept so that Escape in keyPressEvent can press it.
    m_cancel = cancelButton;

    // Tab follows the page as it reads: down the left column, then down the right one.
    QList<QWidget*> order{m_salutation};
    // QHash::value gives nullptr for a name that was never registered, so these names must match
    // the ones given to addTextBox.
    for (const char* name : {"txtFirstName", "txtLastName", "txtBusinessName", "txtAddress1",
                             "txtAddress2", "txtCity", "txtState", "txtCountry", "txtPostCode",
                             "txtPhone", "txtMobile", "txtFax", "txtEmail"})
        order << m_boxes.value(QString::fromLatin1(name));
    order << m_preferences << m_referral << roomNo << accountNo << m_customerType;
    for (const char* name : {"txtCCName", "txtCCNumber", "txtCCExpiry", "txtCCType"})
        order << m_boxes.value(QString::fromLatin1(name));
    order << m_ok << cancelButton;
    // Each widget is linked to the next one, from the salutation down to Cancel.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
}

void CustomerProfileScreen::setCardGate(std::function<bool()> gate) {
    m_cardGate = std::move(gate);
}

QLineEdit* CustomerProfileScreen::addTextBox(const QString& objectName) {
    auto* box = new QLineEdit(body());
    box->setObjectName(objectName);
    m_boxes.insert(objectName, box);
    return box;
}

QLineEdit* CustomerProfileScreen::textBox(const QString& objectName) const {
    return m_boxes.value(objectName, nullptr);
}

void CustomerProfileScreen::RefreshCustomerDetailsScreen() {
    // The lookups are refilled first, because showRecord selects referral and type by item data
    // that must already be in the lists.
    fillLookup(m_referral, m_profile.referrals());
    fillLookup(m_customerType, m_profile.customerTypes());
    // The visits summary is set for every id, including -1 for a new customer.
    m_guestRecord->setText(GuestRecord::of(m_db, m_app.giEditCustomerID).summary());
    // A new customer clears every box by showing an empty record.
    if (m_app.giEditCustomerID == -1) {
        showRecord(CustomerRecord{});
        return;
    }
    // A customer that is no longer there leaves the boxes as they were.
    if (const std::optional<CustomerRecord> record = m_profile.load(m_app.giEditCustomerID))
        showRecord(*record);
}

void CustomerProfileScreen::showRecord(const CustomerRecord& record) {
    const auto put = [this](const char* name, const QString& text) {
        m_boxes.value(QString::fromLatin1(name))->setText(text);
    };
    put("txtFirstName", record.firstName);
    put("txtLastName", record.lastName);
    put("txtBusinessName", record.businessName);
    put("txtAddress1", record.address1);
    put("txtAddress2", record.address2);
    put("txtCity", record.city);
    put("txtState", record.state);
    put("txtCountry", record.country);
    put("txtPostCode", record.postCode);
    put("txtPhone", record.phone);
    put("txtMobile", record.mobile);
    put("txtFax", record.fax);
    put("txtEmail", record.email);
    put("txtRoomNo", record.roomNo);
    put("txtAccountNo", record.accountNo);
    put("txtCCName", record.ccName);
    m_cardMask->setNumber(record.ccNumber);
    put("txtCCExpiry", record.ccExpiry);
    put("txtCCType", record.ccType);
    m_preferences->setPlainText(record.preferences);
    // The blank choice is set first, so the previous customer's salutation is not left showing
    // when the new text has no match.
    m_salutation->setCurrentIndex(0);
    SelectCombo(m_salutation, record.salutation);
    m_referral->setCurrentIndex(-1);
    // A negative id means no entry, so the list keeps nothing chosen.
    if (record.referralId >= 0)
        SelectCombo_ItemData(m_referral, record.referralId);
    m_customerType->setCurrentIndex(-1);
    if (record.customerTypeId >= 0)
        SelectCombo_ItemData(m_customerType, record.customerTypeId);
    // m_shown is read back from the boxes rather than copied from the record, so commitPendingEdit
    // compares against what the form actually holds.
    m_shown = this->record();
}

CustomerRecord CustomerProfileScreen::record() const {
    const auto get = [this](const char* name) {
        return m_boxes.value(QString::fromLatin1(name))->text();
    };
    CustomerRecord record;
    // The salutation is kept as text, not as an index.
    record.salutation = m_salutation->currentText();
    record.firstName = get("txtFirstName");
    record.lastName = get("txtLastName");
    record.businessName = get("txtBusinessName");
    record.address1 = get("txtAddress1");
    record.address2 = get("txtAddress2");
    record.city = get("txtCity");
    record.state = get("txtState");
    record.country = get("txtCountry");
    record.postCode = get("txtPostCode");
    record.phone = get("txtPhone");
    record.mobile = get("txtMobile");
    record.fax = get("txtFax");
    record.email = get("txtEmail");
    record.preferences = m_preferences->toPlainText();
    record.roomNo = get("txtRoomNo");
    record.accountNo = get("txtAccountNo");
    record.ccName = get("txtCCName");
    record.ccNumber = m_cardMask->number();
    record.ccExpiry = get("txtCCExpiry");
    record.ccType = get("txtCCType");
    // When comboId gives a negative id, storedValues stores the default in its place.
    record.referralId = comboId(m_referral);
    record.customerTypeId = comboId(m_customerType);
    return record;
}

void CustomerProfileScreen::storeChanges() {
    const CustomerRecord typed = record();
    // A new customer is inserted and its id kept in giEditCustomerID, so a second store from the
    // same screen updates that row instead of inserting again.
    if (m_app.giEditCustomerID == -1)
        m_app.giEditCustomerID = m_profile.insert(typed);
    else
        m_profile.update(m_app.giEditCustomerID, typed);
    // What was stored becomes the baseline that commitPendingEdit compares against.
    m_shown = typed;
}

void CustomerProfileScreen::save() {
    storeChanges();
    // finished carries the customer just stored, which the list then selects.
    Q_EMIT finished(m_app.giEditCustomerID);
}

void CustomerProfileScreen::commitPendingEdit() {
    // Stores only when some box differs from m_shown. A new customer with nothing typed is
    // therefore not inserted.
    if (record() != m_shown)
        storeChanges();
}

void CustomerProfileScreen::cancel() {
    const qint64 customerId = m_app.giEditCustomerID;
    // finished still carries the earlier id, so the list can select that customer; a cancelled new
    // customer sends -1.
    m_app.giEditCustomerID = -1;
    Q_EMIT finished(customerId);
}

void CustomerProfileScreen::showEvent(QShowEvent* event) {
    ScreenPanel::showEvent(event);
    // Typing starts in the salutation each time the screen is shown.
    m_salutation->setFocus();
}

void CustomerProfileScreen::keyPressEvent(QKeyEvent* event) {
    // OK is the default button: Enter in any box but the preferences presses it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() emits clicked, so this runs save just as pressing the button does.
        m_ok->click();
        return;
    }
    // Escape leaves without saving, as "Cancel" does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape with Shift, Ctrl or another modifier held falls through to the base handler.
        m_cancel->click();
        return;
    }
    ScreenPanel::keyPressEvent(event);
}

} // namespace mesalto
