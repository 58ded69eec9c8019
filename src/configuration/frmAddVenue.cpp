#include "configuration/frmAddVenue.h"

#include "configuration/VenueConfig.h"

namespace mesalto {

frmAddVenue::frmAddVenue(Database& db, qint64 venueId, QWidget* parent)
    : frmNameDetails(db, venueId,
                     {QStringLiteral("frmAddVenue"), QStringLiteral("Venue Details"),
                      QStringLiteral("Instructions - enter the Venue name and then click OK."),
                      QStringLiteral("Venue &name:"), VenueConfig::NotFound, VenueConfig::NoName,
                      VenueConfig::name, VenueConfig::add, VenueConfig::rename},
                     parent) {}

} // namespace mesalto
