#include "reservations/ReservationEntryScreen.h"

#include "availability/frmAvailableTables.h"
#include "configuration/OptionalFields.h"
#include "customers/CustomerSearch.h"
#include "customers/frmCustomerSearch.h"
#include "data/AppState.h"
#include "data/BookChanges.h"
#include "data/Database.h"
#include "data/StoredSettings.h"
#include "data/TextLength.h"
#include "floorplan/frmTableChooser.h"
#include "reservations/AbandonedReservations.h"
#include "reservations/Cancellation.h"
#include "reservations/Completion.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntry.h"
#include "reservations/WalkIn.h"
#include "reservations/frmReservationSearch.h"
#include "shell/frmMain.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"
#include "uikit/TextLimit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace mesalto {

namespace {

const QDate BlankDate(1900, 1, 1);

const QString FrameStyle = QStringLiteral("background-color: rgb(207, 218, 229);");

QLineEdit* lineEdit(QWidget* parent, const char* name, qsizetype maxLength = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        limitCharacters(edit, maxLength);
    return edit;
}

QComboBox* combo(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void fillChoices(QComboBox* box, const QList<ReservationEntry::Choice>& choices) {
    box->clear();
    for (const ReservationEntry::Choice& c : choices)
        box->addItem(c.name, c.id);
}

} // namespace

ReservationEntryScreen::ReservationEntryScreen(Database& db, StoredSettings& settings,
                                               AppState& state, QWidget* parent)
    : ScreenPanel(QStringLiteral("picReservation"), QStringLiteral("Make Reservation"),
                  QStringLiteral("lblResInstructions"), QStringLiteral("lblResHelp"), parent)
    , m_db(db)
    , m_settings(settings)
    , m_state(state) {
    instructionLabel()->setText(
        QStringLiteral("Instructions - you are about to make a reservation. Enter the date, time "
                       "and number of guests, then click Check Availability. To return to the "
                       "previous screen click the Cancel Reservation button."));
    m_instructions = instructionLabel();

    m_detailsArea = new QScrollArea(body());
    m_detailsArea->setObjectName(QStringLiteral("picResDates_Back"));
    m_detailsArea->verticalScrollBar()->setObjectName(QStringLiteral("picResDates_Back_ScrollBar"));
    m_detailsArea->setWidgetResizable(true);
    m_detailsArea->setFrameShape(QFrame::NoFrame);
    m_detailsArea->setFocusPolicy(Qt::NoFocus); // the fields take the focus, not the frame
    m_detailsArea->setWidget(buildDetails());

    m_searchPanel = buildCustomerSearch();
    m_searchPanel->setParent(body());

    m_customerArea = new QScrollArea(body());
    m_customerArea->setObjectName(QStringLiteral("picResCustomer_Back"));
    m_customerArea->verticalScrollBar()->setObjectName(
        QStringLiteral("picResCustomer_Back_ScrollBar"));
    m_customerArea->setWidgetResizable(true);
    m_customerArea->setFrameShape(QFrame::NoFrame);
    m_customerArea->setFocusPolicy(Qt::NoFocus); // the fields take the focus, not the frame
    m_customerArea->setWidget(buildCustomer());

    m_complete = new QPushButton(QStringLiteral("Complete &Reservation"), buttonBar());
    m_complete->setObjectName(QStringLiteral("cmdResComplete"));
    m_complete->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(204, 255, 204); padding: 4px 12px; }"
                       "QPushButton:disabled { color: gray; }"));
    m_complete->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("&Cancel Reservation"), buttonBar());
    m_cancel->setObjectName(QStringLiteral("cmdResCancel"));
    m_cancel->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(255, 204, 204); padding: 4px 12px; }"));
    m_changedNotice = new QLabel(QStringLiteral("Changed on another terminal"), buttonBar());
    m_changedNotice->setObjectName(QStringLiteral("lblResChangedElsewhere"));
    m_changedNotice->setStyleSheet(QStringLiteral("QLabel { color: rgb(128, 0, 0); }"));
    QFont noticeFont = m_changedNotice->font();
    noticeFont.setBold(true);
    m_changedNotice->setFont(noticeFont);
    m_changedNotice->hide();
    auto* barLayout = new QHBoxLayout(buttonBar());
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(m_changedNotice);
    barLayout->addStretch(1);
    barLayout->addWidget(m_complete);
    barLayout->addWidget(m_cancel);

    auto* bodyLayout = new QVBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_detailsArea, 0);
    bodyLayout->addWidget(m_searchPanel, 0);
    bodyLayout->addWidget(m_customerArea, 1);
    bodyLayout->addStretch(0);

    connect(m_checkAvailability, &QPushButton::clicked, this,
            &ReservationEntryScreen::checkAvailability);
    connect(m_searchButton, &QPushButton::clicked, this, &ReservationEntryScreen::customerSearch);
    connect(m_complete, &QPushButton::clicked, this, &ReservationEntryScreen::completeReservation);
    connect(m_cancel, &QPushButton::clicked, this, &ReservationEntryScreen::cancelReservation);

    // Choices are stored the moment they are made.
    connect(m_venue, &QComboBox::activated, this,
            [this] { ReservationEntry::storeVenue(m_db, reservationId(), comboId(m_venue)); });
    connect(m_mealPlan, &QComboBox::activated, this, [this] {
        ReservationEntry::storeMealPlan(m_db, reservationId(), comboId(m_mealPlan));
    });
    connect(m_occasion, &QComboBox::activated, this, [this] {
        ReservationEntry::storeSpecialOccasion(m_db, reservationId(), comboId(m_occasion));
    });
    connect(m_duration, &QComboBox::activated, this, [this] { storeStartEnd(); });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        m_date->setToolTip(QLocale().toString(d, QStringLiteral("dddd")));
    });

    m_searcher = [this](const QString& text) -> std::optional<SearchOutcome> {
        frmCustomerSearch dialog(m_db, text, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return SearchOutcome{dialog.customerId(), dialog.customerChosen()};
    };
    m_chooser = [this](ReservationEntryScreen&) {
        AvailabilityRequest request;
        request.reservationId = reservationId();
        request.date = date();
        request.time = time();
        request.partySize = coversText();
        request.diningMinutes = lengthMinutes();
        request.venueId = venueId();
        request.newReservation = !isEditing();
        request.coverName = m_state.gsCoverName;
        const TableChoice choice = chooseTables(m_db, m_settings, request, this);
        return ChooserResult{choice.accepted, choice.tablesStored, choice.alternativeTime};
    };
    m_searchPanel->hide();
    m_customerArea->hide();
    fillDurations();
    // In the main window the book opens after the screens are built; the lists follow then.
    if (m_db.isOpen()) {
        loadVenues();
        loadLists();
        fillSpecialOccasions();
    }
    ShowHideOptionalFields();
    m_followed.setFields(followedFields());
}

