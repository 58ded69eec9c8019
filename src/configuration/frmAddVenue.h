#pragma once

#include <QDialog>

class QLineEdit;

namespace mesalto {

class Database;

// "Venue Details": the name of a new venue (venueId -1) or of an existing one.
class frmAddVenue : public QDialog {
    Q_OBJECT
public:
    frmAddVenue(Database& db, qint64 venueId, QWidget* parent = nullptr);

private:
    void store();

    Database& m_db;
    qint64 m_venueId;
    QLineEdit* m_name;
};

} // namespace mesalto
