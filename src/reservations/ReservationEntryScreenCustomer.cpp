/*
 * Builds the customer search line and the customer panel with its card group, fills the panel from
 * a customer record and reads it back, and attaches the customer a search returns to the current
 * reservation. customerSearch runs the search callback, swaps the search panel for the customer
 * area, then either loads an existing customer or takes or creates an empty one before attaching
 * it. showCustomer and readCustomerPanel mirror each other field for field, and both go through
 * m_cardMask for the card number. placeCardPanel moves the card group between two grid positions
 * by the viewport's width and caches the result in m_cardBeside.
 */
#include "reservations/ReservationEntryScreen.h"

#include "configuration/frmAdminPromptPassword.h"
#include "customers/CustomerProfile.h"
#include "customers/CustomerSearch.h"
#include "customers/GuestRecord.h"
#include "data/TextLength.h"
#include "reservations/ConfirmationRecord.h"
#include "reservations/ReservationEntryScreenParts.h"
#include "uikit/CardNumberMask.h"
#include "uikit/ListHelpers.h"
#include "uikit/TextLimit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The customer side of the reservation-entry screen: the customer search line, the customer
// panel with its card details, and attaching the customer the search gives.

namespace mesalto {

using namespace EntryScreenParts;

QWidget* ReservationEntryScreen::buildCustomerSearch() {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("picResCustSearch"));
    panel->setFrameShape(QFrame::StyledPanel);
    // The caption's setBuddy below gives the "n" mnemonic focus to this box, so Alt+N jumps
    // straight to the search text.
    m_searchText = lineEdit(panel, "txtResCustomerSearch", 100);
    m_searchButton = new QPushButton(QStringLiteral("Customer &Search..."), panel);
    m_searchButton->setObjectName(QStringLiteral("cmdResCustomerSearch"));
    auto* caption = new QLabel(QStringLiteral("Customer &name:"), panel);
    caption->setBuddy(m_searchText);
    // Enter in the box starts the search.
    connect(m_searchText, &QLineEdit::returnPressed, m_searchButton, &QPushButton::click);
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(m_searchText, 1);
    row->addWidget(m_searchButton);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(boldLabel(QStringLiteral("Customer Search"), panel));
    layout->addLayout(row);
    return panel;
}

