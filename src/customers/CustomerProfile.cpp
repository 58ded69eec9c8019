/*
 * Reads and writes single Customer rows and the two lookup lists behind the profile's combo boxes.
 * storedValues builds the bound values in the shared column order of the insert and update
 * statements. TextForm decides whether null texts become empty text and whether preferences are
 * cut. load reads the row by column position into a CustomerRecord, mapping null ids to -1.
 */
#include "customers/CustomerProfile.h"

#include "data/Database.h"
#include "data/TextLength.h"
#include "timekeeping/DateFormats.h"

namespace mesalto {

namespace {

// The values in the column order of insert and update. A null QString would be bound as
// NULL; the profile screen's empty box stores empty text.
QVariantList storedValues(const CustomerRecord& record, CustomerProfile::TextForm form) {
    // Only the Profile form turns null texts into empty text. AsGiven binds each QString as it is.
    const bool profile = form == CustomerProfile::TextForm::Profile;
    const auto text = [profile](const QString& value) {
        return profile && value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
    };
    // Preferences are cut to PreferencesLength only in the Profile form; AsGiven stores them
    // whole.
    const QString preferences =
        profile ? TextLength::cut(record.preferences, CustomerProfile::PreferencesLength)
                : record.preferences;
    // The order must match the column lists of both insert and update. A negative id stores the
    // default, so a referralId of -1 stores DefaultReferral, while 7 stores 7.
    return {text(record.firstName),
            text(record.lastName),
            text(record.address1),
            text(record.address2),
            text(record.city),
            text(record.state),
            text(record.postCode),
            text(record.country),
            text(record.phone),
            text(record.email),
            text(record.businessName),
            text(record.mobile),
            text(record.fax),
            text(record.roomNo),
            text(record.accountNo),
            text(record.salutation),
            record.referralId >= 0 ? record.referralId : CustomerProfile::DefaultReferral,
            record.customerTypeId >= 0 ? record.customerTypeId
                                       : CustomerProfile::DefaultCustomerType,
            text(record.ccName),
            text(record.ccNumber),
            text(record.ccExpiry),
            text(record.ccType),
            text(preferences)};
}

// The first column is taken as the id and the second as the name, read through DateFormats::Nz.
QList<LookupEntry> lookup(Database& db, const QString& sql) {
    QList<LookupEntry> entries;
    QSqlQuery query = db.exec(sql);
    while (query.next())
        entries << LookupEntry{query.value(0).toLongLong(), DateFormats::Nz(query.value(1))};
    return entries;
}

// A null id column reads as -1, which CustomerRecord uses for no entry chosen.
qint64 idOrNone(const QVariant& value) {
    return value.isNull() ? -1 : value.toLongLong();
}

} // namespace

// The first salutation is a null text, giving the combo box a blank choice at index 0.
const QStringList CustomerProfile::Salutations{QString(),
                                               QStringLiteral("Mr"),
                                               QStringLiteral("Mrs"),
                                               QStringLiteral("Mr & Mrs"),
                                               QStringLiteral("Miss"),
                                               QStringLiteral("Mz"),
                                               QStringLiteral("Dr"),
                                               QStringLiteral("Rev"),
                                               QStringLiteral("Col")};

CustomerProfile::CustomerProfile(Database& db)
    : m_db(db) {}

QList<LookupEntry> CustomerProfile::referrals() const {
    return lookup(m_db, QStringLiteral("SELECT ID, Name FROM Referral ORDER BY Name"));
}

QList<LookupEntry> CustomerProfile::customerTypes() const {
    return lookup(m_db, QStringLiteral("SELECT ID, Name FROM CustomerType ORDER BY ID"));
}

std::optional<CustomerRecord> CustomerProfile::load(qint64 customerId) const {
    QSqlQuery query = m_db.exec(
        QStringLiteral("SELECT Fax, Mobile, FirstName, LastName, Address1, Address2, City, State, "
                       "PostCode, Country, Phone, Email, BusinessName, Salutation, RoomNo, "
                       "AccountNo, ReferralID, CustomerTypeID, CCName, CCNumber, CCExpiry, CCType, "
                       "Preferences FROM Customer WHERE ID = ?"),
        {customerId});
    // No row with that id gives no record, and the caller keeps what it shows.
    if (!query.next())
        return std::nullopt;
    const auto text = [&query](int column) { return DateFormats::Nz(query.value(column)); };
    CustomerRecord record;
    // The indexes follow the SELECT list, which starts with Fax and Mobile, not the order of the
    // struct or of storedValues.
    record.fax = text(0);
    record.mobile = text(1);
    record.firstName = text(2);
    record.lastName = text(3);
    record.address1 = text(4);
    record.address2 = text(5);
    record.city = text(6);
    record.state = text(7);
    record.postCode = text(8);
    record.country = text(9);
    record.phone = text(10);
    record.email = text(11);
    record.businessName = text(12);
    record.salutation = text(13);
    record.roomNo = text(14);
    record.accountNo = text(15);
    record.referralId = idOrNone(query.value(16));
    record.customerTypeId = idOrNone(query.value(17));
    record.ccName = text(18);
    record.ccNumber = text(19);
    record.ccExpiry = text(20);
    record.ccType = text(21);
    record.preferences = text(22);
    return record;
}

// New customers always use the Profile form, so empty boxes store empty text, and the row's new id
// is returned.
qint64 CustomerProfile::insert(const CustomerRecord& record) const {
    return m_db.insert(
        QStringLiteral(
            "INSERT INTO Customer (FirstName, LastName, Address1, Address2, City, State, "
            "PostCode, Country, Phone, Email, BusinessName, Mobile, Fax, RoomNo, "
            "AccountNo, Salutation, ReferralID, CustomerTypeID, CCName, CCNumber, "
            "CCExpiry, CCType, Preferences) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        storedValues(record, TextForm::Profile));
}

void CustomerProfile::update(qint64 customerId, const CustomerRecord& record, TextForm form) const {
    QVariantList values = storedValues(record, form);
    // The id goes last, binding the final placeholder in WHERE ID = ?.
    values << customerId;
    m_db.change(QStringLiteral("UPDATE Customer SET FirstName = ?, LastName = ?, Address1 = ?, "
                               "Address2 = ?, City = ?, State = ?, PostCode = ?, Country = ?, "
                               "Phone = ?, Email = ?, BusinessName = ?, Mobile = ?, Fax = ?, "
                               "RoomNo = ?, AccountNo = ?, Salutation = ?, ReferralID = ?, "
                               "CustomerTypeID = ?, CCName = ?, CCNumber = ?, CCExpiry = ?, "
                               "CCType = ?, Preferences = ? WHERE ID = ?"),
                values);
}

} // namespace mesalto
