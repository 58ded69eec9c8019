#pragma once

#include "availability/frmAvailableTables.h"

#include <QDateTime>
#include <optional>

namespace mesalto {

class Database;
class StoredSettings;

// What one of the table choosers did: OK pressed, how many tables it stored, and a new time
// staff took from the alternative times (the list only).
struct TableChoice {
    bool accepted = false;
    int tablesStored = 0;
    std::optional<QDateTime> alternativeTime;
};

// Opens the chooser the stored settings ask for, modally: the list, the picture plan
// (version 1) or the drawn plan (any other version; "not been configured" while no table
// has a place on it).
TableChoice chooseTables(Database& db, StoredSettings& settings,
                         const AvailabilityRequest& request, QWidget* parent);

// The message shown instead of the drawn plan while it has no tables.
QString planNotConfiguredText();

} // namespace mesalto
