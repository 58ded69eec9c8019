/*
 * Builds the day sheet, meaning the rows and totals for one date, venue and service-period entry.
 * load reads the period ends and turns the chosen entry into a PeriodWindow of stored date-time
 * bounds. conditionsOf then makes one WHERE fragment from the window and filter, and load uses
 * that fragment in one totals statement and one list statement. Each row of the list statement
 * becomes a DaySheetRow, with its table names joined in SQL. periodWindow and dayInstructionText
 * also serve alone, and the two table-list functions read assigned table names for one reservation
 * or for many in a single query.
 */
#include "reservations/DaySheet.h"

#include "customers/CustomerName.h"
#include "data/Database.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/ServicePeriods.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantList>

namespace mesalto {

namespace {

// CancelledStatus is the status id excluded when cancelled bookings are hidden. NoOccasion is the
// occasion id that adds no caption under the guest's name.
constexpr qint64 CancelledStatus = 5;
constexpr qint64 NoOccasion = 1;

// The conditions shared by every statement of the refresh, on the Reservation alias r,
// with their values in order.
struct Conditions {
    // The fragment starts with a space and carries no WHERE, so each statement appends it directly
    // after its own "WHERE".
    QString sql;
    // These values are bound by position, so their order must match the placeholders in sql.
    QVariantList values;
};

// Example: with cancelled bookings hidden and venue 3, sql is " r.ReservationDate BETWEEN ? AND ?
// AND r.ReservationStatusID <> ? AND r.VenueID = ?". The values are {window.from, window.to,
// CancelledStatus, 3}.
Conditions conditionsOf(const DaySheetFilter& filter, const PeriodWindow& window) {
    Conditions c;
    c.sql = QStringLiteral(" r.ReservationDate BETWEEN ? AND ?");
    c.values = {window.from, window.to};
    if (!filter.showCancelled) {
        c.sql += QStringLiteral(" AND r.ReservationStatusID <> ?");
        c.values << CancelledStatus;
    }
    // A venueId of -1 means all venues, so no venue condition is added.
    if (filter.venueId != -1) {
        c.sql += QStringLiteral(" AND r.VenueID = ?");
        c.values << filter.venueId;
    }
    return c;
}

// The time of a stored date-time, read without a time-zone lookup (that costs a file
// check per value on a busy day).
QString timeText(const QVariant& value) {
    // A null start or end gives an empty time cell.
    if (value.isNull())
        return {};
    const QString text = value.toString();
    // Takes the characters from index 11 on, the part after a ten-character date and a space, and
    // reads them as HH:mm:ss.
    QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        time = DateFormats::ParseDateTime(value).time();
    // A time that still cannot be read leaves the cell empty rather than showing a bad value.
    return time.isValid() ? DateFormats::hourMinute12Padded(time) : QString();
}

} // namespace

// Both bounds are inclusive, because the callers compare with BETWEEN. As a result, a booking that
// starts exactly at endBreakfast falls in both the Breakfast and the Lunch windows, and one at
// endLunch falls in both Lunch and Dinner.
PeriodWindow periodWindow(const QDate& date, const QString& timeOfDay,
                          const ServicePeriods::Ends& ends) {
    // The same date prefix is used for every bound, so the strings compare as stored date-times
    // within that one day.
    const QString day = DateFormats::MakeIntDate(date) + u' ';
    const QString dayStart = day + QStringLiteral("00:00:00");
    // "11:59 PM" to the minute: a start stored with seconds in that minute still belongs.
    const QString dayEnd = day + QStringLiteral("23:59:59");
    const QString breakfastEnd = day + DateFormats::MakeIntTime(ends.endBreakfast);
    const QString lunchEnd = day + DateFormats::MakeIntTime(ends.endLunch);
    using namespace ServicePeriods;
    if (timeOfDay == periodName(Breakfast))
        return {dayStart, breakfastEnd};
    if (timeOfDay == periodName(Lunch))
        return {breakfastEnd, lunchEnd};
    if (timeOfDay == periodName(Dinner))
        return {lunchEnd, dayEnd};
    // "All Day" and any entry that matches no period name cover the whole day.
    return {dayStart, dayEnd};
}

// The text is built from the entry shown in the period list and the weekday and date of the sheet.
QString dayInstructionText(const QString& timeOfDay, const QDate& date) {
    return QStringLiteral("Instructions - you are currently viewing ") + timeOfDay +
           QStringLiteral(" reservations for ") + DateFormats::GetDayOfWeek(date) + u' ' +
           DateFormats::dayMonthYear(date) +
           QStringLiteral(". To view reservations on another date, click Date. You can view "
                          "the details of a reservation by clicking the title and then "
                          "clicking View/Edit Reservation.");
}

// Runs one query per reservation, ordered by the link id, so names appear in the order the tables
// were assigned.
QString GetReservedTableList(Database& db, qint64 reservationId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.Name FROM ReservationTable rt "
                                         "JOIN \"Table\" t ON rt.TableID = t.ID "
                                         "WHERE rt.ReservationID = ? ORDER BY rt.ID"),
                          {reservationId});
    // With no assigned tables the loop adds nothing and the join returns an empty string.
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names.join(QStringLiteral(", "));
}

