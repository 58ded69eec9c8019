/*
 * Implements the entry screen's rules: it reads the choice lists and the single Settings row,
 * plans and inserts a new reservation row, loads a reservation into ReservationFields, and writes
 * each field with its own UPDATE. Typed fields go through parseCount, parsePrice or the notes
 * length check first, and nothing is written when that check fails. Start and end are stored as
 * start and start + minutes - 1 by writeStartEnd, with lengthToStore choosing the minutes. Loading
 * adds that minute back, so a stored interval maps to a list entry by exact minutes.
 */
#include "reservations/ReservationEntry.h"

#include "availability/TableBlockDates.h"
#include "data/Database.h"
#include "data/MakerInfo.h"
#include "data/TextLength.h"
#include "reservations/AbandonedReservations.h"
#include "reservations/DaySheet.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QLocale>
#include <QSqlQuery>

namespace mesalto::ReservationEntry {

namespace {

// Column 0 is read as the id and column 1 as the name, in the query's own order. A table with no
// rows gives an empty list.
QList<Choice> readChoices(Database& db, const QString& sql) {
    QList<Choice> out;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

// The statement must bind the parsed value first and the reservation id second. When the text does
// not parse, no UPDATE runs.
bool storeCount(Database& db, qint64 reservationId, const QString& sql, const QString& text) {
    const std::optional<qint64> value = parseCount(text);
    if (!value)
        return false;
    db.change(sql, {*value, reservationId});
    return true;
}

// A NULL count shows as "0". loadReservation instead shows a NULL NoGuests as blank.
QString countText(const QVariant& value) {
    return value.isNull() ? QStringLiteral("0") : QString::number(value.toLongLong());
}

} // namespace

// The ten entries are matched by exact minutes in durationIndex, so their order fixes the indexes
// the screen uses.
QList<DurationChoice> durationChoices() {
    return {{QStringLiteral("30 minutes"), 30},   {QStringLiteral("60 minutes"), 60},
            {QStringLiteral("75 minutes"), 75},   {QStringLiteral("90 minutes"), 90},
            {QStringLiteral("120 minutes"), 120}, {QStringLiteral("150 minutes"), 150},
            {QStringLiteral("180 minutes"), 180}, {QStringLiteral("240 minutes"), 240},
            {QStringLiteral("5 hours"), 300},     {QStringLiteral("All Day"), 1439}};
}

// Linear search returning the first match. A length the list lacks, such as 45 or 0, gives -1.
int durationIndex(int minutes) {
    const QList<DurationChoice> choices = durationChoices();
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].minutes == minutes)
            return i;
    }
    return -1;
}

// Only the first row is read. nullopt makes planNewReservation and storeStartEnd do nothing.
std::optional<SettingsRow> loadSettings(Database& db) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT CoverName, DineLength FROM Settings LIMIT 1"));
    if (!q.next())
        return std::nullopt;
    return SettingsRow{q.value(0).toString(), q.value(1).toInt()};
}

std::optional<int> tableBlockDuration(Database& db, const QDate& date) {
    // The same dates rule as the table search, so the preset length and the offered
    // tables come from the same blocks.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Duration FROM TableBlock WHERE Enabled = 1 AND ") +
                    TableBlockDates::condition(QString()) + QStringLiteral(" ORDER BY ID"),
                TableBlockDates::values(date));
    // Ends holding the last usable block in ID order. Blocks of 90, 45 and 120 give 120; blocks of
    // 90 and 45 give 90, since 45 is not offered.
    std::optional<int> found;
    while (q.next()) {
        // A length the list does not offer leaves the earlier choice.
        const int duration = q.value(0).toInt();
        if (duration != 0 && durationIndex(duration) >= 0)
            found = duration;
    }
    return found;
}

QList<Choice> venues(Database& db) {
    return readChoices(db, QStringLiteral("SELECT ID, Name FROM Venue ORDER BY ID"));
}

QList<Choice> mealPlans(Database& db) {
    return readChoices(db, QStringLiteral("SELECT ID, Name FROM MealPlan ORDER BY ID"));
}

QList<Choice> specialOccasions(Database& db) {
    return readChoices(db, QStringLiteral("SELECT ID, Name FROM SpecialOccassion ORDER BY ID"));
}

QList<Choice> referrals(Database& db) {
    return readChoices(db, QStringLiteral("SELECT ID, Name FROM Referral ORDER BY ID"));
}

QList<Choice> customerTypes(Database& db) {
    return readChoices(db, QStringLiteral("SELECT ID, Name FROM CustomerType ORDER BY ID"));
}

