#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace mesalto {

class Database;

// The guest attached to the reservation on the entry screen: the panel's fields, a fresh
// empty customer, attaching, and the panel heading.
namespace ReservationEntryCustomer {

inline constexpr qint64 DefaultReferralId = 3;
inline constexpr qint64 DefaultCustomerTypeId = 1;

struct CustomerFields {
    QString salutation;
    QString firstName;
    QString lastName;
    QString businessName;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString country;
    QString postCode;
    QString phone;
    QString mobile;
    QString fax;
    QString email;
    QString preferences;
    QString roomNo;
    QString accountNo;
    qint64 referralId = DefaultReferralId;
    qint64 customerTypeId = DefaultCustomerTypeId;
    QString ccName;
    QString ccNumber;
    QString ccExpiry;
    QString ccType;
};

// "", "Mr", "Mrs", ... in the list's order.
QStringList salutations();

// nullopt when the customer row does not exist. A null referral or type gives -1.
std::optional<CustomerFields> load(Database& db, qint64 customerId);

// Appends a customer with every text empty and the default referral and type.
qint64 createEmpty(Database& db);

// Points the reservation at the customer.
void attach(Database& db, qint64 reservationId, qint64 customerId);

// Writes the panel into the customer row (one statement).
void store(Database& db, qint64 customerId, const CustomerFields& fields);

} // namespace ReservationEntryCustomer
} // namespace mesalto
