#include "reservations/ReservationEntryScreen.h"

#include "configuration/DiningLengths.h"
#include "configuration/KitchenPace.h"
#include "data/Database.h"
#include "reservations/ReservationEntry.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimeEdit>

// The dining length by party size and the pace of the kitchen on the reservation-entry
// screen: the length follows the covers and the period until staff choose one, and the
// covers starting at the chosen time are shown beside it.

namespace mesalto {

namespace {

int coversOf(const QLineEdit* covers) {
    return int(ReservationEntry::parseCount(covers->text()).value_or(0));
}

} // namespace

bool ReservationEntryScreen::followBand() {
    if (m_lengthByHand || reservationId() <= 0)
        return false;
    const std::optional<int> minutes =
        DiningLengths::bandLength(m_db, comboId(m_venue), time(), coversOf(m_covers));
    if (!minutes)
        return false;
    const int index = m_duration->findData(*minutes);
    if (index < 0 || index == m_duration->currentIndex())
        return false;
    m_duration->setCurrentIndex(index);
    return true;
}

void ReservationEntryScreen::takeLengthFromBand() {
    // The length is the band's until staff choose one by hand.
    if (followBand())
        storeStartEnd();
}

void ReservationEntryScreen::startWithBandLength(qint64 venueId,
                                                 const ReservationEntry::NewReservationPlan& plan) {
    // A new booking (walk-ins too) starts with the band of its party of two.
    const std::optional<int> minutes =
        DiningLengths::bandLength(m_db, venueId, plan.start.time(), coversOf(m_covers));
    if (!minutes)
        return;
    const int index = m_duration->findData(*minutes);
    if (index < 0)
        return;
    m_duration->setCurrentIndex(index);
    ReservationEntry::writeStartEnd(m_db, reservationId(), plan.start, *minutes);
}

void ReservationEntryScreen::noteLengthOfLoaded(int storedMinutes) {
    // A booking opened again keeps a length that is not its band's: someone chose it.
    const std::optional<int> band =
        DiningLengths::bandLength(m_db, comboId(m_venue), time(), coversOf(m_covers));
    m_lengthByHand = !band || *band != storedMinutes;
}

KitchenPace::Figure ReservationEntryScreen::paceFigure() {
    return KitchenPace::figureAt(m_db, comboId(m_venue), ReservationEntry::startOf(date(), time()),
                                 reservationId());
}

void ReservationEntryScreen::showPace() {
    if (!m_pace)
        return;
    const KitchenPace::Figure figure = paceFigure();
    // Without a limit the screen is as it always was.
    if (m_pace->isVisibleTo(m_details) != figure.hasLimit()) {
        m_pace->setVisible(figure.hasLimit());
        // The details area is as tall as its visible fields (see prepareForScreen).
        m_details->layout()->activate();
        m_detailsArea->setMaximumHeight(m_details->sizeHint().height() +
                                        2 * m_detailsArea->frameWidth() + 2);
    }
    if (!figure.hasLimit())
        return;
    const int covers = coversOf(m_covers);
    const bool over = figure.overWith(covers);
    // The figure counts the others; this booking's covers are shown beside it.
    QString text = KitchenPace::figureText(figure);
    if (over)
        text += QStringLiteral(" \u2013 over the limit with these %1").arg(covers);
    m_pace->setText(text);
    m_pace->setProperty("overPace", over);
    m_pace->setStyleSheet(over ? QStringLiteral("color: #b00020; font-weight: bold;") : QString());
    m_pace->setAccessibleDescription(over ? QStringLiteral("Over the pace limit") : QString());
}

bool ReservationEntryScreen::paceAccepted() {
    const KitchenPace::Figure figure = paceFigure();
    const int covers = coversOf(m_covers);
    if (!figure.overWith(covers))
        return true;
    // A warning only: staff may book over the limit, but Enter keeps them from it.
    return Prompter::destructiveQuestion(this, KitchenPace::overQuestion(figure, covers)) ==
           Prompter::Yes;
}

} // namespace mesalto
