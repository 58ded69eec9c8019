// Copying a whole book between stores: every row of every table arrives with its id, the
// target takes new rows after the copied ids, and a target that is not a new book, a
// cancelled copy or a failed one leaves the target as it was.
#include "SyntheticRestaurant.h"
#include "data/BookCopy.h"
#include "data/Database.h"
#include "support/DialogTesting.h"
#include "support/TestServer.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace mesalto;
using namespace mesalto::test;

namespace {

// Every row of a table, in id order, each as its values in column order, with the column
// names first.
QList<QVariantList> rowsOf(Database& db, const QString& table) {
    QSqlQuery probe = db.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    const QSqlRecord record = probe.record();
    QVariantList names;
    bool hasId = false;
    for (int i = 0; i < record.count(); ++i) {
        names << record.fieldName(i).toLower();
        hasId = hasId || record.fieldName(i).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
    }
    QList<QVariantList> rows{names};
    QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1").arg(table) +
                              (hasId ? QStringLiteral(" ORDER BY ID") : QString()));
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << (query.isNull(i) ? QVariant() : QVariant(query.value(i).toString()));
        rows << row;
    }
    return rows;
}

// Where a table of two books first differs; empty when every row is equal.
QString firstDifference(Database& a, Database& b) {
    for (const QString& table : BookCopy::tables()) {
        const QList<QVariantList> left = rowsOf(a, table);
        const QList<QVariantList> right = rowsOf(b, table);
        if (left.size() != right.size())
            return QStringLiteral("%1: %2 rows against %3").arg(table).arg(left.size()).arg(right.size());
        for (int i = 0; i < left.size(); ++i) {
            if (left.at(i) != right.at(i)) {
                QStringList l, r;
                for (const QVariant& v : left.at(i))
                    l << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                for (const QVariant& v : right.at(i))
                    r << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                return QStringLiteral("%1 row %2: [%3] against [%4]")
                    .arg(table)
                    .arg(i)
                    .arg(l.join(u'|'), r.join(u'|'));
            }
        }
    }
    return {};
}

// Every row of every table, to compare a book with itself at another time.
QList<QList<QVariantList>> everyRow(Database& db) {
    QList<QList<QVariantList>> rows;
    for (const QString& table : BookCopy::tables())
        rows << rowsOf(db, table);
    return rows;
}

qint64 rowsIn(Database& db) {
    qint64 total = 0;
    for (const QString& table : BookCopy::tables())
        total += count(db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return total;
}

// The bench's tiny restaurant, with the rows it does not make: a floor plan of both
// versions, a renamed cover, empty and unusual values.
void fillBook(Database& db) {
    bench::generateRestaurant(db, bench::RestaurantSize::tiny());
    db.exec(QStringLiteral("UPDATE Settings SET CoverName = 'Guest', EndLunchAt = '15:30:00'"));
    db.exec(QStringLiteral("UPDATE VisualLayoutSettings SET FileName = 'plan.png'"));
    db.exec(QStringLiteral("INSERT INTO VisualLayout (TableID, \"Top\", \"Left\", \"Bottom\", "
                           "\"Right\") VALUES (1, 10, 20, 30, 40)"));
    db.exec(QStringLiteral("INSERT INTO VLTablePos (TableID, X, Y, Visible, VLTableTypeID) "
                           "VALUES (2, 120, 80, 0, 3)"));
    db.exec(QStringLiteral("INSERT INTO Referral (Name) VALUES (?)"), {QStringLiteral("O'Brien's")});
    db.exec(QStringLiteral("INSERT INTO Customer (FirstName, LastName, Preferences, "
                           "SubmittedDate) VALUES (?, ?, ?, ?)"),
            {QStringLiteral("Zoë"), QStringLiteral("Ångström 李"), QStringLiteral("Line one\nline two"),
             QStringLiteral("2016-01-02 03:04:05")});
    db.exec(QStringLiteral("INSERT INTO Reservation (ReservationDate, ReservationToDate, "
                           "CustomerID, NoGuests, ReservationStatusID, Price, ConfirmedDate, "
                           "NoAdults) VALUES ('2016-02-29 23:45:00', '2016-03-01 01:44:00', 1, "
                           "3, 4, 1234567, NULL, NULL)"));
    // A gap in the ids: a copy must keep them, not number the rows afresh.
    db.exec(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID IN "
                           "(SELECT ID FROM Reservation WHERE ID % 7 = 0)"));
    db.exec(QStringLiteral("DELETE FROM Reservation WHERE ID % 7 = 0"));
}

// A new book in a file of its own.
struct FileBook {
    QTemporaryDir dir;
    Database db;
    FileBook() {
        QString error;
        if (!db.create(dir.filePath(QStringLiteral("db.sqlite")), &error))
            qFatal("cannot create a book: %s", qPrintable(error));
    }
};

// A new book in an empty database of its own on the test cluster, removed afterwards.
struct ServerBook {
    StoreLocation location = TestServer::freshDatabase();
    Database db;
    ServerBook() {
        QString error;
        if (!db.create(location, &error))
            qFatal("cannot create a book on the server: %s", qPrintable(error));
    }
    ~ServerBook() {
        db.close();
        TestServer::dropDatabase(location);
    }
};

} // namespace

