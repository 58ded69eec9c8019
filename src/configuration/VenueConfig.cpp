/*
 * Reads and writes the Venue rows behind the venue screens, one statement per function. The
 * default venue is whichever row has the lowest id. remove() turns a database refusal into false
 * instead of letting the error through.
 */
#include "configuration/VenueConfig.h"

#include "data/Database.h"

namespace mesalto::VenueConfig {

ListEntries venues(Database& db) {
    ListEntries list;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Name FROM Venue ORDER BY ID"));
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

bool isDefaultVenue(Database& db, qint64 venueId) {
    const QVariant lowest = db.scalar(QStringLiteral("SELECT MIN(ID) FROM Venue"));
    // An empty Venue table gives a NULL minimum, so then no id counts as the default.
    return !lowest.isNull() && lowest.toLongLong() == venueId;
}

std::optional<QString> name(Database& db, qint64 venueId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT Name FROM Venue WHERE ID = ?"), {venueId});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

qint64 add(Database& db, const QString& venueName) {
    return db.insert(QStringLiteral("INSERT INTO Venue (Name) VALUES (?)"), {venueName});
}

void rename(Database& db, qint64 venueId, const QString& venueName) {
    db.change(QStringLiteral("UPDATE Venue SET Name = ? WHERE ID = ?"), {venueName, venueId});
}

bool remove(Database& db, qint64 venueId) {
    try {
        // Any DbError from the delete is caught here, so the caller only sees false.
        db.change(QStringLiteral("DELETE FROM Venue WHERE ID = ?"), {venueId});
    } catch (const DbError&) {
        // The tables of the venue still refer to it.
        return false;
    }
    return true;
}

} // namespace mesalto::VenueConfig
