/*
 * Builds the reservation-entry panel from a details scroll area, a customer-search strip and a
 * customer scroll area above a button bar, and wires it into the main window. Each combo box
 * writes its choice to the book through ReservationEntry as soon as staff pick it. Text fields are
 * written when focus leaves them: FocusOut events reaching eventFilter, and commitPendingEdit,
 * both go through storeLeft. Default customer-search and table-chooser callbacks open dialogs, and
 * either can be replaced through the setters. attachTo registers one instance as both the new and
 * the edit screen and connects the day sheet's buttons and the menu actions to DoMakeReservation,
 * walkIn and ShowReservationEditScreen.
 */
#include "reservations/ReservationEntryScreen.h"

#include "availability/frmAvailableTables.h"
#include "customers/frmCustomerSearch.h"
#include "data/AppState.h"
#include "data/BookChanges.h"
#include "data/Database.h"
#include "data/StoredSettings.h"
#include "floorplan/frmTableChooser.h"
#include "reservations/AbandonedReservations.h"
#include "reservations/ConfirmationRecord.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/ReservationEntry.h"
#include "reservations/ReservationEntryScreenParts.h"
#include "reservations/frmBookingChanges.h"
#include "reservations/frmReservationSearch.h"
#include "timekeeping/Clock.h"
#include "uikit/ListHelpers.h"
#include "uikit/MainWindowHost.h"
#include "uikit/TextLimit.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QVBoxLayout>

// The screen: it composes the details panel, the customer search and the customer panel
// with the command buttons, switches between new and existing reservations, stores the field
// left, and is wired into the main window.

namespace mesalto {

namespace EntryScreenParts {

// A maxLength of 0 or below skips limitCharacters, so this helper sets no limit on the field.
QLineEdit* lineEdit(QWidget* parent, const char* name, qsizetype maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        limitCharacters(edit, maxLength);
    return edit;
}

// Sizing to contents lets the widest entry show in full instead of being cut off.
QComboBox* combo(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// The label's own font is copied and only its weight is changed, so its family and size stay as
// they were.
QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Each choice's id goes in as the item's data, which SelectCombo_ItemData and comboId work from.
// An empty list leaves the box with no entries and a current index of -1.
void fillChoices(QComboBox* box, const QList<ReservationEntry::Choice>& choices) {
    box->clear();
    for (const ReservationEntry::Choice& c : choices)
        box->addItem(c.name, c.id);
}

} // namespace EntryScreenParts

using EntryScreenParts::BlankDate;

// The build calls must run before the connect calls below, because buildDetails,
// buildCustomerSearch and buildCustomer create the buttons and combo boxes those calls use as
// senders.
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
    // A pointer to the base panel's instruction label is kept so the screen can change the text
    // later.
    m_instructions = instructionLabel();

    m_detailsArea = new QScrollArea(body());
    m_detailsArea->setObjectName(QStringLiteral("picResDates_Back"));
    m_detailsArea->verticalScrollBar()->setObjectName(QStringLiteral("picResDates_Back_ScrollBar"));
    // A resizable widget stretches to the area's width, so a scroll bar appears only when the
    // panel is taller than the space it is given.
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

    // Complete stays disabled until prepareForScreen enables it for an existing reservation, or
    // DoMakeReservation does when it is asked to.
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
    // Every letter of "Changes" is taken on this screen and by the menu bar: reached by Tab.
    m_changes = new QPushButton(QStringLiteral("Changes..."), buttonBar());
    m_changes->setObjectName(QStringLiteral("cmdResChanges"));
    m_changes->setToolTip(QStringLiteral("Every change to this booking, newest first."));
    m_changes->setAccessibleDescription(
        QStringLiteral("Show every change to this reservation, newest first"));
    m_changedNotice = new QLabel(QStringLiteral("Changed on another terminal"), buttonBar());
    m_changedNotice->setObjectName(QStringLiteral("lblResChangedElsewhere"));
    m_changedNotice->setStyleSheet(QStringLiteral("QLabel { color: rgb(128, 0, 0); }"));
    QFont noticeFont = m_changedNotice->font();
    noticeFont.setBold(true);
    m_changedNotice->setFont(noticeFont);
    // Hidden until followBookChanges finds that another terminal changed the reservation on this
    // screen.
    m_changedNotice->hide();
    // Empty at first; the handler attachTo connects to the File menu's command fills it in.
    m_mailed = new QLabel(buttonBar());
    m_mailed->setObjectName(QStringLiteral("lblResConfirmationMailed"));
    // No letter of the caption is free on this screen: Alt+F, E reaches it through the menu.
    m_emailConfirmation = new QPushButton(QStringLiteral("E-mail Confirmation..."), buttonBar());
    m_emailConfirmation->setObjectName(QStringLiteral("cmdResEmailConfirmation"));
    // Disabled here; attachTo keeps it in step with the menu action's enabled state.
    m_emailConfirmation->setEnabled(false);
    // The notice and the mailed text sit at the left, and the stretch pushes the four buttons to
    // the right edge.
    auto* barLayout = new QHBoxLayout(buttonBar());
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(m_changedNotice);
    barLayout->addWidget(m_mailed);
    barLayout->addStretch(1);
    barLayout->addWidget(m_changes);
    barLayout->addWidget(m_emailConfirmation);
    barLayout->addWidget(m_complete);
    barLayout->addWidget(m_cancel);

