/*
 * Records each reservation's making, field changes, table moves and deletion in a ChangeLog table,
 * through database triggers whose statements are written once as SQL text read by both SQLite
 * files and PostgreSQL servers. Writer composes each trigger's statements, choosing the per-store
 * pieces by its server flag; installFile and installServer wrap them in each store's trigger
 * syntax, and install picks one, then adds indexes and a default retention row in ChangeLogKeep.
 * Every logging trigger runs only while change_logged() is true: on a file that is a C callback
 * over a set of connection handles, on a server a transaction setting. BulkMaking switches it off,
 * and its finish writes the 'Made' rows of many reservations in one statement. Rows of one change
 * share change_session() and change_step(), and the triggers use that pair to merge or drop each
 * other's rows within a step.
 */
#include "data/ChangeLogSchema.h"

#include "data/Database.h"
#include "data/DbError.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>

namespace mesalto::ChangeLogSchema {

// The reservation fields the update trigger compares one by one, each with its column, the label
// the user sees, how its value is shown, and the table a Lookup id is named from. The snapshot of
// a deleted reservation takes the same fields in this order, leaving out the card number.
const QList<Field>& fields() {
    // A function-local static, built once on first use; field() hands out pointers into it, which
    // stay valid for the rest of the program.
    static const QList<Field> list = {
        {"ReservationDate", "Date", Shown::Date, nullptr, false},
        {"ReservationToDate", "Until", Shown::Date, nullptr, false},
        {"ReservationStatusID", "Status", Shown::Lookup, "ReservationStatus", true},
        {"CustomerID", "Customer", Shown::Customer, nullptr, true},
        {"NoGuests", "Guests", Shown::Plain, nullptr, true},
        {"NoAdults", "Adults", Shown::Plain, nullptr, true},
        {"NoChildren", "Children", Shown::Plain, nullptr, true},
        {"NoInfants", "Infants", Shown::Plain, nullptr, true},
        {"VenueID", "Venue", Shown::Lookup, "Venue", true},
        {"MealPlanID", "Meal Plan", Shown::Lookup, "MealPlan", true},
        {"SpecialOccassionID", "Special Occasion", Shown::Lookup, "SpecialOccassion", true},
        {"Price", "Price", Shown::Money, nullptr, true},
        {"TakenBy", "Taken By", Shown::Plain, nullptr, false},
        {"ConfirmedName", "Confirmed By", Shown::Plain, nullptr, false},
        {"ConfirmedDate", "Confirmed On", Shown::Date, nullptr, false},
        {"Notes", "Notes", Shown::Plain, nullptr, false},
        {"PaymentMethod", "Payment Method", Shown::Plain, nullptr, false},
        {"CreditCardType", "Card Type", Shown::Plain, nullptr, false},
        {"CreditCardNo", "Card Number", Shown::Card, nullptr, false},
        {"CreditCardExpiry", "Card Expiry", Shown::Plain, nullptr, false},
    };
    return list;
}

// Linear, case-insensitive search by column name, so "reservationdate" finds the ReservationDate
// entry; a column not in the list, such as "ID", gives null.
const Field* field(const QString& column) {
    for (const Field& f : fields())
        if (column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Gives a card number the same shape that Writer::mask produces in SQL, so the program and the log
// agree. Whitespace and hyphens are dropped before counting. For example, "4111-1111-1111-1234"
// keeps 16 digits and shows as "**** **** **** 1234", while "12 34 56" keeps 6 and shows only
// "****".
QString maskedCardNumber(const QString& number) {
    QString digits;
    for (const QChar c : number)
        if (!c.isSpace() && c != u'-')
            digits += c;
    // A number made only of separators counts as none and gives an empty string, not "****".
    if (digits.isEmpty())
        return {};
    // Too short to show its last four without giving most of it away.
    if (digits.size() < 8)
        return QStringLiteral("****");
    return QStringLiteral("**** **** **** ") + digits.right(4);
}

namespace {

// The statements below are written once for both stores: SQLite (3.39 and later) and
// PostgreSQL read them alike, except for the pieces each function here gives per store.
struct Writer {
    // True when the statements are for PostgreSQL, false for an SQLite file; each per-store piece
    // below branches on it.
    bool server;

    // Every value written to the log's text columns is cast, so numbers and dates land as text on
    // both stores.
    QString text(const QString& value) const {
        return QStringLiteral("CAST(%1 AS TEXT)").arg(value);
    }
    // SQL form of maskedCardNumber: trim, remove spaces and hyphens, then NULL for nothing left,
    // '****' under eight characters, and otherwise the fixed prefix plus the last four. The server
    // takes them with right(x, 4) and the file with substr(x, -4); both give the final four
    // characters.
    QString mask(const QString& value) const {
        const QString digits =
            QStringLiteral("replace(replace(trim(%1), ' ', ''), '-', '')").arg(value);
        const QString last4 = server ? QStringLiteral("right(%1, 4)").arg(digits)
                                     : QStringLiteral("substr(%1, -4)").arg(digits);
        return QStringLiteral("CASE WHEN %1 IS NULL OR %2 = '' THEN NULL "
                              "WHEN length(%2) < 8 THEN '****' "
                              "ELSE '**** **** **** ' || %3 END")
            .arg(value, digits, last4);
    }
    // "Last, First" when both names are present, otherwise whichever one is non-empty. As a
    // subquery by id, it gives NULL when no customer has that id. Used for the Customer field's
    // old and new values.
    static QString customerName(const QString& id) {
        return QStringLiteral(
                   "(SELECT CASE WHEN coalesce(c.LastName, '') = '' THEN c.FirstName "
                   "WHEN coalesce(c.FirstName, '') = '' THEN c.LastName "
                   "ELSE c.LastName || ', ' || c.FirstName END FROM Customer c WHERE c.ID = %1)")
            .arg(id);
    }
    // The first non-empty of last name, first name and business name, or '' when all three are
    // empty. It is NULL only when the customer row is missing. This fills the Guest column of
    // every log row, so a customer with only a business name is logged under that name.
    static QString guest(const QString& id) {
        return QStringLiteral("(SELECT coalesce(nullif(c.LastName, ''), nullif(c.FirstName, ''), "
                              "nullif(c.BusinessName, ''), '') FROM Customer c WHERE c.ID = %1)")
            .arg(id);
    }
    // Builds the readable form of a value. A Lookup id becomes the Name of its row in
    // f.lookupTable, a customer id becomes customerName, and a card number becomes mask. Every
    // other kind, dates and money included, is only cast to text.
    QString shown(const Field& f, const QString& value) const {
        switch (f.shown) {
        case Shown::Lookup:
            return QStringLiteral("(SELECT Name FROM %1 WHERE ID = %2)")
                .arg(QLatin1String(f.lookupTable), value);
        case Shown::Customer:
            return customerName(value);
        case Shown::Card:
            return mask(value);
        case Shown::Plain:
        case Shown::Date:
        case Shown::Money:
            break;
        }
        return text(value);
    }
    // The stored value, kept beside the shown one. For the card field it is always the literal
    // NULL, so neither the old nor the new number is kept.
    QString raw(const Field& f, const QString& value) const {
        return f.shown == Shown::Card ? QStringLiteral("NULL") : text(value);
    }
    // The names and the ids of the tables whose ids the query source gives, in the order of
    // their names (shorter first, so that "4" comes before "10").
    QString tableNames(const QString& source) const {
        // The server sorts inside string_agg. The file sorts the joined rows in a subquery and
        // lets group_concat take them in that order. For tables named "10", "4" and "B2" the
        // result is "4, 10, B2". A reservation with no tables gives NULL on both stores.
        if (server)
            return QStringLiteral("(SELECT string_agg(t.Name, ', ' ORDER BY length(t.Name), "
                                  "t.Name, t.ID) FROM (%1) s JOIN \"Table\" t ON t.ID = s.TableID)")
                .arg(source);
        return QStringLiteral("(SELECT group_concat(Name, ', ') FROM (SELECT t.Name FROM (%1) s "
                              "JOIN \"Table\" t ON t.ID = s.TableID "
                              "ORDER BY length(t.Name), t.Name, t.ID))")
            .arg(source);
    }
    // Uses the same order as tableNames, so the n-th id belongs to the n-th name. The ids are
    // joined by a bare ',' and this raw text is what afterTableChange compares to tell whether the
    // set changed.
    QString tableIds(const QString& source) const {
        if (server)
            return QStringLiteral("(SELECT string_agg(CAST(t.ID AS TEXT), ',' ORDER BY "
                                  "length(t.Name), t.Name, t.ID) FROM (%1) s "
                                  "JOIN \"Table\" t ON t.ID = s.TableID)")
                .arg(source);
        return QStringLiteral("(SELECT group_concat(ID, ',') FROM (SELECT t.ID FROM (%1) s "
                              "JOIN \"Table\" t ON t.ID = s.TableID "
                              "ORDER BY length(t.Name), t.Name, t.ID))")
            .arg(source);
    }
    // A subquery of a reservation's table ids; the reservation is any SQL expression, such as
    // old.ID, new.ReservationID or r.ID.
    static QString tablesOf(const QString& reservation) {
        return QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = %1")
            .arg(reservation);
    }
    // Holds the deleted reservation as a JSON object in its 'Deleted' row's OldRaw: every listed
    // field except the card, plus BookedUserID, SubmittedDate and Tables. Tables prefers the
    // OldRaw of this step's 'Tables' row, the ids held before the step began removing them, and
    // falls back to the ids still attached. The server's json_build_object is cast to text to fit
    // the column.
    QString snapshot() const {
        QString pairs;
        for (const Field& f : fields())
            if (f.shown != Shown::Card) // a card number never reaches the log
                pairs += QStringLiteral("'%1', old.%1, ").arg(QLatin1String(f.column));
        pairs += QStringLiteral(
            "'BookedUserID', old.BookedUserID, 'SubmittedDate', old.SubmittedDate, 'Tables', ");
        pairs += QStringLiteral("coalesce((SELECT l.OldRaw FROM ChangeLog l WHERE %1 AND "
                                "l.ReservationID = old.ID AND l.Kind = 'Tables'), %2)")
                     .arg(thisStep(QStringLiteral("l.")), tableIds(tablesOf(QStringLiteral("old.ID"))));
        return server ? QStringLiteral("CAST(json_build_object(%1) AS TEXT)").arg(pairs)
                      : QStringLiteral("json_object(%1)").arg(pairs);
    }
    // Reads one key of a log row's snapshot, and NULL for any row that is not a deletion. The
    // Customer and Table delete triggers use it to find the deletions they caused. The key is
    // spliced into the path unquoted, so it must be a plain name.
    QString snapshotValue(const QString& key) const {
        // Only a deletion's OldRaw is a whole row.
        return server ? QStringLiteral("(CASE WHEN Kind = 'Deleted' THEN CAST(OldRaw AS json) "
                                       "->> '%1' END)")
                            .arg(key)
                      : QStringLiteral("(CASE WHEN Kind = 'Deleted' THEN "
                                       "CAST(json_extract(OldRaw, '$.%1') AS TEXT) END)")
                            .arg(key);
    }
    // The condition that a log row belongs to the change being written. prefix names its alias:
    // "l." gives "l.Session = change_session() AND l.Step = change_step()". On the server
    // change_step() is the transaction id, so there a step is one transaction.
    static QString thisStep(const QString& prefix = {}) {
        return QStringLiteral("%1Session = change_session() AND %1Step = change_step()").arg(prefix);
    }
    // Every logging INSERT starts here. The author columns come from the change_* functions, and
    // the caller appends the remaining ten values in column order, from ReservationID to NewRaw,
    // followed by any FROM and WHERE of its own.
    static QString insertHead() {
        return QStringLiteral(
            "INSERT INTO ChangeLog (Terminal, Staff, Session, Step, Action, ReservationID, "
            "ReservationDate, Guest, Kind, Field, Label, OldValue, NewValue, OldRaw, NewRaw) "
            "SELECT change_terminal(), change_staff(), change_session(), change_step(), "
            "change_action(), ");
    }
    QString now() const {
        return server ? QStringLiteral("to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')")
                      : QStringLiteral("datetime('now', 'localtime')");
    }
    // Gives a time text in the same 'YYYY-MM-DD HH:MM:SS' shape as ChangedAt, so the two compare
    // correctly as strings. With Days = 400, a row stamped 401 days ago compares below it. A Days
    // of zero or less, or no ChangeLogKeep row, gives NULL.
    QString keptFrom() const {
        // The oldest time still kept, or NULL when everything is kept.
        return server ? QStringLiteral("(SELECT CASE WHEN Days > 0 THEN to_char(localtimestamp(0) "
                                       "- make_interval(days => Days), 'YYYY-MM-DD HH24:MI:SS') "
                                       "END FROM ChangeLogKeep LIMIT 1)")
                      : QStringLiteral("(SELECT CASE WHEN Days > 0 THEN datetime('now', "
                                       "'localtime', '-' || Days || ' days') END "
                                       "FROM ChangeLogKeep LIMIT 1)");
    }

    // ---- the statements of each trigger ----

    // The values of a reservation's "Made" row, from the row named (new, or a query's).
    QString made(const QString& row) const {
        // The 'Made' row has no old value; its new value is the status name and its NewRaw the
        // status id as text. With "new" there is no FROM and exactly one row is written.
        // BulkMaking::finish passes "r" and appends a FROM over Reservation to log many
        // reservations at once.
        return insertHead() +
               QStringLiteral("%1.ID, %1.ReservationDate, %2, 'Made', '', 'Made', NULL, "
                              "(SELECT Name FROM ReservationStatus WHERE ID = "
                              "%1.ReservationStatusID), NULL, %3")
                   .arg(row, guest(row + QStringLiteral(".CustomerID")),
                        text(row + QStringLiteral(".ReservationStatusID")));
    }

    // Each inserted reservation gets exactly one 'Made' row, unless logging is off for the
    // connection.
    QString onInsert() const { return made(QStringLiteral("new")); }

    // Builds one SELECT per field, joined by UNION ALL; each yields a row only when old and new
    // are distinct. Because IS DISTINCT FROM is used, NULL to a value and a value to NULL both
    // count as changes. The outer INSERT then writes every surviving row in a single statement.
    QString onUpdate() const {
        QStringList branches;
        for (const Field& f : fields()) {
            const QString column = QLatin1String(f.column);
            const QString oldValue = QStringLiteral("old.") + column;
            const QString newValue = QStringLiteral("new.") + column;
            // The status row is named from the ids, and the first matching WHEN wins: a new status
            // of 5 is 'Cancelled', an old 5 is 'Reinstated', an old 4 is 'Completed', and anything
            // else is 'Status'. So a move from 4 to 5 is 'Cancelled'.
            const QString kind =
                column == QLatin1String("ReservationStatusID")
                    ? QStringLiteral("CASE WHEN new.ReservationStatusID = 5 THEN 'Cancelled' "
                                     "WHEN old.ReservationStatusID = 5 THEN 'Reinstated' "
                                     "WHEN old.ReservationStatusID = 4 THEN 'Completed' "
                                     "ELSE 'Status' END")
                    : QStringLiteral("'Changed'");
            // Every branch gives the same seven columns, so the union lines up. The outer filter
            // always keeps the status row. Other fields are kept only when the old status is not 4
            // and this step has no 'Made' or 'Completed' row for the reservation. For example, one
            // UPDATE moving status from 4 and setting Price logs only the 'Completed' row.
            branches << QStringLiteral("SELECT %1 AS Kind, '%2' AS Field, '%3' AS Label, "
                                       "%4 AS OldValue, %5 AS NewValue, %6 AS OldRaw, "
                                       "%7 AS NewRaw WHERE %8 IS DISTINCT FROM %9")
                            .arg(kind, column, QLatin1String(f.label), shown(f, oldValue),
                                 shown(f, newValue), raw(f, oldValue), raw(f, newValue),
                                 oldValue, newValue);
        }
        // A reservation being made is not on record yet: its fields are followed from its
        // completion on, and the writes that belong to its making or completing are part of
        // that change.
        return insertHead() +
               QStringLiteral(
                   "new.ID, new.ReservationDate, %1, f.Kind, f.Field, f.Label, f.OldValue, "
                   "f.NewValue, f.OldRaw, f.NewRaw FROM (%2) f "
                   "WHERE f.Field = 'ReservationStatusID' OR "
                   "(old.ReservationStatusID IS DISTINCT FROM 4 AND NOT EXISTS (SELECT 1 FROM "
                   "ChangeLog l WHERE %3 AND l.ReservationID = new.ID AND "
                   "l.Kind IN ('Made', 'Completed')))")
                   .arg(guest(QStringLiteral("new.CustomerID")),
                        branches.join(QStringLiteral(" UNION ALL ")),
                        thisStep(QStringLiteral("l.")));
    }

    QStringList onDelete() const {
        // This step's 'Tables' row holds the names before the step took any away; it is preferred
        // over the tables still attached.
        const QString tablesBefore =
            QStringLiteral("coalesce((SELECT l.OldValue FROM ChangeLog l WHERE %1 AND "
                           "l.ReservationID = old.ID AND l.Kind = 'Tables'), %2)")
                .arg(thisStep(QStringLiteral("l.")),
                     tableNames(tablesOf(QStringLiteral("old.ID"))));
        // The deletion's readable summary. A reservation with 6 guests on tables "4, 10" reads
        // "<status name>, 6 guests, tables 4, 10". With no tables the tail is dropped, and a NULL
        // guest count reads "0 guests".
        const QString summary =
            QStringLiteral("coalesce((SELECT Name FROM ReservationStatus WHERE ID = "
                           "old.ReservationStatusID), '') || ', ' || "
                           "coalesce(CAST(old.NoGuests AS TEXT), '0') || ' guests' || "
                           "coalesce(', tables ' || %1, '')")
                .arg(tablesBefore);
        // The order of the two statements matters: the INSERT reads this step's 'Tables' row
        // through tablesBefore and snapshot, then the DELETE removes that row.
        return {insertHead() +
                    QStringLiteral("old.ID, old.ReservationDate, %1, 'Deleted', '', 'Deleted', "
                                   "%2, NULL, %3, NULL")
                        .arg(guest(QStringLiteral("old.CustomerID")), summary, snapshot()),
                // The tables it lost on its way out are part of its deletion.
                QStringLiteral("DELETE FROM ChangeLog WHERE %1 AND ReservationID = old.ID AND "
                               "Kind = 'Tables'")
                    .arg(thisStep())};
    }

    // Before a table is given or taken: the step's first change to the reservation's tables
    // notes the tables it had. (Before each row, as the server runs its after-row triggers
    // only once the whole statement is done.)
    QString beforeTableChange(bool inserting) const {
        const QString reservation =
            inserting ? QStringLiteral("new.ReservationID") : QStringLiteral("old.ReservationID");
        // Writes at most one 'Tables' row per reservation per step, skipped while the status is 4
        // or once this step already has a 'Tables', 'Made' or 'Completed' row for it. The old name
        // and id lists are the tables before this first change, and the new ones stay NULL for the
        // after-trigger. Because it reads Reservation, nothing is written for a reservation row
        // that is gone.
        return insertHead() +
               QStringLiteral("r.ID, r.ReservationDate, %1, 'Tables', 'Tables', 'Tables', %2, "
                              "NULL, %3, NULL FROM Reservation r WHERE r.ID = %4 AND "
                              "r.ReservationStatusID IS DISTINCT FROM 4 AND NOT EXISTS "
                              "(SELECT 1 FROM ChangeLog l WHERE %5 AND l.ReservationID = r.ID "
                              "AND l.Kind IN ('Tables', 'Made', 'Completed'))")
                   .arg(guest(QStringLiteral("r.CustomerID")),
                        tableNames(tablesOf(QStringLiteral("r.ID"))),
                        tableIds(tablesOf(QStringLiteral("r.ID"))), reservation,
                        thisStep(QStringLiteral("l.")));
    }

    // After it: the tables it has now; tables given back as they were are no change.
    QStringList afterTableChange(bool inserted) const {
        const QString reservation =
            inserted ? QStringLiteral("new.ReservationID") : QStringLiteral("old.ReservationID");
        // The UPDATE runs after every ReservationTable row, so after several inserts and deletes
        // the step's row holds the final set. The DELETE then drops it when the id lists match.
        // Taking table 7 off and putting it back leaves "3,7" before and after, and so no row.
        // Both statements touch only this step's rows, which the log's guards allow.
        return {QStringLiteral("UPDATE ChangeLog SET NewValue = %1, NewRaw = %2 WHERE %3 AND "
                               "ReservationID = %4 AND Kind = 'Tables'")
                    .arg(tableNames(tablesOf(reservation)), tableIds(tablesOf(reservation)),
                         thisStep(), reservation),
                QStringLiteral("DELETE FROM ChangeLog WHERE %1 AND ReservationID = %2 AND "
                               "Kind = 'Tables' AND OldRaw IS NOT DISTINCT FROM NewRaw")
                    .arg(thisStep(), reservation)};
    }

    // When a customer is deleted in the same step as its reservations, relabels those 'Deleted'
    // rows. It matches on the CustomerID in each snapshot, compared as text with the deleted id.
    QString onCustomerDelete() const {
        return QStringLiteral("UPDATE ChangeLog SET Label = 'Deleted with its customer' WHERE %1 "
                              "AND Kind = 'Deleted' AND %2 = CAST(old.ID AS TEXT)")
            .arg(thisStep(), snapshotValue(QStringLiteral("CustomerID")));
    }

    // The snapshot's Tables is a comma list such as "3,7,12". Wrapping it as ",3,7,12," and
    // matching '%,7,%' finds id 7 without also matching 17 or 70. A NULL list becomes ",," and
    // matches nothing.
    QString onTableDelete() const {
        return QStringLiteral("UPDATE ChangeLog SET Label = 'Deleted with table ' || old.Name "
                              "WHERE %1 AND Kind = 'Deleted' AND ',' || coalesce(%2, '') || ',' "
                              "LIKE '%,' || CAST(old.ID AS TEXT) || ',%'")
            .arg(thisStep(), snapshotValue(QStringLiteral("Tables")));
    }

    // The log is only added to: a row of a finished change is never changed, and goes only
    // when it is older than the book keeps.
    QString untouchable(bool deleting) const {
        // The condition under which a change to a log row is refused: the row is not of the
        // current session and step. For a deletion the row must also not be older than keptFrom;
        // coalesce turns that bound's NULL into false, so when everything is kept no row counts as
        // expired. This is what lets dropExpired's DELETE pass.
        QString condition = QStringLiteral("NOT (old.Session IS NOT DISTINCT FROM change_session() "
                                           "AND old.Step IS NOT DISTINCT FROM change_step())");
        if (deleting)
            condition += QStringLiteral(" AND NOT coalesce(old.ChangedAt < %1, %2)")
                             .arg(keptFrom(), server ? QStringLiteral("false") : QStringLiteral("0"));
        return condition;
    }
};

// SQLite triggers are per row by default and take their WHEN over change_logged(), which
// registerLoggedSwitch adds to each connection. Each trigger is dropped and recreated, so running
// install again replaces the text of earlier triggers. ChangedAt defaults to local time as text.
void installFile(Database& db, const Writer& w) {
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ChangeLog (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
        "ChangedAt TEXT NOT NULL DEFAULT (datetime('now', 'localtime')), Terminal TEXT, "
        "Staff TEXT, Session TEXT, Step INTEGER, Action TEXT NOT NULL DEFAULT '', "
        "ReservationID INTEGER, ReservationDate TEXT, Guest TEXT, Kind TEXT NOT NULL, "
        "Field TEXT NOT NULL DEFAULT '', Label TEXT NOT NULL DEFAULT '', OldValue TEXT, "
        "NewValue TEXT, OldRaw TEXT, NewRaw TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ChangeLogKeep (Days INTEGER NOT NULL)"));
    // The body's statements are joined by "; " inside BEGIN ... END; the ';' before END closes the
    // last one.
    const auto trigger = [&](const QString& name, const QString& when, const QStringList& body) {
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
        db.exec(QStringLiteral("CREATE TRIGGER %1 %2 BEGIN %3; END")
                    .arg(name, when, body.join(QStringLiteral("; "))));
    };
    trigger(QStringLiteral("change_log_insert"),
            QStringLiteral("AFTER INSERT ON Reservation WHEN change_logged()"), {w.onInsert()});
    trigger(QStringLiteral("change_log_update"),
            QStringLiteral("AFTER UPDATE ON Reservation WHEN change_logged()"), {w.onUpdate()});
    trigger(QStringLiteral("change_log_delete"),
            QStringLiteral("AFTER DELETE ON Reservation WHEN change_logged()"), w.onDelete());
    trigger(QStringLiteral("change_log_table_inserting"),
            QStringLiteral("BEFORE INSERT ON ReservationTable WHEN change_logged()"),
            {w.beforeTableChange(true)});
    trigger(QStringLiteral("change_log_table_deleting"),
            QStringLiteral("BEFORE DELETE ON ReservationTable WHEN change_logged()"),
            {w.beforeTableChange(false)});
    trigger(QStringLiteral("change_log_table_insert"),
            QStringLiteral("AFTER INSERT ON ReservationTable WHEN change_logged()"),
            w.afterTableChange(true));
    trigger(QStringLiteral("change_log_table_delete"),
            QStringLiteral("AFTER DELETE ON ReservationTable WHEN change_logged()"),
            w.afterTableChange(false));
    trigger(QStringLiteral("change_log_customer_delete"),
            QStringLiteral("AFTER DELETE ON Customer WHEN change_logged()"),
            {w.onCustomerDelete()});
    trigger(QStringLiteral("change_log_tabledef_delete"),
            QStringLiteral("AFTER DELETE ON \"Table\" WHEN change_logged()"), {w.onTableDelete()});
    // RAISE(ABORT) undoes the statement that tried to alter a log row, and it fires only when
    // untouchable holds for that row.
    trigger(QStringLiteral("change_log_no_update"),
            QStringLiteral("BEFORE UPDATE ON ChangeLog WHEN ") + w.untouchable(false),
            {QStringLiteral("SELECT RAISE(ABORT, 'the change log is only ever added to')")});
    trigger(QStringLiteral("change_log_no_delete"),
            QStringLiteral("BEFORE DELETE ON ChangeLog WHEN ") + w.untouchable(true),
            {QStringLiteral("SELECT RAISE(ABORT, 'the change log is only ever added to')")});
}

// On the server each trigger body becomes a plpgsql function, and the change_* helpers become SQL
// functions, so the same statement text runs on both stores. COLLATE "C" makes text compare byte
// by byte, as SQLite's default does, which keeps the string comparisons of ChangedAt consistent.
void installServer(Database& db, const Writer& w) {
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ChangeLog (ID BIGINT GENERATED BY DEFAULT AS IDENTITY "
        "PRIMARY KEY, ChangedAt TEXT COLLATE \"C\" NOT NULL DEFAULT "
        "to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS'), Terminal TEXT COLLATE \"C\", "
        "Staff TEXT COLLATE \"C\", Session TEXT COLLATE \"C\", Step BIGINT, "
        "Action TEXT COLLATE \"C\" NOT NULL DEFAULT '', ReservationID BIGINT, "
        "ReservationDate TEXT COLLATE \"C\", Guest TEXT COLLATE \"C\", "
        "Kind TEXT COLLATE \"C\" NOT NULL, Field TEXT COLLATE \"C\" NOT NULL DEFAULT '', "
        "Label TEXT COLLATE \"C\" NOT NULL DEFAULT '', OldValue TEXT COLLATE \"C\", "
        "NewValue TEXT COLLATE \"C\", OldRaw TEXT COLLATE \"C\", NewRaw TEXT COLLATE \"C\")"));
    // For each helper, current_setting with its second argument true gives NULL rather than an
    // error when the setting was never set, and coalesce turns that into ''.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ChangeLogKeep (Days INTEGER NOT NULL)"));
    // Who writes, from the session's settings (Database::setChangeAuthor).
    for (const char* name : {"session", "staff", "terminal", "action"})
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION change_%1() RETURNS text LANGUAGE sql "
                               "STABLE AS $$ SELECT coalesce(current_setting('mesalto.%1', true), "
                               "'') $$")
                    .arg(QLatin1String(name)));
    // All writes of one transaction share the transaction id, so a transaction is one step. The
    // function is VOLATILE and not STABLE like the others.
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION change_step() RETURNS bigint LANGUAGE sql "
                           "VOLATILE AS $$ SELECT txid_current() $$"));
    // Whether the triggers log this session's writes: not while a BulkMaking logs them itself
    // (a setting of the transaction, so it ends with it).
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION change_logged() RETURNS boolean "
                           "LANGUAGE sql STABLE AS $$ SELECT coalesce(current_setting("
                           "'mesalto.unlogged', true), '') <> 'on' $$"));
    // result is what the function returns. It is NULL for after-triggers, where the value is
    // ignored, and NEW or OLD for before-triggers, since a before-row trigger that returns NULL
    // skips the row it was called for.
    const auto trigger = [&](const QString& name, const QString& when, const QStringList& body,
                             const QString& result = QStringLiteral("NULL")) {
        // Planned once per session: the server would otherwise plan the long statements
        // afresh for each of a connection's first five changes, a few milliseconds each.
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                               "SET plan_cache_mode = force_generic_plan "
                               "AS $$ BEGIN %2; RETURN %3; END $$")
                    .arg(name, body.join(QStringLiteral("; ")), result));
        // DROP TRIGGER on the server needs the table, taken as the word after " ON ". "AFTER
        // INSERT ON Reservation FOR EACH ROW ..." gives Reservation, and the quoted "Table" keeps
        // its quotes.
        const int on = when.indexOf(QStringLiteral(" ON "));
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2")
                    .arg(name, when.mid(on + 4).section(u' ', 0, 0)));
        db.exec(QStringLiteral("CREATE TRIGGER %1 %2 EXECUTE FUNCTION %1()").arg(name, when));
    };
    trigger(QStringLiteral("change_log_insert"),
            QStringLiteral("AFTER INSERT ON Reservation FOR EACH ROW WHEN (change_logged())"),
            {w.onInsert()});
    trigger(QStringLiteral("change_log_update"),
            QStringLiteral("AFTER UPDATE ON Reservation FOR EACH ROW WHEN (change_logged())"),
            {w.onUpdate()});
    trigger(QStringLiteral("change_log_delete"),
            QStringLiteral("AFTER DELETE ON Reservation FOR EACH ROW WHEN (change_logged())"),
            w.onDelete());
    trigger(QStringLiteral("change_log_table_inserting"),
            QStringLiteral("BEFORE INSERT ON ReservationTable FOR EACH ROW WHEN (change_logged())"),
            {w.beforeTableChange(true)}, QStringLiteral("NEW"));
    trigger(QStringLiteral("change_log_table_deleting"),
            QStringLiteral("BEFORE DELETE ON ReservationTable FOR EACH ROW WHEN (change_logged())"),
            {w.beforeTableChange(false)}, QStringLiteral("OLD"));
    trigger(QStringLiteral("change_log_table_insert"),
            QStringLiteral("AFTER INSERT ON ReservationTable FOR EACH ROW WHEN (change_logged())"),
            w.afterTableChange(true));
    trigger(QStringLiteral("change_log_table_delete"),
            QStringLiteral("AFTER DELETE ON ReservationTable FOR EACH ROW WHEN (change_logged())"),
            w.afterTableChange(false));
    trigger(QStringLiteral("change_log_customer_delete"),
            QStringLiteral("AFTER DELETE ON Customer FOR EACH ROW WHEN (change_logged())"),
            {w.onCustomerDelete()});
    trigger(QStringLiteral("change_log_tabledef_delete"),
            QStringLiteral("AFTER DELETE ON \"Table\" FOR EACH ROW WHEN (change_logged())"),
            {w.onTableDelete()});
    // A trigger's WHEN cannot read a table on the server: the test is in the function.
    const auto refusal = [&](bool deleting) {
        return QStringLiteral("IF %1 THEN RAISE EXCEPTION 'the change log is only ever added "
                              "to'; END IF")
            .arg(w.untouchable(deleting));
    };
    trigger(QStringLiteral("change_log_no_update"),
            QStringLiteral("BEFORE UPDATE ON ChangeLog FOR EACH ROW"), {refusal(false)},
            QStringLiteral("NEW"));
    trigger(QStringLiteral("change_log_no_delete"),
            QStringLiteral("BEFORE DELETE ON ChangeLog FOR EACH ROW"), {refusal(true)},
            QStringLiteral("OLD"));
}

} // namespace