QWidget* ReservationEntryScreen::buildCustomer() {
    m_customer = new QWidget;
    m_customer->setObjectName(QStringLiteral("picResCustomer"));
    m_customerHeading = boldLabel(QStringLiteral("Customer Details"), m_customer);
    m_customerHeading->setObjectName(QStringLiteral("lblResCustomerHeading"));
    m_guestRecord = new QLabel(m_customer);
    m_guestRecord->setObjectName(QStringLiteral("lblResGuestRecord"));
    // Stays hidden until showReturnedTimes finds a visit, cancellation or no-show for the attached
    // customer.
    m_guestRecord->hide();

    m_salutation = combo(m_customer, "cboResSalutation");
    m_salutation->addItems(CustomerProfile::Salutations);
    m_firstName = lineEdit(m_customer, "txtResFirstName", TextLength::FieldLimit);
    m_lastName = lineEdit(m_customer, "txtResLastName", TextLength::FieldLimit);
    m_businessName = lineEdit(m_customer, "txtResBusinessName", TextLength::FieldLimit);
    m_address1 = lineEdit(m_customer, "txtResAddress1", TextLength::FieldLimit);
    m_address2 = lineEdit(m_customer, "txtResAddress2", TextLength::FieldLimit);
    m_city = lineEdit(m_customer, "txtResCity", TextLength::FieldLimit);
    m_state_ = lineEdit(m_customer, "txtResState", TextLength::FieldLimit);
    m_country = lineEdit(m_customer, "txtResCountry", TextLength::FieldLimit);
    m_postCode = lineEdit(m_customer, "txtResPostCode", TextLength::FieldLimit);
    m_phone = lineEdit(m_customer, "txtResPhone", TextLength::FieldLimit);
    m_mobile = lineEdit(m_customer, "txtResMobile", TextLength::FieldLimit);
    m_fax = lineEdit(m_customer, "txtResFax", TextLength::FieldLimit);
    m_email = lineEdit(m_customer, "txtResEmail", TextLength::FieldLimit);
    m_preferences = new QPlainTextEdit(m_customer);
    m_preferences->setObjectName(QStringLiteral("txtResPreferences"));
    m_preferences->setTabChangesFocus(true);
    // Four text lines plus 12 pixels of frame and margin; with a 16-pixel line spacing that is 16
    // * 4 + 12 = 76 pixels.
    m_preferences->setFixedHeight(m_preferences->fontMetrics().lineSpacing() * 4 + 12);
    limitCharacters(m_preferences, TextLength::FieldLimit);
    m_referral = combo(m_customer, "cboResReferral");
    m_roomNo = lineEdit(m_customer, "txtResRoomNo", TextLength::FieldLimit);
    m_accountNo = lineEdit(m_customer, "txtResAccountNo", TextLength::FieldLimit);
    m_customerType = combo(m_customer, "cboResCustomerType");

    auto* formA = new QFormLayout;
    formA->addRow(QStringLiteral("Salutation:"), m_salutation);
    formA->addRow(QStringLiteral("Fir&st Name:"), m_firstName);
    formA->addRow(QStringLiteral("&Last Name:"), m_lastName);
    formA->addRow(QStringLiteral("&Business Name:"), m_businessName);
    formA->addRow(QStringLiteral("Address:"), m_address1);
    formA->addRow(QString(), m_address2);
    // The second address row has no label, so this gives assistive tools a name for it.
    m_address2->setAccessibleName(QStringLiteral("Address line 2"));
    formA->addRow(QStringLiteral("Cit&y:"), m_city);
    auto* formB = new QFormLayout;
    formB->addRow(QStringLiteral("State:"), m_state_);
    formB->addRow(QStringLiteral("Country:"), m_country);
    formB->addRow(QStringLiteral("&Zip/Post Code:"), m_postCode);
    formB->addRow(QStringLiteral("Pho&ne:"), m_phone);
    formB->addRow(QStringLiteral("Mobile/Cellphone:"), m_mobile);
    formB->addRow(QStringLiteral("Fa&x:"), m_fax);
    formB->addRow(QStringLiteral("E&mail:"), m_email);
    // Kept as a member because ShowHideOptionalFields hides optional rows in it and placeCardPanel
    // measures its width.
    m_custFormC = new QFormLayout;
    m_custFormC->addRow(QStringLiteral("Preferences:"), m_preferences);
    m_custFormC->addRow(QStringLiteral("Referred by:"), m_referral);
    m_custFormC->addRow(QStringLiteral("Room No."), m_roomNo);
    m_custFormC->addRow(QStringLiteral("Account No."), m_accountNo);
    m_custFormC->addRow(QStringLiteral("Customer Type:"), m_customerType);

    m_card = new QGroupBox(QStringLiteral("Payment Details"), m_customer);
    m_card->setObjectName(QStringLiteral("picResCreditCard"));
    m_ccName = lineEdit(m_card, "txtResCCName", TextLength::FieldLimit);
    m_ccNumber = lineEdit(m_card, "txtResCCNumber", TextLength::FieldLimit);
    m_ccExpiry = lineEdit(m_card, "txtResCCExpiry", TextLength::FieldLimit);
    m_ccType = lineEdit(m_card, "txtResCCType", TextLength::FieldLimit);
    auto* cardForm = new QFormLayout(m_card);
    cardForm->addRow(QStringLiteral("Name on CC:"), m_ccName);
    auto* showCard = new QPushButton(QStringLiteral("Sho&w"), m_card);
    // The mask takes over the number edit and the Show button; the callback it is given runs
    // frmAdminPromptPassword::passGate with the stored settings. Card numbers are set and read
    // through m_cardMask, not through the edit's text.
    m_cardMask = new CardNumberMask(m_ccNumber, showCard, [this] {
        return frmAdminPromptPassword::passGate(m_settings, this);
    });
    auto* cardNumberRow = new QHBoxLayout;
    cardNumberRow->setContentsMargins(0, 0, 0, 0);
    cardNumberRow->addWidget(m_ccNumber, 1);
    cardNumberRow->addWidget(showCard);
    cardForm->addRow(QStringLiteral("CC Number:"), cardNumberRow);
    cardForm->addRow(QStringLiteral("CC Expiry:"), m_ccExpiry);
    cardForm->addRow(QStringLiteral("CC Type:"), m_ccType);

    // Three form columns of equal stretch in row 0, with the card group first placed beside them
    // in column 3.
    m_customerGrid = new QGridLayout;
    int column = 0;
    for (QFormLayout* form : {formA, formB, m_custFormC}) {
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setLabelAlignment(Qt::AlignRight);
        m_customerGrid->addLayout(form, 0, column, Qt::AlignTop);
        m_customerGrid->setColumnStretch(column, 1);
        ++column;
    }
    m_customerGrid->addWidget(m_card, 0, 3, Qt::AlignTop);
    auto* layout = new QVBoxLayout(m_customer);
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(m_customerHeading);
    headingRow->addSpacing(24);
    headingRow->addWidget(m_guestRecord);
    headingRow->addStretch(1);
    layout->addLayout(headingRow);
    layout->addLayout(m_customerGrid);
    layout->addStretch(1);

    // findChildren searches recursively, so the card fields inside m_card also get the screen's
    // event filter along with every line edit, combo and plain-text edit of the panel.
    for (QWidget* field : m_customer->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
            qobject_cast<QPlainTextEdit*>(field))
            field->installEventFilter(this);
    }
    return m_customer;
}

