#pragma once

#include "customers/CustomerProfile.h"

#include <optional>

namespace mesalto {

class Database;

// The guest attached to the reservation on the entry screen: reading and writing the
// customer panel's row, a fresh empty customer, and attaching.
namespace ReservationEntryCustomer {

// nullopt when the customer row does not exist. A null referral or type gives -1.
std::optional<CustomerRecord> load(Database& db, qint64 customerId);

// Appends a customer with every text empty and the default referral and type.
qint64 createEmpty(Database& db);

// Points the reservation at the customer.
void attach(Database& db, qint64 reservationId, qint64 customerId);

// Writes the panel into the customer row (one statement), texts as typed.
void store(Database& db, qint64 customerId, const CustomerRecord& fields);

} // namespace ReservationEntryCustomer
} // namespace mesalto