QWidget* ReservationEntryScreen::buildDetails() {
    m_details = new QWidget;
    m_details->setObjectName(QStringLiteral("picResDates"));

    m_venue = combo(m_details, "cboResVenue");
    m_date = new QDateEdit(m_details);
    m_date->setObjectName(QStringLiteral("dtResDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_date->setDate(Clock::today());
    m_covers = lineEdit(m_details, "txtResCovers", 9);
    m_time = new QTimeEdit(m_details);
    m_time->setObjectName(QStringLiteral("dtResTime"));
    SetupTimeFormat(m_time);
    // Hours and minutes only; the long form would also show the time zone.
    m_time->setDisplayFormat(
        DateFormats::timeFormatWithoutSeconds(QLocale().timeFormat(QLocale::ShortFormat)));
    m_duration = combo(m_details, "cboResDineLength");
    m_occasion = combo(m_details, "cboResSpecialOccasion");
    m_mealPlan = combo(m_details, "cboResMealPlan");
    m_takenBy = lineEdit(m_details, "txtResTakenBy", TextLength::FieldLimit);
    m_price = lineEdit(m_details, "txtResPrice", 30);
    m_price->setAlignment(Qt::AlignRight);
    m_confirmedDate = new QDateEdit(m_details);
    m_confirmedDate->setObjectName(QStringLiteral("dtResConfirmedDate"));
    m_confirmedDate->setCalendarPopup(true);
    m_confirmedDate->setMinimumDate(BlankDate);
    m_confirmedDate->setSpecialValueText(QStringLiteral(" "));
    m_confirmedDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_confirmedDate->setDate(BlankDate);
    m_confirmedDate->setToolTip(QStringLiteral("Delete clears the date"));
    m_confirmedName = lineEdit(m_details, "txtResConfirmedName", TextLength::FieldLimit);
    m_adults = lineEdit(m_details, "txtResNoAdults", 9);
    m_children = lineEdit(m_details, "txtResNoChildren", 9);
    m_infants = lineEdit(m_details, "txtResNoInfants", 9);
    m_notes = new QPlainTextEdit(m_details);
    m_notes->setObjectName(QStringLiteral("txtResNotes"));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 12);
    limitCharacters(m_notes, TextLength::FieldLimit);

    m_formA = new QFormLayout;
    m_formA->addRow(QStringLiteral("&Venue:"), m_venue);
    m_formA->addRow(QStringLiteral("&Date:"), m_date);
    m_coversLabel = new QLabel(QStringLiteral("No of covers:"), m_details);
    m_coversLabel->setBuddy(m_covers);
    m_formA->addRow(m_coversLabel, m_covers);
    m_formA->addRow(QStringLiteral("&Time:"), m_time);
    m_formA->addRow(QStringLiteral("Est. D&uration:"), m_duration);

    m_formB = new QFormLayout;
    m_formB->addRow(QStringLiteral("Special Occasion:"), m_occasion);
    m_formB->addRow(QStringLiteral("Meal Plan:"), m_mealPlan);
    m_formB->addRow(QStringLiteral("Ta&ken By:"), m_takenBy);
    m_formB->addRow(QStringLiteral("Price:"), m_price);
    m_formB->addRow(QStringLiteral("Reservation N&otes:"), m_notes);

    m_formC = new QFormLayout;
    m_formC->addRow(QStringLiteral("Date Confirmed:"), m_confirmedDate);
    m_formC->addRow(QStringLiteral("Confirmed Name:"), m_confirmedName);
    m_formC->addRow(QStringLiteral("No Adults:"), m_adults);
    m_formC->addRow(QStringLiteral("No Children:"), m_children);
    m_formC->addRow(QStringLiteral("No Infants:"), m_infants);

    m_checkAvailability = new QPushButton(QStringLiteral("Check &Availability..."), m_details);
    m_checkAvailability->setObjectName(QStringLiteral("cmdResCheckAvailability"));
    m_tables = new QLabel(QStringLiteral("Tables: "), m_details);
    m_tables->setObjectName(QStringLiteral("lblResTables"));
    m_tables->setWordWrap(true);
    auto* availability = new QHBoxLayout;
    availability->addWidget(m_checkAvailability);
    availability->addWidget(m_tables, 1);

    auto* columns = new QHBoxLayout;
    for (QFormLayout* form : {m_formA, m_formB, m_formC}) {
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setLabelAlignment(Qt::AlignRight);
        auto* column = new QVBoxLayout;
        column->addLayout(form);
        column->addStretch(1);
        columns->addLayout(column, 1);
    }
    auto* layout = new QVBoxLayout(m_details);
    layout->addLayout(columns);
    layout->addLayout(availability);
    layout->addStretch(1);

    for (QWidget* field : std::initializer_list<QWidget*>{
             m_venue, m_date, m_covers, m_time, m_duration, m_occasion, m_mealPlan, m_takenBy,
             m_price, m_notes, m_confirmedDate, m_confirmedName, m_adults, m_children, m_infants})
        field->installEventFilter(this);
    return m_details;
}

QWidget* ReservationEntryScreen::buildCustomerSearch() {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("picResCustSearch"));
    panel->setFrameShape(QFrame::StyledPanel);
    m_searchText = lineEdit(panel, "txtResCustomerSearch", 100);
    m_searchButton = new QPushButton(QStringLiteral("Customer Search..."), panel);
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
    m_preferences->setFixedHeight(m_preferences->fontMetrics().lineSpacing() * 4 + 12);
    limitCharacters(m_preferences, TextLength::FieldLimit);
    m_referral = combo(m_customer, "cboResReferral");
    m_roomNo = lineEdit(m_customer, "txtResRoomNo", TextLength::FieldLimit);
    m_accountNo = lineEdit(m_customer, "txtResAccountNo", TextLength::FieldLimit);
    m_customerType = combo(m_customer, "cboResCustomerType");

    auto* formA = new QFormLayout;
    formA->addRow(QStringLiteral("Salutation:"), m_salutation);
    formA->addRow(QStringLiteral("F&irst Name:"), m_firstName);
    formA->addRow(QStringLiteral("&Last Name:"), m_lastName);
    formA->addRow(QStringLiteral("&Business Name:"), m_businessName);
    formA->addRow(QStringLiteral("Address:"), m_address1);
    formA->addRow(QString(), m_address2);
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
    cardForm->addRow(QStringLiteral("CC Number:"), m_ccNumber);
    cardForm->addRow(QStringLiteral("CC Expiry:"), m_ccExpiry);
    cardForm->addRow(QStringLiteral("CC Type:"), m_ccType);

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
    layout->addWidget(m_customerHeading);
    layout->addLayout(m_customerGrid);
    layout->addStretch(1);

    for (QWidget* field : m_customer->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
            qobject_cast<QPlainTextEdit*>(field))
            field->installEventFilter(this);
    }
    return m_customer;
}

