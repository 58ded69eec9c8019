#include "reservations/Completion.h"

#include "availability/TableAssignment.h"
#include "data/Database.h"
#include "reservations/ReservationEntry.h"

namespace mesalto::Completion {

Check check(const Fields& fields) {
    if (fields.phoneMandatory && fields.phone.trimmed().isEmpty())
        return Check::PhoneMissing;
    if (fields.takenByShown && fields.takenByMandatory && fields.takenBy.trimmed().isEmpty())
        return Check::TakenByMissing;
    return Check::Ok;
}

QString message(Check check) {
    switch (check) {
    case Check::PhoneMissing:
        return PhoneMessage;
    case Check::TakenByMissing:
        return TakenByMessage;
    case Check::Ok:
        break;
    }
    return {};
}

namespace {

void write(Database& db, const Input& input) {
    // The placeholder customer stays empty whatever the panel holds.
    if (input.customerId > 0 && input.customerId != ReservationEntry::PlaceholderCustomerId)
        ReservationEntryCustomer::store(db, input.customerId, input.customer);
    db.change(QStringLiteral("UPDATE Reservation SET ReservationStatusID = ? WHERE ID = ? AND "
                             "ReservationStatusID IN (?, ?)"),
              {ReservationEntry::StatusNotYetArrived, input.reservationId,
               ReservationEntry::StatusBeingMade, ReservationEntry::StatusCancelled});
    const int minutes =
        ReservationEntry::lengthToStore(db, input.reservationId, input.minutes).value_or(1);
    ReservationEntry::writeStartEnd(db, input.reservationId,
                                    ReservationEntry::startOf(input.date, input.time), minutes);
}

} // namespace

QList<TableAssignment::PickedTable> complete(Database& db, const Input& input) {
    // The new start and end may reach a table's next reservation, booked here or on another
    // terminal meanwhile: the tables are tested again with the writes, and a table held twice
    // is given up.
    return TableAssignment::rewriteKeepingTables(db, input.reservationId, [&] { write(db, input); });
}

} // namespace mesalto::Completion