std::optional<NewReservationPlan> planNewReservation(Database& db, const QDate& date,
                                                     const QTime& time) {
    const std::optional<SettingsRow> settings = loadSettings(db);
    if (!settings)
        return std::nullopt;
    NewReservationPlan plan;
    // A dining length missing from the list gives -1, clamped to entry 0 (30 minutes). A usable
    // table-block length then overrides it.
    plan.durationIndex = std::max(0, durationIndex(settings->dineLength));
    if (const std::optional<int> blockMinutes = tableBlockDuration(db, date)) {
        const int index = durationIndex(*blockMinutes);
        if (index >= 0)
            plan.durationIndex = index;
    }
    // The end uses the Settings length, not the block length, and is start + dineLength without
    // the one minute endOf removes.
    plan.start = startOf(date, time);
    // Until a field is left, the end holds the whole default length.
    plan.end = WallClock::addMinutes(plan.start, settings->dineLength);
    return plan;
}

// The row starts with NoGuests 2, SpecialOccassionID 1, MealPlanID 1, Price 0 and empty texts. The
// bound values follow the remaining placeholders in order: dates, user, customer, status, venue,
// terminal, process.
qint64 CreateNewReservation(Database& db, qint64 userId, qint64 venueId, const QDateTime& from,
                            const QDateTime& to, int statusId) {
    // Recorded so that a reservation this terminal stops making can be found again.
    const AbandonedReservations::Maker maker = AbandonedReservations::Maker::current();
    return db.insert(
        QStringLiteral(
            "INSERT INTO Reservation (ReservationDate, ReservationToDate, BookedUserID, "
            "CustomerID, "
            "Notes, NoGuests, PaymentMethod, CreditCardNo, CreditCardExpiry, CreditCardType, "
            "ReservationStatusID, SpecialOccassionID, MealPlanID, Price, TakenBy, VenueID, "
            "ConfirmedName, NoAdults, NoChildren, NoInfants, MakingTerminal, MakingProcess) "
            "VALUES (?, ?, ?, ?, '', 2, '', '', '', '', ?, 1, 1, 0, '', ?, '', 0, 0, 0, ?, ?)"),
        {DateFormats::MakeIntDateTime(from), DateFormats::MakeIntDateTime(to), userId,
         PlaceholderCustomerId, statusId, venueId, maker.terminal, maker.process});
}

std::optional<ReservationFields> loadReservation(Database& db, qint64 reservationId) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT VenueID, TakenBy, Price, SpecialOccassionID, MealPlanID, "
                               "ReservationToDate, NoGuests, ReservationDate, ConfirmedName, "
                               "ConfirmedDate, NoAdults, NoChildren, NoInfants, Notes, CustomerID "
                               "FROM Reservation WHERE ID = ?"),
                {reservationId});
    if (!q.next())
        return std::nullopt;
    ReservationFields f;
    // NULL foreign keys become -1, the same "none" value as the struct's defaults.
    f.venueId = q.value(0).isNull() ? -1 : q.value(0).toLongLong();
    f.takenBy = DateFormats::Nz(q.value(1));
    f.price = q.value(2).toLongLong();
    f.specialOccasionId = q.value(3).isNull() ? -1 : q.value(3).toLongLong();
    f.mealPlanId = q.value(4).isNull() ? -1 : q.value(4).toLongLong();
    f.end = DateFormats::ParseDateTime(q.value(5));
    f.noGuests = q.value(6).isNull() ? QString() : QString::number(q.value(6).toLongLong());
    f.start = DateFormats::ParseDateTime(q.value(7));
    f.confirmedName = DateFormats::Nz(q.value(8));
    f.confirmedDate = DateFormats::ParseDate(q.value(9));
    f.noAdults = countText(q.value(10));
    f.noChildren = countText(q.value(11));
    f.noInfants = countText(q.value(12));
    f.notes = DateFormats::Nz(q.value(13));
    f.customerId = q.value(14).isNull() ? -1 : q.value(14).toLongLong();
    // Adds back the minute removed on storing. 19:00 to 20:29 is 89 minutes plus 1, giving 90 and
    // index 3. A missing or reversed interval leaves 0, which gives index -1.
    if (f.start.isValid() && f.end.isValid() && f.end >= f.start)
        f.storedMinutes = int(WallClock::minutesBetween(f.start, f.end)) + 1;
    f.durationIndex = durationIndex(f.storedMinutes);
    return f;
}

QString tablesLabel(Database& db, qint64 reservationId) {
    return QStringLiteral("Tables: ") + GetReservedTableList(db, reservationId);
}