void ReservationEntryScreen::loadVenues() {
    const qint64 selected = comboId(m_venue);
    fillChoices(m_venue, ReservationEntry::venues(m_db));
    SelectCombo_ItemData(m_venue, selected);
}

void ReservationEntryScreen::loadLists() {
    fillChoices(m_mealPlan, ReservationEntry::mealPlans(m_db));
    fillChoices(m_referral, ReservationEntry::referrals(m_db));
    fillChoices(m_customerType, ReservationEntry::customerTypes(m_db));
}

void ReservationEntryScreen::setCoverName(const QString& coverName) {
    m_coversLabel->setText(QStringLiteral("No of ") + coverName + QStringLiteral("s:"));
}

void ReservationEntryScreen::fillDurations() {
    m_duration->clear();
    m_duration->setPlaceholderText(QString());
    for (const ReservationEntry::DurationChoice& c : ReservationEntry::durationChoices())
        m_duration->addItem(c.text, c.minutes);
}

void ReservationEntryScreen::fillSpecialOccasions() {
    fillChoices(m_occasion, ReservationEntry::specialOccasions(m_db));
}

void ReservationEntryScreen::ShowHideOptionalFields() {
    const QList<QFormLayout*> forms{m_formA, m_formB, m_formC, m_custFormC};
    for (const OptionalFields::Field& field : OptionalFields::fields()) {
        const bool shown = OptionalFields::isShown(m_settings, field.group);
        for (const QString& name : field.controls) {
            auto* control = findChild<QWidget*>(name);
            if (!control)
                continue;
            // A hidden row takes no room, label included.
            QFormLayout* form = nullptr;
            for (QFormLayout* candidate : forms) {
                int row = -1;
                QFormLayout::ItemRole role{};
                candidate->getWidgetPosition(control, &row, &role);
                if (row >= 0)
                    form = candidate;
            }
            if (form)
                form->setRowVisible(control, shown);
            else
                control->setVisible(shown);
        }
    }
    // The details area is just as tall as its visible fields; the customer area takes the rest.
    m_details->adjustSize();
    m_detailsArea->setMaximumHeight(m_details->sizeHint().height() +
                                    2 * m_detailsArea->frameWidth() + 2);
    placeCardPanel();
}

