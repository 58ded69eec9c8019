#pragma once

#include "configuration/frmEntryListDialog.h"

namespace mesalto {

class Database;

// "Configure Venues": add, rename and remove venues.
class frmConfigVenues : public frmEntryListDialog {
    Q_OBJECT
public:
    explicit frmConfigVenues(Database& db, QWidget* parent = nullptr);

private:
    void Setup() override;
    void openDetails(qint64 venueId) override;
    void removeEntry(qint64 venueId) override;

    Database& m_db;
};

} // namespace mesalto
