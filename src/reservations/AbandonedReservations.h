#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mesalto {

class Database;

// Reservations left "Being Made" by a terminal that stopped while making them (killed, power
// lost): they hold their tables for nobody. A new reservation records who is making it; at
// start a terminal removes the ones it left itself, and any terminal removes one begun more
// than a day before.
namespace AbandonedReservations {

// Who is making a reservation: the terminal ("user@host") and its process.
struct Maker {
    QString terminal;
    qint64 process = 0;
    // This program.
    static Maker current();
};

struct Removed {
    qint64 id = 0;
    QString terminal; // empty when the book does not know it
    qint64 process = 0;
    QString since;    // when making it began (SubmittedDate)
    QString start;    // the reservation's start (ReservationDate)
    QStringList tables;
    bool stale = false; // removed for its age rather than as the terminal's own
};

// Removes, each with its table links, the reservations still "Being Made" that self made in
// a process that has ended, and those anyone began more than a day before now (a clock
// reading as the book's SubmittedDate does). When several terminals do it at once each
// reservation is removed, and returned, once.
QList<Removed> remove(Database& db, const Maker& self, const QDateTime& now);

// The failure log's words for a removed reservation.
QString logText(const Removed& removed);

// At start: remove() for this program at the computer's time, each written to the failure
// log. Returns how many were removed.
int removeAtStart(Database& db);

} // namespace AbandonedReservations
} // namespace mesalto