qint64 ReservationEntryScreen::reservationId() const {
    return m_state.giReservationID;
}

QDate ReservationEntryScreen::date() const {
    return m_date->date();
}

QTime ReservationEntryScreen::time() const {
    return QTime(m_time->time().hour(), m_time->time().minute());
}

void ReservationEntryScreen::setTime(const QTime& t) {
    m_time->setTime(QTime(t.hour(), t.minute()));
}

qint64 ReservationEntryScreen::venueId() const {
    return comboId(m_venue);
}

int ReservationEntryScreen::diningMinutes() const {
    return m_duration->currentIndex() >= 0 ? m_duration->currentData().toInt() : 0;
}

QString ReservationEntryScreen::coversText() const {
    return m_covers->text();
}

void ReservationEntryScreen::prepareForScreen(int screen) {
    m_screen = screen;
    m_date->setEnabled(true);
    m_time->setEnabled(true);
    m_covers->setEnabled(true);
    m_duration->setEnabled(true);
    m_detailsArea->show();
    m_searchPanel->hide();
    if (screen == 2) {
        m_venue->setEnabled(true);
        m_searchText->clear();
        m_customerArea->hide();
        m_complete->setEnabled(false);
    } else {
        m_venue->setEnabled(false);
        m_customerArea->show();
        m_checkAvailability->show();
        m_complete->setEnabled(true);
    }
    // The screen opens on its first field that can be changed.
    if (m_venue->isEnabled())
        m_venue->setFocus();
    else
        m_date->setFocus();
}

void ReservationEntryScreen::showFailure(const QString& description, const QString& source,
                                         int number) {
    Prompter::error(this,
                    ReservationEntry::makeReservationFailureText(description, source, number));
}

bool ReservationEntryScreen::DoMakeReservation(qint64 venueId, const QDate& date, const QTime& time,
                                               bool enableComplete, int statusId) {
    if (venueId < 0) {
        Prompter::error(this, ReservationEntry::NoVenueMessage);
        return false;
    }
    try {
        const std::optional<ReservationEntry::NewReservationPlan> plan =
            ReservationEntry::planNewReservation(m_db, date, time);
        if (!plan)
            return false;
        fillDurations();
        m_duration->setCurrentIndex(plan->durationIndex);
        fillSpecialOccasions();
        if (m_occasion->count() > 0)
            m_occasion->setCurrentIndex(0);
        if (m_mealPlan->count() > 0)
            m_mealPlan->setCurrentIndex(0);
        m_price->setText(ReservationEntry::formatPrice(0));
        m_takenBy->clear();
        m_venue->setEnabled(true);
        SelectCombo_ItemData(m_venue, venueId);
        m_state.gbAddReservation = true;
        m_date->setDate(date);
        m_confirmedDate->setDate(BlankDate);
        m_confirmedName->clear();
        m_adults->setText(QStringLiteral("0"));
        m_children->setText(QStringLiteral("0"));
        m_infants->setText(QStringLiteral("0"));
        m_notes->clear();
        m_covers->setText(QStringLiteral("2"));
        m_tables->setText(QString());
        m_state.giReservationID = ReservationEntry::CreateNewReservation(
            m_db, m_state.giUserID, venueId, plan->start, plan->end, statusId);
        m_customerId = -1;
        prepareForScreen(2);
        startFollowing();
        Q_EMIT screenRequested(2);
        if (enableComplete)
            m_complete->setEnabled(true);
    } catch (const DbError& e) {
        showFailure(e.message(), e.statement(), 0);
        return false;
    }
    return true;
}