void ReservationEntryScreen::clearCustomerPanel() {
    // Clearing is showing a default-constructed record, so every field goes through the same
    // resets as a loaded customer, including the default referral and customer type.
    showCustomer(CustomerRecord{});
}

void ReservationEntryScreen::showCustomer(const CustomerRecord& c) {
    // Index 0 is set first, the same reset-then-select order used for the two lists at the end, so
    // a salutation absent from the list does not leave the previous customer's choice showing.
    m_salutation->setCurrentIndex(0);
    SelectCombo(m_salutation, c.salutation);
    m_firstName->setText(c.firstName);
    m_lastName->setText(c.lastName);
    m_businessName->setText(c.businessName);
    m_address1->setText(c.address1);
    m_address2->setText(c.address2);
    m_city->setText(c.city);
    m_state_->setText(c.state);
    m_country->setText(c.country);
    m_postCode->setText(c.postCode);
    m_phone->setText(c.phone);
    m_mobile->setText(c.mobile);
    m_fax->setText(c.fax);
    m_email->setText(c.email);
    m_preferences->setPlainText(c.preferences);
    m_roomNo->setText(c.roomNo);
    m_accountNo->setText(c.accountNo);
    m_ccName->setText(c.ccName);
    // The number goes into the mask rather than straight into m_ccNumber, matching how
    // readCustomerPanel reads it back.
    m_cardMask->setNumber(c.ccNumber);
    m_ccExpiry->setText(c.ccExpiry);
    m_ccType->setText(c.ccType);
    // An id that matches no entry leaves the default entry.
    SelectCombo_ItemData(m_referral, CustomerProfile::DefaultReferral);
    SelectCombo_ItemData(m_referral, c.referralId);
    SelectCombo_ItemData(m_customerType, CustomerProfile::DefaultCustomerType);
    SelectCombo_ItemData(m_customerType, c.customerTypeId);
}