// Reads Days from the first ChangeLogKeep row; when the query gives no value, the default of 400
// is used. Zero means every row is kept.
int keepDays(Database& db) {
    const QVariant stored = db.scalar(QStringLiteral("SELECT Days FROM ChangeLogKeep LIMIT 1"));
    return stored.isValid() ? stored.toInt() : 400;
}

// A negative count is stored as 0, meaning keep everything. The existing row is updated, or a row
// is inserted when the UPDATE touched none, and both happen inside one transaction.
void setKeepDays(Database& db, int days) {
    days = std::max(days, 0);
    Transaction transaction(db);
    if (db.change(QStringLiteral("UPDATE ChangeLogKeep SET Days = ?"), {days}) == 0)
        db.exec(QStringLiteral("INSERT INTO ChangeLogKeep (Days) VALUES (?)"), {days});
    transaction.commit();
}

// Deletes log rows stamped before the kept number of days and returns how many went; a Days of
// zero or less deletes nothing. The bound is computed like keptFrom, so change_log_no_delete lets
// exactly these rows go. With 30 days, every row older than 30 days before now is removed.
int dropExpired(Database& db) {
    const int days = keepDays(db);
    if (days <= 0)
        return 0;
    // The book's own clock, as the rows' times are written by it.
    const QString kept =
        db.isServer() ? QStringLiteral("to_char(localtimestamp(0) - make_interval(days => ?), "
                                       "'YYYY-MM-DD HH24:MI:SS')")
                      : QStringLiteral("datetime('now', 'localtime', '-' || ? || ' days')");
    return db.change(QStringLiteral("DELETE FROM ChangeLog WHERE ChangedAt < ") + kept, {days});
}

