/*
 * Builds a fresh reservation book for one test case, on a file in a temporary folder or as a new
 * database on the test cluster, chosen by MESALTO_TEST_STORE. The constructor decides the store,
 * creates the schema through Database::create and fails the whole process when that cannot be
 * done. The add helpers write rows straight with SQL through db and return the id insert gives
 * back, so a test chains them: venue, table block, table, customer, reservation, then assignTable.
 * The destructor closes the connection before dropping a server database.
 */
#include "support/TestBook.h"

#include "support/TestServer.h"

#include "timekeeping/DateFormats.h"
#include "timekeeping/WallClock.h"

#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace mesalto::test {

// settings is declared before m_dir and so built first, when the folder has no path yet; it starts
// empty and is replaced below.
TestBook::TestBook()
    : settings(QString()) {
    settings = StoredSettings(m_dir.path() + QStringLiteral("/settings"));
    // Checked before anything is created, so a missing cluster ends the run instead of failing
    // each case.
    if (TestServer::storeIsServer() && !TestServer::available()) {
        if (TestServer::required())
            qFatal("no PostgreSQL test cluster (MESALTO_TEST_PGHOST) answers");
        // The whole server run is skipped (ctest's SKIP_RETURN_CODE).
        std::fputs("no PostgreSQL test cluster (MESALTO_TEST_PGHOST): server run skipped\n",
                   stderr);
        // Exit code 77 ends the process at once, without running destructors or the remaining
        // cases.
        std::_Exit(77);
    }
    // On a server the book is a database of its own; bookPath still names where a file would be.
    m_location = TestServer::storeIsServer() ? TestServer::freshDatabase()
                                             : StoreLocation::file(bookPath());
    QString error;
    if (!db.create(m_location, &error))
        qFatal("cannot create test book: %s", qPrintable(error));
}

TestBook::~TestBook() {
    // Closed first so this connection is gone before the drop; for a file location dropDatabase
    // does nothing and the temporary folder removes the book.
    db.close();
    TestServer::dropDatabase(m_location);
}

QString TestBook::bookPath() const {
    return m_dir.path() + u'/' + QString::fromLatin1(Database::FileName);
}

qint64 TestBook::addVenue(const QString& name) {
    return db.insert(QStringLiteral("INSERT INTO Venue (Name) VALUES (?)"), {name});
}

qint64 TestBook::addTable(const QString& name, int covers, qint64 venueId, qint64 blockId,
                          const QString& comments) {
    const qint64 id = db.insert(
        QStringLiteral(
            "INSERT INTO \"Table\" (Name, Comments, TotalCovers, VenueID) VALUES (?, ?, ?, ?)"),
        {name, comments, covers, venueId});
    // The default block 1 links the table; passing 0 or less leaves it in no block.
    if (blockId > 0)
        linkTableToBlock(id, blockId);
    return id;
}

qint64 TestBook::addTableBlock(const QString& name, bool enabled, bool allDates, const QDate& from,
                               const QDate& to, bool breakfast, bool lunch, bool dinner,
                               int duration) {
    // Booleans are stored as 0 or 1, and an invalid date becomes NULL rather than a date value.
    return db.insert(
        QStringLiteral(
            "INSERT INTO TableBlock (Name, Enabled, AllDates, FromDate, ToDate, "
            "AvailBreak, AvailLunch, AvailDinner, Duration) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {name, enabled ? 1 : 0, allDates ? 1 : 0,
         from.isValid() ? QVariant(DateFormats::MakeIntDate(from)) : QVariant(),
         to.isValid() ? QVariant(DateFormats::MakeIntDate(to)) : QVariant(), breakfast ? 1 : 0,
         lunch ? 1 : 0, dinner ? 1 : 0, duration});
}

void TestBook::linkTableToBlock(qint64 tableId, qint64 blockId) {
    db.insert(QStringLiteral("INSERT INTO Table_TableBlock (TableID, TableBlockID) VALUES (?, ?)"),
              {tableId, blockId});
}

qint64 TestBook::addCustomer(const QString& firstName, const QString& lastName,
                             const QString& phone) {
    return db.insert(
        QStringLiteral("INSERT INTO Customer (Salutation, FirstName, LastName, BusinessName, "
                       "Address1, Address2, City, State, PostCode, Country, Phone, Mobile, Fax, "
                       "Email, RoomNo, AccountNo, ReferralID, CustomerTypeID, CCName, CCNumber, "
                       "CCExpiry, CCType, Preferences) VALUES ('', ?, ?, '', '', '', '', '', '', "
                       "'', ?, '', '', '', '', '', 3, 1, '', '', '', '', '')"),
        {firstName, lastName, phone});
}

qint64 TestBook::addReservation(const QDateTime& start, int minutes, int guests, qint64 venueId,
                                int statusId, qint64 customerId) {
    // The end is the last minute inside the booking: start 19:00 with 120 minutes gives 20:59.
    return db.insert(
        QStringLiteral("INSERT INTO Reservation (ReservationDate, ReservationToDate, BookedUserID, "
                       "CustomerID, Notes, NoGuests, PaymentMethod, CreditCardNo, "
                       "CreditCardExpiry, CreditCardType, ReservationStatusID, "
                       "SpecialOccassionID, MealPlanID, Price, TakenBy, VenueID, ConfirmedName, "
                       "NoAdults, NoChildren, NoInfants) VALUES (?, ?, 1, ?, '', ?, '', '', '', "
                       "'', ?, 1, 1, 0, '', ?, '', 0, 0, 0)"),
        {DateFormats::MakeIntDateTime(start),
         DateFormats::MakeIntDateTime(WallClock::addMinutes(start, minutes - 1)), customerId,
         guests, statusId, venueId});
}

void TestBook::assignTable(qint64 reservationId, qint64 tableId) {
    // Uses insert for the link row; the id it returns is not needed.
    db.insert(QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) VALUES (?, ?)"),
              {reservationId, tableId});
}

} // namespace mesalto::test