CustomerRecord ReservationEntryScreen::readCustomerPanel() const {
    CustomerRecord c;
    // The salutation is kept as its text, while referral and customer type are kept as the item
    // ids of their lists.
    c.salutation = m_salutation->currentText();
    c.firstName = m_firstName->text();
    c.lastName = m_lastName->text();
    c.businessName = m_businessName->text();
    c.address1 = m_address1->text();
    c.address2 = m_address2->text();
    c.city = m_city->text();
    c.state = m_state_->text();
    c.country = m_country->text();
    c.postCode = m_postCode->text();
    c.phone = m_phone->text();
    c.mobile = m_mobile->text();
    c.fax = m_fax->text();
    c.email = m_email->text();
    c.preferences = m_preferences->toPlainText();
    c.roomNo = m_roomNo->text();
    c.accountNo = m_accountNo->text();
    // Nothing chosen (-1) stores the default.
    c.referralId = comboId(m_referral);
    c.customerTypeId = comboId(m_customerType);
    c.ccName = m_ccName->text();
    // Read from the mask that showCustomer filled, not from the edit's displayed text.
    c.ccNumber = m_cardMask->number();
    c.ccExpiry = m_ccExpiry->text();
    c.ccType = m_ccType->text();
    return c;
}

// With form columns 250 and 250 wide, form C 220, the card 260 and the 60-pixel allowance, 1040
// pixels are needed: a 1100-pixel viewport keeps the card in column 3, while a 1000-pixel one
// moves it to row 1, spanning columns 0 and 1.
void ReservationEntryScreen::placeCardPanel() {
    // Beside the preferences when there is room, else under the phone column.
    const int needed = m_customerGrid->itemAtPosition(0, 0)->sizeHint().width() +
                       m_customerGrid->itemAtPosition(0, 1)->sizeHint().width() +
                       m_custFormC->sizeHint().width() + m_card->sizeHint().width() + 60;
    const bool beside = m_customerArea->viewport()->width() >= needed;
    // Nothing is removed or re-added while the placement is unchanged, so repeated calls cost only
    // the measuring.
    if (beside == m_cardBeside)
        return;
    m_cardBeside = beside;
    m_customerGrid->removeWidget(m_card);
    if (beside)
        m_customerGrid->addWidget(m_card, 0, 3, Qt::AlignTop);
    else
        m_customerGrid->addWidget(m_card, 1, 0, 1, 2, Qt::AlignTop);
}

// The search callback returns nothing when no customer is chosen; the screen is then left exactly
// as it was.
void ReservationEntryScreen::customerSearch() {
    if (!m_searcher)
        return;
    const QString text = m_searchText->text();
    const std::optional<SearchOutcome> chosen = m_searcher(text);
    if (!chosen)
        return;
    m_searchPanel->hide();
    m_customerArea->show();
    m_complete->setEnabled(true);
    // The panel is cleared before the typed name is written, and an existing customer's loaded
    // record then overwrites both.
    clearCustomerPanel();
    // A new guest keeps the typed name; it reaches the row on completion.
    const NameParts names = CustomerSearch::splitName(text);
    m_firstName->setText(names.firstName);
    m_lastName->setText(names.lastName);
    if (chosen->existing) {
        m_customerId = chosen->customerId;
        // If the load returns nothing, the panel keeps the cleared fields with the typed name,
        // although the id is still attached.
        if (const auto customer = ReservationEntryCustomer::load(m_db, m_customerId))
            showCustomer(*customer);
    } else {
        // A positive id from the search is used as it stands; otherwise a new empty customer row
        // is created and its id taken.
        m_customerId = chosen->customerId > 0 ? chosen->customerId
                                              : CustomerSearch(m_db).createEmptyCustomer();
    }
    // Attached only once m_customerId is final, since showReturnedTimes also reads it.
    ReservationEntryCustomer::attach(m_db, reservationId(), m_customerId);
    showReturnedTimes();
    m_salutation->setFocus();
}

void ReservationEntryScreen::showReturnedTimes() {
    // The heading text is replaced by what UpdateReturnedTimes returns for the attached customer.
    m_customerHeading->setText(CustomerSearch(m_db).UpdateReturnedTimes(m_customerId));
    // A guest with no visit, cancellation or no-show yet shows nothing more.
    const GuestRecord record = GuestRecord::of(m_db, m_customerId);
    m_guestRecord->setText(record.summary());
    m_guestRecord->setVisible(!record.isEmpty());
    // Also refreshes the label showing when a confirmation was last sent for this reservation.
    m_mailed->setText(ConfirmationRecord::lastSentText(m_db, reservationId()));
}

} // namespace mesalto