// Each trigger is paired with its table because the server's DROP TRIGGER names both; the store's
// dialect writes the statement.
void dropTriggers(Database& db) {
    static const std::pair<const char*, const char*> triggers[] = {
        {"change_log_insert", "Reservation"},
        {"change_log_update", "Reservation"},
        {"change_log_delete", "Reservation"},
        {"change_log_table_inserting", "ReservationTable"},
        {"change_log_table_deleting", "ReservationTable"},
        {"change_log_table_insert", "ReservationTable"},
        {"change_log_table_delete", "ReservationTable"},
        {"change_log_customer_delete", "Customer"},
        {"change_log_tabledef_delete", "\"Table\""},
        {"change_log_no_update", "ChangeLog"},
        {"change_log_no_delete", "ChangeLog"},
    };
    for (const auto& [trigger, table] : triggers)
        db.exec(db.dialect().dropTrigger(QLatin1String(trigger), QLatin1String(table)));
}

void addStepIndex(Database& db) {
    // The triggers look up a reservation's rows of the change being written; one change may
    // hold a whole import, so the reservation is part of the key.
    db.exec(QStringLiteral("DROP INDEX IF EXISTS idx_changelog_step"));
    // Replaces the older index with one keyed on all three columns that thisStep lookups filter on
    // together with ReservationID.
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_changelog_step_reservation "
                           "ON ChangeLog (Session, Step, ReservationID)"));
}

