#pragma once

#include "availability/TableAssignment.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace mesalto {

class Database;

// The rules of the reservation-entry screen: creating the row, loading it for editing,
// and storing each field the moment staff leave it.
namespace ReservationEntry {

inline constexpr qint64 PlaceholderCustomerId = 1;
inline constexpr int StatusArrived = 3;
inline constexpr int StatusBeingMade = 4;
inline constexpr int StatusNotYetArrived = 2;
inline constexpr int StatusCancelled = 5;

inline const QString NoVenueMessage =
    QStringLiteral("No Venue has been selected. Please select a Venue and try again.");

struct DurationChoice {
    QString text;
    int minutes;
};
// The "Est. Duration:" entries, in their order.
QList<DurationChoice> durationChoices();
// Index of the entry with these minutes, or -1.
int durationIndex(int minutes);

// The one Settings row.
struct SettingsRow {
    QString coverName;
    int dineLength = 0;
};
std::optional<SettingsRow> loadSettings(Database& db);

// The last duration of an enabled table block applying on the date that the
// "Est. Duration:" list offers.
std::optional<int> tableBlockDuration(Database& db, const QDate& date);

struct Choice {
    qint64 id;
    QString name;
};
QList<Choice> venues(Database& db);
QList<Choice> mealPlans(Database& db);
QList<Choice> specialOccasions(Database& db);
QList<Choice> referrals(Database& db);
QList<Choice> customerTypes(Database& db);

// What a new reservation starts with, worked out before the row is created.
struct NewReservationPlan {
    int durationIndex = 0; // the preselected "Est. Duration:" entry
    QDateTime start;
    QDateTime end; // start + the Settings dining length
};
// nullopt when there is no Settings row (nothing is created then).
std::optional<NewReservationPlan> planNewReservation(Database& db, const QDate& date,
                                                     const QTime& time);

// Appends the reservation row (placeholder customer, two covers, defaults) and gives its id.
qint64 CreateNewReservation(Database& db, qint64 userId, qint64 venueId, const QDateTime& from,
                            const QDateTime& to, int statusId);

// A reservation as the entry screen shows it.
struct ReservationFields {
    qint64 venueId = -1;
    QString takenBy;
    qint64 price = 0; // ten-thousandths
    qint64 specialOccasionId = -1;
    qint64 mealPlanId = -1;
    QDateTime start;
    QDateTime end;
    QString noGuests;
    QString confirmedName;
    QDate confirmedDate; // invalid = blank
    QString noAdults;
    QString noChildren;
    QString noInfants;
    QString notes;
    qint64 customerId = -1;
    int storedMinutes = 0;  // the stored length + 1 (0 without a valid start and end)
    int durationIndex = -1; // the entry whose minutes equal storedMinutes, else -1
};
// nullopt when there is no such reservation.
std::optional<ReservationFields> loadReservation(Database& db, qint64 reservationId);

// "Tables: " + the names of the reservation's tables joined by ", ".
QString tablesLabel(Database& db, qint64 reservationId);

// Immediate stores. The text stores return false (storing nothing) when the text is not
// a whole number or not an amount.
void storeVenue(Database& db, qint64 reservationId, qint64 venueId);
void storeMealPlan(Database& db, qint64 reservationId, qint64 mealPlanId);
void storeSpecialOccasion(Database& db, qint64 reservationId, qint64 occasionId);
bool storeCovers(Database& db, qint64 reservationId, const QString& text);
bool storeAdults(Database& db, qint64 reservationId, const QString& text);
bool storeChildren(Database& db, qint64 reservationId, const QString& text);
bool storeInfants(Database& db, qint64 reservationId, const QString& text);
bool storePrice(Database& db, qint64 reservationId, const QString& text);
void storeTakenBy(Database& db, qint64 reservationId, const QString& text);
void storeConfirmedName(Database& db, qint64 reservationId, const QString& text);
// Notes longer than the column allows are not stored.
bool storeNotes(Database& db, qint64 reservationId, const QString& text);
void storeConfirmedDate(Database& db, qint64 reservationId, const QDate& date);

// The interval of a reservation: end = start + minutes - 1 minute (the next day when it
// passes midnight).
QDateTime startOf(const QDate& date, const QTime& time);
QDateTime endOf(const QDateTime& start, int minutes);
// The length start and end are stored with: the chosen list length; with none chosen, the
// reservation's own length when the list cannot show it (left by "Departed" or another
// terminal), else the Settings dining length. nullopt only when none of these exists.
std::optional<int> lengthToStore(Database& db, qint64 reservationId, std::optional<int> chosen);
// Rewrites start and end from the date and time fields with lengthToStore(chosen); nothing
// is stored without a Settings row.
bool storeStartEnd(Database& db, qint64 reservationId, const QDate& date, const QTime& time,
                   std::optional<int> chosen);
// storeStartEnd for a reservation that may hold tables: they are tested again over the new
// interval in the same serialised transaction, and one another reservation holds there by
// then is given up and returned; the new start and end are stored all the same.
QList<TableAssignment::PickedTable> storeStartEndTestingTables(Database& db, qint64 reservationId,
                                                               const QDate& date,
                                                               const QTime& time,
                                                               std::optional<int> chosen);
// Writes start and end (start + minutes - 1 minute) of the reservation.
void writeStartEnd(Database& db, qint64 reservationId, const QDateTime& start, int minutes);

// Whole numbers as typed in the count fields ("3", " 3 ", "+3"); nullopt otherwise.
std::optional<qint64> parseCount(const QString& text);
// An amount in the locale's currency form ("$1,234.50", "1234.5", "(12.00)") to exact
// ten-thousandths; nullopt when the text is not an amount.
std::optional<qint64> parsePrice(const QString& text);
QString formatPrice(qint64 tenThousandths);

// The box shown when starting a reservation fails part-way.
QString makeReservationFailureText(const QString& description, const QString& source, int number);

} // namespace ReservationEntry
} // namespace mesalto
