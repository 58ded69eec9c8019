#include "customers/CustomerList.h"

#include "data/Database.h"
#include "timekeeping/DateFormats.h"

namespace mesalto {

namespace {

constexpr qint64 PlaceholderCustomer = 1;

// Fixed ORDER BY clauses; the order never comes from anything typed. Names sort without
// regard to letter case, and the id keeps equal entries in a stable order.
QString orderBy(CustomerList::Order order)
{
    switch (order) {
    case CustomerList::Order::Address:
        return QStringLiteral("Address1 COLLATE NOCASE, ID");
    case CustomerList::Order::Postcode:
        return QStringLiteral("PostCode COLLATE NOCASE, ID");
    case CustomerList::Order::Phone:
        return QStringLiteral("Phone COLLATE NOCASE, ID");
    case CustomerList::Order::Name:
        break;
    }
    return QStringLiteral("LastName COLLATE NOCASE, FirstName COLLATE NOCASE, ID");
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
    : m_db(db)
{
}

int CustomerList::totalCustomers() const
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE ID <> ?"),
                       {PlaceholderCustomer})
        .toInt();
}

std::vector<CustomerGridRow> CustomerList::load(Order order) const
{
    QSqlQuery query = m_db.exec(
        QStringLiteral("SELECT ID, Salutation, FirstName, LastName, Address1, Address2, PostCode, "
                       "Phone FROM Customer WHERE ID <> ? ORDER BY ")
            + orderBy(order),
        {PlaceholderCustomer});
    std::vector<CustomerGridRow> rows;
    while (query.next()) {
        CustomerGridRow row;
        row.id = query.value(0).toLongLong();
        row.cells[0] = DateFormats::Nz(query.value(1)) + u' ' + DateFormats::Nz(query.value(2))
                       + u' ' + DateFormats::Nz(query.value(3));
        row.cells[1] = DateFormats::Nz(query.value(4));
        const QString address2 = DateFormats::Nz(query.value(5));
        if (!address2.isEmpty())
            row.cells[1] += QStringLiteral(", ") + address2;
        row.cells[2] = DateFormats::Nz(query.value(6));
        row.cells[3] = DateFormats::Nz(query.value(7));
        rows.push_back(std::move(row));
    }
    return rows;
}

int CustomerList::rowToSelect(const std::vector<CustomerGridRow>& rows, int selectRow,
                              qint64 selectCustomerId)
{
    if (selectCustomerId != 0) {
        for (size_t n = 0; n < rows.size(); ++n) {
            if (rows[n].id == selectCustomerId)
                return static_cast<int>(n) + 1;
        }
    }
    const int last = static_cast<int>(rows.size());
    if (selectRow > last)
        return last;
    if (selectRow < 1 && last > 0)
        return 1;
    return selectRow;
}

CustomerList::DeleteCheck CustomerList::checkDelete(qint64 customerId, const QDate& today) const
{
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

void CustomerList::deleteCustomer(qint64 customerId) const
{
    if (customerId == PlaceholderCustomer)
        return; // every reservation being made points at it
    Transaction transaction(m_db);
    m_db.change(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID IN "
                               "(SELECT ID FROM Reservation WHERE CustomerID = ?)"),
                {customerId});
    m_db.change(QStringLiteral("DELETE FROM Reservation WHERE CustomerID = ?"), {customerId});
    m_db.change(QStringLiteral("DELETE FROM Customer WHERE ID = ?"), {customerId});
    transaction.commit();
}

} // namespace mesalto
