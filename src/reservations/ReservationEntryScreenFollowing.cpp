/*
 * Keeps the entry screen in step with the stored reservation while other terminals change the
 * book. followedFields describes each followed field as three functions: read a value from the
 * stored fields, read the same value from the screen, and write the stored value to the screen;
 * m_followed uses these to compare and refresh. startFollowing takes the first snapshot and the
 * tables label, and followBookChanges reloads them when the book changes, showing the changed
 * notice when either differs. followBookChanges does nothing until startFollowing has loaded a
 * reservation.
 */
#include "reservations/ReservationEntryScreen.h"

#include "data/BookChanges.h"
#include "reservations/ReservationEntry.h"
#include "reservations/ReservationEntryScreenParts.h"
#include "uikit/ListHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QTimer>

// Following the reservation on the entry screen while other terminals change the book: the
// fields staff have not touched are shown afresh, and a notice says it changed.

namespace mesalto {

using EntryScreenParts::BlankDate;

QList<FollowedReservation::Field> ReservationEntryScreen::followedFields() {
    using Fields = ReservationEntry::ReservationFields;
    // Counts and amounts compare as the numbers they stand for, so that " 3" typed and 3
    // stored are in step.
    const auto count = [](const QString& text) {
        const std::optional<qint64> value = ReservationEntry::parseCount(text);
        // Text that does not parse as a count is compared as it stands.
        return value ? QString::number(*value) : text;
    };
    const auto isoDate = [](const QDate& date) { return date.toString(Qt::ISODate); };
    const auto id = [](qint64 value) { return QString::number(value); };
    // Builds a field for plain text, compared exactly as stored and as typed.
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
    // Lists compare their item ids as decimal strings, so the choice counts as the same whichever
    // text the entry shows.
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
             // With nothing selected the snapshot's stored minutes are reported, so an unlisted
             // length kept as placeholder counts as untouched.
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
             // A parseable price is formatted before comparing, so "12.5" typed matches the same
             // amount stored; other text is compared raw.
             const std::optional<qint64> amount = ReservationEntry::parsePrice(m_price->text());
             return amount ? ReservationEntry::formatPrice(*amount) : m_price->text();
         },
         [this](const Fields& f) { m_price->setText(ReservationEntry::formatPrice(f.price)); }},
        {[](const Fields& f) { return f.notes; }, [this] { return m_notes->toPlainText(); },
         [this](const Fields& f) { m_notes->setPlainText(f.notes); }},
        {[isoDate](const Fields& f) { return isoDate(f.confirmedDate); },
         [this, isoDate] {
             const QDate d = m_confirmedDate->date();
             // The blank sentinel and a null stored date both give an empty string and so compare
             // equal.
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
    // With no positive id, or when the load fails, following stays off.
    const std::optional<ReservationEntry::ReservationFields> f =
        reservationId() > 0 ? ReservationEntry::loadReservation(m_db, reservationId())
                            : std::nullopt;
    m_following = f.has_value();
    if (!f)
        return;
    m_followed.loaded(*f);
    // The tables label is compared separately, because it is not one of the reservation's fields.
    m_followedTables = ReservationEntry::tablesLabel(m_db, reservationId());
}

void ReservationEntryScreen::followBookChanges(const QList<QDate>& dates) {
    if (!m_following || reservationId() <= 0)
        return;
    // An empty list means any date; otherwise only changes on the followed reservation's stored
    // start date count, not the date shown on screen.
    if (!dates.isEmpty() && !dates.contains(m_followed.book().start.date()))
        return;
    // Nothing changes under a dialog or message box: look again once it is closed.
    if (QApplication::activeModalWidget()) {
        // The pending flag keeps at most one retry timer running; the retry passes an empty list
        // so the date test is skipped.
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
        // m_followed.follow reports whether the stored reservation differs from its last snapshot.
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

} // namespace mesalto
