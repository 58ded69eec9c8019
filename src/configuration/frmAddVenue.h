#pragma once

#include "configuration/frmNameDetails.h"

namespace mesalto {

// "Venue Details": the name of a new venue (venueId -1) or of an existing one.
class frmAddVenue : public frmNameDetails {
    Q_OBJECT
public:
    frmAddVenue(Database& db, qint64 venueId, QWidget* parent = nullptr);
};

} // namespace mesalto