    auto* bodyLayout = new QVBoxLayout(body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // Only the customer area has stretch 1, so it takes all spare height and the details and
    // search parts keep their natural size.
    bodyLayout->addWidget(m_detailsArea, 0);
    bodyLayout->addWidget(m_searchPanel, 0);
    bodyLayout->addWidget(m_customerArea, 1);
    bodyLayout->addStretch(0);

    connect(m_checkAvailability, &QPushButton::clicked, this,
            &ReservationEntryScreen::checkAvailability);
    connect(m_searchButton, &QPushButton::clicked, this, &ReservationEntryScreen::customerSearch);
    connect(m_complete, &QPushButton::clicked, this, &ReservationEntryScreen::completeReservation);
    connect(m_cancel, &QPushButton::clicked, this, &ReservationEntryScreen::cancelReservation);
    // Pending typing is stored first, so the history lists the edit that is still in progress. The
    // dialog is modal and is destroyed when the lambda returns.
    connect(m_changes, &QPushButton::clicked, this, [this] {
        commitPendingEdit();
        frmBookingChanges changes(m_db, reservationId(), this);
        changes.exec();
    });

    // Choices are stored the moment they are made.
    connect(m_venue, &QComboBox::activated, this, [this] {
        // activated fires only when staff pick an entry, not when code sets the index. Loading a
        // reservation therefore never writes back the values it has just read. A new venue also
        // recomputes the length from the band and refreshes the pace display.
        ReservationEntry::storeVenue(m_db, reservationId(), comboId(m_venue));
        takeLengthFromBand();
        showPace();
    });
    connect(m_mealPlan, &QComboBox::activated, this, [this] {
        ReservationEntry::storeMealPlan(m_db, reservationId(), comboId(m_mealPlan));
    });
    connect(m_occasion, &QComboBox::activated, this, [this] {
        ReservationEntry::storeSpecialOccasion(m_db, reservationId(), comboId(m_occasion));
    });
    connect(m_duration, &QComboBox::activated, this, [this] {
        // Chosen by hand: kept when the covers or the time change.
        m_lengthByHand = true;
        // Writing start and end again stores the end that follows from the newly chosen length.
        storeStartEnd();
    });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // The tooltip names the weekday in the current locale, for example "Friday" for a date
        // that falls on a Friday.
        m_date->setToolTip(QLocale().toString(d, QStringLiteral("dddd")));
    });

    // The default searcher returns nullopt when the dialog is cancelled; otherwise it returns the
    // dialog's customer id and whether that customer was picked from the list.
    m_searcher = [this](const QString& text) -> std::optional<SearchOutcome> {
        frmCustomerSearch dialog(m_db, text, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return SearchOutcome{dialog.customerId(), dialog.customerChosen()};
    };
    // The default chooser copies the screen's state into the request. newReservation is true only
    // on screen 2. The standby callback routes to putOnStandby, whose flag checkAvailability reads
    // once the chooser returns.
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
        request.standby = [this](QWidget* chooser, const QDate& d, const QTime& t) {
            return putOnStandby(chooser, d, t);
        };
        const TableChoice choice = chooseTables(m_db, m_settings, request, this);
        return ChooserResult{choice.accepted, choice.tablesStored, choice.alternativeTime};
    };
    // Both parts start hidden; prepareForScreen and checkAvailability show them when a reservation
    // calls for them.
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
    // Called last, once every field and list exists, so the followed set is built from the
    // finished controls.
    m_followed.setFields(followedFields());
}