void storeVenue(Database& db, qint64 reservationId, qint64 venueId) {
    db.change(QStringLiteral("UPDATE Reservation SET VenueID = ? WHERE ID = ?"),
              {venueId, reservationId});
}

void storeMealPlan(Database& db, qint64 reservationId, qint64 mealPlanId) {
    db.change(QStringLiteral("UPDATE Reservation SET MealPlanID = ? WHERE ID = ?"),
              {mealPlanId, reservationId});
}

void storeSpecialOccasion(Database& db, qint64 reservationId, qint64 occasionId) {
    db.change(QStringLiteral("UPDATE Reservation SET SpecialOccassionID = ? WHERE ID = ?"),
              {occasionId, reservationId});
}

// The four count stores share storeCount, so each accepts only what parseCount accepts.
bool storeCovers(Database& db, qint64 reservationId, const QString& text) {
    return storeCount(db, reservationId,
                      QStringLiteral("UPDATE Reservation SET NoGuests = ? WHERE ID = ?"), text);
}

bool storeAdults(Database& db, qint64 reservationId, const QString& text) {
    return storeCount(db, reservationId,
                      QStringLiteral("UPDATE Reservation SET NoAdults = ? WHERE ID = ?"), text);
}

bool storeChildren(Database& db, qint64 reservationId, const QString& text) {
    return storeCount(db, reservationId,
                      QStringLiteral("UPDATE Reservation SET NoChildren = ? WHERE ID = ?"), text);
}

bool storeInfants(Database& db, qint64 reservationId, const QString& text) {
    return storeCount(db, reservationId,
                      QStringLiteral("UPDATE Reservation SET NoInfants = ? WHERE ID = ?"), text);
}

// The column receives ten-thousandths, such as 12345000 for 1,234.50.
bool storePrice(Database& db, qint64 reservationId, const QString& text) {
    const std::optional<qint64> amount = parsePrice(text);
    if (!amount)
        return false;
    db.change(QStringLiteral("UPDATE Reservation SET Price = ? WHERE ID = ?"),
              {*amount, reservationId});
    return true;
}

void storeTakenBy(Database& db, qint64 reservationId, const QString& text) {
    db.change(QStringLiteral("UPDATE Reservation SET TakenBy = ? WHERE ID = ?"),
              {text, reservationId});
}

void storeConfirmedName(Database& db, qint64 reservationId, const QString& text) {
    db.change(QStringLiteral("UPDATE Reservation SET ConfirmedName = ? WHERE ID = ?"),
              {text, reservationId});
}

// The limit is tested on TextLength::count, not on QString::size.
bool storeNotes(Database& db, qint64 reservationId, const QString& text) {
    if (TextLength::count(text) > TextLength::FieldLimit)
        return false;
    db.change(QStringLiteral("UPDATE Reservation SET Notes = ? WHERE ID = ?"),
              {text, reservationId});
    return true;
}

// An invalid date is written as NULL, which loadReservation reads back as an invalid, blank date.
void storeConfirmedDate(Database& db, qint64 reservationId, const QDate& date) {
    db.change(
        QStringLiteral("UPDATE Reservation SET ConfirmedDate = ? WHERE ID = ?"),
        {date.isValid() ? QVariant(DateFormats::MakeIntDate(date)) : QVariant(), reservationId});
}

// Seconds and milliseconds of the time field are dropped, so stored starts are whole minutes.
QDateTime startOf(const QDate& date, const QTime& time) {
    return WallClock::at(date, QTime(time.hour(), time.minute()));
}

// A length of 90 from 19:00 ends at 20:29. A start of 23:00 with 120 minutes ends at 00:59 the
// next day.
QDateTime endOf(const QDateTime& start, int minutes) {
    return WallClock::addMinutes(start, minutes - 1);
}

// A positive chosen length wins. Otherwise the stored interval is kept only when the list cannot
// show it, and a list length falls through to the Settings length. For example, 19:00 to 20:39 is
// 100 minutes, which is not offered, so it is kept; 19:00 to 20:29 is 90, which is offered, so
// dineLength is used.
std::optional<int> lengthToStore(Database& db, qint64 reservationId, std::optional<int> chosen) {
    if (chosen && *chosen > 0)
        return chosen;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT ReservationDate, ReservationToDate FROM Reservation WHERE ID = ?"),
        {reservationId});
    if (q.next()) {
        const QDateTime start = DateFormats::ParseDateTime(q.value(0));
        const QDateTime end = DateFormats::ParseDateTime(q.value(1));
        if (start.isValid() && end.isValid() && end >= start) {
            const int stored = int(WallClock::minutesBetween(start, end)) + 1;
            if (durationIndex(stored) < 0)
                return stored;
        }
    }
    if (const std::optional<SettingsRow> settings = loadSettings(db))
        return settings->dineLength;
    return std::nullopt;
}

