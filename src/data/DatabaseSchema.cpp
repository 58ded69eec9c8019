#include "data/Database.h"

#include "data/ChangeLogSchema.h"
#include "data/PrivateFiles.h"
#include "data/ReservationFigures.h"
#include "data/ServerSearchFolding.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

// The book's schema: laying out a new book, admitting an opened one (ours, not newer than
// this program, writable) and bringing an older one up to this version, a step per version.

namespace mesalto {

const int Database::SchemaVersion = 14;

namespace {
const char* const NewerBook = "the reservation book was written by a newer version of Mesalto";
} // namespace

bool Database::admitOpenedBook(QString* error) {
    try {
        const bool admitted = isServer() ? identifyOnServer(error) && isWritableOnServer(error)
                                         : identify(error) && isWritable(error);
        if (!admitted)
            return false;
        if (!upgrade(error))
            return refuse(OpenFailure::Unreadable, error ? *error : QString(), error);
    } catch (const DbError& failure) {
        return refuse(OpenFailure::Unreadable, failure.message(), error);
    }
    return true;
}

bool Database::create(const StoreLocation& location, QString* error) {
    if (!location.isServer())
        return create(location.filePath, error);
    m_openFailure = OpenFailure::None;
    if (!openServerConnection(location, error)) {
        m_openFailure = OpenFailure::Unreachable;
        return false;
    }
    try {
        // Only an empty database takes a new book: whatever else it holds is someone's.
        const bool hasBook =
            scalar(QStringLiteral("SELECT to_regclass('bookinfo') IS NOT NULL")).toBool();
        const int relations =
            scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class c "
                                  "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE n.nspname = current_schema() "
                                  "AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')"))
                .toInt();
        if (hasBook || relations > 0) {
            close();
            if (error)
                *error = hasBook ? QStringLiteral("the database already holds a reservation book")
                                 : QStringLiteral("the database is not empty; a new book is "
                                                  "only laid out in an empty database");
            return false;
        }
        Transaction transaction(*this);
        layOutBook();
        transaction.commit();
        applyWaitBounds(true);
    } catch (const DbError& failure) {
        if (error)
            *error = failure.message();
        close();
        return false;
    }
    return true;
}

// The schema and reference rows of a new book, with its mark and version.
void Database::layOutBook() {
    for (const QString& script : dialect().schemaScripts())
        runResource(script);
    ChangeLogSchema::install(*this);
    if (isServer()) {
        ServerSearchFolding::install(*this);
        exec(QStringLiteral("INSERT INTO BookInfo (ApplicationId, SchemaVersion) VALUES (?, ?)"),
             {ApplicationId, SchemaVersion});
        restartIdCounters();
    } else {
        exec(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
        exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
    }
}

int Database::storedVersion() {
    return isServer() ? scalar(QStringLiteral("SELECT SchemaVersion FROM BookInfo")).toInt()
                      : scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

namespace {

// The rights the login lacks on the book's tables, said plainly ("UPDATE and DELETE on the
// tables reservation, venue"); empty when it may read and write every one of them. The
// program writes to every table (some through the book's own triggers), so each needs all four.
QString missingRightsOnServer(Database& db) {
    QSqlQuery query = db.exec(QStringLiteral(
        "SELECT c.relname, p.privilege FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = current_schema() "
        "CROSS JOIN (VALUES (1, 'SELECT'), (2, 'INSERT'), (3, 'UPDATE'), (4, 'DELETE')) "
        "AS p(n, privilege) "
        "WHERE c.relkind IN ('r', 'p') AND NOT has_table_privilege(c.oid, p.privilege) "
        "ORDER BY c.relname, p.n"));
    QMap<QString, QStringList> lacking; // table -> rights
    while (query.next())
        lacking[query.value(0).toString()] << query.value(1).toString();
    if (lacking.isEmpty())
        return {};
    const int tables = db.scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN "
                                                "pg_namespace n ON n.oid = c.relnamespace AND "
                                                "n.nspname = current_schema() WHERE c.relkind IN "
                                                "('r', 'p')"))
                           .toInt();
    // Tables that lack the same rights, together.
    QMap<QString, QStringList> byRights;
    for (auto it = lacking.cbegin(); it != lacking.cend(); ++it)
        byRights[it.value().join(QStringLiteral(", "))] << it.key();
    QStringList parts;
    for (auto it = byRights.cbegin(); it != byRights.cend(); ++it) {
        const QString where = it.value().size() == tables && byRights.size() == 1
                                  ? QStringLiteral("every table of the book")
                              : it.value().size() == 1
                                  ? QStringLiteral("the table ") + it.value().first()
                                  : QStringLiteral("the tables ") + it.value().join(QStringLiteral(", "));
        parts << it.key() + QStringLiteral(" on ") + where;
    }
    return QStringLiteral("the login %1 may not read and change the reservation book: it lacks "
                          "the right to %2. Ask the server's administrator to grant these "
                          "rights, then start Mesalto again")
        .arg(db.location().user.isEmpty() ? QStringLiteral("in use") : db.location().user,
             parts.join(QStringLiteral("; ")));
}

} // namespace

