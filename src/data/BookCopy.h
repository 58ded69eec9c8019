#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace mesalto {

class Database;

// Copies a whole reservation book from one open store into another that has just been
// created (schema and reference rows only): every row of every table, ids kept, in one
// transaction on the target. Used to move a book from its file to a server and back.
class BookCopy {
public:
    // The book's tables, parents before the rows that point to them. Tables the book keeps
    // for itself (the customers' searchable names, the reservations' running figures) are
    // not copied: the target rebuilds them.
    static const QStringList& tables();

    // Whether the book holds anything beyond the rows of a newly created book: a copy never
    // goes over bookings, customers, tables or a floor plan already there.
    static bool holdsBookings(Database& db);

    enum class Outcome { Copied, Refused, Cancelled, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString reason; // why it was refused or failed, in words for the user
        qint64 rows = 0; // rows copied
    };

    // Told after each batch of rows; returning false stops the copy, which then leaves the
    // target as it was.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Copies source into target. The target must hold a new book (see holdsBookings); its
    // reference rows are replaced by the source's. On any failure the target is rolled back.
    static Result copy(Database& source, Database& target, const Progress& progress = {});
};

} // namespace mesalto
