#pragma once

#include "reservations/Waitlist.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace mesalto {

class Database;

// "Add to Waitlist": the party's name (typed, or a customer found with the customer search),
// covers, phone, notes and the quoted wait. The quote is offered from the next free table for
// the party size and follows the covers until staff type a quote of their own. OK adds the
// party when nothing is wrong with it.
class frmWaitlistParty : public QDialog {
    Q_OBJECT
public:
    frmWaitlistParty(Database& db, qint64 venueId, const QString& coverName,
                     QWidget* parent = nullptr);

    // The party added on OK (0 when cancelled).
    qint64 partyId() const { return m_partyId; }
    // The party as the fields stand.
    Waitlist::NewParty party() const;

private:
    void findCustomer();
    void offerQuote();
    void store();

    Database& m_db;
    qint64 m_venueId;
    qint64 m_customerId = -1;
    qint64 m_partyId = 0;
    bool m_quoteTyped = false;
    bool m_offering = false;
    QLineEdit* m_name;
    QSpinBox* m_covers;
    QLineEdit* m_phone;
    QSpinBox* m_quote;
    QLineEdit* m_notes;
    QLabel* m_nextTable;
};

} // namespace mesalto
