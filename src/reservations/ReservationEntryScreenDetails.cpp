/*
 * Builds the reservation details panel in three form columns with an availability row beneath, and
 * fills its lists of venues, meal plans, referrals, customer types, durations and special
 * occasions. ShowHideOptionalFields hides or shows optional rows from the settings, in these forms
 * and in the customer panel's third form, then caps the details area's height and re-places the
 * card panel. A dining length the duration list cannot show is kept as placeholder text, so
 * chosenMinutes reports nothing chosen and lengthMinutes lets ReservationEntry decide what to
 * store. storeLeft writes the field named by its argument to the current reservation, and only
 * when a reservation id is positive.
 */
#include "reservations/ReservationEntryScreen.h"

#include "configuration/OptionalFields.h"
#include "data/StoredSettings.h"
#include "data/TextLength.h"
#include "reservations/ReservationEntry.h"
#include "reservations/ReservationEntryScreenParts.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/ListHelpers.h"
#include "uikit/TextLimit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>

// The details panel of the reservation-entry screen: date, time, covers, length, venue and
// the optional fields, their lists, and storing each field as it is left.

namespace mesalto {

using namespace EntryScreenParts;

QWidget* ReservationEntryScreen::buildDetails() {
    m_details = new QWidget;
    m_details->setObjectName(QStringLiteral("picResDates"));

    m_venue = combo(m_details, "cboResVenue");
    m_date = new QDateEdit(m_details);
    m_date->setObjectName(QStringLiteral("dtResDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    // The date starts at today's date from Clock.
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
    // BlankDate is the lowest date allowed, and the special value text shows it as a blank field;
    // storeLeft and the followed fields turn it into a null date, so it stands for "not
    // confirmed".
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
    // Three text lines plus 12 pixels, one line shorter than the customer preferences box.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 12);
    limitCharacters(m_notes, TextLength::FieldLimit);

    m_formA = new QFormLayout;
    m_formA->addRow(QStringLiteral("&Venue:"), m_venue);
    m_formA->addRow(QStringLiteral("&Date:"), m_date);
    // Kept as a member so setCoverName can relabel it: setCoverName("guest") gives "No of
    // guests:".
    m_coversLabel = new QLabel(QStringLiteral("No of covers:"), m_details);
    m_coversLabel->setBuddy(m_covers);
    m_formA->addRow(m_coversLabel, m_covers);
    m_formA->addRow(QStringLiteral("&Time:"), m_time);
    // The covers starting at the chosen time, shown only where a pace limit is set.
    m_pace = new QLabel(m_details);
    m_pace->setObjectName(QStringLiteral("lblResPace"));
    m_pace->setAccessibleName(QStringLiteral("Covers starting"));
    m_pace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pace->hide();
    m_formA->addRow(QString(), m_pace);
    m_formA->addRow(QStringLiteral("Est. D&uration:"), m_duration);

    m_formB = new QFormLayout;
    m_formB->addRow(QStringLiteral("Special Occasion:"), m_occasion);
    m_formB->addRow(QStringLiteral("Meal Plan:"), m_mealPlan);
    m_formB->addRow(QStringLiteral("Ta&ken By:"), m_takenBy);
    m_formB->addRow(QStringLiteral("Price:"), m_price);
    m_formB->addRow(QStringLiteral("Reservat&ion Notes:"), m_notes);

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
    // Each form sits above a stretch in its own column, so shorter forms stay at the top, and the
    // three columns share the width equally.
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

    // These are the fields storeLeft compares its argument against; each one routes its events
    // through the screen's event filter.
    for (QWidget* field : std::initializer_list<QWidget*>{
             m_venue, m_date, m_covers, m_time, m_duration, m_occasion, m_mealPlan, m_takenBy,
             m_price, m_notes, m_confirmedDate, m_confirmedName, m_adults, m_children, m_infants})
        field->installEventFilter(this);
    return m_details;
}

void ReservationEntryScreen::loadVenues() {
    // The current venue id is taken before the refill and selected again by id afterwards, so
    // reloading keeps the choice while that venue is still listed.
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
    // Clears any "N minutes" text that showDuration left for an unlisted length.
    m_duration->setPlaceholderText(QString());
    for (const ReservationEntry::DurationChoice& c : ReservationEntry::durationChoices())
        m_duration->addItem(c.text, c.minutes);
}

void ReservationEntryScreen::fillSpecialOccasions() {
    fillChoices(m_occasion, ReservationEntry::specialOccasions(m_db));
}

void ReservationEntryScreen::ShowHideOptionalFields() {
    const QList<QFormLayout*> forms{m_formA, m_formB, m_formC, m_custFormC};
    // Controls are looked up by object name anywhere under the screen; a name that matches nothing
    // is skipped.
    for (const OptionalFields::Field& field : OptionalFields::fields()) {
        const bool shown = OptionalFields::isShown(m_settings, field.group);
        for (const QString& name : field.controls) {
            auto* control = findChild<QWidget*>(name);
            if (!control)
                continue;
            // A hidden row takes no room, label included.
            QFormLayout* form = nullptr;
            // Every form is checked, and the row is hidden through whichever form holds the
            // control, so the label goes with it; a control in no form only has its own visibility
            // changed.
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
    // The cap is the details' own height plus both frame edges and 2 pixels: a 300-pixel hint with
    // a 1-pixel frame gives 304.
    m_detailsArea->setMaximumHeight(m_details->sizeHint().height() +
                                    2 * m_detailsArea->frameWidth() + 2);
    // Hiding rows in the customer's third form changes its width, so the card placement is
    // measured again.
    placeCardPanel();
}

// Refilled before each use so the placeholder from a previous reservation is gone.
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

std::optional<int> ReservationEntryScreen::chosenMinutes() const {
    // Nothing is chosen while the placeholder is showing, and the caller then gets no minutes
    // instead of the first entry's.
    return m_duration->currentIndex() >= 0 ? std::optional<int>(diningMinutes()) : std::nullopt;
}

int ReservationEntryScreen::lengthMinutes() const {
    // Given no chosen minutes, lengthToStore decides from the reservation itself; an empty answer
    // becomes 0.
    return ReservationEntry::lengthToStore(m_db, reservationId(), chosenMinutes()).value_or(0);
}

void ReservationEntryScreen::storeStartEnd() {
    // The result of storing the new start and end, with its table test, goes to showReleased.
    showReleased(ReservationEntry::storeStartEndTestingTables(m_db, reservationId(), date(),
                                                              time(), chosenMinutes()));
}

void ReservationEntryScreen::storeLeft(QObject* field) {
    const qint64 id = reservationId();
    if (id <= 0)
        return;
    // Date and time first follow the band, then store start and end, then refresh the
    // covers-starting figure.
    if (field == m_date || field == m_time) {
        followBand();
        storeStartEnd();
        showPace();
    } else if (field == m_covers) {
        ReservationEntry::storeCovers(m_db, id, m_covers->text());
        // Covers are stored before the length is taken from the band and the pace refreshed, so
        // both see the new count.
        takeLengthFromBand();
        showPace();
    } else if (field == m_adults) {
        ReservationEntry::storeAdults(m_db, id, m_adults->text());
    } else if (field == m_children) {
        ReservationEntry::storeChildren(m_db, id, m_children->text());
    } else if (field == m_infants) {
        ReservationEntry::storeInfants(m_db, id, m_infants->text());
    } else if (field == m_price) {
        // Only a price that was stored is rewritten in the standard format; unparseable text is
        // left as typed.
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
        // The blank sentinel is stored as a null date.
        ReservationEntry::storeConfirmedDate(m_db, id, d == BlankDate ? QDate() : d);
    }
}

} // namespace mesalto
