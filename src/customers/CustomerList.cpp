#include "customers/CustomerList.h"

#include "customers/CustomerName.h"
#include "data/Database.h"
#include "data/SerialisedTransaction.h"
#include "timekeeping/DateFormats.h"

#include <QHash>

#include <algorithm>

namespace mesalto {

namespace {

constexpr qint64 PlaceholderCustomer = 1;

// Fixed statements; the order never comes from anything typed. Addresses, postcodes and
// phone numbers sort without regard to letter case; names sort in their folded form (case
// and accents dropped), so "Émile" sorts with "Emile". The id keeps equal entries in a
// stable order.
QString orderBy(const SqlDialect& sql, CustomerList::Order order) {
    switch (order) {
    case CustomerList::Order::Address:
        return sql.caselessAscending(QStringLiteral("Address1")) + QStringLiteral(", ID");
    case CustomerList::Order::Postcode:
        return sql.caselessAscending(QStringLiteral("PostCode")) + QStringLiteral(", ID");
    case CustomerList::Order::Phone:
        return sql.caselessAscending(QStringLiteral("Phone")) + QStringLiteral(", ID");
    case CustomerList::Order::Name:
        break;
    }
    return sql.ascending(QStringLiteral("LastName")) + QStringLiteral(", ") +
           sql.ascending(QStringLiteral("FirstName")) + QStringLiteral(", ID");
}

QString listStatement(const SqlDialect& sql, CustomerList::Order order) {
    return (order == CustomerList::Order::Name
                ? QStringLiteral("SELECT ID FROM CustomerSearchName WHERE ID <> ? ORDER BY ")
                : QStringLiteral("SELECT ID FROM Customer WHERE ID <> ? ORDER BY ")) +
           orderBy(sql, order);
}

// The columns of an order for orderedSlice: as read (select) and as compared (compare, in
// the order's collation), and the table they are in.
struct OrderColumns {
    QString table;
    QStringList select;
    QStringList compare;
};

OrderColumns orderColumns(const SqlDialect& sql, CustomerList::Order order) {
    if (order == CustomerList::Order::Name)
        return {QStringLiteral("CustomerSearchName"),
                {QStringLiteral("LastName"), QStringLiteral("FirstName")},
                {QStringLiteral("LastName"), QStringLiteral("FirstName")}};
    const QString column = order == CustomerList::Order::Address    ? QStringLiteral("Address1")
                           : order == CustomerList::Order::Postcode ? QStringLiteral("PostCode")
                                                                    : QStringLiteral("Phone");
    // Server columns are collated "C", so lower() is the caseless order; SQLite compares
    // under the index's NOCASE.
    if (sql.isServer()) {
        const QString lowered = QStringLiteral("lower(%1)").arg(column);
        return {QStringLiteral("Customer"), {lowered}, {lowered}};
    }
    return {QStringLiteral("Customer"), {column}, {column + QStringLiteral(" COLLATE NOCASE")}};
}

// The rows after a position in an order whose columns sort null first, then ID. With no null
// at the position this is one row-value comparison, which the order's index serves; a null
// needs the comparison spelled out column by column.
QString afterPosition(const QStringList& compare, const std::vector<QVariant>& keys, qint64 id,
                      QVariantList& values) {
    const bool anyNull =
        std::any_of(keys.begin(), keys.end(), [](const QVariant& key) { return key.isNull(); });
    if (!anyNull) {
        // The first column's bound on its own as well: SQLite takes a row value under a
        // collation as a mere filter, a plain comparison as where to start in the index.
        values << keys.front();
        for (const QVariant& key : keys)
            values << key;
        values << id;
        return compare.front() + QStringLiteral(" >= ? AND (") +
               compare.join(QStringLiteral(", ")) + QStringLiteral(", ID) > (") +
               CustomerList::placeholders(keys.size() + 1) + u')';
    }
    // The same start in the index where the first column has a value; a null one is at the
    // start of the list anyway.
    QString start;
    if (!keys.front().isNull()) {
        values << keys.front();
        start = compare.front() + QStringLiteral(" >= ? AND ");
    }
    QStringList alternatives;
    QStringList equalSoFar;
    for (size_t i = 0; i <= keys.size(); ++i) {
        QStringList terms = equalSoFar;
        if (i == keys.size()) {
            terms << QStringLiteral("ID > ?");
        } else {
            const QString& column = compare.at(static_cast<qsizetype>(i));
            terms << (keys[i].isNull() ? column + QStringLiteral(" IS NOT NULL")
                                       : column + QStringLiteral(" > ?"));
        }
        // The values in the order the placeholders stand in this alternative.
        for (size_t j = 0; j < i; ++j)
            if (!keys[j].isNull())
                values << keys[j];
        if (i == keys.size())
            values << id;
        else if (!keys[i].isNull())
            values << keys[i];
        alternatives << u'(' + terms.join(QStringLiteral(" AND ")) + u')';
        if (i < keys.size()) {
            const QString& column = compare.at(static_cast<qsizetype>(i));
            equalSoFar << (keys[i].isNull() ? column + QStringLiteral(" IS NULL")
                                            : column + QStringLiteral(" = ?"));
        }
    }
    return start + u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
}

} // namespace

const QString CustomerList::RefusedText = QStringLiteral(
    "This customer has future reservations and so can not be deleted. To delete this customer "
    "first delete all reservations in the future.");
const QString CustomerList::RefusedTitle = QStringLiteral("Can not delete customer.");
const QString CustomerList::ConfirmText = QStringLiteral(
    "Deleting this customer will also remove all past reservations. This would affect historic "
    "reports. Are you sure you want to delete this customer?");
const QString CustomerList::ConfirmTitle = QStringLiteral("Confirm customer deletion.");

CustomerList::CustomerList(Database& db)
    : m_db(db) {}

int CustomerList::totalCustomers() const {
    // A count of the whole table is SQLite's quickest (no row is looked at); the
    // placeholder is taken off after.
    return m_db
        .scalar(QStringLiteral("SELECT (SELECT count(*) FROM Customer) - "
                               "(SELECT count(*) FROM Customer WHERE ID = ?)"),
                {PlaceholderCustomer})
        .toInt();
}

std::vector<qint64> CustomerList::orderedIds(Order order) const {
    // Only the ids: the texts are read when a row is shown (rowsFor), which keeps a file
    // of many thousands quick to list and to sort.
    // Read without a value object per row: a large file is hundreds of thousands of them.
    std::vector<qint64> ids;
    m_db.scan(listStatement(m_db.dialect(), order), {PlaceholderCustomer},
              [&](const Database::ScanRow& row) { ids.push_back(row.integer(0)); });
    return ids;
}

CustomerList::SliceStatement CustomerList::sliceStatement(Order order, const Position& after,
                                                         int limit) const {
    const OrderColumns columns = orderColumns(m_db.dialect(), order);
    QVariantList values{PlaceholderCustomer};
    QString sql = QStringLiteral("SELECT ID, ") + columns.select.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + columns.table + QStringLiteral(" WHERE ID <> ?");
    if (after.id != 0) {
        std::vector<QVariant> keys{after.key1};
        if (columns.compare.size() > 1)
            keys.push_back(after.key2);
        sql += QStringLiteral(" AND ") + afterPosition(columns.compare, keys, after.id, values);
    }
    sql += QStringLiteral(" ORDER BY ") + orderBy(m_db.dialect(), order);
    if (limit > 0) {
        sql += QStringLiteral(" LIMIT ?");
        values << limit;
    }
    return {sql, values};
}

CustomerList::Slice CustomerList::orderedSlice(Order order, const Position& after,
                                               int limit) const {
    const OrderColumns columns = orderColumns(m_db.dialect(), order);
    const SliceStatement statement = sliceStatement(order, after, limit);
    Slice slice;
    slice.end = after;
    m_db.scan(statement.sql, statement.values, [&](const Database::ScanRow& row) {
        slice.ids.push_back(row.integer(0));
        slice.end.id = slice.ids.back();
        slice.end.key1 = row.isNull(1) ? QVariant() : QVariant(row.text(1));
        slice.end.key2 =
            columns.select.size() > 1 && !row.isNull(2) ? QVariant(row.text(2)) : QVariant();
    });
    slice.last = limit <= 0 || slice.ids.size() < static_cast<size_t>(limit);
    return slice;
}

QString CustomerList::placeholders(size_t count) {
    QString text;
    text.reserve(static_cast<qsizetype>(count * 3));
    for (size_t i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return text;
}

std::vector<CustomerGridRow> CustomerList::rowsFor(const std::vector<qint64>& ids) const {
    return gridRows(m_db, ids, AddressCell::WithAddress2);
}

std::vector<CustomerGridRow> CustomerList::gridRows(Database& db, const std::vector<qint64>& ids,
                                                    AddressCell address) {
    std::vector<CustomerGridRow> rows(ids.size());
    if (ids.empty())
        return rows;
    QVariantList values;
    values.reserve(static_cast<qsizetype>(ids.size()));
    for (const qint64 id : ids)
        values << id;
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT ID, Salutation, FirstName, LastName, Address1, Address2, PostCode, "
                       "Phone FROM Customer WHERE ID IN (") +
            placeholders(ids.size()) + u')',
        values);
    QHash<qint64, CustomerGridRow> found;
    while (query.next()) {
        CustomerGridRow row;
        row.id = query.value(0).toLongLong();
        row.cells[0] = CustomerName::personName(DateFormats::Nz(query.value(1)),
                                                DateFormats::Nz(query.value(2)),
                                                DateFormats::Nz(query.value(3)));
        row.cells[1] = DateFormats::Nz(query.value(4));
        const QString address2 = DateFormats::Nz(query.value(5));
        if (address == AddressCell::WithAddress2 && !address2.isEmpty())
            row.cells[1] += QStringLiteral(", ") + address2;
        row.cells[2] = DateFormats::Nz(query.value(6));
        row.cells[3] = DateFormats::Nz(query.value(7));
        found.insert(row.id, std::move(row));
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        rows[i] = found.value(ids[i]);
        rows[i].id = ids[i];
    }
    return rows;
}

