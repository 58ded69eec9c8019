/*
 * Imports customers or bookings from a delimited sheet into the book. A table of field definitions
 * ties each field to a book column, a type and the header names that choose it; guessMapping and
 * storedMapping pick a sheet column per field. process runs every row through RowChecker, which
 * reads the cells into a Prepared row or records Remarks that refuse, cut or link it. trial walks
 * the same path without writing; run holds the book's tables under a serialised transaction,
 * writes through Inserts and commits at the end. The Outcome's counts and remarks feed the summary
 * and the refused-rows file.
 */
#include "output/BookImport.h"

#include "data/BookChanges.h"
#include "data/ChangeLogSchema.h"
#include "data/CustomerIndexBulk.h"
#include "data/Database.h"
#include "data/ReservationFigures.h"
#include "data/SearchFolding.h"
#include "data/SerialisedTransaction.h"
#include "data/StoredSettings.h"
#include "data/TextLength.h"
#include "output/ImportCopies.h"
#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cmath>

#include <map>
#include <optional>
#include <vector>

namespace mesalto::BookImport {

namespace {

// Bookings that name no guest at all get this customer; CustomerIndex::load leaves it out, so no
// booking is ever matched to it by name or contact.
constexpr qint64 PlaceholderCustomer = 1;
constexpr qint64 CancelledStatus = 5;
constexpr qint64 DepartedStatus = 6;
constexpr qint64 BeingMadeStatus = 4;
// Progress is reported, and cancelling is checked, at rows 0, 500, 1000 and so on, and once more
// after the last row.
constexpr int ProgressEvery = 500;

// Type chooses how readCommon reads a cell; Time and Tables are read only by checkReservation.
enum class Type { Text, Number, DateTime, Time, Lookup, Price, Tables };

// One of our fields: where it goes and how its text is read.
struct Definition {
    const char* key;
    const char* caption;
    const char* column; // the book's column; nullptr when it is not stored as it stands
    Type type;
    const char* names;  // header names that choose it, normalised, separated by '|'
    // For a Lookup field, the book table LookupList loads; it is also the key of that list in
    // BookLists::lookups.
    const char* lookupTable = nullptr;
};

// Customer fields, in the order the customer file shows them.
const std::vector<Definition>& customerDefinitions() {
    // A field's position here is its position in targets() and in a Mapping, so adding or moving a
    // field shifts stored mappings; each field's names are in rank order for guessMapping.
    static const std::vector<Definition> list = {
        {"Salutation", "Salutation", "Salutation", Type::Text, "salutation|title"},
        {"FirstName", "First name", "FirstName", Type::Text, "firstname|givenname|first"},
        {"LastName", "Last name", "LastName", Type::Text, "lastname|surname|familyname|last"},
        {"BusinessName", "Business name", "BusinessName", Type::Text,
         "businessname|business|company"},
        {"Address1", "Address 1", "Address1", Type::Text, "address1|address|street"},
        {"Address2", "Address 2", "Address2", Type::Text, "address2"},
        {"City", "City", "City", Type::Text, "city|town|suburb"},
        {"State", "State", "State", Type::Text, "state|region|county"},
        {"PostCode", "Postcode", "PostCode", Type::Text,
         "postcode|zipcodepostcode|zipcode|zip|postalcode"},
        {"Country", "Country", "Country", Type::Text, "country"},
        {"Phone", "Phone", "Phone", Type::Text, "phone|telephone|phonenumber|tel"},
        {"Mobile", "Mobile", "Mobile", Type::Text, "mobile|cellmobile|cell|mobilephone"},
        {"Fax", "Fax", "Fax", Type::Text, "fax"},
        {"Email", "E-mail", "Email", Type::Text, "email|emailaddress|mail"},
        {"RoomNo", "Room number", "RoomNo", Type::Text, "roomno|roomnumber"},
        {"AccountNo", "Account number", "AccountNo", Type::Text, "accountno|accountnumber"},
        {"Referral", "Referral", "ReferralID", Type::Lookup,
         "referralid|referral|whoreferredcustomer|referredby", "Referral"},
        {"CustomerType", "Customer type", "CustomerTypeID", Type::Lookup,
         "customertypeid|customertype|type", "CustomerType"},
        {"CCName", "Card name", "CCName", Type::Text, "ccname|creditcardname"},
        {"CCNumber", "Card number", "CCNumber", Type::Text, "ccnumber|creditcardnumber"},
        {"CCExpiry", "Card expiry", "CCExpiry", Type::Text, "ccexpiry|creditcardexpirydate"},
        {"CCType", "Card type", "CCType", Type::Text, "cctype|creditcardtype"},
        {"Preferences", "Preferences", "Preferences", Type::Text, "preferences|notes"},
        {"SubmittedDate", "Date created", "SubmittedDate", Type::DateTime,
         "submitteddate|datecustomerinformationcreated|created"},
    };
    return list;
}

// Booking fields; the guest's own fields come last.
const std::vector<Definition>& reservationDefinitions() {
    // Fields with no column are never written by readCommon; checkReservation reads Time, Tables
    // and the guest's fields itself, and also reads Start and End, which readCommon skips.
    static const std::vector<Definition> list = {
        {"Start", "Date and time", "ReservationDate", Type::DateTime,
         "reservationdate|reservationstarttimeanddate|start|date|datetime|when"},
        {"Time", "Time (when apart from the date)", nullptr, Type::Time, "time|starttime"},
        {"End", "End time", "ReservationToDate", Type::DateTime,
         "reservationtodate|reservationendtime|end|endtime|until"},
        {"Guests", "Guests", "NoGuests", Type::Number,
         "noguests|reservationtotalguests|guests|covers|partysize|pax|people"},
        {"Tables", "Tables", nullptr, Type::Tables, "tables|tablenames|table"},
        {"Venue", "Venue", "VenueID", Type::Lookup, "venueid|reservationvenue|venue|area",
         "Venue"},
        {"Status", "Status", "ReservationStatusID", Type::Lookup,
         "reservationstatusid|reservationstatusconfirmedetc|status", "ReservationStatus"},
        {"Notes", "Notes", "Notes", Type::Text, "notes|reservationnotes|comments|remarks"},
        {"SpecialOccasion", "Special occasion", "SpecialOccassionID", Type::Lookup,
         "specialoccassionid|reservationspecialoccasion|specialoccasion|occasion",
         "SpecialOccassion"},
        {"MealPlan", "Meal plan", "MealPlanID", Type::Lookup,
         "mealplanid|reservationmealplan|mealplan", "MealPlan"},
        {"Price", "Price", "Price", Type::Price, "price|reservationprice"},
        {"PaymentMethod", "Payment method", "PaymentMethod", Type::Text,
         "paymentmethod|reservationpaymentmethod|payment"},
        {"CreditCardNo", "Card number", "CreditCardNo", Type::Text, "creditcardno"},
        {"CreditCardExpiry", "Card expiry", "CreditCardExpiry", Type::Text, "creditcardexpiry"},
        {"CreditCardType", "Card type", "CreditCardType", Type::Text, "creditcardtype"},
        {"TakenBy", "Taken by", "TakenBy", Type::Text, "takenby|reservationtakenby"},
        {"ConfirmedName", "Confirmed by", "ConfirmedName", Type::Text,
         "confirmedname|reservationconfirmedname"},
        {"ConfirmedDate", "Confirmed on", "ConfirmedDate", Type::DateTime,
         "confirmeddate|reservationconfirmeddate"},
        {"NoAdults", "Adults", "NoAdults", Type::Number,
         "noadults|reservationnumberofadults|adults"},
        {"NoChildren", "Children", "NoChildren", Type::Number,
         "nochildren|reservationnumberofchildren|children"},
        {"NoInfants", "Infants", "NoInfants", Type::Number,
         "noinfants|reservationnumberofinfants|infants"},
        {"BookedUserID", "Booked by user", "BookedUserID", Type::Number, "bookeduserid"},
        {"SubmittedDate", "Date created", "SubmittedDate", Type::DateTime,
         "reservationcreateddate|submitteddate|created"},
        {"FirstName", "Guest's first name", nullptr, Type::Text,
         "firstname|customersfirstname|givenname"},
        {"LastName", "Guest's last name", nullptr, Type::Text,
         "lastname|customerslastname|surname|name"},
        {"Phone", "Guest's phone", nullptr, Type::Text,
         "phone|customersphone|telephone|mobile|customerscellmobile"},
        {"Email", "Guest's e-mail", nullptr, Type::Text, "email|customersemail|emailaddress"},
    };
    return list;
}

const std::vector<Definition>& definitions(Kind kind) {
    // Any kind other than Customers gets the booking fields.
    return kind == Kind::Customers ? customerDefinitions() : reservationDefinitions();
}

// A header's name as it is compared: letters and digits, lower case, without the custom
// export's "Customer's" or "Reservation" in front.
QString normalised(const QString& name) {
    // Example: "Customer's First Name" becomes "customersfirstname", then "firstname". "customers"
    // is tried before "customer", so "customersphone" keeps "phone" rather than "sphone".
    QString kept;
    for (const QChar c : name.toLower()) {
        if (c.isLetterOrNumber())
            kept += c;
    }
    for (const char* prefix : {"customers", "customer"}) {
        const QString p = QLatin1String(prefix);
        // The size test keeps a bare "customer" as it is, and customertype and customertypeid keep
        // their prefix so they still match the CustomerType field.
        if (kept.startsWith(p) && kept.size() > p.size() && kept != QLatin1String("customertype") &&
            kept != QLatin1String("customertypeid"))
            return kept.mid(p.size());
    }
    return kept;
}

// The digits of a phone number: "(02) 9876 5432" and "02 98765432" are the same phone.
QString phoneKey(const QString& phone) {
    QString digits;
    for (const QChar c : phone) {
        if (c.isDigit())
            digits += c;
    }
    // Fewer than six digits give an empty key, which every caller treats as no phone: "ext 12" is
    // not a phone.
    return digits.size() >= 6 ? digits : QString();
}

QString emailKey(const QString& email) {
    const QString key = email.trimmed().toLower();
    // The e-mail key is trimmed and lower case, and empty unless it holds an '@'.
    return key.contains(u'@') ? key : QString();
}

QString nameKey(const QString& first, const QString& last) {
    // Folded first and last names joined by a separator character, so "Ann Lee" with no last name
    // and "Ann" with "Lee" give different keys.
    return foldedForSearch(first.trimmed()) + u'\x1f' + foldedForSearch(last.trimmed());
}

// Dates and times in the forms of the user's regional settings, and the sortable forms; each
// distinct text is read once.
class DateReader {
public:
    DateReader() {
        // Formats are kept in the order given, duplicates dropped: the locale's short, long and
        // narrow forms first, then the fixed forms; the first that reads a text wins.
        const QLocale locale;
        for (const QString& f :
             {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
              locale.dateFormat(QLocale::NarrowFormat), QStringLiteral("yyyy-MM-dd"),
              QStringLiteral("d-MMM-yyyy"), QStringLiteral("dd-MMM-yyyy")})
            if (!m_dateFormats.contains(f))
                m_dateFormats << f;
        for (const QString& f :
             {locale.timeFormat(QLocale::ShortFormat),
              DateFormats::longTimeFormat(), QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm"),
              QStringLiteral("h:mm AP"), QStringLiteral("hh:mm AP"), QStringLiteral("h:mm:ss AP"),
              QStringLiteral("h:mmAP"), QStringLiteral("H:mm")})
            if (!m_timeFormats.contains(f))
                m_timeFormats << f;
    }

