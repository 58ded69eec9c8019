/*
 * Reads and edits the referral and special-occasion lists with parameterised statements on
 * Database, one statement per call and no transaction of its own. Lists come back in id order as
 * ListEntry rows. The usage counts let a caller refuse to delete a value still in use before it
 * calls a remove function.
 */
#include "configuration/Lookups.h"

#include "data/Database.h"

namespace mesalto::Lookups {

ListEntries referrals(Database& db) {
    ListEntries list;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Name FROM Referral ORDER BY ID"));
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

// nullopt when no referral has that id; a stored name, even an empty one, is returned as it is.
std::optional<QString> referralName(Database& db, qint64 referralId) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT Name FROM Referral WHERE ID = ?"), {referralId});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

qint64 addReferral(Database& db, const QString& name) {
    return db.insert(QStringLiteral("INSERT INTO Referral (Name) VALUES (?)"), {name});
}

void renameReferral(Database& db, qint64 referralId, const QString& name) {
    db.change(QStringLiteral("UPDATE Referral SET Name = ? WHERE ID = ?"), {name, referralId});
}

int customersWithReferral(Database& db, qint64 referralId) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE ReferralID = ?"), {referralId})
        .toInt();
}

// A DbError from the delete becomes false instead of propagating; errors from the other functions
// here reach the caller.
bool removeReferral(Database& db, qint64 referralId) {
    try {
        db.change(QStringLiteral("DELETE FROM Referral WHERE ID = ?"), {referralId});
    } catch (const DbError&) {
        return false;
    }
    return true;
}

// The no-occasion row is filtered out in SQL by binding NoOccasionId, so callers listing this
// result never see it.
ListEntries specialOccasions(Database& db) {
    ListEntries list;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT ID, Name FROM SpecialOccassion WHERE ID <> ? ORDER BY ID"),
                {NoOccasionId});
    while (q.next())
        list.append({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

qint64 addSpecialOccasion(Database& db, const QString& name) {
    return db.insert(QStringLiteral("INSERT INTO SpecialOccassion (Name) VALUES (?)"), {name});
}

int reservationsWithOccasion(Database& db, qint64 occasionId) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Reservation WHERE SpecialOccassionID = ?"),
                {occasionId})
        .toInt();
}

void removeSpecialOccasion(Database& db, qint64 occasionId) {
    db.change(QStringLiteral("DELETE FROM SpecialOccassion WHERE ID = ?"), {occasionId});
}

} // namespace mesalto::Lookups