// The condition text is placed directly after the joins, so it must begin with its own WHERE. Its
// values are bound as given.
QHash<qint64, QString> reservedTableLists(Database& db, const QString& condition,
                                          const QVariantList& values) {
    QHash<qint64, QStringList> names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT rt.ReservationID, t.Name FROM Reservation r "
                                         "JOIN ReservationTable rt ON rt.ReservationID = r.ID "
                                         "JOIN \"Table\" t ON rt.TableID = t.ID ") +
                              condition + QStringLiteral(" ORDER BY rt.ID"),
                          values);
    // Rows arrive in link-id order, so appending keeps each reservation's tables in assignment
    // order. A reservation with no links never gets a key, because the joins are inner joins.
    while (q.next())
        names[q.value(0).toLongLong()] << q.value(1).toString();
    QHash<qint64, QString> lists;
    lists.reserve(names.size());
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        lists.insert(it.key(), it.value().join(QStringLiteral(", ")));
    return lists;
}

// The instructions are set before the settings check, so the screen can show them even when
// nothing else loads.
DaySheet DaySheet::load(Database& db, const DaySheetFilter& filter,
                        const DaySheetOptions& options) {
    DaySheet sheet;
    sheet.instructions = dayInstructionText(filter.timeOfDay, filter.date);

    const std::optional<ServicePeriods::Ends> ends = ServicePeriods::loadEnds(db);
    // Without period ends, loaded stays false and the sheet has no rows and zero totals.
    if (!ends)
        return sheet;
    sheet.loaded = true;

    const PeriodWindow window = periodWindow(filter.date, filter.timeOfDay, *ends);
    const Conditions cond = conditionsOf(filter, window);

    // Totals in one statement.
    {
        // Four scalar subqueries run in one round trip: all tables (of the venue, if one is
        // chosen), allocated table links, the guest sum and the reservation count. Values follow
        // the placeholder order: the venue id first when present, then three copies of the
        // condition values.
        QString sql = QStringLiteral("SELECT (SELECT count(*) FROM \"Table\"");
        QVariantList values;
        if (filter.venueId != -1) {
            sql += QStringLiteral(" WHERE VenueID = ?");
            values << filter.venueId;
        }
        // The count is of reservation-table links, so a party on two tables adds 2 to
        // tablesAllocated.
        sql += QStringLiteral("), (SELECT count(*) FROM Reservation r JOIN ReservationTable rt "
                              "ON r.ID = rt.ReservationID WHERE") +
               cond.sql + QStringLiteral("), (SELECT sum(r.NoGuests) FROM Reservation r WHERE") +
               cond.sql + QStringLiteral("), (SELECT count(*) FROM Reservation r WHERE") +
               cond.sql + QStringLiteral(")");
        for (int i = 0; i < 3; ++i)
            values += cond.values;
        QSqlQuery q = db.exec(sql, values);
        // If no row comes back, every total stays 0.
        if (q.next()) {
            const int totalTables = q.value(0).toInt();
            sheet.tablesAllocated = q.value(1).toInt();
            // sum() over no reservations is NULL in SQL, which is read as 0 guests.
            sheet.guests = q.value(2).isNull() ? 0 : q.value(2).toInt();
            sheet.reservationCount = q.value(3).toInt();
            // Example: 20 tables for the venue with 7 allocated gives tablesAvailable = 13.
            sheet.tablesAvailable = totalTables - sheet.tablesAllocated;
        }
    }

    // An empty window still yields one row, marked with id -1 and showing EmptyDayText, so a
    // loaded sheet always has at least one row.
    if (sheet.reservationCount == 0) {
        DaySheetRow empty;
        empty.reservationId = -1;
        empty.name = QString::fromLatin1(EmptyDayText);
        sheet.rows << empty;
        return sheet;
    }

    // When all venues are shown, each name is prefixed with its venue so bookings of different
    // venues can be told apart.
    const bool allVenues = filter.venueId == -1;
    // The two no-show bounds come first in the bound values because their placeholders appear in
    // the select list before the WHERE fragment. They run from midnight one year before the date
    // to the end of the window. Column 15 is the dialect's ordered join of the table names by ",
    // ".
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT r.ID, r.NoGuests, r.ReservationDate, r.ReservationToDate, "
                               "c.FirstName, c.LastName, c.Salutation, s.Name, c.Preferences, "
                               "c.BusinessName, o.ID, o.Name, v.ID, v.Name, "
                               // The guest's latest no-show of the year before the date.
                               "(SELECT max(n.ReservationDate) FROM Reservation n "
                               "WHERE n.CustomerID = r.CustomerID AND n.ReservationStatusID = 10 "
                               "AND n.ReservationDate >= ? AND n.ReservationDate <= ? "
                               "AND n.ID <> r.ID AND r.CustomerID <> 1), "
                               // Its tables, in the order they were given (SQLite reads the
                               // links in that order from the reservation's index); each name
                               // is looked up by its table's number.
                               "(SELECT ") +
                    db.dialect().joinedTexts(
                        QStringLiteral("(SELECT t.Name FROM \"Table\" t WHERE t.ID = rt.TableID)"),
                        QStringLiteral(", "), QStringLiteral("rt.ID")) +
                    QStringLiteral(" FROM ReservationTable rt WHERE rt.ReservationID = r.ID) "
                                   "FROM Reservation r "
                                   "JOIN Customer c ON r.CustomerID = c.ID "
                                   "JOIN ReservationStatus s ON r.ReservationStatusID = s.ID "
                                   "LEFT JOIN SpecialOccassion o ON o.ID = r.SpecialOccassionID "
                                   "LEFT JOIN Venue v ON v.ID = r.VenueID WHERE") +
                    cond.sql + QStringLiteral(" ORDER BY r.ReservationDate, r.ID"),
                QVariantList{QVariant(DateFormats::MakeIntDate(filter.date.addYears(-1)) +
                                      QStringLiteral(" 00:00:00")),
                             QVariant(window.to)} +
                    cond.values);
    // The count can exceed the listed rows, since the list query joins Customer and Status and
    // those joins can drop bookings.
    sheet.rows.reserve(sheet.reservationCount);
    while (q.next()) {
        DaySheetRow row;
        row.reservationId = q.value(0).toLongLong();

        // The start time, followed by the end time on a second line when showToTime is on.
        row.time = timeText(q.value(2));
        if (options.showToTime)
            row.time += u'\n' + timeText(q.value(3));

        const QString firstName = DateFormats::Nz(q.value(4));
        const QString lastName = DateFormats::Nz(q.value(5));
        QString name;
        // A person's name is used when either part is present. Otherwise the business name is
        // used, or "No Reservation" when both are empty.
        if (!firstName.isEmpty() || !lastName.isEmpty()) {
            name = CustomerName::personName(DateFormats::Nz(q.value(6)), firstName, lastName);
            // An occasion id without its row adds nothing.
            if (options.showSpecialOccasion && !q.value(10).isNull() &&
                q.value(10).toLongLong() != NoOccasion)
                name += QStringLiteral("\n(") + q.value(11).toString() + u')';
        } else {
            const QString business = DateFormats::Nz(q.value(9));
            name = business.isEmpty() ? QStringLiteral("No Reservation") : business;
        }
        // Example: venue "Terrace" and guest "Mr John Smith" give "Terrace - Mr John Smith". A
        // booking with no joined venue row gets no prefix.
        if (allVenues && !q.value(12).isNull())
            name = q.value(13).toString() + QStringLiteral(" - ") + name;
        row.name = name;

        row.covers = DateFormats::Nz(q.value(1));
        row.tables = DateFormats::Nz(q.value(15));
        const QString status = DateFormats::Nz(q.value(7));
        // The stored spelling "Canceled" is shown as "Cancelled", and every other status is shown
        // as stored.
        row.status = status == QLatin1String("Canceled") ? QStringLiteral("Cancelled") : status;
        row.preferences = DateFormats::Nz(q.value(8));
        // A null means the guest has no other no-show in that year, and the date stays invalid.
        if (!q.value(14).isNull())
            row.recentNoShow = DateFormats::ParseDateTime(q.value(14)).date();
        sheet.rows << row;
    }
    // Reservations counted but not listed (customer or status row missing) keep empty rows.
    while (sheet.rows.size() < sheet.reservationCount)
        sheet.rows << DaySheetRow{};
    // At this point rows.size() is at least reservationCount, or 1 on an empty day.
    return sheet;
}

// Searches only when selectId is non-zero, and the first row with that id wins. Example: for row
// ids {12, 40, 7} and selectId 7 the result is 3. An id that is absent returns selectRow
// unchanged, which may be out of range; the caller checks it.
int DaySheet::rowToSelect(int selectRow, qint64 selectId) const {
    if (selectId != 0) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).reservationId == selectId)
                return i + 1;
        }
    }
    return selectRow;
}

} // namespace mesalto