bool storeStartEnd(Database& db, qint64 reservationId, const QDate& date, const QTime& time,
                   std::optional<int> chosen) {
    // A Settings row is required even when a length is chosen, so without one nothing is written.
    if (!loadSettings(db))
        return false;
    const std::optional<int> minutes = lengthToStore(db, reservationId, chosen);
    if (!minutes)
        return false;
    writeStartEnd(db, reservationId, startOf(date, time), *minutes);
    return true;
}

QList<TableAssignment::PickedTable> storeStartEndTestingTables(Database& db, qint64 reservationId,
                                                               const QDate& date,
                                                               const QTime& time,
                                                               std::optional<int> chosen) {
    // The lambda ignores storeStartEnd's result. The return value is only the list
    // rewriteKeepingTables gives back.
    return TableAssignment::rewriteKeepingTables(
        db, reservationId, [&] { storeStartEnd(db, reservationId, date, time, chosen); });
}

void writeStartEnd(Database& db, qint64 reservationId, const QDateTime& start, int minutes) {
    db.change(QStringLiteral(
                  "UPDATE Reservation SET ReservationDate = ?, ReservationToDate = ? WHERE ID = ?"),
              {DateFormats::MakeIntDateTime(start),
               DateFormats::MakeIntDateTime(endOf(start, minutes)), reservationId});
}

// Accepts one leading '+' and then 1 to 9 ASCII digits, which always fits in qint64. "-3", "3.0",
// "" and "+" give nullopt.
std::optional<qint64> parseCount(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return t.toLongLong();
}

std::optional<qint64> parsePrice(const QString& text) {
    const QLocale locale;
    QString t = text.trimmed();
    bool negative = false;
    // Accounting parentheses mark a negative amount. A minus sign inside them flips it back, so
    // "(-5)" gives +50000.
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    // Both the locale's symbol and its ISO code are removed anywhere in the text, then group
    // separators and plain, no-break and narrow no-break spaces. "$1,234.50" becomes "1234.50" in
    // a US locale.
    for (const QString& piece : {locale.currencySymbol(QLocale::CurrencySymbol),
                                 locale.currencySymbol(QLocale::CurrencyIsoCode)}) {
        if (!piece.isEmpty())
            t.remove(piece);
    }
    t.remove(locale.groupSeparator());
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    // Only one leading sign is taken; any further sign fails the digit check below.
    if (t.startsWith(u'-') || t.startsWith(locale.negativeSign())) {
        negative = !negative;
        t.remove(0, t.startsWith(u'-') ? 1 : locale.negativeSign().size());
    }
    if (t.isEmpty())
        return std::nullopt;
    const QString point = locale.decimalPoint();
    QString whole = t;
    QString fraction;
    const int at = t.indexOf(point);
    if (at >= 0) {
        whole = t.left(at);
        fraction = t.mid(at + point.size());
    }
    // Up to 13 whole digits times 10000 stays below 10^17, well within qint64. More than 4 decimal
    // places are rejected rather than rounded. ".5" and "5." are both accepted.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 13 || fraction.size() > 4)
        return std::nullopt;
    for (const QString& part : {whole, fraction}) {
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
    }
    qint64 amount = whole.isEmpty() ? 0 : whole.toLongLong() * 10000;
    if (!fraction.isEmpty())
        amount += QString(fraction + QString(4 - fraction.size(), u'0')).toLongLong();
    return negative ? -amount : amount;
}

QString formatPrice(qint64 tenThousandths) {
    const QLocale locale;
    const double value = double(tenThousandths) / 10000.0;
    // Show cents; more precise amounts keep all their places.
    const int places = tenThousandths % 100 == 0 ? 2 : 4;
    return locale.toCurrencyString(value, QString(), places);
}

// The text joins the support address, a fixed source tag, then the description, source and number,
// each on its own line.
QString makeReservationFailureText(const QString& description, const QString& source, int number) {
    return QStringLiteral("An error has occured, please send this information to ") +
           QString::fromLatin1(MakerInfo::SupportEmail) +
           QStringLiteral("\n\ncmdViewResMakeReservation_Click\n") + description + u'\n' + source +
           u'\n' + QString::number(number);
}

} // namespace mesalto::ReservationEntry