void ReservationEntryScreen::ShowReservationEditScreen(qint64 id) {
    m_state.gbAddReservation = false;
    m_state.giReservationID = id;
    const std::optional<ReservationEntry::ReservationFields> f =
        ReservationEntry::loadReservation(m_db, id);
    if (!f)
        throw DbError(QStringLiteral("The reservation no longer exists."),
                      QStringLiteral("Reservation ") + QString::number(id));
    m_date->setDate(f->start.date());
    m_confirmedName->setText(f->confirmedName);
    m_confirmedDate->setDate(f->confirmedDate.isValid() ? f->confirmedDate : BlankDate);
    m_adults->setText(f->noAdults);
    m_children->setText(f->noChildren);
    m_infants->setText(f->noInfants);
    m_notes->setPlainText(f->notes);
    m_covers->setText(f->noGuests);
    m_price->setText(ReservationEntry::formatPrice(f->price));
    m_takenBy->setText(f->takenBy);
    SelectCombo_ItemData(m_mealPlan, f->mealPlanId);
    SelectCombo_ItemData(m_venue, f->venueId);
    setTime(f->start.time());
    showDuration(*f);
    fillSpecialOccasions();
    m_occasion->setCurrentIndex(m_occasion->count() > 0 ? 0 : -1);
    SelectCombo_ItemData(m_occasion, f->specialOccasionId);

    clearCustomerPanel();
    if (f->customerId == ReservationEntry::PlaceholderCustomerId || f->customerId < 0) {
        // Editing never writes into the placeholder: the reservation gets its own customer.
        m_customerId = ReservationEntryCustomer::createEmpty(m_db);
        ReservationEntryCustomer::attach(m_db, id, m_customerId);
    } else {
        m_customerId = f->customerId;
        if (const auto customer = ReservationEntryCustomer::load(m_db, m_customerId))
            showCustomer(*customer);
    }
    m_customerHeading->setText(CustomerSearch(m_db).UpdateReturnedTimes(m_customerId));
    m_tables->setText(ReservationEntry::tablesLabel(m_db, id));
    prepareForScreen(3);
    startFollowing();
    Q_EMIT screenRequested(3);
}

void ReservationEntryScreen::showDuration(const ReservationEntry::ReservationFields& f) {
    fillDurations();
    m_duration->setCurrentIndex(f.durationIndex);
    // A length the list cannot show (ended by "Departed", or booked elsewhere) is shown as
    // it stands and kept until staff choose another.
    if (f.durationIndex < 0 && f.storedMinutes > 0)
        m_duration->setPlaceholderText(QString::number(f.storedMinutes) +
                                       QStringLiteral(" minutes"));
    else if (f.durationIndex < 0)
        m_duration->setCurrentIndex(0);
}

QList<FollowedReservation::Field> ReservationEntryScreen::followedFields() {
    using Fields = ReservationEntry::ReservationFields;
    // Counts and amounts compare as the numbers they stand for, so that " 3" typed and 3
    // stored are in step.
    const auto count = [](const QString& text) {
        const std::optional<qint64> value = ReservationEntry::parseCount(text);
        return value ? QString::number(*value) : text;
    };
    const auto isoDate = [](const QDate& date) { return date.toString(Qt::ISODate); };
    const auto id = [](qint64 value) { return QString::number(value); };
    const auto text = [](QLineEdit* edit, QString Fields::*member) {
        return FollowedReservation::Field{[member](const Fields& f) { return f.*member; },
                                          [edit] { return edit->text(); },
                                          [edit, member](const Fields& f) { edit->setText(f.*member); }};
    };
    const auto counted = [count](QLineEdit* edit, QString Fields::*member) {
        return FollowedReservation::Field{
            [member, count](const Fields& f) { return count(f.*member); },
            [edit, count] { return count(edit->text()); },
            [edit, member](const Fields& f) { edit->setText(f.*member); }};
    };
    const auto choice = [id](QComboBox* box, qint64 Fields::*member) {
        return FollowedReservation::Field{[member, id](const Fields& f) { return id(f.*member); },
                                          [box, id] { return id(comboId(box)); },
                                          [box, member](const Fields& f) {
                                              SelectCombo_ItemData(box, f.*member);
                                          }};
    };
    return {
        choice(m_venue, &Fields::venueId),
        {[isoDate](const Fields& f) { return isoDate(f.start.date()); },
         [this, isoDate] { return isoDate(date()); },
         [this](const Fields& f) { m_date->setDate(f.start.date()); }},
        {[](const Fields& f) { return f.start.time().toString(QStringLiteral("HH:mm")); },
         [this] { return time().toString(QStringLiteral("HH:mm")); },
         [this](const Fields& f) { setTime(f.start.time()); }},
        // A length the list cannot show stands for the stored one until staff choose another.
        {[](const Fields& f) { return QString::number(f.storedMinutes); },
         [this] {
             return QString::number(m_duration->currentIndex() >= 0 ? diningMinutes()
                                                                    : m_followed.book().storedMinutes);
         },
         [this](const Fields& f) { showDuration(f); }},
        counted(m_covers, &Fields::noGuests),
        choice(m_occasion, &Fields::specialOccasionId),
        choice(m_mealPlan, &Fields::mealPlanId),
        text(m_takenBy, &Fields::takenBy),
        {[](const Fields& f) { return ReservationEntry::formatPrice(f.price); },
         [this] {
             const std::optional<qint64> amount = ReservationEntry::parsePrice(m_price->text());
             return amount ? ReservationEntry::formatPrice(*amount) : m_price->text();
         },
         [this](const Fields& f) { m_price->setText(ReservationEntry::formatPrice(f.price)); }},
        {[](const Fields& f) { return f.notes; }, [this] { return m_notes->toPlainText(); },
         [this](const Fields& f) { m_notes->setPlainText(f.notes); }},
        {[isoDate](const Fields& f) { return isoDate(f.confirmedDate); },
         [this, isoDate] {
             const QDate d = m_confirmedDate->date();
             return d == BlankDate ? QString() : isoDate(d);
         },
         [this](const Fields& f) {
             m_confirmedDate->setDate(f.confirmedDate.isValid() ? f.confirmedDate : BlankDate);
         }},
        text(m_confirmedName, &Fields::confirmedName),
        counted(m_adults, &Fields::noAdults),
        counted(m_children, &Fields::noChildren),
        counted(m_infants, &Fields::noInfants),
    };
}

