#pragma once

#include "reservations/Standby.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace mesalto {

class Database;

// "Put on Standby": the guest's name (typed, or a customer found with the customer search),
// party size, phone and notes for a request whose date, time, length and venue are given.
// OK puts the request on the standby list when nothing is wrong with it.
class frmStandbyRequest : public QDialog {
    Q_OBJECT
public:
    // request: the venue, time, length and party size asked for; name and phone when known.
    frmStandbyRequest(Database& db, const Standby::NewRequest& request, const QString& coverName,
                      QWidget* parent = nullptr);

    // The request added on OK (0 when cancelled).
    qint64 requestId() const { return m_requestId; }
    Standby::NewRequest request() const;

private:
    void findCustomer();
    void store();

    Database& m_db;
    Standby::NewRequest m_request;
    qint64 m_requestId = 0;
    QLineEdit* m_name;
    QSpinBox* m_covers;
    QLineEdit* m_phone;
    QLineEdit* m_notes;
};

} // namespace mesalto
