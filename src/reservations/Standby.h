#pragma once

#include "availability/NextFreeTable.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace mesalto {

class Database;

// The standby list: requests for a date and time that had no table when asked for. When a
// table comes free on that date (a cancellation), the requests that now fit are offered, and
// booking one makes the reservation at once on the table found.
namespace Standby {

enum Outcome { Waiting = 0, Booked = 1, Removed = 2 };

inline const QString NoNameMessage = QStringLiteral("Please enter the name of the guest.");
inline const QString CoversMessage =
    QStringLiteral("Please enter the number of covers, a whole number from 1 to 99.");
inline const QString GoneMessage =
    QStringLiteral("This request is no longer on standby: it has been booked or taken off the "
                   "list on another terminal.");
inline const QString NoTableMessage =
    QStringLiteral("No table is free for this request any more, so it has not been booked.");

struct NewRequest {
    qint64 venueId = 0;
    qint64 customerId = -1; // a customer found with the customer search; -1 for none
    QString name;
    int covers = 2;
    QString phone;
    QString notes;
    QDateTime requestedAt;
    int diningMinutes = 0;
};

QString problemWith(const NewRequest& request);
// Puts the request on standby and gives its id. The request must have no problem.
qint64 add(Database& db, const NewRequest& request, const QDateTime& now);

struct Request {
    qint64 id = 0;
    qint64 venueId = 0;
    qint64 customerId = -1;
    QString name;
    int covers = 0;
    QString phone;
    QString notes;
    QDateTime requestedAt;
    int diningMinutes = 0;
    QDateTime addedAt;
    // The table free for the whole request at its time, when there is one now.
    std::optional<NextFreeTable::Found> table;
    bool fits() const { return table.has_value(); }
};

// The requests of the date still on standby, in every venue, by time and then by when they
// were added, each with the table that now fits it (if any).
QList<Request> onDate(Database& db, const QDate& date);
// Only those that fit now.
QList<Request> fitting(Database& db, const QDate& date);

struct BookResult {
    enum class Kind { Booked, NoLongerWaiting, NoTable };
    Kind kind = Kind::Booked;
    qint64 reservationId = 0;
};
// Books the request on the table that fits it now, in one serialised transaction: the
// reservation is made complete (not yet arrived, the request's time, length, covers, notes and
// customer; a new customer with its name and phone when it has none) and the request leaves
// the list. Nothing is written when it was booked or removed meanwhile or no table fits.
BookResult book(Database& db, qint64 userId, qint64 requestId);
QString bookMessage(const BookResult& result); // empty for Booked

// Takes the request off the list. False when it was no longer on standby.
bool remove(Database& db, qint64 requestId);

} // namespace Standby
} // namespace mesalto