void ReservationEntryScreen::startFollowing() {
    m_changedNotice->hide();
    const std::optional<ReservationEntry::ReservationFields> f =
        reservationId() > 0 ? ReservationEntry::loadReservation(m_db, reservationId())
                            : std::nullopt;
    m_following = f.has_value();
    if (!f)
        return;
    m_followed.loaded(*f);
    m_followedTables = ReservationEntry::tablesLabel(m_db, reservationId());
}

void ReservationEntryScreen::followBookChanges(const QList<QDate>& dates) {
    if (!m_following || reservationId() <= 0)
        return;
    if (!dates.isEmpty() && !dates.contains(m_followed.book().start.date()))
        return;
    // Nothing changes under a dialog or message box: look again once it is closed.
    if (QApplication::activeModalWidget()) {
        if (!m_followPending) {
            m_followPending = true;
            QTimer::singleShot(BookChanges::PollIntervalMs, this, [this] {
                m_followPending = false;
                followBookChanges({});
            });
        }
        return;
    }
    bool changed = false;
    if (const auto now = ReservationEntry::loadReservation(m_db, reservationId())) {
        changed = m_followed.follow(*now);
        const QString tables = ReservationEntry::tablesLabel(m_db, reservationId());
        if (tables != m_followedTables) {
            m_followedTables = tables;
            m_tables->setText(tables);
            changed = true;
        }
    } else {
        // Deleted elsewhere: nothing left to follow.
        m_following = false;
        changed = true;
    }
    if (changed)
        m_changedNotice->show();
}

bool ReservationEntryScreen::walkIn(qint64 venueId) {
    if (venueId < 0) {
        Prompter::error(this, ReservationEntry::NoVenueMessage);
        return false;
    }
    const QDateTime start = WalkIn::walkInStart(Clock::now());
    setTime(start.time());
    if (!DoMakeReservation(venueId, start.date(), start.time(), true, WalkIn::Status))
        return false;
    m_searchPanel->hide();
    m_customerArea->show();
    m_complete->setEnabled(true);
    clearCustomerPanel();
    m_customerId = ReservationEntryCustomer::createEmpty(m_db);
    ReservationEntryCustomer::attach(m_db, reservationId(), m_customerId);
    m_customerHeading->setText(CustomerSearch(m_db).UpdateReturnedTimes(m_customerId));
    m_firstName->setFocus();
    return true;
}

void ReservationEntryScreen::clearCustomerPanel() {
    showCustomer(CustomerRecord{});
}

void ReservationEntryScreen::showCustomer(const CustomerRecord& c) {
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
    m_ccNumber->setText(c.ccNumber);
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
    c.ccNumber = m_ccNumber->text();
    c.ccExpiry = m_ccExpiry->text();
    c.ccType = m_ccType->text();
    return c;
}

std::optional<int> ReservationEntryScreen::chosenMinutes() const {
    return m_duration->currentIndex() >= 0 ? std::optional<int>(diningMinutes()) : std::nullopt;
}

int ReservationEntryScreen::lengthMinutes() const {
    return ReservationEntry::lengthToStore(m_db, reservationId(), chosenMinutes()).value_or(0);
}

void ReservationEntryScreen::storeStartEnd() {
    showReleased(ReservationEntry::storeStartEndTestingTables(m_db, reservationId(), date(),
                                                              time(), chosenMinutes()));
}

void ReservationEntryScreen::showReleased(const QList<TableAssignment::PickedTable>& released) {
    for (const TableAssignment::PickedTable& table : released)
        Prompter::error(this, TableAssignment::refusedText(table.name));
    if (!released.isEmpty()) {
        m_tables->setText(ReservationEntry::tablesLabel(m_db, reservationId()));
        m_followedTables = m_tables->text();
    }
}