// The current reservation id lives in the shared AppState rather than in this object. Completing
// or cancelling resets it to -1.
qint64 ReservationEntryScreen::reservationId() const {
    return m_state.giReservationID;
}

QDate ReservationEntryScreen::date() const {
    return m_date->date();
}

QTime ReservationEntryScreen::time() const {
    // Seconds and milliseconds are dropped, so a field showing 19:30:45 reads as 19:30.
    return QTime(m_time->time().hour(), m_time->time().minute());
}

void ReservationEntryScreen::setTime(const QTime& t) {
    // Seconds are dropped here too, for example 12:07:59 becomes 12:07.
    m_time->setTime(QTime(t.hour(), t.minute()));
}

qint64 ReservationEntryScreen::venueId() const {
    return comboId(m_venue);
}

int ReservationEntryScreen::diningMinutes() const {
    // With no entry chosen the index is -1 and the result is 0. Otherwise it is the entry's item
    // data read as whole minutes.
    return m_duration->currentIndex() >= 0 ? m_duration->currentData().toInt() : 0;
}

QString ReservationEntryScreen::coversText() const {
    return m_covers->text();
}

// Only 2 counts as a new reservation; any other value gets the existing-reservation layout, while
// isEditing checks for exactly 3. Duration is enabled again on both paths because
// checkAvailability disables it after tables are accepted.
void ReservationEntryScreen::prepareForScreen(int screen) {
    m_screen = screen;
    m_date->setEnabled(true);
    m_time->setEnabled(true);
    m_covers->setEnabled(true);
    m_duration->setEnabled(true);
    m_detailsArea->show();
    m_searchPanel->hide();
    // A new reservation may still change venue, starts with an empty search box and the customer
    // panel hidden, and cannot be completed yet.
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

void ReservationEntryScreen::commitPendingEdit() {
    // The window's focus may sit inside a field (a picker's text part): the field is then
    // one of its ancestors.
    QWidget* focused = window()->focusWidget();
    // When focus sits in another window or in a dialog outside this screen, nothing is stored.
    if (!focused || !isAncestorOf(focused))
        return;
    // storeLeft is tried on every widget from the focused one up to this screen. The field it
    // recognises may be an ancestor, such as a date edit whose inner line edit holds the focus.
    for (QWidget* w = focused; w && w != this; w = w->parentWidget())
        storeLeft(w);
}

bool ReservationEntryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // Storing on focus-out is what makes "stored the moment it is left" hold. The event still
        // goes on to the base class.
        storeLeft(watched);
    } else if (event->type() == QEvent::FocusIn) {
        // Bring the field into view inside its scrolling panel.
        auto* widget = qobject_cast<QWidget*>(watched);
        // A widget inside the details panel scrolls the details area; every other widget is
        // checked against the customer area, and one outside both is not scrolled.
        QScrollArea* area = m_details->isAncestorOf(widget) ? m_detailsArea : m_customerArea;
        if (widget && area->isAncestorOf(widget))
            area->ensureWidgetVisible(widget, 10, 10);
    } else if (event->type() == QEvent::KeyPress && watched == m_confirmedDate) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            // Delete blanks the confirmed date. Returning true consumes the key so the date edit
            // does not handle it as well.
            m_confirmedDate->setDate(BlankDate);
            return true;
        }
    }
    return ScreenPanel::eventFilter(watched, event);
}

void ReservationEntryScreen::keyPressEvent(QKeyEvent* event) {
    // Escape anywhere on the screen presses "Cancel Reservation".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Only a plain Escape counts; Shift+Escape and other combinations go to the base class.
        // click() runs cancelReservation, so the confirmation question is still asked.
        m_cancel->click();
        return;
    }
    ScreenPanel::keyPressEvent(event);
}

void ReservationEntryScreen::resizeEvent(QResizeEvent* event) {
    ScreenPanel::resizeEvent(event);
    // The card panel is placed again only after the base class has applied the new size.
    placeCardPanel();
}