    std::optional<QDate> date(const QString& text) {
        // Failures are cached too, so an unreadable text is parsed once however many rows repeat
        // it.
        auto found = m_dates.constFind(text);
        if (found != m_dates.constEnd())
            return *found;
        std::optional<QDate> read;
        const QLocale locale;
        for (const QString& format : m_dateFormats) {
            QDate d = locale.toDate(text, format);
            if (!d.isValid())
                continue;
            // A two-digit year names the century nearest now.
            if (!format.contains(QLatin1String("yyyy")) && d.year() < 1950)
                d = d.addYears(100);
            read = d;
            break;
        }
        m_dates.insert(text, read);
        return read;
    }

    std::optional<QTime> time(const QString& text) {
        auto found = m_times.constFind(text);
        if (found != m_times.constEnd())
            return *found;
        std::optional<QTime> read;
        const QLocale locale;
        for (const QString& format : m_timeFormats) {
            const QTime t = locale.toTime(text, format);
            if (t.isValid()) {
                read = t;
                break;
            }
        }
        // The ISO reading catches forms the list lacks, such as one with fractional seconds.
        if (!read) {
            const QTime t = QTime::fromString(text, Qt::ISODate);
            if (t.isValid())
                read = t;
        }
        m_times.insert(text, read);
        return read;
    }