void ReservationEntryScreen::storeLeft(QObject* field) {
    const qint64 id = reservationId();
    if (id <= 0)
        return;
    if (field == m_date || field == m_time) {
        storeStartEnd();
    } else if (field == m_covers) {
        ReservationEntry::storeCovers(m_db, id, m_covers->text());
    } else if (field == m_adults) {
        ReservationEntry::storeAdults(m_db, id, m_adults->text());
    } else if (field == m_children) {
        ReservationEntry::storeChildren(m_db, id, m_children->text());
    } else if (field == m_infants) {
        ReservationEntry::storeInfants(m_db, id, m_infants->text());
    } else if (field == m_price) {
        if (ReservationEntry::storePrice(m_db, id, m_price->text())) {
            if (const auto amount = ReservationEntry::parsePrice(m_price->text()))
                m_price->setText(ReservationEntry::formatPrice(*amount));
        }
    } else if (field == m_takenBy) {
        ReservationEntry::storeTakenBy(m_db, id, m_takenBy->text());
    } else if (field == m_confirmedName) {
        ReservationEntry::storeConfirmedName(m_db, id, m_confirmedName->text());
    } else if (field == m_notes) {
        ReservationEntry::storeNotes(m_db, id, m_notes->toPlainText());
    } else if (field == m_confirmedDate) {
        const QDate d = m_confirmedDate->date();
        ReservationEntry::storeConfirmedDate(m_db, id, d == BlankDate ? QDate() : d);
    }
}

void ReservationEntryScreen::commitPendingEdit() {
    // The window's focus may sit inside a field (a picker's text part): the field is then
    // one of its ancestors.
    QWidget* focused = window()->focusWidget();
    if (!focused || !isAncestorOf(focused))
        return;
    for (QWidget* w = focused; w && w != this; w = w->parentWidget())
        storeLeft(w);
}

bool ReservationEntryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        storeLeft(watched);
    } else if (event->type() == QEvent::FocusIn) {
        // Bring the field into view inside its scrolling panel.
        auto* widget = qobject_cast<QWidget*>(watched);
        QScrollArea* area = m_details->isAncestorOf(widget) ? m_detailsArea : m_customerArea;
        if (widget && area->isAncestorOf(widget))
            area->ensureWidgetVisible(widget, 10, 10);
    } else if (event->type() == QEvent::KeyPress && watched == m_confirmedDate) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            m_confirmedDate->setDate(BlankDate);
            return true;
        }
    }
    return ScreenPanel::eventFilter(watched, event);
}

void ReservationEntryScreen::keyPressEvent(QKeyEvent* event) {
    // Escape anywhere on the screen presses "Cancel Reservation".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_cancel->click();
        return;
    }
    ScreenPanel::keyPressEvent(event);
}

void ReservationEntryScreen::resizeEvent(QResizeEvent* event) {
    ScreenPanel::resizeEvent(event);
    placeCardPanel();
}

void ReservationEntryScreen::placeCardPanel() {
    // Beside the preferences when there is room, else under the phone column.
    const int needed = m_customerGrid->itemAtPosition(0, 0)->sizeHint().width() +
                       m_customerGrid->itemAtPosition(0, 1)->sizeHint().width() +
                       m_custFormC->sizeHint().width() + m_card->sizeHint().width() + 60;
    const bool beside = m_customerArea->viewport()->width() >= needed;
    if (beside == m_cardBeside)
        return;
    m_cardBeside = beside;
    m_customerGrid->removeWidget(m_card);
    if (beside)
        m_customerGrid->addWidget(m_card, 0, 3, Qt::AlignTop);
    else
        m_customerGrid->addWidget(m_card, 1, 0, 1, 2, Qt::AlignTop);
}

void ReservationEntryScreen::checkAvailability() {
    // The chooser tests the screen's date and time: store them first so the tables are
    // held for the interval that was tested, even when the time field was never visited.
    if (reservationId() > 0)
        storeStartEnd();
    if (m_chooser) {
        const ChooserResult result = m_chooser(*this);
        if (result.alternativeTime) {
            // As if typed into the date and time fields and left: a time past midnight
            // carries the next day's date.
            m_date->setDate(result.alternativeTime->date());
            setTime(result.alternativeTime->time());
            // The reservation's tables move with it, each tested again at the new time.
            storeStartEnd();
        }
        if (result.accepted) {
            if (!isEditing() && result.tablesStored > 0) {
                m_searchPanel->show();
                m_searchText->setFocus();
            }
            m_duration->setEnabled(false);
            m_venue->setEnabled(false);
        }
    }
    m_tables->setText(ReservationEntry::tablesLabel(m_db, reservationId()));
    m_followedTables = m_tables->text();
}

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
    clearCustomerPanel();
    // A new guest keeps the typed name; it reaches the row on completion.
    const NameParts names = CustomerSearch::splitName(text);
    m_firstName->setText(names.firstName);
    m_lastName->setText(names.lastName);
    if (chosen->existing) {
        m_customerId = chosen->customerId;
        if (const auto customer = ReservationEntryCustomer::load(m_db, m_customerId))
            showCustomer(*customer);
    } else {
        m_customerId = chosen->customerId > 0 ? chosen->customerId
                                              : CustomerSearch(m_db).createEmptyCustomer();
    }
    ReservationEntryCustomer::attach(m_db, reservationId(), m_customerId);
    m_customerHeading->setText(CustomerSearch(m_db).UpdateReturnedTimes(m_customerId));
    m_salutation->setFocus();
}

