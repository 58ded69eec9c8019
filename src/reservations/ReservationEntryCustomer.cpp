#include "reservations/ReservationEntryCustomer.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QSqlQuery>

namespace mesalto::ReservationEntryCustomer {

using DateFormats::Nz;

QStringList salutations() {
    return {QString(),
            QStringLiteral("Mr"),
            QStringLiteral("Mrs"),
            QStringLiteral("Mr & Mrs"),
            QStringLiteral("Miss"),
            QStringLiteral("Mz"),
            QStringLiteral("Dr"),
            QStringLiteral("Rev"),
            QStringLiteral("Col")};
}

std::optional<CustomerFields> load(Database& db, qint64 customerId) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT Salutation, FirstName, LastName, BusinessName, Address1, Address2, "
                       "City, State, Country, PostCode, Phone, Mobile, Fax, Email, Preferences, "
                       "RoomNo, AccountNo, ReferralID, CustomerTypeID, CCName, CCNumber, "
                       "CCExpiry, CCType FROM Customer WHERE ID = ?"),
        {customerId});
    if (!q.next())
        return std::nullopt;
    CustomerFields f;
    f.salutation = Nz(q.value(0));
    f.firstName = Nz(q.value(1));
    f.lastName = Nz(q.value(2));
    f.businessName = Nz(q.value(3));
    f.address1 = Nz(q.value(4));
    f.address2 = Nz(q.value(5));
    f.city = Nz(q.value(6));
    f.state = Nz(q.value(7));
    f.country = Nz(q.value(8));
    f.postCode = Nz(q.value(9));
    f.phone = Nz(q.value(10));
    f.mobile = Nz(q.value(11));
    f.fax = Nz(q.value(12));
    f.email = Nz(q.value(13));
    f.preferences = Nz(q.value(14));
    f.roomNo = Nz(q.value(15));
    f.accountNo = Nz(q.value(16));
    f.referralId = q.value(17).isNull() ? -1 : q.value(17).toLongLong();
    f.customerTypeId = q.value(18).isNull() ? -1 : q.value(18).toLongLong();
    f.ccName = Nz(q.value(19));
    f.ccNumber = Nz(q.value(20));
    f.ccExpiry = Nz(q.value(21));
    f.ccType = Nz(q.value(22));
    return f;
}

qint64 createEmpty(Database& db) {
    return db.insert(
        QStringLiteral("INSERT INTO Customer (Salutation, FirstName, LastName, BusinessName, "
                       "Address1, Address2, City, State, PostCode, Country, Phone, Mobile, Fax, "
                       "Email, RoomNo, AccountNo, ReferralID, CustomerTypeID, CCName, CCNumber, "
                       "CCExpiry, CCType, Preferences) VALUES ('', '', '', '', '', '', '', '', "
                       "'', '', '', '', '', '', '', '', ?, ?, '', '', '', '', '')"),
        {DefaultReferralId, DefaultCustomerTypeId});
}

void attach(Database& db, qint64 reservationId, qint64 customerId) {
    db.change(QStringLiteral("UPDATE Reservation SET CustomerID = ? WHERE ID = ?"),
              {customerId, reservationId});
}

void store(Database& db, qint64 customerId, const CustomerFields& f) {
    db.change(QStringLiteral("UPDATE Customer SET FirstName = ?, LastName = ?, Address1 = ?, "
                             "Address2 = ?, City = ?, State = ?, PostCode = ?, Country = ?, "
                             "Phone = ?, Email = ?, BusinessName = ?, Fax = ?, Mobile = ?, "
                             "Salutation = ?, ReferralID = ?, CustomerTypeID = ?, RoomNo = ?, "
                             "AccountNo = ?, CCName = ?, CCNumber = ?, CCExpiry = ?, CCType = ?, "
                             "Preferences = ? WHERE ID = ?"),
              {f.firstName,      f.lastName, f.address1,    f.address2,   f.city,
               f.state,          f.postCode, f.country,     f.phone,      f.email,
               f.businessName,   f.fax,      f.mobile,      f.salutation, f.referralId,
               f.customerTypeId, f.roomNo,   f.accountNo,   f.ccName,     f.ccNumber,
               f.ccExpiry,       f.ccType,   f.preferences, customerId});
}

} // namespace mesalto::ReservationEntryCustomer