    // A date, or a date followed by a time; hasTime tells which. A wall-clock reading, as the
    // book keeps its times: 01:30 on the night the clocks go forward is 01:30.
    std::optional<QDateTime> dateTime(const QString& raw, bool* hasTime = nullptr) {
        // Collapsing blanks lets the position test and the blank search below see single spaces
        // only.
        const QString text = raw.simplified();
        if (hasTime)
            *hasTime = false;
        // The sortable form is recognised by position: ten date characters, then 'T'.
        if (text.size() >= 16 && text[10] == u'T') { // "2024-03-07T19:30:00"
            const auto d = date(text.left(10));
            const auto t = time(text.mid(11));
            if (d && t) {
                if (hasTime)
                    *hasTime = true;
                return WallClock::at(*d, *t);
            }
        }
        // The time is whatever follows one of the blanks; the date is what comes before.
        for (qsizetype blank = text.lastIndexOf(u' '); blank > 0;
             blank = text.lastIndexOf(u' ', blank - 1)) {
            const auto t = time(text.mid(blank + 1));
            if (!t)
                continue;
            const auto d = date(text.left(blank));
            if (d) {
                if (hasTime)
                    *hasTime = true;
                return WallClock::at(*d, *t);
            }
        }
        // A date alone gives midnight and leaves hasTime false, so callers can refuse a booking
        // with no time of day.
        if (const auto d = date(text))
            return WallClock::at(*d, QTime(0, 0));
        return std::nullopt;
    }

private:
    QStringList m_dateFormats;
    QStringList m_timeFormats;
    QHash<QString, std::optional<QDate>> m_dates;
    QHash<QString, std::optional<QTime>> m_times;
};

QString stored(const QDateTime& value) {
    // The text form in which the book keeps its dates, which minuteOfStored reads back.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Minutes from a fixed day, for comparing intervals without date arithmetic.
qint64 minuteOf(const QDateTime& value) {
    // Example: 19:30 on a day adds 19 × 60 + 30 = 1170 to that day's Julian number × 1440; seconds
    // are dropped.
    return value.date().toJulianDay() * 1440 + value.time().hour() * 60 + value.time().minute();
}

qint64 minuteOfStored(const QString& text) {
    const QDateTime value = DateFormats::ParseDateTime(text);
    // An unreadable stored date gives -1, which the table scan in process skips.
    return value.isValid() ? minuteOf(value) : -1;
}

// The id of a lookup row named by its number or, in any case, by its name.
class LookupList {
public:
    void load(Database& db, const QString& table) {
        // Builds the set of ids and a map from trimmed, lower-case name to id for one lookup
        // table.
        QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Name FROM ") + table);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            m_ids.insert(id);
            const QString name = q.value(1).toString().trimmed().toLower();
            // When two rows share a name, the first row read keeps it.
            if (!m_byName.contains(name))
                m_byName.insert(name, id);
        }
    }
    std::optional<qint64> find(const QString& text) const {
        bool number = false;
        // A number counts as an id only when such a row exists, so a cell "2" can still match a
        // row whose name is "2".
        const qint64 id = text.toLongLong(&number);
        if (number && m_ids.contains(id))
            return id;
        auto found = m_byName.constFind(text.trimmed().toLower());
        if (found != m_byName.constEnd())
            return *found;
        return std::nullopt;
    }
    qint64 lowest() const {
        // Returns 0 when the table has no rows.
        qint64 low = 0;
        for (qint64 id : m_ids)
            low = low == 0 ? id : std::min(low, id);
        return low;
    }

private:
    QSet<qint64> m_ids;
    QHash<QString, qint64> m_byName;
};

// The customers already in the book (and those added so far), found by e-mail, phone or name.
class CustomerIndex {
public:
    struct Known {
        qint64 id = 0;
        QString first;
        QString last;
    };
    // Rows come in id order and add keeps the first entry of each key, so the lowest id holds
    // every shared e-mail, phone and name.
    void load(Database& db) {
        db.scan(QStringLiteral("SELECT ID, FirstName, LastName, Phone, Email FROM Customer "
                               "WHERE ID <> ? ORDER BY ID"),
                {PlaceholderCustomer}, [&](const Database::ScanRow& row) {
                    add(row.integer(0), cell(row, 1), cell(row, 2), cell(row, 3), cell(row, 4));
                });
    }
    // Also called by process for each guest it adds, so later rows of the same file find that
    // guest.
    void add(qint64 id, const QString& first, const QString& last, const QString& phone,
             const QString& email) {
        const Known known{id, first, last};
        const QString e = emailKey(email);
        if (!e.isEmpty() && !m_byEmail.contains(e))
            m_byEmail.insert(e, known);
        const QString p = phoneKey(phone);
        if (!p.isEmpty() && !m_byPhone.contains(p))
            m_byPhone.insert(p, known);
        const QString n = nameKey(first, last);
        if (!m_byName.contains(n))
            m_byName.insert(n, known);
        // The combined key exists only when a customer has both an e-mail and a phone.
        if (!e.isEmpty() && !p.isEmpty() && !m_byBoth.contains(e + u'\x1f' + p))
            m_byBoth.insert(e + u'\x1f' + p, known);
    }
    // A booking's guest: the customer with both its e-mail and phone, else the one with its
    // e-mail or else its phone when the names agree (a family may share a phone), else the
    // first customer of that name.
    std::optional<Known> forBooking(const QString& first, const QString& last,
                                    const QString& phone, const QString& email) const {
        const QString e = emailKey(email);
        const QString p = phoneKey(phone);
        const QString n = nameKey(first, last);
        const bool named = !first.trimmed().isEmpty() || !last.trimmed().isEmpty();
        // A row with no name accepts a contact match on the contact alone; with a name, the names
        // must fold to the same key.
        if (auto found = m_byBoth.constFind(e + u'\x1f' + p);
            !e.isEmpty() && !p.isEmpty() && found != m_byBoth.constEnd() &&
            (!named || nameKey(found->first, found->last) == n))
            return *found;
        // E-mail is tried before phone; an empty key is skipped rather than looked up.
        for (const auto* index : {&m_byEmail, &m_byPhone}) {
            const QString& key = index == &m_byEmail ? e : p;
            if (key.isEmpty())
                continue;
            auto found = index->constFind(key);
            if (found != index->constEnd() &&
                (!named || nameKey(found->first, found->last) == n))
                return *found;
        }
        if (named)
            return byName(first, last);
        return std::nullopt;
    }
    // The customer with this e-mail, else this phone; which of the two matched goes in how.
    std::optional<Known> byContact(const QString& email, const QString& phone,
                                   bool* byEmail = nullptr) const {
        const QString e = emailKey(email);
        if (auto found = m_byEmail.constFind(e); !e.isEmpty() && found != m_byEmail.constEnd()) {
            if (byEmail)
                *byEmail = true;
            return *found;
        }
        const QString p = phoneKey(phone);
        if (auto found = m_byPhone.constFind(p); !p.isEmpty() && found != m_byPhone.constEnd()) {
            if (byEmail)
                *byEmail = false;
            return *found;
        }
        return std::nullopt;
    }
    std::optional<Known> byName(const QString& first, const QString& last) const {
        auto found = m_byName.constFind(nameKey(first, last));
        if (found == m_byName.constEnd())
            return std::nullopt;
        return *found;
    }

private:
    static QString cell(const Database::ScanRow& row, int column) {
        // A NULL cell becomes a null string, which the key functions turn into empty keys.
        return row.isNull(column) ? QString() : row.text(column);
    }
    QHash<QString, Known> m_byEmail;
    QHash<QString, Known> m_byPhone;
    QHash<QString, Known> m_byName;
    QHash<QString, Known> m_byBoth;
};

// Which tables each table is held by, as minute intervals, to test a booking's tables
// without a statement per booking. Filled from the book under the import's lock.
class TableTimes {
public:
    // The end minute and venue of one holding; the start minute is its key in the multimap.
    struct Held {
        qint64 to;
        qint64 venue;
    };
    void hold(qint64 table, qint64 from, qint64 to, qint64 venue) {
        // A multimap, since several bookings may take the same table from the same minute.
        m_held[table].emplace(from, Held{to, venue});
    }
    // The test of the occupancy rule: another booking of the venue holding the table from S
    // to E (both included) clashes with a request from `from` to `to` when they meet.
    bool isFree(qint64 table, qint64 from, qint64 to, qint64 venue) const {
        auto list = m_held.find(table);
        if (list == m_held.end())
            return true;
        // No booking lasts a day: one starting a day before cannot reach the request.
        for (auto it = list->second.lower_bound(from - 24 * 60);
             it != list->second.end() && it->first <= to; ++it) {
            if (it->second.venue == venue && it->second.to >= from)
                return false;
        }
        return true;
    }

private:
    std::map<qint64, std::multimap<qint64, Held>> m_held;
};

// Table names may repeat across venues, so each lower-case name maps to a list of these.
struct TableInfo {
    qint64 id;
    qint64 venue;
};

// Everything a check needs from the book, read once.
struct BookLists {
    std::map<QString, LookupList> lookups;
    QHash<QString, QList<TableInfo>> tablesByName; // lower-case name
    qint64 defaultVenue = 0;
    // Minutes a booking lasts when the file gives no end; a positive DineLength in Settings
    // replaces it.
    int dineLength = 120;
    CustomerIndex customers;
};

// Reads each lookup table, and for bookings the tables, the default venue and the dine length; the
// customers are loaded for both kinds.
BookLists loadLists(Database& db, Kind kind) {
    BookLists lists;
    for (const Definition& d : definitions(kind)) {
        if (d.type == Type::Lookup)
            lists.lookups[QLatin1String(d.lookupTable)].load(db, QLatin1String(d.lookupTable));
    }
    if (kind == Kind::Reservations) {
        QSqlQuery tables = db.exec(QStringLiteral("SELECT ID, Name, VenueID FROM \"Table\""));
        while (tables.next())
            lists.tablesByName[tables.value(1).toString().trimmed().toLower()]
                << TableInfo{tables.value(0).toLongLong(), tables.value(2).toLongLong()};
        // The default venue is the lowest venue id, or 0 when the book has no venues.
        lists.defaultVenue = lists.lookups[QStringLiteral("Venue")].lowest();
        const QVariant dine = db.scalar(QStringLiteral("SELECT DineLength FROM Settings"));
        if (dine.isValid() && dine.toInt() > 0)
            lists.dineLength = dine.toInt();
    }
    lists.customers.load(db);
    return lists;
}

// One row made ready to write: the book's columns with their values, or why it is refused.
struct Prepared {
    // Parallel lists: the value at each position belongs to the column at the same position.
    QStringList columns;
    QVariantList values;
    bool refused = false;
    // Customers: the customer in the book it duplicates (linked instead of added).
    qint64 linkedTo = 0;
    // Bookings: the guest, the start and end in minutes, the venue, the status, the tables.
    qint64 customerId = 0;
    // Filled only when no known customer fits and the row names or reaches a guest; process then
    // adds that customer.
    QStringList guest; // first, last, phone, e-mail for a guest to add
    qint64 from = 0;
    qint64 to = 0;
    qint64 venue = 0;
    qint64 status = 0;
    QList<qint64> tables;
    QString tablesText;
};

class RowChecker {
public:
    // Holds references, so the sheet, mapping, options, lists and outcome must outlive the
    // checker; lists is not const because looking up a lookup table by name can add an entry.
    RowChecker(Kind kind, const DelimitedReader::Sheet& sheet, const Mapping& mapping,
               const Options& options, BookLists& lists, Outcome& outcome)
        : m_kind(kind)
        , m_sheet(sheet)
        , m_mapping(mapping)
        , m_options(options)
        , m_lists(lists)
        , m_outcome(outcome)
        , m_defs(definitions(kind)) {}

