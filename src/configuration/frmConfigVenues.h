#pragma once

#include <QDialog>

namespace mesalto {

class Database;
class EntryListWidget;

// "Configure Venues": add, rename and remove venues.
class frmConfigVenues : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigVenues(Database& db, QWidget* parent = nullptr);

private:
    void Setup();
    void addVenue();
    void editVenue();
    void removeVenue();

    Database& m_db;
    EntryListWidget* m_venues;
};

} // namespace mesalto
