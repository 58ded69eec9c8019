/*
 * Command handlers of the entry screen, run by its buttons and by the day sheet and menu handlers
 * attachTo sets up. DoMakeReservation resets the fields, creates the row and switches to screen 2;
 * ShowReservationEditScreen loads a row and switches to screen 3; walkIn builds on
 * DoMakeReservation and attaches an empty customer straight away. checkAvailability runs the table
 * chooser, which can call back into putOnStandby and set m_standbyTaken, the flag
 * checkAvailability then reads. completeReservation and cancelReservation each end by setting the
 * shared reservation id and m_customerId to -1 and emitting returnToDaySheet.
 */
#include "reservations/ReservationEntryScreen.h"

#include "customers/CustomerSearch.h"
#include "data/AppState.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "reservations/Cancellation.h"
#include "reservations/Completion.h"
#include "reservations/ReservationEntry.h"
#include "reservations/ReservationEntryScreenParts.h"
#include "reservations/Standby.h"
#include "reservations/WalkIn.h"
#include "reservations/frmStandbyRequest.h"
#include "timekeeping/Clock.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>

// The commands of the reservation-entry screen: making, opening and walking in a
// reservation, choosing its tables, completing and cancelling it.

namespace mesalto {

using EntryScreenParts::BlankDate;

void ReservationEntryScreen::showFailure(const QString& description, const QString& source,
                                         int number) {
    // The error number is passed straight to the message text; DoMakeReservation always passes 0.
    Prompter::error(this,
                    ReservationEntry::makeReservationFailureText(description, source, number));
}

bool ReservationEntryScreen::DoMakeReservation(qint64 venueId, const QDate& date, const QTime& time,
                                               bool enableComplete, int statusId) {
    // -1 is the day sheet's "All Venues", which cannot hold a reservation.
    if (venueId < 0) {
        Prompter::error(this, ReservationEntry::NoVenueMessage);
        return false;
    }
    try {
        const std::optional<ReservationEntry::NewReservationPlan> plan =
            ReservationEntry::planNewReservation(m_db, date, time);
        // No plan means nothing was created, so false is returned without any message here.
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
        // The new id goes into the shared state, so every store after this point writes to the new
        // row.
        m_state.giReservationID = ReservationEntry::CreateNewReservation(
            m_db, m_state.giUserID, venueId, plan->start, plan->end, statusId);
        // The person at this terminal took it, unless the field is not shown.
        if (!m_takenBy->isHidden() && !m_db.changeStaff().isEmpty()) {
            m_takenBy->setText(m_db.changeStaff());
            ReservationEntry::storeTakenBy(m_db, m_state.giReservationID, m_takenBy->text());
        }
        // There is no customer until the search attaches one, and the length starts out as not
        // chosen by hand.
        m_customerId = -1;
        m_lengthByHand = false;
        startWithBandLength(venueId, *plan);
        showPace();
        prepareForScreen(2);
        startFollowing();
        Q_EMIT screenRequested(2);
        // This runs after prepareForScreen(2) has disabled Complete, so callers such as walkIn can
        // turn it back on.
        if (enableComplete)
            m_complete->setEnabled(true);
    } catch (const DbError& e) {
        // Any database failure ends the command here; fields that were already reset stay reset.
        showFailure(e.message(), e.statement(), 0);
        return false;
    }
    return true;
}

// A missing reservation throws DbError, which is not caught here and goes to the caller.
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
    // A confirmed date that is not valid is shown as the blank date instead.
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
    noteLengthOfLoaded(f->storedMinutes);
    showPace();
    fillSpecialOccasions();
    // The first entry (or none when the list is empty) is set before the stored occasion id is
    // selected.
    m_occasion->setCurrentIndex(m_occasion->count() > 0 ? 0 : -1);
    SelectCombo_ItemData(m_occasion, f->specialOccasionId);

    clearCustomerPanel();
    // Both the placeholder id and a negative id mean the reservation has no customer of its own
    // yet.
    if (f->customerId == ReservationEntry::PlaceholderCustomerId || f->customerId < 0) {
        // Editing never writes into the placeholder: the reservation gets its own customer.
        m_customerId = ReservationEntryCustomer::createEmpty(m_db);
        ReservationEntryCustomer::attach(m_db, id, m_customerId);
    } else {
        m_customerId = f->customerId;
        // When the customer row is missing, the panel stays cleared.
        if (const auto customer = ReservationEntryCustomer::load(m_db, m_customerId))
            showCustomer(*customer);
    }
    showReturnedTimes();
    m_tables->setText(ReservationEntry::tablesLabel(m_db, id));
    prepareForScreen(3);
    startFollowing();
    Q_EMIT screenRequested(3);
}

bool ReservationEntryScreen::walkIn(qint64 venueId) {
    if (venueId < 0) {
        Prompter::error(this, ReservationEntry::NoVenueMessage);
        return false;
    }
    // The start comes from the clock and may fall on the next day; the time field is set before
    // the reservation is made.
    const QDateTime start = WalkIn::walkInStart(Clock::now());
    setTime(start.time());
    if (!DoMakeReservation(venueId, start.date(), start.time(), true, WalkIn::Status))
        return false;
    // A walk-in skips the search: its customer panel opens with a new empty customer attached, and
    // focus goes to the first name.
    m_searchPanel->hide();
    m_customerArea->show();
    m_complete->setEnabled(true);
    clearCustomerPanel();
    m_customerId = ReservationEntryCustomer::createEmpty(m_db);
    ReservationEntryCustomer::attach(m_db, reservationId(), m_customerId);
    showReturnedTimes();
    m_firstName->setFocus();
    return true;
}