    // A linear search by key; -1 for a key that is not a field of this kind.
    int indexOf(const char* key) const {
        for (size_t i = 0; i < m_defs.size(); ++i) {
            if (qstrcmp(m_defs[i].key, key) == 0)
                return int(i);
        }
        return -1;
    }

    Prepared check(int index) {
        m_index = index;
        Prepared p;
        // m_row points at this local only while check runs; remark uses it to mark the row
        // refused.
        m_row = &p;
        // Each field's cell (shared with the sheet, not copied); unmapped fields stay empty.
        m_values.assign(m_defs.size(), QString());
        m_mapped.assign(m_defs.size(), false);
        // A mapping shorter than the fields, or a column of -1, leaves those fields unmapped and
        // their values empty.
        for (size_t i = 0; i < m_defs.size() && i < size_t(m_mapping.size()); ++i) {
            const int column = m_mapping[qsizetype(i)];
            if (column < 0)
                continue;
            m_values[i] = m_sheet.cell(index, column);
            m_mapped[i] = true;
        }
        if (m_kind == Kind::Customers)
            checkCustomer(p);
        else
            checkReservation(p);
        return p;
    }

private:
    QString value(const char* key) const {
        const int field = indexOf(key);
        return field >= 0 ? m_values[size_t(field)] : QString();
    }
    bool mapped(const char* key) const {
        const int field = indexOf(key);
        return field >= 0 && m_mapped[size_t(field)];
    }

    // The sheet's header of the field's column, or the field's key when it is unmapped or its
    // column lies past the header.
    QString headerOf(const char* key) const {
        const int field = indexOf(key);
        const int column = field >= 0 && field < m_mapping.size() ? m_mapping[field] : -1;
        return column >= 0 && column < m_sheet.header.size() ? m_sheet.header.at(column)
                                                              : QString::fromLatin1(key);
    }

    void remark(Remark::Type type, const char* key, const QString& value, const QString& reason) {
        Remark r;
        r.type = type;
        r.index = m_index;
        r.row = m_index < m_sheet.rowNumbers.size() ? m_sheet.rowNumbers.at(m_index) : m_index + 2;
        r.column = key ? headerOf(key) : QString();
        r.value = value;
        r.reason = reason;
        m_outcome.remarks << r;
        if (type == Remark::Refused)
            m_row->refused = true;
    }

    // A text within its field's limit, cut or refused as chosen.
    QString text(const char* key) {
        QString v = value(key);
        if (TextLength::count(v) <= TextLength::FieldLimit)
            return v;
        if (m_options.longText == LongText::Refuse) {
            remark(Remark::Refused, key, v,
                   QStringLiteral("longer than the %1 characters the field keeps")
                       .arg(TextLength::FieldLimit));
            return v;
        }
        remark(Remark::Cut, key, v,
               QStringLiteral("cut to %1 characters").arg(TextLength::FieldLimit));
        return TextLength::cut(v, TextLength::FieldLimit);
    }

    // Appends column and value together, so the two lists stay in step.
    void put(Prepared& p, const char* column, const QVariant& v) {
        p.columns << QLatin1String(column);
        p.values << v;
    }