bool Database::identifyOnServer(QString* error) {
    if (!scalar(QStringLiteral("SELECT to_regclass('bookinfo') IS NOT NULL")).toBool())
        return refuse(OpenFailure::NotABook,
                      QStringLiteral("the database holds no reservation book"), error);
    // Checked before anything is read, so that a login short of rights is told which, rather
    // than the first refusal the server gives.
    if (const QString missing = missingRightsOnServer(*this); !missing.isEmpty())
        return refuse(OpenFailure::ReadOnly, missing, error);
    QSqlQuery info = exec(QStringLiteral("SELECT ApplicationId, SchemaVersion FROM BookInfo"));
    if (!info.next() || info.value(0).toInt() != ApplicationId)
        return refuse(OpenFailure::NotABook,
                      QStringLiteral("the database holds no reservation book"), error);
    if (info.value(1).toInt() > SchemaVersion)
        return refuse(OpenFailure::Newer, QString::fromLatin1(NewerBook), error);
    return true;
}

// A server that only reads (a standby), or a user without the right to change the book's
// rows, is refused at once rather than at the first save.
bool Database::isWritableOnServer(QString* error) {
    const bool readOnly =
        scalar(QStringLiteral("SELECT current_setting('transaction_read_only') = 'on'")).toBool();
    if (readOnly)
        return refuse(OpenFailure::ReadOnly,
                      QStringLiteral("the server only reads (a standby): the reservation book is "
                                     "read-only there, so changes could not be saved"),
                      error);
    return true;
}

void Database::restartIdCounters(std::source_location where) {
    if (!isServer())
        return;
    // Every identity column of the book's tables: its counter goes on after the highest id.
    runScript(QStringLiteral(
                  "DO $$\n"
                  "DECLARE c record; top bigint;\n"
                  "BEGIN\n"
                  "  FOR c IN SELECT table_name, column_name FROM information_schema.columns\n"
                  "           WHERE table_schema = current_schema() AND is_identity = 'YES' LOOP\n"
                  "    EXECUTE format('SELECT max(%I) FROM %I', c.column_name, c.table_name)\n"
                  "      INTO top;\n"
                  "    PERFORM setval(pg_get_serial_sequence(format('%I', c.table_name),\n"
                  "                                          c.column_name),\n"
                  "                   coalesce(top, 0) + 1, false);\n"
                  "  END LOOP;\n"
                  "END $$"),
              where);
}

// Only our own books are opened: a file marked by another program, or an unmarked one
// without the book's tables, is refused before anything is written to it.
bool Database::identify(QString* error) {
    // Reading the header also proves the file is a database at all.
    const int applicationId = scalar(QStringLiteral("PRAGMA application_id")).toInt();
    const int version = scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (applicationId != ApplicationId) {
        const bool hasBookTables =
            applicationId == 0 &&
            scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                  "name IN ('Reservation', 'ReservationStatus', 'Settings')"))
                    .toInt() == 3;
        if (!hasBookTables)
            return refuse(OpenFailure::NotABook,
                          QStringLiteral("the file holds no reservation book"), error);
    }
    if (version > SchemaVersion)
        return refuse(OpenFailure::Newer, QString::fromLatin1(NewerBook), error);
    return true;
}

