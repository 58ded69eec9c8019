#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mesalto {

class Database;

// Everything of one customer that the profile screen and the reservation's customer panel
// show. Loaded texts are never null: a null column reads as empty text. An id of -1 means
// no entry is chosen.
struct CustomerRecord {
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
    QString ccName;
    QString ccNumber;
    QString ccExpiry;
    QString ccType;
    qint64 referralId = -1;
    qint64 customerTypeId = -1;

    bool operator==(const CustomerRecord&) const = default;
};

// A named row of a lookup list (referrals, customer types).
struct LookupEntry {
    qint64 id = 0;
    QString name;
};

// Reading and writing one customer of the file.
class CustomerProfile {
public:
    // New customers without a choice are referred by "None" and of the regular type.
    static constexpr qint64 DefaultReferral = 3;
    static constexpr qint64 DefaultCustomerType = 1;
    // The longest preferences text the book keeps.
    static constexpr int PreferencesLength = 255;

    static const QStringList Salutations;

    // How a record's texts reach the row. Either way an unchosen referral or customer type
    // stores the default.
    enum class TextForm {
        // The profile screen: a null text stores empty text and the preferences are cut to
        // PreferencesLength.
        Profile,
        // The reservation's customer panel: texts go in as given (a null text stores NULL).
        AsGiven,
    };

    explicit CustomerProfile(Database& db);

    QList<LookupEntry> referrals() const;     // by name
    QList<LookupEntry> customerTypes() const; // in store order

    std::optional<CustomerRecord> load(qint64 customerId) const;
    // Stores the record as a new customer and gives its id. Empty texts stay empty text.
    qint64 insert(const CustomerRecord& record) const;
    void update(qint64 customerId, const CustomerRecord& record,
                TextForm form = TextForm::Profile) const;

private:
    Database& m_db;
};

} // namespace mesalto
