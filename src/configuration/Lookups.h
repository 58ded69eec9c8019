#pragma once

#include "configuration/ListEntry.h"

#include <optional>

namespace mesalto {

class Database;

// The two lookup lists kept by staff: customer referrals and special occasions. Each has
// one row the rest of the program relies on, and a value in use is never deleted.
namespace Lookups {

// Referral given to new customers: listed, never deleted.
inline constexpr qint64 DefaultReferralId = 3;
// Occasion of every new reservation (no occasion): never listed.
inline constexpr qint64 NoOccasionId = 1;

inline constexpr const char* ReferralNothingToEdit =
    "No Referral has been selected to edit. Please select a Referral and try again.";
inline constexpr const char* ReferralNothingToRemove = "Please select a Referral to remove.";
inline constexpr const char* ReferralIsDefault =
    "This Referral can not be deleted as it is the default Referral.";
inline constexpr const char* ReferralConfirmRemove =
    "Are you sure you want to delete this Referral?";
inline constexpr const char* ReferralInUse =
    "This Referral can not be deleted as it is in use by a customer.";
inline constexpr const char* ReferralRefused = "Unable to delete the selected Referral.";
inline constexpr const char* ReferralNoName = "Please enter a Referral name to continue.";
inline constexpr const char* NotFound = "Record not found.";

inline constexpr const char* OccasionNoName = "Please enter a special occassion to continue.";
inline constexpr const char* OccasionNothingToRemove =
    "Please select a special occassion to remove.";
inline constexpr const char* OccasionInUseTitle = "Can not delete Special Occassion.";
inline constexpr const char* OccasionInUse =
    "This Special Occassion is used in reservations and so can not be deleted. To delete this "
    "Special Occassion first delete all reservations that use it.";

ListEntries referrals(Database& db);
std::optional<QString> referralName(Database& db, qint64 referralId);
qint64 addReferral(Database& db, const QString& name);
void renameReferral(Database& db, qint64 referralId, const QString& name);
int customersWithReferral(Database& db, qint64 referralId);
// False when the database refuses; nothing changes then.
bool removeReferral(Database& db, qint64 referralId);

// Occasions in id order, without the no-occasion row.
ListEntries specialOccasions(Database& db);
qint64 addSpecialOccasion(Database& db, const QString& name);
// Reservations of any status that record the occasion.
int reservationsWithOccasion(Database& db, qint64 occasionId);
void removeSpecialOccasion(Database& db, qint64 occasionId);

} // namespace Lookups
} // namespace mesalto