    // The fields every kind reads the same way; false when one of them refuses the row.
    void readCommon(Prepared& p, const Definition& d) {
        // Unmapped fields and fields with no column add nothing, which lets the defaults added
        // later fill them.
        if (!d.column || !mapped(d.key))
            return;
        const QString raw = value(d.key);
        switch (d.type) {
        case Type::Text:
            put(p, d.column, text(d.key));
            break;
        case Type::Number: {
            // An empty number is written as NULL, so no default is added for that column.
            if (raw.trimmed().isEmpty()) {
                put(p, d.column, QVariant());
                break;
            }
            bool ok = false;
            const qint64 n = raw.trimmed().toLongLong(&ok);
            // Negative numbers are refused as well as text that is not a whole number.
            if (!ok || n < 0)
                remark(Remark::Refused, d.key, raw, QStringLiteral("not a whole number"));
            else
                put(p, d.column, n);
            break;
        }
        case Type::DateTime: {
            if (raw.trimmed().isEmpty() || d.key == QLatin1String("Start") ||
                d.key == QLatin1String("End"))
                break; // bookings read their own times
            const auto when = m_dates.dateTime(raw);
            if (!when)
                remark(Remark::Refused, d.key, raw, QStringLiteral("a date that cannot be read"));
            else
                put(p, d.column, stored(*when));
            break;
        }
        case Type::Lookup: {
            if (raw.trimmed().isEmpty())
                break;
            const auto id = m_lists.lookups[QLatin1String(d.lookupTable)].find(raw);
            if (!id)
                remark(Remark::Refused, d.key, raw, QStringLiteral("not in the book"));
            else
                put(p, d.column, *id);
            break;
        }
        case Type::Price: {
            if (raw.trimmed().isEmpty())
                break;
            bool ok = false;
            // The user's locale is tried first, so "12,50" reads in a comma locale; then the C
            // locale, so "12.50" reads anywhere. The amount is kept in ten-thousandths: 12.5
            // becomes 125000.
            double amount = QLocale().toDouble(raw.trimmed(), &ok);
            if (!ok)
                amount = QLocale::c().toDouble(raw.trimmed(), &ok);
            if (!ok || amount < 0)
                remark(Remark::Refused, d.key, raw, QStringLiteral("not an amount"));
            else
                put(p, d.column, qint64(std::llround(amount * 10000.0)));
            break;
        }
        case Type::Time:
        case Type::Tables:
            break;
        }
    }

    // Every field is read first, so a row's remarks all appear together; a refused row stops
    // before the duplicate check.
    void checkCustomer(Prepared& p) {
        for (const Definition& d : m_defs)
            readCommon(p, d);
        if (p.refused)
            return;
        const QString first = value("FirstName").trimmed();
        const QString last = value("LastName").trimmed();
        const QString business = value("BusinessName").trimmed();
        const QString phone = value("Phone");
        const QString email = value("Email");
        // A row is refused only when it has no name, business name, usable phone, e-mail or
        // mobile.
        if (first.isEmpty() && last.isEmpty() && business.isEmpty() && phoneKey(phone).isEmpty() &&
            emailKey(email).isEmpty() && phoneKey(value("Mobile")).isEmpty()) {
            remark(Remark::Refused, nullptr, QString(),
                   QStringLiteral("no name, business name, phone or e-mail"));
            return;
        }
        bool byEmail = false;
        // A customer matched by e-mail or phone is only linked: process counts it and writes
        // nothing.
        if (const auto known = m_lists.customers.byContact(email, phone, &byEmail)) {
            p.linkedTo = known->id;
            const QString who = QString(known->first + u' ' + known->last).trimmed();
            remark(Remark::Linked, byEmail ? "Email" : "Phone", byEmail ? email : phone,
                   QStringLiteral("already in the book as %1 (customer %2): linked, not added")
                       .arg(who.isEmpty() ? QStringLiteral("a customer") : who)
                       .arg(known->id));
        }
    }

    // Reads the start, then the end, then the common fields, defaults, tables and guest, in that
    // order.
    void checkReservation(Prepared& p) {
        // Start: a date and time, or a date with the time in a column of its own.
        const QString startText = value("Start");
        bool hasTime = false;
        std::optional<QDateTime> start;
        if (startText.trimmed().isEmpty()) {
            remark(Remark::Refused, "Start", startText, QStringLiteral("no date"));
        } else if (!(start = m_dates.dateTime(startText, &hasTime))) {
            remark(Remark::Refused, "Start", startText, QStringLiteral("a date that cannot be read"));
        } else if (mapped("Time") && !value("Time").trimmed().isEmpty()) {
            const auto t = m_dates.time(value("Time").simplified());
            if (!t)
                remark(Remark::Refused, "Time", value("Time"),
                       QStringLiteral("a time that cannot be read"));
            else
                start->setTime(*t);
        } else if (!hasTime) {
            remark(Remark::Refused, "Start", startText, QStringLiteral("no time of day"));
        }
        if (start && !p.refused) {
            // Seconds are dropped, so stored times and minute numbers agree.
            start->setTime(QTime(start->time().hour(), start->time().minute()));
            // The default end is inclusive: a start at 19:00 with 120 minutes ends at 20:59.
            QDateTime end = start->addSecs(qint64(m_lists.dineLength - 1) * 60);
            const QString endText = value("End");
            if (!endText.trimmed().isEmpty()) {
                bool endHasTime = false;
                auto readEnd = m_dates.dateTime(endText, &endHasTime);
                if (!readEnd) {
                    // An end given as a time alone falls on the start's date, or the next day when
                    // earlier: start 23:00 and end "01:00" give 01:00 the next day.
                    if (const auto t = m_dates.time(endText.simplified())) {
                        readEnd = WallClock::at(start->date(), *t);
                        if (*readEnd < *start)
                            readEnd = readEnd->addDays(1);
                        endHasTime = true;
                    }
                }
                // An end that is a date with no time is refused like an unreadable one.
                if (!readEnd || !endHasTime)
                    remark(Remark::Refused, "End", endText,
                           QStringLiteral("a time that cannot be read"));
                else if (*readEnd < *start)
                    remark(Remark::Refused, "End", endText,
                           QStringLiteral("ends before it starts"));
                else
                    end = *readEnd;
            }
            end.setTime(QTime(end.time().hour(), end.time().minute()));
            put(p, "ReservationDate", stored(*start));
            put(p, "ReservationToDate", stored(end));
            p.from = minuteOf(*start);
            p.to = minuteOf(end);
        }

        // Common fields come after the times; readCommon skips Start and End, so the two columns
        // are not put twice.
        for (const Definition& d : m_defs)
            readCommon(p, d);

        // Defaults of a new booking where the file says nothing.
        const auto has = [&](const char* column) { return p.columns.contains(QLatin1String(column)); };
        // Defaults for a new booking; after these, VenueID and ReservationStatusID are always
        // among the columns.
        if (!has("NoGuests"))
            put(p, "NoGuests", 2);
        if (!has("VenueID"))
            put(p, "VenueID", m_lists.defaultVenue);
        if (!has("ReservationStatusID"))
            put(p, "ReservationStatusID", 2);
        if (!has("SpecialOccassionID"))
            put(p, "SpecialOccassionID", 1);
        if (!has("MealPlanID"))
            put(p, "MealPlanID", 1);
        // Both lookups succeed, as the defaults above guarantee the columns.
        p.venue = p.values.at(p.columns.indexOf(QStringLiteral("VenueID"))).toLongLong();
        p.status = p.values.at(p.columns.indexOf(QStringLiteral("ReservationStatusID"))).toLongLong();
        if (p.status == BeingMadeStatus)
            remark(Remark::Refused, "Status", value("Status"),
                   QStringLiteral("a booking still being made cannot be imported"));

        // Tables by name, within the booking's venue. A name may hold blanks; else the cell
        // lists names separated by blanks, as our exports write them.
        const QString tablesText = value("Tables").simplified();
        p.tablesText = tablesText;
        if (!tablesText.isEmpty()) {
            const auto find = [&](const QString& name) -> std::optional<qint64> {
                for (const TableInfo& t : m_lists.tablesByName.value(name.toLower())) {
                    if (t.venue == p.venue)
                        return t.id;
                }
                return std::nullopt;
            };
            // The whole cell is first tried as one name, so "Window 3" can be one table; else each
            // blank-separated name must be a table of the booking's venue.
            if (const auto whole = find(tablesText)) {
                p.tables << *whole;
            } else {
                for (const QString& name : tablesText.split(u' ', Qt::SkipEmptyParts)) {
                    const auto id = find(name);
                    if (!id) {
                        remark(Remark::Refused, "Tables", name,
                               QStringLiteral("table %1 is not in the book (in the booking's venue)")
                                   .arg(name));
                        // The first unknown name refuses the row, and the rest of the names are
                        // not checked.
                        break;
                    }
                    // A table named twice is linked once.
                    if (!p.tables.contains(*id))
                        p.tables << *id;
                }
            }
        }

        // The guest: found in the customer file, else added with the booking.
        const QString first = text("FirstName").trimmed();
        const QString last = text("LastName").trimmed();
        const QString phone = text("Phone").trimmed();
        const QString email = text("Email").trimmed();
        if (p.refused)
            return;
        const bool named = !first.isEmpty() || !last.isEmpty();
        const auto known = m_lists.customers.forBooking(first, last, phone, email);
        // A known customer is linked; failing that, any name, phone or e-mail makes a new guest;
        // with none, the placeholder customer.
        if (known) {
            p.customerId = known->id;
        } else if (named || !phoneKey(phone).isEmpty() || !emailKey(email).isEmpty()) {
            p.guest = {first, last, phone, email};
        } else {
            p.customerId = PlaceholderCustomer;
        }
    }

