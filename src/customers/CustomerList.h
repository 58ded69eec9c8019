#pragma once

#include "customers/CustomerGridModel.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace mesalto {

class Database;

// The customer file as the View Customers screen lists it: every customer but the
// placeholder, in one of four orders, and the rules for deleting a customer.
class CustomerList {
public:
    // The column the list is ordered by; always ascending.
    enum class Order { Name, Address, Postcode, Phone };

    // A deletion is refused, needs the user's yes, or may go ahead at once.
    enum class DeleteCheck { Refused, NeedsConfirmation, Allowed };

    static const QString RefusedText;
    static const QString RefusedTitle;
    static const QString ConfirmText;
    static const QString ConfirmTitle;

    explicit CustomerList(Database& db);

    // The number shown beside "Total Customers:".
    int totalCustomers() const;
    // Every customer listed, in order.
    std::vector<qint64> orderedIds(Order order) const;

    // Where a part of the list ends: its last customer and that customer's values of the
    // order's columns (a null value sorts first). The default position is before the first.
    struct Position {
        qint64 id = 0;
        QVariant key1;
        QVariant key2;
    };
    // A part of the list: its customers in order, where it ends, and whether the list ends
    // with it.
    struct Slice {
        std::vector<qint64> ids;
        Position end;
        bool last = false;
    };
    // The next limit customers of the list after `after` (limit 0: all the rest). Parts read
    // one after another give the list orderedIds gives, each read from the order's index
    // without reading the customers before it; a customer added or removed between two
    // reads is neither listed twice nor skips another.
    Slice orderedSlice(Order order, const Position& after, int limit) const;
    // The statement such a part is read with, and its values.
    struct SliceStatement {
        QString sql;
        QVariantList values;
    };
    SliceStatement sliceStatement(Order order, const Position& after, int limit) const;
    // The grid rows of these customers (Name, Address, Postcode, Phone), in the order
    // given; a customer no longer there gives a row of empty cells.
    std::vector<CustomerGridRow> rowsFor(const std::vector<qint64>& ids) const;

    // What the Address cell of a grid row holds.
    enum class AddressCell { Address1, WithAddress2 };
    // The rows as above: Name is salutation, first and last name, blank separated; with
    // WithAddress2 a second address line follows the first after a comma.
    static std::vector<CustomerGridRow> gridRows(Database& db, const std::vector<qint64>& ids,
                                                 AddressCell address);

    // The grid row (1 = first customer, 0 = none) to select after a rebuild: the row of
    // selectCustomerId when listed, else selectRow, kept within the rows listed.
    static int rowToSelect(const std::vector<qint64>& ids, int selectRow, qint64 selectCustomerId);

    // "?, ?, ..." for count bound values.
    static QString placeholders(size_t count);

    // A reservation on today or later refuses the deletion (cancelled ones too); earlier
    // reservations ask first, since they go with the customer.
    DeleteCheck checkDelete(qint64 customerId, const QDate& today) const;
    // Deletes the customer, its reservations and their table links, all or nothing.
    void deleteCustomer(qint64 customerId) const;

private:
    Database& m_db;
};

} // namespace mesalto
