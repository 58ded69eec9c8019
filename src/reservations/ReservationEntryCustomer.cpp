#include "reservations/ReservationEntryCustomer.h"

#include "data/Database.h"

namespace mesalto::ReservationEntryCustomer {

std::optional<CustomerRecord> load(Database& db, qint64 customerId) {
    return CustomerProfile(db).load(customerId);
}

qint64 createEmpty(Database& db) {
    // An empty record stores empty text in every text column and the default ids.
    return CustomerProfile(db).insert(CustomerRecord{});
}

void attach(Database& db, qint64 reservationId, qint64 customerId) {
    db.change(QStringLiteral("UPDATE Reservation SET CustomerID = ? WHERE ID = ?"),
              {customerId, reservationId});
}

void store(Database& db, qint64 customerId, const CustomerRecord& fields) {
    CustomerProfile(db).update(customerId, fields, CustomerProfile::TextForm::AsGiven);
}

} // namespace mesalto::ReservationEntryCustomer
