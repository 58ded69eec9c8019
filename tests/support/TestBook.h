#pragma once

#include "data/Database.h"
#include "data/StoredSettings.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <memory>

namespace mesalto::test {

// A fresh reservation book (schema and reference rows) and an empty settings store,
// both in a temporary folder that disappears with the object. With MESALTO_TEST_STORE=server
// the book is a fresh database on the test cluster instead, dropped with the object.
// Small helpers add only what a case needs; every helper returns the new id.
class TestBook {
public:
    TestBook();
    ~TestBook();
    TestBook(const TestBook&) = delete;
    TestBook& operator=(const TestBook&) = delete;
    Database db;
    StoredSettings settings;
    QString folder() const { return m_dir.path(); }
    // The book's file (for a book on the server: where a file would be).
    QString bookPath() const;
    StoreLocation location() const { return m_location; }

    qint64 addVenue(const QString& name);
    qint64 addTable(const QString& name, int covers, qint64 venueId, qint64 blockId = 1,
                    const QString& comments = {});
    qint64 addTableBlock(const QString& name, bool enabled = true, bool allDates = true,
                         const QDate& from = {}, const QDate& to = {}, bool breakfast = true,
                         bool lunch = true, bool dinner = true, int duration = 0);
    void linkTableToBlock(qint64 tableId, qint64 blockId);
    qint64 addCustomer(const QString& firstName, const QString& lastName,
                       const QString& phone = {});
    // A reservation from start for minutes (end = start + minutes - 1 minute).
    qint64 addReservation(const QDateTime& start, int minutes, int guests, qint64 venueId,
                          int statusId = 2, qint64 customerId = 1);
    void assignTable(qint64 reservationId, qint64 tableId);

private:
    QTemporaryDir m_dir;
    StoreLocation m_location;
};

} // namespace mesalto::test