// A book that cannot take changes is refused at once, rather than at the first save.
bool Database::isWritable(QString* error) {
    const QByteArray file = QFile::encodeName(filePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(filePath()).absolutePath());
    // The folder must take SQLite's journal beside the book.
    bool writable =
        ::access(file.constData(), W_OK) == 0 && ::access(folder.constData(), W_OK) == 0;
    if (writable) {
        // SQLite falls back to reading only when it cannot open the file for writing (a
        // read-only file system, for one): asking for the write lock shows it.
        QSqlQuery probe(connection());
        if (!probe.exec(QStringLiteral("BEGIN IMMEDIATE")))
            writable = (nativeCode(probe.lastError()) & 0xff) != SQLITE_READONLY;
        else
            probe.exec(QStringLiteral("ROLLBACK"));
    }
    if (!writable)
        return refuse(OpenFailure::ReadOnly,
                      QStringLiteral("the reservation book is read-only, so changes could not be "
                                     "saved"),
                      error);
    return true;
}

bool Database::create(const QString& filePath, QString* error) {
    if (QFileInfo::exists(filePath)) {
        if (error)
            *error = QStringLiteral("file exists");
        return false;
    }
    const QString folder = QFileInfo(filePath).absolutePath();
    // A folder made for the book is its owner's alone, like the book.
    if (!QFileInfo::exists(folder))
        PrivateFiles::makeFolder(folder);
    {
        // Create the file first so that it is readable by its owner only.
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
    }
    PrivateFiles::restrictFile(filePath);
    if (!openConnection(filePath, error))
        return false;
    try {
        Transaction transaction(*this);
        layOutBook();
        transaction.commit();
    } catch (const DbError& failure) {
        if (error)
            *error = failure.message();
        close();
        QFile::remove(filePath);
        return false;
    }
    return true;
}

bool Database::upgrade(QString*) {
    const int version = storedVersion();
    if (version == SchemaVersion)
        return true;
    if (isServer()) {
        // Server books began at version 4, laid out whole; later steps come here.
        Transaction transaction(*this);
        if (version < 5) {
            addReservationFigures();
            // Names with an apostrophe get a search index of their own.
            runResource(QStringLiteral(":/sql/server-customer-search.sql"));
        }
        if (version < 6)
            addMakingTerminal();
        if (version < 7) {
            // Version 7: names are folded by the program's own rules (every script's letter
            // case and marks); the names already stored are folded afresh by them.
            runResource(QStringLiteral(":/sql/server-customer-search.sql"));
            ServerSearchFolding::install(*this);
        }
        if (version < 8)
            addTableCombinations();
        if (version < 9)
            addDiningRules();
        if (version < 10)
            addChangeLog();
        if (version < 11)
            addGuestSearch();
        if (version < 12)
            addWaitlist();
        // Version 13: the change log's rows of one change are found by reservation too, and
        // the server plans the log's triggers once per session. Version 14: the triggers
        // stand aside for a session that logs its own writes in bulk (an import).
        if (version < 14)
            ChangeLogSchema::install(*this);
        // Version 14 also: the customer list's orders are read from indexes in those very
        // orders (empty values first, then the customer's number), not sorted at every read.
        if (version < 14)
            runResource(QStringLiteral(":/sql/server-customer-list-orders.sql"));
        exec(QStringLiteral("UPDATE BookInfo SET SchemaVersion = ?"), {SchemaVersion});
        transaction.commit();
        return true;
    }
    // Each step brings the book one version further; all of them run in one
    // transaction so a failed upgrade leaves the file as it was.
    Transaction transaction(*this);
    if (version < 2)
        addCustomerSearchNames();
    // Version 3: the book carries its mark, so that other programs' files are told apart.
    if (version < 3)
        exec(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
    if (version < 4)
        addReportsIndex();
    if (version < 5)
        addReservationFigures();
    if (version < 6)
        addMakingTerminal();
    // Version 7 changed server books only (their folding of names); a file folds in the
    // program already.
    if (version < 8)
        addTableCombinations();
    if (version < 9)
        addDiningRules();
    if (version < 10)
        addChangeLog();
    if (version < 11)
        addGuestSearch();
    if (version < 12)
        addWaitlist();
    if (version < 13)
        addChangeLogStepIndex();
    // Version 14: the change log's triggers stand aside for a connection that logs its own
    // writes in bulk (an import). On a server the same version also indexes the customer
    // list's orders; a file's indexes already end on the row's number and put empty values
    // first.
    if (version < 14)
        ChangeLogSchema::install(*this);
    exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
    transaction.commit();
    return true;
}

void Database::addCustomerSearchNames() {
    // Version 2: names are searched and sorted in their folded form. The folded names of the
    // customers already in the book are written afresh and the index is built from them.
    runResource(QStringLiteral(":/sql/customer-search.sql"));
    exec(QStringLiteral("DROP INDEX IF EXISTS idx_customer_name_nocase"));
    exec(QStringLiteral("DELETE FROM CustomerSearchName"));
    exec(QStringLiteral("INSERT INTO CustomerSearchName (ID, FirstName, LastName) "
                        "SELECT ID, search_fold(FirstName), search_fold(LastName) FROM Customer"));
}

void Database::addReportsIndex() {
    // Version 4: the reports read the whole book in start and party-size order.
    exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_reservation_date_guests_status "
                        "ON Reservation (ReservationDate, NoGuests, ReservationStatusID)"));
}

