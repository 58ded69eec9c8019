/*
 * Lists the day's bookings that still await confirmation and prints them as a checklist. load
 * reads each reservation on the date whose status is one of three awaiting statuses, with the
 * guest's name and contact details, and printout lays those rows out as text lines through
 * TextDocument. awaitsConfirmation tests one status against the same three ids that load's query
 * uses.
 */
#include "output/ConfirmationRound.h"

#include "customers/CustomerName.h"
#include "data/Database.h"
#include "output/TextDocument.h"
#include "reservations/StatusCommands.h"
#include "timekeeping/DateFormats.h"

#include <QSqlQuery>

namespace mesalto::ConfirmationRound {

bool awaitsConfirmation(int statusId) {
    using namespace StatusCommands;
    // These three ids match the IN list in load; the two agree only as long as both are changed
    // together.
    return statusId == NotYetArrived || statusId == NotConfirmed || statusId == LeftMessage;
}

QList<Row> load(Database& db, const QDate& date) {
    using namespace StatusCommands;
    // The day's bounds are built as text: MakeIntDate's form, a space, then 00:00:00 or 23:59:59,
    // compared with the stored ReservationDate by BETWEEN.
    const QString day = DateFormats::MakeIntDate(date) + u' ';
    // Sorted by time then id, so bookings at the same time keep a fixed order; the status name
    // comes from a left join, so a status without a row still lists its booking.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT r.ID, r.CustomerID, r.ReservationDate, r.NoGuests, c.Salutation, "
                       "c.FirstName, c.LastName, c.BusinessName, c.Phone, c.Mobile, c.Email, "
                       "r.ReservationStatusID, s.Name "
                       "FROM Reservation r JOIN Customer c ON c.ID = r.CustomerID "
                       "LEFT JOIN ReservationStatus s ON s.ID = r.ReservationStatusID "
                       "WHERE r.ReservationDate BETWEEN ? AND ? "
                       "AND r.ReservationStatusID IN (?, ?, ?) "
                       "ORDER BY r.ReservationDate, r.ID"),
        {QString(day + QStringLiteral("00:00:00")), QString(day + QStringLiteral("23:59:59")),
         int(NotYetArrived), int(NotConfirmed), int(LeftMessage)});
    QList<Row> rows;
    while (q.next()) {
        Row row;
        row.reservationId = q.value(0).toLongLong();
        row.customerId = q.value(1).toLongLong();
        // Only the time of day is kept, in the padded 12-hour form, so the printed times line up.
        row.time = DateFormats::hourMinute12Padded(DateFormats::ParseDateTime(q.value(2)).time());
        row.covers = q.value(3).toInt();
        row.name =
            CustomerName::guestName(DateFormats::Nz(q.value(4)), DateFormats::Nz(q.value(5)),
                                    DateFormats::Nz(q.value(6)), DateFormats::Nz(q.value(7)));
        // Contact details are trimmed so an entry of only spaces counts as empty and is left off
        // the printout.
        row.phone = DateFormats::Nz(q.value(8)).trimmed();
        row.mobile = DateFormats::Nz(q.value(9)).trimmed();
        row.email = DateFormats::Nz(q.value(10)).trimmed();
        row.statusId = q.value(11).toInt();
        row.status = DateFormats::Nz(q.value(12));
        rows << row;
    }
    return rows;
}

QString printout(const QDate& date, const QList<Row>& rows, const QString& coverName) {
    QString o;
    TextDocument::AddLine(o, QStringLiteral("Confirmation Round"));
    TextDocument::AddLine(o,
                          DateFormats::GetDayOfWeek(date) + u' ' + DateFormats::dayMonthYear(date));
    TextDocument::AddLine(o, QString());
    // An empty list gives the heading, the date and one line saying all is confirmed, with no
    // count.
    if (rows.isEmpty()) {
        TextDocument::AddLine(o, QStringLiteral("Every booking of the day is confirmed."));
        return o;
    }
    for (const Row& row : rows) {
        // The cover name takes an "s" for any count but 1, so 0 and 2 are plural; e.g. 2 and
        // "cover" give "(2 covers)".
        TextDocument::AddLine(o, row.time + QStringLiteral("  ") + row.name +
                                     QStringLiteral("  (") + QString::number(row.covers) + u' ' +
                                     coverName +
                                     (row.covers == 1 ? QString() : QStringLiteral("s")) +
                                     QStringLiteral(")  ") + row.status);
        QStringList reach;
        if (!row.phone.isEmpty())
            reach << QStringLiteral("Phone: ") + row.phone;
        if (!row.mobile.isEmpty())
            reach << QStringLiteral("Mobile: ") + row.mobile;
        if (!row.email.isEmpty())
            reach << QStringLiteral("E-mail: ") + row.email;
        // The contacts present are joined by three spaces; with none the line says so, so each row
        // has a contact line.
        TextDocument::AddLine(o, QStringLiteral("    ") +
                                     (reach.isEmpty() ? QStringLiteral("No phone or e-mail")
                                                      : reach.join(QStringLiteral("   "))));
        TextDocument::AddLine(o, QStringLiteral("    [ ] Confirmed   [ ] Message Left"));
        TextDocument::AddLine(o, QString());
    }
    // The closing count is the number of rows, singular only for one.
    TextDocument::AddLine(o, QString::number(rows.size()) +
                                 (rows.size() == 1 ? QStringLiteral(" booking to confirm")
                                                   : QStringLiteral(" bookings to confirm")));
    return o;
}

} // namespace mesalto::ConfirmationRound