int CustomerList::rowToSelect(const std::vector<qint64>& ids, int selectRow,
                              qint64 selectCustomerId) {
    if (selectCustomerId != 0) {
        const auto found = std::find(ids.begin(), ids.end(), selectCustomerId);
        if (found != ids.end())
            return static_cast<int>(found - ids.begin()) + 1;
    }
    const int last = static_cast<int>(ids.size());
    if (selectRow > last)
        return last;
    if (selectRow < 1 && last > 0)
        return 1;
    return selectRow;
}

CustomerList::DeleteCheck CustomerList::checkDelete(qint64 customerId, const QDate& today) const {
    const QString day = DateFormats::MakeIntDate(today);
    const int future = m_db.scalar(QStringLiteral("SELECT count(*) FROM Reservation "
                                                  "WHERE CustomerID = ? AND ReservationDate >= ?"),
                                   {customerId, QString(day + QStringLiteral(" 00:00:00"))})
                           .toInt();
    if (future > 0)
        return DeleteCheck::Refused;
    const int earlier = m_db.scalar(QStringLiteral("SELECT count(*) FROM Reservation "
                                                   "WHERE CustomerID = ? AND ReservationDate < ?"),
                                    {customerId, QString(day + QStringLiteral(" 23:59:00"))})
                            .toInt();
    return earlier > 0 ? DeleteCheck::NeedsConfirmation : DeleteCheck::Allowed;
}

void CustomerList::deleteCustomer(qint64 customerId) const {
    if (customerId == PlaceholderCustomer)
        return; // every reservation being made points at it
    m_db.retryingRefused([&] {
        Transaction transaction(m_db);
        lockReservationsInOrder(m_db, QStringLiteral("CustomerID = ?"), {customerId});
        m_db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID IN "
                                   "(SELECT ID FROM Reservation WHERE CustomerID = ?)"),
                    {customerId});
        m_db.change(QStringLiteral("DELETE FROM Reservation WHERE CustomerID = ?"), {customerId});
        m_db.change(QStringLiteral("DELETE FROM Customer WHERE ID = ?"), {customerId});
        transaction.commit();
    });
}

} // namespace mesalto