// Each released table gets its own error message. The label and m_followedTables are refreshed
// together so following keeps in step with this change.
void ReservationEntryScreen::showReleased(const QList<TableAssignment::PickedTable>& released) {
    for (const TableAssignment::PickedTable& table : released)
        Prompter::error(this, TableAssignment::refusedText(table.name));
    if (!released.isEmpty()) {
        m_tables->setText(ReservationEntry::tablesLabel(m_db, reservationId()));
        m_followedTables = m_tables->text();
    }
}

void ReservationEntryScreen::checkAvailability() {
    // The chooser tests the screen's date and time: store them first so the tables are
    // held for the interval that was tested, even when the time field was never visited.
    if (reservationId() > 0)
        storeStartEnd();
    // Cleared before the chooser runs, so only a standby taken during this run counts.
    m_standbyTaken = false;
    if (m_chooser) {
        const ChooserResult result = m_chooser(*this);
        if (m_standbyTaken) {
            // The guest waits on the standby list: a reservation being made is given up, one
            // being edited stays as it was.
            const qint64 done = isEditing() ? reservationId() : 0;
            if (!isEditing() && reservationId() > 0)
                Cancellation::cancel(m_db, reservationId(), true);
            m_state.giReservationID = -1;
            m_customerId = -1;
            Q_EMIT returnToDaySheet(done);
            return;
        }
        if (result.alternativeTime) {
            // As if typed into the date and time fields and left: a time past midnight
            // carries the next day's date.
            m_date->setDate(result.alternativeTime->date());
            setTime(result.alternativeTime->time());
            // The reservation's tables move with it, each tested again at the new time.
            storeStartEnd();
        }
        // An accepted new reservation with at least one table stored opens the customer search.
        // Any acceptance locks the length and the venue.
        if (result.accepted) {
            if (!isEditing() && result.tablesStored > 0) {
                m_searchPanel->show();
                m_searchText->setFocus();
            }
            m_duration->setEnabled(false);
            m_venue->setEnabled(false);
        }
    }
    // The tables label is refreshed even when no chooser is set or it was cancelled.
    m_tables->setText(ReservationEntry::tablesLabel(m_db, reservationId()));
    m_followedTables = m_tables->text();
}

void ReservationEntryScreen::completeReservation() {
    // Taken-by is checked only while its field is shown.
    const Completion::Check check =
        Completion::check({m_state.gbPhoneMandatory, m_phone->text(), !m_takenBy->isHidden(),
                           m_state.gbTakenByMandatory, m_takenBy->text()});
    if (check != Completion::Check::Ok) {
        Prompter::error(this, Completion::message(check));
        // A missing phone number focuses the phone field and shows the customer area that holds
        // it; any other failure focuses taken-by.
        QLineEdit* field = check == Completion::Check::PhoneMissing ? m_phone : m_takenBy;
        if (check == Completion::Check::PhoneMissing)
            m_customerArea->show();
        field->setFocus();
        return;
    }
    // Fields being edited right now are stored before the reservation is finished.
    commitPendingEdit();
    // When the pace is not accepted, staff return to the time field and nothing is completed.
    if (!paceAccepted()) {
        m_time->setFocus();
        return;
    }
    Completion::Input input;
    input.reservationId = reservationId();
    input.customerId = m_customerId;
    input.customer = readCustomerPanel();
    input.date = date();
    input.time = time();
    input.minutes = chosenMinutes();
    // Completion returns the tables it could not keep, and each one is reported.
    showReleased(Completion::complete(m_db, input));
    // The id is captured before the shared state is cleared, so the day sheet can select the
    // completed reservation.
    const qint64 done = reservationId();
    m_state.giReservationID = -1;
    m_customerId = -1;
    Q_EMIT returnToDaySheet(done);
}

void ReservationEntryScreen::cancelReservation() {
    // Any answer other than Yes leaves everything as it was.
    if (Prompter::destructiveQuestion(this, Cancellation::Question) != Prompter::Yes)
        return;
    const QDate cancelledOn = date();
    const bool cancelled = reservationId() > 0;
    // gbAddReservation tells the cancellation whether this reservation is new or an existing one
    // being edited.
    if (cancelled)
        Cancellation::cancel(m_db, reservationId(), m_state.gbAddReservation);
    m_state.giReservationID = -1;
    m_customerId = -1;
    Q_EMIT returnToDaySheet(0);
    // The signal fires only when a row existed, and it carries the date read before the state was
    // cleared.
    if (cancelled)
        Q_EMIT reservationCancelled(cancelledOn);
}

bool ReservationEntryScreen::putOnStandby(QWidget* chooser, const QDate& date, const QTime& time) {
    Standby::NewRequest request;
    request.venueId = venueId();
    request.requestedAt = QDateTime(date, QTime(time.hour(), time.minute()));
    request.diningMinutes = lengthMinutes();
    // Covers that do not parse count as 2, so "" gives 2 and "4" gives 4.
    request.covers = int(ReservationEntry::parseCount(coversText()).value_or(2));
    const CustomerRecord customer = readCustomerPanel();
    // Trimming drops the space when a name part is empty, so "" and "Ng" give "Ng".
    request.name = QString(customer.firstName + u' ' + customer.lastName).trimmed();
    request.phone = customer.phone;
    request.customerId = m_customerId;
    frmStandbyRequest dialog(m_db, request, m_state.gsCoverName, chooser);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The flag tells checkAvailability, once the chooser returns, to give up a new reservation and
    // go back to the day sheet.
    m_standbyTaken = true;
    return true;
}

} // namespace mesalto
