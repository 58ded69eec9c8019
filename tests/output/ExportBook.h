#pragma once

#include "support/TestBook.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace mesalto::test {

// A small book for the exports: two venues, a guest whose name and notes hold the awkward
// characters (accents, quotes, a line break), and reservations on 7 March 2024 in each period,
// one of them cancelled. Customers' created dates are fixed so the files can be compared.
struct ExportBook : TestBook {
    qint64 terrace = 0;
    qint64 zoe = 0; // "Zoë O'Brien": quote in her preferences, Address2 null
    qint64 ann = 0;
    qint64 dinner = 0;    // 7 March 19:30, Zoë, 4 guests, tables 4 and 5, two-line note
    qint64 lunch = 0;     // 7 March 12:15, Ann, 2 guests
    qint64 cancelled = 0; // 7 March 20:00, Ann, cancelled
    qint64 terraceEve = 0; // 6 March 18:00, Ann, Terrace

    ExportBook() {
        terrace = addVenue(QStringLiteral("Terrace"));
        const qint64 table4 = addTable(QStringLiteral("4"), 4, 1);
        const qint64 table5 = addTable(QStringLiteral("5"), 4, 1);
        zoe = addCustomer(QString::fromUtf8("Zo\u00eb"), QStringLiteral("O'Brien"),
                          QStringLiteral("0123 456"));
        ann = addCustomer(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("555"));
        db.change(QStringLiteral("UPDATE Customer SET Address2 = NULL, Email = 'zoe@example.org', "
                                 "Preferences = 'Likes \"quiet\" tables', City = 'K\u00f6ln' "
                                 "WHERE ID = ?"),
                  {zoe});
        db.change(QStringLiteral("UPDATE Customer SET SubmittedDate = '2024-01-02 09:05:00'"));

        dinner = addReservation(QDateTime(QDate(2024, 3, 7), QTime(19, 30)), 120, 4, 1, 2, zoe);
        db.change(QStringLiteral("UPDATE Reservation SET Notes = ? WHERE ID = ?"),
                  {QStringLiteral("Window seat\nbirthday \"surprise\""), dinner});
        assignTable(dinner, table4);
        assignTable(dinner, table5);
        lunch = addReservation(QDateTime(QDate(2024, 3, 7), QTime(12, 15)), 90, 2, 1, 1, ann);
        cancelled = addReservation(QDateTime(QDate(2024, 3, 7), QTime(20, 0)), 60, 3, 1, 5, ann);
        terraceEve =
            addReservation(QDateTime(QDate(2024, 3, 6), QTime(18, 0)), 120, 6, terrace, 2, ann);
    }

    QString path(const QString& name) const { return folder() + u'/' + name; }
};

// The file's bytes as text, the byte order mark noted and taken off.
struct WrittenFile {
    bool exists = false;
    bool byteOrderMark = false;
    QString text;
};

inline WrittenFile readWritten(const QString& fileName) {
    WrittenFile written;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return written;
    written.exists = true;
    QByteArray bytes = file.readAll();
    written.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (written.byteOrderMark)
        bytes.remove(0, 3);
    written.text = QString::fromUtf8(bytes);
    return written;
}

inline void writeFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace mesalto::test
