#pragma once

#include "customers/CustomerGridModel.h"

#include <QString>
#include <vector>

namespace mesalto {

class Database;

// The first and last name a search text gives a new customer.
struct NameParts {
    QString firstName;
    QString lastName;
};

// Finding customers by name, and the customer-side steps of attaching a guest to a
// reservation. The placeholder customer (id 1) is never found.
class CustomerSearch {
public:
    explicit CustomerSearch(Database& db);

    // Customers whose first name contains the first word or whose last name contains the
    // second; with one word, whose first or last name contains it. Letter case and accents
    // are ignored (foldedForSearch); every other character, "%" and "_" included, stands
    // for itself. Gives their ids in store order.
    std::vector<qint64> DoSearch(const QString& sName) const;
    // The same customers in slices from the end of that order: at most limit of them whose id
    // is below `below` (0: from the last), highest id first. A slice shorter than limit is the
    // last one. The search window shows the end of the list at once and fills in the rest
    // behind it, a slice at a time.
    std::vector<qint64> searchSlice(const QString& sName, qint64 below, int limit) const;
    // The result rows of these customers, in the order given: Name (salutation, first and
    // last name, blank separated), Address1, Postcode, Phone.
    std::vector<CustomerGridRow> rowsFor(const std::vector<qint64>& ids) const;

    // The words of a search text: the trimmed text split at its first blank. An empty
    // second word means there is none.
    static NameParts searchWords(const QString& sName);

    // The names a new customer takes from the search text: the text before the first
    // blank is the first name, everything after it the last name ("Mary Ann Smith"
    // gives Mary / Ann Smith); with no blank the whole text is the first name.
    static NameParts splitName(const QString& searchText);

    // Appends a customer whose text columns are all empty and gives its id.
    qint64 createEmptyCustomer() const;

    // The customer's reservations that are not cancelled, less the one just attached.
    int previousReservations(qint64 customerId) const;
    // The customer panel's heading for that many previous reservations.
    static QString returnedTimesHeading(int previous);
    // Both of the above: the heading after the customer was attached to a reservation.
    QString UpdateReturnedTimes(qint64 customerId) const;

private:
    Database& m_db;
};

} // namespace mesalto