    Kind m_kind;
    const DelimitedReader::Sheet& m_sheet;
    const Mapping& m_mapping;
    const Options& m_options;
    BookLists& m_lists;
    Outcome& m_outcome;
    const std::vector<Definition>& m_defs;
    int m_index = 0;
    Prepared* m_row = nullptr;
    std::vector<QString> m_values;
    std::vector<bool> m_mapped;
    // One reader for the whole import, so its caches of read dates and times span every row.
    DateReader m_dates;
};

// On a file: runs one prepared statement many times with its values, handing back the new
// row's id. It goes to the engine directly: the general binding of a query costs more per row
// than the engine's own writing of a small row. (A server takes the rows in COPYs.)
class RepeatedInsert {
public:
    // Takes the engine's handle from Qt's SQLite driver; any other driver leaves it null and
    // throws.
    RepeatedInsert(Database& db, const QString& insert)
        : m_sql(insert) {
        const QVariant handle = db.connection().driver()->handle();
        if (handle.isValid() && qstrcmp(handle.metaType().name(), "sqlite3*") == 0)
            m_handle = *static_cast<sqlite3* const*>(handle.constData());
        if (!m_handle)
            throw DbError(QStringLiteral("not a book in a file"), m_sql);
        const QByteArray text = m_sql.toUtf8();
        // Prepared once here and reused by every run; the destructor finalises it.
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement,
                               nullptr) != SQLITE_OK)
            throw failure();
    }
    ~RepeatedInsert() { sqlite3_finalize(m_statement); }
    RepeatedInsert(const RepeatedInsert&) = delete;
    RepeatedInsert& operator=(const RepeatedInsert&) = delete;