void Database::addReservationFigures() {
    // Version 5: the statistics read running figures that triggers keep as reservations are
    // written; they are worked out here from the reservations already in the book.
    ReservationFigures::rebuild(*this);
}

void Database::addTableCombinations() {
    // Version 8: saved table combinations, offered to large parties as one choice. The script
    // is the one a new book is laid out with; a book upgraded has none saved yet.
    runResource(dialect().tableCombinationsScript());
}

void Database::addDiningRules() {
    // Version 9: dining lengths by party size and pace limits of the kitchen, both empty
    // (every booking keeps the Settings length, nothing is paced), laid out as in a new book.
    runResource(dialect().diningRulesScript());
}

void Database::addChangeLog() {
    // Version 10: the change log of the reservations, written by triggers; it begins empty.
    ChangeLogSchema::install(*this);
}

void Database::addGuestSearch() {
    // Version 11: guests are found by business name, e-mail address and phone numbers too, and
    // their bookings are read by status; confirmations are e-mailed and recorded. The searchable
    // forms of the customers already in the book are written here; the triggers keep them from then
    // on.
    runResource(dialect().guestSearchScript());
    runResource(dialect().confirmationMailScript());
    exec(QStringLiteral("DELETE FROM CustomerContactSearch"));
    exec(QStringLiteral("INSERT INTO CustomerContactSearch (ID, Contact, Phones) "
                        "SELECT ID, search_fold(coalesce(BusinessName, '') || char(10) || "
                        "coalesce(Email, '')), "
                        "phone_digits(Phone) || char(10) || phone_digits(Mobile) || char(10) || "
                        "phone_digits(Fax) FROM Customer")
             .replace(QStringLiteral("char(10)"),
                      isServer() ? QStringLiteral("chr(10)") : QStringLiteral("char(10)")));
}

void Database::addWaitlist() {
    // Version 12: the waitlist of walk-ins and the standby list of full days, both empty.
    runResource(dialect().waitlistScript());
}

void Database::addChangeLogStepIndex() {
    // Version 13: the change log's rows of one change are found by reservation too, so that a
    // change of many reservations (an import) does not read all its rows for each one.
    ChangeLogSchema::addStepIndex(*this);
}

void Database::addMakingTerminal() {
    // Version 6: a reservation records which terminal is making it. Reservations already in
    // the book were made by no known terminal.
    if (isServer()) {
        exec(QStringLiteral("ALTER TABLE Reservation ADD COLUMN IF NOT EXISTS MakingTerminal "
                            "TEXT COLLATE \"C\""));
        exec(QStringLiteral("ALTER TABLE Reservation ADD COLUMN IF NOT EXISTS MakingProcess "
                            "BIGINT"));
        return;
    }
    QStringList columns;
    QSqlQuery info = exec(QStringLiteral("PRAGMA table_info(Reservation)"));
    while (info.next())
        columns << info.value(1).toString();
    if (!columns.contains(QStringLiteral("MakingTerminal")))
        exec(QStringLiteral("ALTER TABLE Reservation ADD COLUMN MakingTerminal TEXT"));
    if (!columns.contains(QStringLiteral("MakingProcess")))
        exec(QStringLiteral("ALTER TABLE Reservation ADD COLUMN MakingProcess INTEGER"));
}

} // namespace mesalto
