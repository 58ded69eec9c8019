/*
 * Builds the printed texts line by line with TextDocument::AddLine. bookingConfirmation reads one
 * reservation joined to its customer. displayedReservations turns the day sheet's date and period
 * into a time window using the book's service period ends, fetches the tables of every matching
 * reservation in one query keyed by reservation ID, and then lists each reservation. Both use
 * addReservationLines for the date, times, guests and name.
 */
#include "output/PrintedDocuments.h"

#include "data/Database.h"
#include "output/TextDocument.h"
#include "timekeeping/DateFormats.h"

#include <QHash>
#include <QSqlQuery>

namespace mesalto::PrintedDocuments {

namespace {

// The status that the displayed list leaves out as cancelled, whatever the sheet shows.
constexpr qint64 CancelledStatus = 5;

using TextDocument::AddLine;

// An invalid time gives empty text, so a missing end prints as "until approx " with nothing after
// it.
QString timeOf(const QDateTime& value) {
    return value.isValid() ? DateFormats::hourMinute12Padded(value.time()) : QString();
}

} // namespace

void addReservationLines(QString& o, const ReservationLines& r) {
    const QDateTime start = DateFormats::ParseDateTime(r.start);
    const QDateTime end = DateFormats::ParseDateTime(r.end);
    // An unparseable start leaves the line as "Reservation on " with no date.
    AddLine(o, QStringLiteral("Reservation on ") +
                   (start.isValid() ? DateFormats::shortDate(start.date()) : QString()));
    AddLine(o, QStringLiteral("From ") + timeOf(start) + QStringLiteral(" until approx ") +
                   timeOf(end));
    AddLine(o, QStringLiteral("Guests ") + DateFormats::Nz(r.guests));
    AddLine(o, QStringLiteral("Under name ") + DateFormats::Nz(r.firstName) + u' ' +
                   DateFormats::Nz(r.lastName));
}

void addTablesLine(QString& o, Database& db, qint64 reservationId) {
    AddLine(o, QStringLiteral("Tables: ") + GetReservedTableList(db, reservationId));
}

QString bookingConfirmation(Database& db, qint64 reservationId) {
    QString o;
    AddLine(o, QStringLiteral("Booking Confirmation"));
    AddLine(o, QString());
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT c.FirstName, c.LastName, r.ReservationDate, "
                               "r.ReservationToDate, r.NoGuests "
                               "FROM Reservation r JOIN Customer c ON r.CustomerID = c.ID "
                               "WHERE r.ID = ?"),
                {reservationId});
    // With no row, either because there is no such reservation or because the JOIN drops a
    // reservation without a customer, only the heading and the empty line are returned.
    if (q.next()) {
        addReservationLines(o, {q.value(2), q.value(3), q.value(4), q.value(0), q.value(1)});
        AddLine(o, QString());
        addTablesLine(o, db, reservationId);
    }
    return o;
}

std::optional<QString> displayedReservations(Database& db, const DaySheetFilter& shown,
                                             const QString& venueText) {
    // Without the period ends no window can be built, so there is no document at all.
    const std::optional<ServicePeriods::Ends> ends = ServicePeriods::loadEnds(db);
    if (!ends)
        return std::nullopt;
    const PeriodWindow window = periodWindow(shown.date, shown.timeOfDay, *ends);

    // BETWEEN includes both window.from and window.to.
    QString condition =
        QStringLiteral("WHERE r.ReservationDate BETWEEN ? AND ? AND r.ReservationStatusID <> ?");
    QVariantList values{window.from, window.to, CancelledStatus};
    // A venueId of -1 stands for every venue, so no venue condition is added.
    if (shown.venueId != -1) {
        condition += QStringLiteral(" AND r.VenueID = ?");
        values << shown.venueId;
    }
    // The same condition and values go to this table query and to the listing below, so both see
    // the same reservations. The tables come in one query instead of one query per reservation as
    // addTablesLine does.
    const QHash<qint64, QString> tables = reservedTableLists(db, condition, values);

    QString o;
    AddLine(o, QStringLiteral("Displayed Reservations ") + DateFormats::dayMonthYear(shown.date) +
                   u' ' + venueText);
    AddLine(o, QString());
    // The inner JOIN with Venue also leaves out a reservation whose venue row is missing.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT v.Name, r.ID, c.FirstName, c.LastName, c.Phone, r.ReservationDate, "
                       "r.ReservationToDate, r.NoGuests "
                       "FROM Reservation r JOIN Customer c ON r.CustomerID = c.ID "
                       "JOIN Venue v ON r.VenueID = v.ID ") +
            condition + QStringLiteral(" ORDER BY r.ReservationDate, r.ID"),
        values);
    while (q.next()) {
        addReservationLines(o, {q.value(5), q.value(6), q.value(7), q.value(2), q.value(3)});
        AddLine(o, QStringLiteral("Phone ") + DateFormats::Nz(q.value(4)));
        AddLine(o, QStringLiteral("Venue ") + DateFormats::Nz(q.value(0)));
        AddLine(o, QString());
        // A reservation with no tables is absent from the hash, and value() then gives an empty
        // string, so the line reads "Tables: ".
        AddLine(o, QStringLiteral("Tables: ") + tables.value(q.value(1).toLongLong()));
        AddLine(o, QStringLiteral("---"));
    }
    return o;
}

} // namespace mesalto::PrintedDocuments