ReservationEntryScreen* ReservationEntryScreen::attachTo(MainWindowHost& main) {
    QWidget* window = main.hostWidget();
    auto* entry =
        new ReservationEntryScreen(main.database(), main.settings(), main.appState(), window);
    // One instance serves as both the new and the edit screen; prepareForScreen switches its
    // controls between the two.
    main.addScreen(MainWindowHost::NewReservation, entry);
    main.addScreen(MainWindowHost::EditReservation, entry);
    main.addVenueList(entry->venueList());
    // Abandoned reservations are removed when the book loads, and the lists are filled and the
    // optional fields shown or hidden then as well.
    main.addLoadStep([&main] { AbandonedReservations::removeAtStart(main.database()); });
    main.addLoadStep([entry] {
        entry->loadLists();
        entry->ShowHideOptionalFields();
    });
    main.onCoverNameChanged(entry, [entry](const QString& name) { entry->setCoverName(name); });
    connect(main.bookChanges(), &BookChanges::changed, entry,
            &ReservationEntryScreen::followBookChanges);
    connect(entry, &ReservationEntryScreen::screenRequested, window,
            [&main](int screen) { main.ShowScreen(screen); });
    // The day sheet is shown first and then refreshed with the given id selected; 0 selects
    // nothing.
    connect(entry, &ReservationEntryScreen::returnToDaySheet, window, [&main](qint64 selectId) {
        main.ShowScreen(MainWindowHost::ViewReservations);
        main.RefreshReservationScreen(1, selectId);
    });

    // "E-mail Confirmation..." is the File menu's command, for the booking shown here.
    if (QAction* mail = main.action(QStringLiteral("mnuFileEmailConfirmation"))) {
        // The button copies the menu action's enabled state, once now and again on every change of
        // the action.
        const auto follow = [entry, mail] {
            entry->m_emailConfirmation->setEnabled(mail->isEnabled());
        };
        follow();
        connect(mail, &QAction::changed, entry, follow);
        // The button triggers the menu action, so both run the same command.
        connect(entry->m_emailConfirmation, &QPushButton::clicked, mail, &QAction::trigger);
        // Once the command has run (it is connected after this screen's).
        connect(
            mail, &QAction::triggered, entry,
            [entry] {
                // Queued, so the last-sent text is read from the book only after the command has
                // finished.
                entry->m_mailed->setText(
                    ConfirmationRecord::lastSentText(entry->m_db, entry->reservationId()));
            },
            Qt::QueuedConnection);
    }

    auto* sheet = qobject_cast<DaySheetScreen*>(main.screenPanel(MainWindowHost::ViewReservations));
    // A new reservation uses the day sheet's venue and date and the clock's time, with Complete
    // left disabled. A venue of -1 only shows the message.
    const auto makeReservation = [entry, sheet] {
        const DaySheetFilter shown = sheet->filter();
        entry->DoMakeReservation(shown.venueId, shown.date, Clock::now().time(), false,
                                 ReservationEntry::StatusBeingMade);
    };
    // An id of 0 or below, such as when nothing is selected, does nothing.
    const auto edit = [entry](qint64 id) {
        if (id > 0)
            entry->ShowReservationEditScreen(id);
    };
    QPushButton* make = sheet->button(QStringLiteral("cmdViewResMakeReservation"));
    QPushButton* walkIn = sheet->button(QStringLiteral("cmdViewResWalkIn"));
    QPushButton* editButton = sheet->button(QStringLiteral("cmdViewResEdit"));
    // The three day-sheet buttons are enabled once the entry screen exists to handle them.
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
    // setTime only changes the time field on the screen; the plan itself is made from the clock
    // time that makeReservation passes.
    connect(add, &QAction::triggered, entry, [entry, &main, makeReservation] {
        // The default time of day: the clock, or the time already on the screen.
        if (main.settings().timeOfDay() == QStringLiteral("Use system clock"))
            entry->setTime(Clock::now().time());
        makeReservation();
    });

    QAction* find = main.action(QStringLiteral("mnuEditFindReservation"));
    find->setEnabled(true);
    connect(find, &QAction::triggered, entry, [entry, &main] {
        const qint64 id = frmReservationSearch::choose(main.database(), main.hostWidget());
        // The search returns -1 when staff close it without choosing.
        if (id != -1)
            entry->ShowReservationEditScreen(id);
    });
    return entry;
}

} // namespace mesalto
