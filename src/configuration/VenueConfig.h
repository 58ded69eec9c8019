#pragma once

#include "configuration/ListEntry.h"

#include <optional>

namespace mesalto {

class Database;

// Venues (rooms or areas). The venue with the lowest id is the default venue and stays.
namespace VenueConfig {

inline constexpr const char* NothingToEdit =
    "No Venue has been selected to edit. Please select a Venue and try again.";
inline constexpr const char* NothingToRemove = "Please select a Venue to remove.";
inline constexpr const char* IsDefault =
    "This venue can not be deleted as it is the default venue.";
inline constexpr const char* ConfirmRemove = "Are you sure you want to delete this Venue?";
inline constexpr const char* Refused = "Unable to delete the selected Venue.";
inline constexpr const char* NoName = "Please enter a Venue name to continue.";
inline constexpr const char* NotFound = "Record not found.";

// Venues in id order; the first is the default venue.
ListEntries venues(Database& db);
bool isDefaultVenue(Database& db, qint64 venueId);

// The name of a venue; nullopt when there is no such row.
std::optional<QString> name(Database& db, qint64 venueId);
qint64 add(Database& db, const QString& name);
void rename(Database& db, qint64 venueId, const QString& name);

// Deletes the venue. False when the database refuses (tables still in it); nothing changes then.
bool remove(Database& db, qint64 venueId);

} // namespace VenueConfig
} // namespace mesalto