    // Binds the values to positions 1 to n in order, so the values must follow the statement's
    // columns.
    qint64 run(const QVariantList& values) {
        for (qsizetype i = 0; i < values.size(); ++i)
            bind(int(i) + 1, values.at(i));
        const int step = sqlite3_step(m_statement);
        if (step != SQLITE_DONE) {
            // The error is taken before the reset, so its message and code are those of the failed
            // step.
            const DbError error = failure();
            sqlite3_reset(m_statement);
            throw error;
        }
        // Resetting after each step lets the same statement run again; the returned id is that of
        // the row just written.
        sqlite3_reset(m_statement);
        return sqlite3_last_insert_rowid(m_handle);
    }

private:
    // As the query's own binding does: a null value or a null text is NULL, whole numbers
    // and decimals are numbers, anything else its text.
    void bind(int index, const QVariant& value) {
        if (value.isNull()) {
            sqlite3_bind_null(m_statement, index);
            return;
        }
        switch (value.typeId()) {
        case QMetaType::QString: {
            const auto* text = static_cast<const QString*>(value.constData());
            if (text->isNull())
                sqlite3_bind_null(m_statement, index);
            else // the value outlives the step
                sqlite3_bind_text16(m_statement, index, text->utf16(),
                                    int(text->size() * qsizetype(sizeof(QChar))), SQLITE_STATIC);
            return;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(m_statement, index, value.toLongLong());
            return;
        case QMetaType::Double:
            sqlite3_bind_double(m_statement, index, value.toDouble());
            return;
        default: {
            // This text is a temporary, so SQLITE_TRANSIENT has SQLite copy it before the function
            // returns.
            const QString text = value.toString();
            sqlite3_bind_text16(m_statement, index, text.utf16(),
                                int(text.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
        }
        }
    }
    DbError failure() const {
        return DbError(QString::fromUtf8(sqlite3_errmsg(m_handle)), m_sql,
                       std::source_location::current(), sqlite3_extended_errcode(m_handle));
    }

    QString m_sql;
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

// Example: "Customer" with A and B gives "INSERT INTO Customer (A, B) VALUES (?, ?)".
QString insertSql(const QString& table, const QStringList& columns) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           marks.join(QStringLiteral(", ")) + u')';
}

// Statements by the set of columns a row fills, prepared once each; on a server, rows of the
// import's COPYs.
class Inserts {
public:
    // numbered: whether the new rows' ids are needed (always given on a file).
    Inserts(Database& db, const QString& table, ImportCopies* copies, bool numbered)
        : m_db(db)
        , m_table(table)
        , m_copies(copies)
        , m_numbered(numbered) {}
    // On a server each row goes to the COPYs; on a file, one statement per distinct set of
    // columns, prepared on first use and kept for later rows.
    qint64 run(const QStringList& columns, const QVariantList& values) {
        if (m_copies)
            return m_copies->add(m_table, columns, values, m_numbered);
        const QString key = columns.join(u',');
        auto found = m_inserts.find(key);
        if (found == m_inserts.end())
            found = m_inserts.emplace(key, std::make_unique<RepeatedInsert>(
                                               m_db, insertSql(m_table, columns)))
                        .first;
        return found->second->run(values);
    }

private:
    Database& m_db;
    QString m_table;
    ImportCopies* m_copies;
    bool m_numbered;
    std::map<QString, std::unique_ptr<RepeatedInsert>> m_inserts;
};

Outcome process(Database& db, Kind kind, const DelimitedReader::Sheet& sheet,
                const Mapping& mapping, const Options& options, const Progress& progress,
                bool write) {
    Outcome outcome;
    const qint64 total = sheet.rows.size();
    // The statements go after the transaction has ended (declared before it).
    std::optional<ImportCopies> copies;
    std::optional<Inserts> customers;
    std::optional<Inserts> reservations;
    std::optional<Inserts> tableLinks;
    // An import and its trial are long work: on a server their statements are not held to the
    // everyday bound (lifted before the transaction, put back after it).
    std::optional<Database::LongWork> longWork;
    std::optional<SerialisedTransaction> transaction;
    std::optional<ReservationFigures::BulkWrite> bulk;
    // The change log's "Made" rows, one per booking, written at the end in one statement.
    std::optional<ChangeLogSchema::BulkMaking> logged;
    // The search indexes of the guests added, written at the end when there are many.
    std::optional<CustomerIndexBulk> indexed;
    // Other terminals hear of many bookings at once, at the end.
    std::optional<BookChangesBulk> noticed;
    TableTimes times;
    // The long-work bound is lifted before the transaction starts, as the comment above it
    // requires.
    longWork.emplace(db);
    if (write) {
        transaction.emplace(db);
        if (kind == Kind::Reservations) {
            // Every table of the book is held until the import ends: whoever gives a table
            // meanwhile waits, then tests against what the import stored.
            QList<qint64> tableIds;
            QSqlQuery q = db.exec(QStringLiteral("SELECT ID FROM \"Table\" ORDER BY ID"));
            while (q.next())
                tableIds << q.value(0).toLongLong();
            // Tables are locked before the lists and holdings are read, so what the import tests
            // against cannot change under it.
            transaction->lockTables(tableIds);
        }
    }
    // Read after the lock, so the lists show the book as the import will find it.
    BookLists lists = loadLists(db, kind);
    RowChecker checker(kind, sheet, mapping, options, lists, outcome);

    if (write) {
        if (db.isServer())
            copies.emplace(db, QStringList{QStringLiteral("Customer"), QStringLiteral("Reservation"),
                                           QStringLiteral("ReservationTable")});
        ImportCopies* copying = copies ? &*copies : nullptr;
        // A booking needs its guest's number; a customer imported alone does not.
        customers.emplace(db, QStringLiteral("Customer"), copying, kind == Kind::Reservations);
        // Above 1000 rows the guests' search indexes, the booking figures and the notices to other
        // terminals are written in bulk at the end.
        if (total > 1000)
            indexed.emplace(db);
        if (kind == Kind::Reservations) {
            reservations.emplace(db, QStringLiteral("Reservation"), copying, true);
            tableLinks.emplace(db, QStringLiteral("ReservationTable"), copying, false);
            // What holds the tables already.
            db.scan(QStringLiteral("SELECT rt.TableID, r.ReservationDate, r.ReservationToDate, "
                                   "r.VenueID FROM Reservation r JOIN ReservationTable rt ON "
                                   "rt.ReservationID = r.ID WHERE r.ReservationStatusID <> ? AND "
                                   "r.ReservationStatusID <> ?"),
                    {CancelledStatus, DepartedStatus}, [&](const Database::ScanRow& row) {
                        const qint64 from = minuteOfStored(row.text(1));
                        const qint64 to = minuteOfStored(row.text(2));
                        if (from >= 0 && to >= 0)
                            times.hold(row.integer(0), from, to, row.integer(3));
                    });
            if (total > 1000) {
                bulk.emplace(db);
                noticed.emplace(db);
            }
            logged.emplace(db);
        }
    }

    for (int index = 0; index < total; ++index) {
        // A false answer from progress cancels; returning here drops the transaction without a
        // commit.
        if (progress && index % ProgressEvery == 0 && !progress(index, total)) {
            outcome.cancelled = true;
            return outcome; // the transaction rolls back as it goes
        }
        Prepared p = checker.check(index);
        if (p.refused) {
            ++outcome.refused;
            continue;
        }
        if (kind == Kind::Customers) {
            if (p.linkedTo) {
                ++outcome.linked;
                continue;
            }
            ++outcome.added;
            // The defaults of a new customer where the file says nothing.
            if (!p.columns.contains(QStringLiteral("ReferralID"))) {
                p.columns << QStringLiteral("ReferralID");
                p.values << 3;
            }
            if (!p.columns.contains(QStringLiteral("CustomerTypeID"))) {
                p.columns << QStringLiteral("CustomerTypeID");
                p.values << 1;
            }
            if (write)
                customers->run(p.columns, p.values);
            continue;
        }

        // A booking: its guest first.
        if (!p.guest.isEmpty()) {
            qint64 id = 0;
            if (write)
                id = customers->run({QStringLiteral("FirstName"), QStringLiteral("LastName"),
                                     QStringLiteral("Phone"), QStringLiteral("Email"),
                                     QStringLiteral("ReferralID"), QStringLiteral("CustomerTypeID")},
                                    {p.guest[0], p.guest[1], p.guest[2], p.guest[3], 3, 1});
            else
                id = -1 - outcome.customersAdded; // stands for the guest until written
            lists.customers.add(id, p.guest[0], p.guest[1], p.guest[2], p.guest[3]);
            ++outcome.customersAdded;
            p.customerId = id;
        } else {
            // In a booking import, linked counts bookings whose guest was found in the book.
            ++outcome.linked;
        }
        p.columns << QStringLiteral("CustomerID");
        p.values << p.customerId;
        ++outcome.added;
        // A trial stops here: it tests no tables, so its withoutTables stays 0.
        if (!write)
            continue;

        // Its tables, when every one of them is free at its time; a booking that holds
        // nothing (cancelled, departed) keeps its tables without a test.
        const bool holds = p.status != CancelledStatus && p.status != DepartedStatus;
        QList<qint64> tables = p.tables;
        if (holds && !tables.isEmpty()) {
            // The same rule as the chooser's: the request runs to a minute past the end.
            for (qint64 table : tables) {
                // The end is inclusive, so the request runs to p.to + 1; a holding that starts the
                // minute after this booking's end still clashes.
                if (!times.isFree(table, p.from, p.to + 1, p.venue)) {
                    // One table taken drops all the booking's tables; the booking is still
                    // written.
                    tables.clear();
                    break;
                }
            }
            if (tables.isEmpty()) {
                ++outcome.withoutTables;
                Remark r;
                r.type = Remark::WithoutTables;
                r.index = index;
                r.row = index < sheet.rowNumbers.size() ? sheet.rowNumbers.at(index) : index + 2;
                const int field = checker.indexOf("Tables");
                // The field is mapped only when its index lies within the mapping and its column
                // is not negative; else the key stands as the column.
                const int column = field < mapping.size() ? mapping[field] : -1;
                r.column = column >= 0 ? sheet.header.value(column) : QStringLiteral("Tables");
                r.value = p.tablesText;
                r.reason = QStringLiteral("taken at that time: imported without tables");
                outcome.remarks << r;
            }
        }
        const qint64 id = reservations->run(p.columns, p.values);
        // Records the booking for the change log's single write at the end.
        logged->made(id);
        static const QStringList linkColumns{QStringLiteral("ReservationID"),
                                             QStringLiteral("TableID")};
        for (qint64 table : tables) {
            tableLinks->run(linkColumns, {id, table});
            // Written tables are held at once, so later rows of the same file are tested against
            // them.
            if (holds)
                times.hold(table, p.from, p.to, p.venue);
        }
    }
    // The last progress call can still cancel, before anything is sent or committed.
    if (progress && !progress(total, total)) {
        outcome.cancelled = true;
        return outcome;
    }
    // The COPYs are sent and every bulk write finished before the commit, inside the same
    // transaction.
    if (write) {
        if (copies)
            copies->send();
        if (indexed)
            indexed->finish();
        if (logged)
            logged->finish();
        if (bulk)
            bulk->finish();
        if (noticed)
            noticed->finish();
        transaction->commit();
    }
    return outcome;
}

} // namespace

const QList<Target>& targets(Kind kind) {
    // Built once per kind from the definitions, in their order; each name list is split on '|'.
    static const auto build = [](Kind k) {
        QList<Target> list;
        for (const Definition& d : definitions(k))
            list << Target{QLatin1String(d.key), QLatin1String(d.caption),
                           QString::fromLatin1(d.names).split(u'|')};
        return list;
    };
    static const QList<Target> customers = build(Kind::Customers);
    static const QList<Target> reservations = build(Kind::Reservations);
    return kind == Kind::Customers ? customers : reservations;
}

// Each sheet column is given to at most one field, and fields left unmatched stay at -1.
Mapping guessMapping(Kind kind, const QStringList& header) {
    const QList<Target>& list = targets(kind);
    Mapping mapping(list.size(), -1);
    QList<bool> used(header.size(), false);
    QStringList names;
    for (const QString& h : header)
        names << normalised(h);
    // Earlier names of a field are the surer ones: take every field's first name first.
    for (int rank = 0; rank < 8; ++rank) {
        for (qsizetype field = 0; field < list.size(); ++field) {
            if (mapping[field] >= 0 || rank >= list[field].names.size())
                continue;
            const QString& wanted = list[field].names[rank];
            for (qsizetype column = 0; column < names.size(); ++column) {
                if (!used[column] && names[column] == wanted) {
                    mapping[field] = int(column);
                    used[column] = true;
                    break;
                }
            }
        }
    }
    return mapping;
}

namespace {
// The key is the kind plus the first 16 hex digits of a hash of the whole header, so a file with
// the same header finds the mapping chosen for it before.
QString mappingKey(Kind kind, const QStringList& header) {
    const QByteArray digest = QCryptographicHash::hash(header.join(u'\x1f').toUtf8(),
                                                       QCryptographicHash::Sha1);
    return (kind == Kind::Customers ? QStringLiteral("Customers") : QStringLiteral("Reservations")) +
           QString::fromLatin1(digest.toHex().left(16));
}
} // namespace

Mapping storedMapping(const StoredSettings& settings, Kind kind, const QStringList& header) {
    const QString text = settings.readText(QString::fromLatin1(StoredSettings::ProgramName),
                                           QStringLiteral("Import"), mappingKey(kind, header),
                                           QString());
    // No stored text means no mapping was ever chosen for this header, so one is guessed.
    if (text.isEmpty())
        return guessMapping(kind, header);
    const QList<Target>& list = targets(kind);
    Mapping mapping(list.size(), -1);
    // Stored as "key=column" pairs separated by ';'.
    for (const QString& pair : text.split(u';', Qt::SkipEmptyParts)) {
        const QString key = pair.section(u'=', 0, 0);
        bool ok = false;
        const int column = pair.section(u'=', 1, 1).toInt(&ok);
        // Pairs whose key names no field, whose column is not a number, or whose column lies past
        // the header are ignored.
        for (qsizetype field = 0; field < list.size(); ++field) {
            if (list[field].key == key && ok && column >= 0 && column < header.size())
                mapping[field] = column;
        }
    }
    return mapping;
}

void storeMapping(StoredSettings& settings, Kind kind, const QStringList& header,
                  const Mapping& mapping) {
    const QList<Target>& list = targets(kind);
    QStringList pairs;
    for (qsizetype field = 0; field < list.size() && field < mapping.size(); ++field) {
        if (mapping[field] >= 0)
            pairs << list[field].key + u'=' + QString::number(mapping[field]);
    }
    // A mapping with nothing chosen still counts as chosen.
    settings.writeText(QString::fromLatin1(StoredSettings::ProgramName), QStringLiteral("Import"),
                       mappingKey(kind, header),
                       pairs.isEmpty() ? QStringLiteral(";") : pairs.join(u';'));
}

QList<int> Outcome::refusedRows() const {
    QList<int> rows;
    for (const Remark& r : remarks) {
        // Remarks are added in row order, so comparing with the last index lists each refused row
        // once.
        if (r.type == Remark::Refused && (rows.isEmpty() || rows.last() != r.index))
            rows << r.index;
    }
    return rows;
}

Outcome trial(Database& db, Kind kind, const DelimitedReader::Sheet& sheet,
              const Mapping& mapping, const Options& options, const Progress& progress) {
    return process(db, kind, sheet, mapping, options, progress, false);
}

Outcome run(Database& db, Kind kind, const DelimitedReader::Sheet& sheet, const Mapping& mapping,
            const Options& options, const Progress& progress) {
    return process(db, kind, sheet, mapping, options, progress, true);
}

// The header gains a "Refused because" column; each refused row is padded to the header's width,
// then given its reasons joined by "; ", with CRLF line ends.
QString refusedRowsText(const DelimitedReader::Sheet& sheet, const Outcome& outcome) {
    QHash<int, QStringList> reasons;
    for (const Remark& r : outcome.remarks) {
        if (r.type == Remark::Refused)
            reasons[r.index] << (r.column.isEmpty() ? r.reason : r.column + QStringLiteral(": ") + r.reason);
    }
    QString text = DelimitedReader::joinLine(sheet.header + QStringList{QStringLiteral("Refused because")},
                                             sheet.separator) +
                   QStringLiteral("\r\n");
    for (int index : outcome.refusedRows()) {
        QStringList cells = sheet.rows.at(index);
        while (cells.size() < sheet.header.size())
            cells << QString();
        cells << reasons.value(index).join(QStringLiteral("; "));
        text += DelimitedReader::joinLine(cells, sheet.separator) + QStringLiteral("\r\n");
    }
    return text;
}

bool saveRefusedRows(const QString& fileName, const DelimitedReader::Sheet& sheet,
                     const Outcome& outcome, QString* error) {
    QSaveFile file(fileName);
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + refusedRowsText(sheet, outcome).toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit; on failure the
    // error is handed back and the writing cancelled.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                    file.flush() && file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

// Booking imports report guests linked and added and rows left without tables; customer imports
// report duplicates linked.
QString summaryText(Kind kind, const Outcome& outcome) {
    QStringList lines;
    if (kind == Kind::Customers) {
        lines << QStringLiteral("Customers added: %1").arg(outcome.added)
              << QStringLiteral("Already in the book (linked, not added): %1").arg(outcome.linked)
              << QStringLiteral("Rows refused: %1").arg(outcome.refused);
    } else {
        lines << QStringLiteral("Bookings added: %1").arg(outcome.added)
              << QStringLiteral("Guests found in the book (linked): %1").arg(outcome.linked)
              << QStringLiteral("Guests added to the customer file: %1").arg(outcome.customersAdded)
              << QStringLiteral("Rows refused: %1").arg(outcome.refused)
              << QStringLiteral("Imported without tables (taken at that time): %1")
                     .arg(outcome.withoutTables);
    }
    return lines.join(u'\n');
}

} // namespace mesalto::BookImport