class tst_book_copy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTableOfTheBookIsCopied() {
        // A table added to the book later must be added to the copy too; the tables the
        // book derives for itself are made by the target.
        FileBook book;
        QStringList stored;
        QSqlQuery tables = book.db.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "AND name NOT LIKE 'CustomerSearch%' AND name NOT LIKE 'CustomerContact%' "
            "AND name NOT IN ('ReservationStartFigures', 'ReservationMonthFigures', "
            "'CustomerReservationCount')"));
        while (tables.next())
            stored << tables.value(0).toString();
        QStringList copied = BookCopy::tables();
        copied.replaceInStrings(QStringLiteral("\""), QString());
        stored.sort();
        copied.sort();
        QCOMPARE(copied, stored);
    }

    // The bench's book from a file to the other store and back into a new file.
    void roundTripKeepsEveryRow_data() {
        QTest::addColumn<bool>("server");
        QTest::newRow("through the server") << true;
        QTest::newRow("through a file") << false;
    }
    void roundTripKeepsEveryRow() {
        QFETCH(bool, server);
        if (server)
            MESALTO_REQUIRE_SERVER();
        FileBook original;
        fillBook(original.db);
        std::unique_ptr<ServerBook> onServer;
        std::unique_ptr<FileBook> inFile;
        if (server)
            onServer = std::make_unique<ServerBook>();
        else
            inFile = std::make_unique<FileBook>();
        Database& middle = server ? onServer->db : inFile->db;
        QCOMPARE(middle.isServer(), server);
        FileBook back;

        QList<std::pair<qint64, qint64>> reports;
        const BookCopy::Result there = BookCopy::copy(
            original.db, middle, [&reports](qint64 done, qint64 total) {
                reports << std::pair{done, total};
                return true;
            });
        QCOMPARE(int(there.outcome), int(BookCopy::Outcome::Copied));
        const qint64 total = rowsIn(original.db);
        QCOMPARE(there.rows, total);
        QVERIFY(reports.size() > 2);
        QCOMPARE(reports.first(), std::pair(qint64(0), total));
        QCOMPARE(reports.last(), std::pair(total, total));

        const BookCopy::Result home = BookCopy::copy(middle, back.db);
        QCOMPARE(int(home.outcome), int(BookCopy::Outcome::Copied));
        QCOMPARE(firstDifference(original.db, middle), QString());
        QCOMPARE(firstDifference(original.db, back.db), QString());

        // The copy is a working book: names are found, and new rows follow the copied ids.
        for (Database* db : {&middle, &back.db}) {
            QCOMPARE(count(*db, QStringLiteral("SELECT count(*) FROM CustomerSearchName")),
                     count(original.db, QStringLiteral("SELECT count(*) FROM Customer")));
            for (const char* figures :
                 {"SELECT count(*) FROM ReservationStartFigures",
                  "SELECT sum(Reservations) FROM ReservationStartFigures",
                  "SELECT sum(Live) FROM ReservationMonthFigures",
                  "SELECT sum(Reservations) FROM CustomerReservationCount"})
                QCOMPARE(count(*db, QString::fromLatin1(figures)),
                         count(original.db, QString::fromLatin1(figures)));
        }
        const qint64 lastId = count(original.db, QStringLiteral("SELECT max(ID) FROM Reservation"));
        for (Database* db : {&middle, &back.db}) {
            const qint64 id = db->insert(QStringLiteral(
                "INSERT INTO Reservation (CustomerID, NoGuests) VALUES (1, 2)"));
            QVERIFY2(id > lastId, qPrintable(QString::number(id)));
            // The figures follow the copy's new rows.
            QCOMPARE(count(*db, QStringLiteral("SELECT Reservations FROM CustomerReservationCount "
                                               "WHERE CustomerID = 1")),
                     count(original.db, QStringLiteral("SELECT count(*) FROM Reservation "
                                                       "WHERE CustomerID = 1")) + 1);
        }
    }

    void refusesABookWithBookings() {
        FileBook source;
        fillBook(source.db);
        FileBook target;
        target.db.exec(QStringLiteral("INSERT INTO Customer (FirstName) VALUES ('Kept')"));
        const BookCopy::Result result = BookCopy::copy(source.db, target.db);
        QCOMPARE(int(result.outcome), int(BookCopy::Outcome::Refused));
        QVERIFY(!result.reason.isEmpty());
        QCOMPARE(count(target.db, QStringLiteral("SELECT count(*) FROM Customer")), 2);
        QCOMPARE(count(target.db, QStringLiteral("SELECT count(*) FROM Reservation")), 0);
    }

    void cancelledOrFailedCopyLeavesTheNewBook() {
        FileBook source;
        fillBook(source.db);

        FileBook cancelled;
        const auto before = everyRow(cancelled.db);
        int reports = 0;
        const BookCopy::Result stopped =
            BookCopy::copy(source.db, cancelled.db, [&reports](qint64, qint64) {
                return ++reports < 3;
            });
        QCOMPARE(int(stopped.outcome), int(BookCopy::Outcome::Cancelled));
        QVERIFY(everyRow(cancelled.db) == before);

        // A row the target refuses (here a note longer than a book allows) stops the copy.
        FileBook failed;
        const auto empty = everyRow(failed.db);
        source.db.exec(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        source.db.exec(QStringLiteral("UPDATE Reservation SET Notes = ? WHERE ID = 3"),
                       {QString(300, u'x')});
        const BookCopy::Result broken = BookCopy::copy(source.db, failed.db);
        QCOMPARE(int(broken.outcome), int(BookCopy::Outcome::Failed));
        QVERIFY(!broken.reason.isEmpty());
        QVERIFY(everyRow(failed.db) == empty);
        // The target is still a new book: the copy can be made again once the row is mended.
        source.db.exec(QStringLiteral("UPDATE Reservation SET Notes = '' WHERE ID = 3"));
        QCOMPARE(int(BookCopy::copy(source.db, failed.db).outcome),
                 int(BookCopy::Outcome::Copied));
    }
};

QTEST_GUILESS_MAIN(tst_book_copy)
#include "tst_book_copy.moc"
