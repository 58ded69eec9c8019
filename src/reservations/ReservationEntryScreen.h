#pragma once

#include "availability/TableAssignment.h"
#include "configuration/KitchenPace.h"
#include "reservations/FollowedReservation.h"
#include "reservations/ReservationEntryCustomer.h"
#include "uikit/ScreenPanel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimeEdit;

namespace mesalto {

class CardNumberMask;
class Database;
class StoredSettings;
class MainWindowHost;
struct AppState;

// The reservation-entry screen (panel picReservation): makes, edits, completes and cancels
// one reservation. Every field is stored the moment it is left or chosen.
class ReservationEntryScreen : public ScreenPanel {
    Q_OBJECT
public:
    ReservationEntryScreen(Database& db, StoredSettings& settings, AppState& state,
                           QWidget* parent = nullptr);

    // Builds the entry screen into the main window as screens 2 and 3 and connects the
    // commands that lead to it: the day sheet's "Make Reservation", "Walk In", "Edit" and
    // double-click, "Make Reservation" in the menu and toolbar, and "Find Reservation...".
    static ReservationEntryScreen* attachTo(MainWindowHost& main);

    // What the table chooser did: accepted (OK) and how many tables it stored, and a new
    // date and time staff took from the alternative times.
    struct ChooserResult {
        bool accepted = false;
        int tablesStored = 0;
        std::optional<QDateTime> alternativeTime;
    };
    using TableChooser = std::function<ChooserResult(ReservationEntryScreen&)>;
    // What the customer search gave: nullopt = cancelled; otherwise an existing customer
    // taken from the list, or a new one (customerId -1 when the search did not create it).
    struct SearchOutcome {
        qint64 customerId = -1;
        bool existing = false;
    };
    using CustomerSearcher = std::function<std::optional<SearchOutcome>(const QString& text)>;
    void setTableChooser(TableChooser chooser) { m_chooser = std::move(chooser); }
    void setCustomerSearcher(CustomerSearcher searcher) { m_searcher = std::move(searcher); }

    // Lists filled from the book.
    void loadVenues();
    void loadLists();
    void setCoverName(const QString& coverName);
    void ShowHideOptionalFields();

    // Starts a new reservation for the day sheet's venue (-1 = "All Venues": message only).
    // False when nothing was created.
    bool DoMakeReservation(qint64 venueId, const QDate& date, const QTime& time,
                           bool enableComplete, int statusId);
    void ShowReservationEditScreen(qint64 reservationId);
    // "Walk In" for the venue, starting at the next quarter hour (date() is then its date);
    // false when nothing was created.
    bool walkIn(qint64 venueId);

    // Sets the controls for screen 2 (new) or 3 (existing).
    void prepareForScreen(int screen);

    QDate date() const;
    QTime time() const;
    void setTime(const QTime& time);
    qint64 venueId() const;
    QComboBox* venueList() const { return m_venue; }
    int diningMinutes() const; // the chosen entry's minutes, 0 when none is chosen
    // The length the reservation is stored with: the chosen entry's, or the one kept.
    int lengthMinutes() const;
    QString coversText() const;
    qint64 customerId() const { return m_customerId; }
    bool isEditing() const { return m_screen == 3; }

    // Stores the focused field as leaving it would.
    void commitPendingEdit() override;

    // Another terminal changed the book (dates touched; empty = any). When the reservation on
    // the screen was changed, the notice "Changed on another terminal" shows and the fields
    // staff have not touched are shown afresh.
    void followBookChanges(const QList<QDate>& dates);
    QLabel* changedNotice() const { return m_changedNotice; }