void ReservationEntryScreen::completeReservation() {
    const Completion::Check check =
        Completion::check({m_state.gbPhoneMandatory, m_phone->text(), !m_takenBy->isHidden(),
                           m_state.gbTakenByMandatory, m_takenBy->text()});
    if (check != Completion::Check::Ok) {
        Prompter::error(this, Completion::message(check));
        QLineEdit* field = check == Completion::Check::PhoneMissing ? m_phone : m_takenBy;
        if (check == Completion::Check::PhoneMissing)
            m_customerArea->show();
        field->setFocus();
        return;
    }
    // Fields being edited right now are stored before the reservation is finished.
    commitPendingEdit();
    Completion::Input input;
    input.reservationId = reservationId();
    input.customerId = m_customerId;
    input.customer = readCustomerPanel();
    input.date = date();
    input.time = time();
    input.minutes = chosenMinutes();
    showReleased(Completion::complete(m_db, input));
    const qint64 done = reservationId();
    m_state.giReservationID = -1;
    m_customerId = -1;
    Q_EMIT returnToDaySheet(done);
}

void ReservationEntryScreen::cancelReservation() {
    if (Prompter::destructiveQuestion(this, Cancellation::Question) != Prompter::Yes)
        return;
    if (reservationId() > 0)
        Cancellation::cancel(m_db, reservationId(), m_state.gbAddReservation);
    m_state.giReservationID = -1;
    m_customerId = -1;
    Q_EMIT returnToDaySheet(0);
}

ReservationEntryScreen* ReservationEntryScreen::attachTo(frmMain& main) {
    auto* entry =
        new ReservationEntryScreen(main.database(), main.settings(), main.appState(), &main);
    main.addScreen(frmMain::NewReservation, entry);
    main.addScreen(frmMain::EditReservation, entry);
    main.addVenueList(entry->venueList());
    main.addLoadStep([&main] { AbandonedReservations::removeAtStart(main.database()); });
    main.addLoadStep([entry] {
        entry->loadLists();
        entry->ShowHideOptionalFields();
    });
    connect(&main, &frmMain::coverNameChanged, entry, &ReservationEntryScreen::setCoverName);
    connect(main.bookChanges(), &BookChanges::changed, entry,
            &ReservationEntryScreen::followBookChanges);
    connect(entry, &ReservationEntryScreen::screenRequested, &main,
            [&main](int screen) { main.ShowScreen(screen); });
    connect(entry, &ReservationEntryScreen::returnToDaySheet, &main, [&main](qint64 selectId) {
        main.ShowScreen(frmMain::ViewReservations);
        main.RefreshReservationScreen(1, selectId);
    });

    DaySheetScreen* sheet = main.daySheet();
    const auto makeReservation = [entry, sheet] {
        const DaySheetFilter shown = sheet->filter();
        entry->DoMakeReservation(shown.venueId, shown.date, Clock::now().time(), false,
                                 ReservationEntry::StatusBeingMade);
    };
    const auto edit = [entry](qint64 id) {
        if (id > 0)
            entry->ShowReservationEditScreen(id);
    };
    QPushButton* make = sheet->button(QStringLiteral("cmdViewResMakeReservation"));
    QPushButton* walkIn = sheet->button(QStringLiteral("cmdViewResWalkIn"));
    QPushButton* editButton = sheet->button(QStringLiteral("cmdViewResEdit"));
    for (QPushButton* b : {make, walkIn, editButton})
        b->setEnabled(true);
    connect(make, &QPushButton::clicked, entry, makeReservation);
    connect(walkIn, &QPushButton::clicked, entry, [entry, sheet] {
        // The walk-in's own date: after 11:45 PM it starts tomorrow.
        if (entry->walkIn(sheet->filter().venueId))
            sheet->setDate(entry->date());
    });
    connect(editButton, &QPushButton::clicked, entry,
            [edit, sheet] { edit(sheet->selectedReservationId()); });
    connect(sheet, &DaySheetScreen::reservationActivated, entry, edit);

    QAction* add = main.action(QStringLiteral("mnuReservationAdd"));
    add->setEnabled(true);
    connect(add, &QAction::triggered, entry, [entry, &main, makeReservation] {
        // The default time of day: the clock, or the time already on the screen.
        if (main.settings().timeOfDay() == QStringLiteral("Use system clock"))
            entry->setTime(Clock::now().time());
        makeReservation();
    });

    QAction* find = main.action(QStringLiteral("mnuEditFindReservation"));
    find->setEnabled(true);
    connect(find, &QAction::triggered, entry, [entry, &main] {
        const qint64 id = frmReservationSearch::choose(main.database(), &main);
        if (id != -1)
            entry->ShowReservationEditScreen(id);
    });
    return entry;
}

} // namespace mesalto