namespace {

// The file connections whose writes a BulkMaking logs itself; the count lets every other write
// pass without a look at the set.
std::mutex unloggedLock;
// Handles of the SQLite connections whose writes are currently not logged by the triggers; read
// and written only under unloggedLock.
std::unordered_set<const ::sqlite3*> unloggedConnections;
// Always equal to the set's size, as setUnlogged changes it only when the set changes. It is read
// without the lock.
std::atomic<int> unloggedCount{0};

// The SQL function change_logged() on a file: 1 unless the calling connection's handle is in the
// set. While no connection is unlogged, the count is 0 and no lock is taken. The acquire load
// pairs with the release in setUnlogged.
void changeLogged(sqlite3_context* context, int /*argc*/, sqlite3_value** /*argv*/) {
    bool logged = true;
    if (unloggedCount.load(std::memory_order_acquire) > 0) {
        const std::lock_guard lock(unloggedLock);
        logged = !unloggedConnections.contains(sqlite3_context_db_handle(context));
    }
    sqlite3_result_int(context, logged ? 1 : 0);
}

// The count moves only when the insert or erase really changed the set. So marking the same handle
// twice leaves the count at 1, and clearing an unlisted handle leaves it unchanged.
void setUnlogged(const ::sqlite3* handle, bool unlogged) {
    const std::lock_guard lock(unloggedLock);
    if (unlogged ? unloggedConnections.insert(handle).second
                 : unloggedConnections.erase(handle) > 0)
        unloggedCount.fetch_add(unlogged ? 1 : -1, std::memory_order_release);
}

::sqlite3* handleOf(Database& db) {
    // Qt's SQLite driver reports its handle in a QVariant of type "sqlite3*". Any other driver or
    // type gives null, which setLogged turns into a DbError.
    const QVariant handle = db.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.metaType().name(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<::sqlite3* const*>(handle.constData());
}

} // namespace

// Adds change_logged to a newly opened connection and reports whether SQLite accepted it.
// SQLITE_INNOCUOUS marks it as free of side effects, so triggers may call it.
bool registerLoggedSwitch(::sqlite3* handle) {
    // A connection opened where a closed one was is logged until told otherwise.
    setUnlogged(handle, false);
    return sqlite3_create_function(handle, "change_logged", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                                   nullptr, &changeLogged, nullptr, nullptr) == SQLITE_OK;
}

// Turns logging off for this connection as soon as the object exists. The reservations collected
// in m_made get their 'Made' rows only in finish.
BulkMaking::BulkMaking(Database& db)
    : m_db(db) {
    setLogged(false);
}

// m_quiet is still true only when finish was never reached.
BulkMaking::~BulkMaking() {
    // Left unfinished, the transaction is on its way back: on a file the switch is the
    // program's own and goes at once; on a server it ends with the transaction.
    if (m_quiet && !m_db.isServer())
        setUnlogged(handleOf(m_db), false);
}

// On the server, set_config's third argument true makes the setting local to the current
// transaction. On a file the handle joins or leaves the unlogged set, and a missing handle throws
// before m_quiet is changed.
void BulkMaking::setLogged(bool logged) {
    if (m_db.isServer()) {
        m_db.exec(QStringLiteral("SELECT set_config('mesalto.unlogged', ?, true)"),
                  {logged ? QString() : QStringLiteral("on")});
    } else {
        ::sqlite3* handle = handleOf(m_db);
        if (handle == nullptr)
            throw DbError(QStringLiteral("the book's connection cannot stand its log aside"),
                          QString());
        setUnlogged(handle, !logged);
    }
    m_quiet = !logged;
}

// Logging is switched back on first, so the destructor has nothing left to undo. The ids then
// travel as one parameter: "{1,2,3}" cast to bigint[] on the server, or "[1,2,3]" read by
// json_each on a file. The rows are written through the same made() text the insert trigger uses,
// in id order. Clearing m_made makes a second call write nothing.
void BulkMaking::finish() {
    setLogged(true);
    if (m_made.isEmpty())
        return;
    // The reservations named, in the order they were made; their ids go as one text.
    const bool server = m_db.isServer();
    QString ids;
    // Only a size hint, of about eight characters per id.
    ids.reserve(m_made.size() * 8);
    for (qint64 id : std::as_const(m_made)) {
        if (!ids.isEmpty())
            ids += u',';
        ids += QString::number(id);
    }
    // A temporary Writer is enough, as made() needs only the server flag.
    const Writer writer{server};
    const QString chosen = server ? QStringLiteral("r.ID = ANY (CAST(? AS bigint[]))")
                                  : QStringLiteral("r.ID IN (SELECT value FROM json_each(?))");
    m_db.exec(writer.made(QStringLiteral("r")) +
                  QStringLiteral(" FROM Reservation r WHERE %1 ORDER BY r.ID").arg(chosen),
              {server ? QString(u'{' + ids + u'}') : QString(u'[' + ids + u']')});
    m_made.clear();
}

// Can run on a book that already has a log: tables and indexes are created only if missing, and
// triggers are replaced. The default retention row of 400 days is added only when ChangeLogKeep is
// empty, so a value chosen earlier stays.
void install(Database& db) {
    const Writer writer{db.isServer()};
    if (db.isServer())
        installServer(db, writer);
    else
        installFile(db, writer);
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_changelog_reservation "
                           "ON ChangeLog (ReservationID, ID)"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_changelog_changedat "
                           "ON ChangeLog (ChangedAt)"));
    addStepIndex(db);
    db.exec(QStringLiteral("INSERT INTO ChangeLogKeep (Days) SELECT 400 WHERE NOT EXISTS "
                           "(SELECT 1 FROM ChangeLogKeep)"));
}

} // namespace mesalto::ChangeLogSchema