    // The commands, as their buttons run them.
    void checkAvailability();
    void customerSearch();
    void completeReservation();
    void cancelReservation();
    // From the table chooser when nothing is free: the request goes on the standby list for
    // date and time; a reservation being made is then given up. False when staff cancelled.
    bool putOnStandby(QWidget* chooser, const QDate& date, const QTime& time);

Q_SIGNALS:
    // The screen wants the main window to show screen 2 or 3.
    void screenRequested(int screen);
    // Back to the day sheet; selectId 0 selects nothing.
    void returnToDaySheet(qint64 selectId);
    // "&Cancel Reservation" freed the tables of a reservation on date.
    void reservationCancelled(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildDetails();
    QWidget* buildCustomer();
    QWidget* buildCustomerSearch();
    void fillDurations();
    void fillSpecialOccasions();
    void storeLeft(QObject* field);
    void storeStartEnd();
    void showDuration(const ReservationEntry::ReservationFields& fields);
    QList<FollowedReservation::Field> followedFields();
    // Follows the reservation now on the screen, from what the book holds of it.
    void startFollowing();
    // The "no longer available" message for each table given up.
    void showReleased(const QList<TableAssignment::PickedTable>& released);
    std::optional<int> chosenMinutes() const;
    // Dining length by party size and the kitchen's pace (ReservationEntryScreenPace.cpp).
    bool followBand();
    void takeLengthFromBand();
    void startWithBandLength(qint64 venueId, const ReservationEntry::NewReservationPlan& plan);
    void noteLengthOfLoaded(int storedMinutes);
    KitchenPace::Figure paceFigure();
    void showPace();
    bool paceAccepted();
    void clearCustomerPanel();
    // The customer panel's heading and the guest's record, for the attached customer.
    void showReturnedTimes();
    void showCustomer(const CustomerRecord& fields);
    CustomerRecord readCustomerPanel() const;
    void placeCardPanel();
    void showFailure(const QString& description, const QString& source, int number);
    qint64 reservationId() const;

    Database& m_db;
    StoredSettings& m_settings;
    AppState& m_state;
    TableChooser m_chooser;
    CustomerSearcher m_searcher;
    qint64 m_customerId = -1;
    int m_screen = 2;
    bool m_cardBeside = true;

    // Details
    QScrollArea* m_detailsArea = nullptr;
    QWidget* m_details = nullptr;
    QFormLayout* m_formA = nullptr;
    QFormLayout* m_formB = nullptr;
    QFormLayout* m_formC = nullptr;
    QComboBox* m_venue = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel* m_coversLabel = nullptr;
    QLineEdit* m_covers = nullptr;
    QTimeEdit* m_time = nullptr;
    QComboBox* m_duration = nullptr;
    QLabel* m_pace = nullptr;
    bool m_lengthByHand = false;
    QDateEdit* m_confirmedDate = nullptr;
    QLineEdit* m_confirmedName = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QComboBox* m_occasion = nullptr;
    QComboBox* m_mealPlan = nullptr;
    QLineEdit* m_takenBy = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_adults = nullptr;
    QLineEdit* m_children = nullptr;
    QLineEdit* m_infants = nullptr;
    QPushButton* m_checkAvailability = nullptr;
    QLabel* m_tables = nullptr;

    // Customer search
    QWidget* m_searchPanel = nullptr;
    QLineEdit* m_searchText = nullptr;
    QPushButton* m_searchButton = nullptr;

    // Customer
    QScrollArea* m_customerArea = nullptr;
    QWidget* m_customer = nullptr;
    QGridLayout* m_customerGrid = nullptr;
    QFormLayout* m_custFormC = nullptr;
    QLabel* m_customerHeading = nullptr;
    QLabel* m_guestRecord = nullptr;            // visits, cancellations and no-shows of the guest
    QLabel* m_mailed = nullptr;                 // when the confirmation was last e-mailed
    QPushButton* m_emailConfirmation = nullptr; // the File menu's "E-mail Confirmation..."
    QComboBox* m_salutation = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_businessName = nullptr;
    QLineEdit* m_address1 = nullptr;
    QLineEdit* m_address2 = nullptr;
    QLineEdit* m_city = nullptr;
    QLineEdit* m_state_ = nullptr;
    QLineEdit* m_country = nullptr;
    QLineEdit* m_postCode = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_mobile = nullptr;
    QLineEdit* m_fax = nullptr;
    QLineEdit* m_email = nullptr;
    QPlainTextEdit* m_preferences = nullptr;
    QComboBox* m_referral = nullptr;
    QLineEdit* m_roomNo = nullptr;
    QLineEdit* m_accountNo = nullptr;
    QComboBox* m_customerType = nullptr;
    QGroupBox* m_card = nullptr;
    QLineEdit* m_ccName = nullptr;
    QLineEdit* m_ccNumber = nullptr;
    CardNumberMask* m_cardMask = nullptr;
    QLineEdit* m_ccExpiry = nullptr;
    QLineEdit* m_ccType = nullptr;

    QPushButton* m_complete = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_changes = nullptr;
    bool m_standbyTaken = false;
    QLabel* m_instructions = nullptr;
    QLabel* m_changedNotice = nullptr;

    FollowedReservation m_followed;
    bool m_following = false;
    bool m_followPending = false;
    QString m_followedTables; // the tables label as the book gave it last
};

} // namespace mesalto
