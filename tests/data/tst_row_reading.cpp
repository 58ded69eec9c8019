// Whole passes over the book (Database::scan) and the server's bulk writing (COPY): each cell
// comes back as it was stored, a failed statement is told and leaves the connection usable,
// and a pass given up halfway leaves nothing behind.
#include "data/Database.h"
#include "data/ServerWire.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;
using namespace mesalto::test;

// Each private slot is a case QtTest runs in turn, and a slot ending in _data supplies the table
// rows for the slot of the same name without it.
class tst_row_reading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cellsComeBackAsStored();
    void parametersAreNumberedOutsideQuotes_data();
    void parametersAreNumberedOutsideQuotes();
    void failedStatementIsToldAndTheConnectionGoesOn();
    void passGivenUpHalfwayLeavesTheConnectionFree();
    void longPassesComeWholeInsideAndOutsideATransaction();
    void statementDuringAPassLeavesThePassWhole();
    void copiedRowsKeepEveryCharacter();

private:
    // Notes of awkward texts, each row's number its index in the list.
    static const QStringList& awkward() {
        // The list starts with the empty text, so the first awkward row tells an empty cell from a
        // NULL one. The others carry a tab, line ends, backslash sequences that COPY's text format
        // gives a meaning to, both quote marks and a question mark, and letters outside ASCII.
        static const QStringList texts{
            QStringLiteral(""),
            QStringLiteral("tab\there"),
            QStringLiteral("two\nlines\r\nand a return"),
            QStringLiteral("back\\slash \\N and \\t"),
            QStringLiteral("quote ' and \" and ? mark"),
            QStringLiteral("Zoë Ångström 東京"),
        };
        return texts;
    }
};

void tst_row_reading::cellsComeBackAsStored() {
    TestBook book;
    // This customer is added before the awkward rows, so under ORDER BY ID it comes first in the
    // pass; its Preferences is set to NULL just below.
    const qint64 customer = book.addCustomer(QStringLiteral("Ann"), QStringLiteral("Lee"));
    // -9000000000 lies outside the 32-bit range, so reading it back whole shows ReferralID is
    // carried as 64 bits.
    for (const QString& text : awkward())
        book.db.exec(QStringLiteral("INSERT INTO Customer (FirstName, LastName, Preferences, "
                                    "ReferralID) VALUES (?, ?, ?, ?)"),
                     {QStringLiteral("Awkward"), text, text, -9000000000LL});
    book.db.exec(QStringLiteral("UPDATE Customer SET Preferences = NULL WHERE ID = ?"), {customer});

    // One note per row, filled inside the callback so the checks can run after the pass has ended.
    struct Read {
        bool null;
        QString text;
        QByteArray utf8;
        qint64 number;
    };
    QList<Read> notes;
    // A '?' inside quotes is text; the marks outside are bound in order, a yes/no as 1.
    book.db.scan(QStringLiteral("SELECT Preferences, ReferralID FROM Customer WHERE "
                                "(FirstName = ? OR ID = ?) AND LastName <> 'what?' AND 1 = ? "
                                "ORDER BY ID"),
                 {QStringLiteral("Awkward"), customer, true}, [&](const Database::ScanRow& row) {
                     notes.append({row.isNull(0), row.text(0), row.utf8(0).toByteArray(),
                                   row.integer(1)});
                 });
    // Six awkward rows plus the customer matched by its id give seven notes.
    QCOMPARE(notes.size(), awkward().size() + 1);
    // A NULL cell must read as null through every accessor: isNull is true, text is a null QString
    // rather than an empty one, and utf8 gives no bytes.
    QVERIFY(notes.first().null);
    QVERIFY(notes.first().text.isNull());
    QVERIFY(notes.first().utf8.isEmpty());
    for (qsizetype i = 0; i < awkward().size(); ++i) {
        const Read& read = notes.at(i + 1);
        // The failure message names the text, so a failing row is found without counting.
        QVERIFY2(!read.null, qPrintable(awkward().at(i)));
        // For the empty text at index 0, this is the check that tells it from the NULL row above.
        QVERIFY(!read.text.isNull());
        QCOMPARE(read.text, awkward().at(i));
        QCOMPARE(read.utf8, awkward().at(i).toUtf8());
        QCOMPARE(read.number, -9000000000LL);
    }
}

// Each row pairs SQL holding '?' marks with the bytes expected after numbering. Marks count from
// 1, left to right, and a mark inside single-quoted text or a double-quoted name stays as written.
void tst_row_reading::parametersAreNumberedOutsideQuotes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("numbered");
    QTest::newRow("none") << "SELECT 1" << QByteArray("SELECT 1");
    QTest::newRow("in order") << "a = ? AND b IN (?, ?)" << QByteArray("a = $1 AND b IN ($2, $3)");
    QTest::newRow("in a text") << "a = '?' AND b = ?" << QByteArray("a = '?' AND b = $1");
    // The doubled quote must not end the text, or the '?' still inside it would be numbered.
    QTest::newRow("doubled quote") << "a = 'it''s ?' OR b = ?"
                                   << QByteArray("a = 'it''s ?' OR b = $1");
    QTest::newRow("in a name") << "SELECT \"what?\" FROM t WHERE x = ?"
                               << QByteArray("SELECT \"what?\" FROM t WHERE x = $1");
    // Eleven marks check that numbers past 9 are written with both digits.
    QTest::newRow("ten and more") << "?,?,?,?,?,?,?,?,?,?,?"
                                  << QByteArray("$1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11");
}

void tst_row_reading::parametersAreNumberedOutsideQuotes() {
    QFETCH(QString, sql);
    QFETCH(QByteArray, numbered);
    QCOMPARE(ServerRows::numberedParameters(sql), numbered);
}

void tst_row_reading::failedStatementIsToldAndTheConnectionGoesOn() {
    TestBook book;
    // thrown is set only in the catch, so the check after the block fails if scan returns without
    // throwing.
    bool thrown = false;
    try {
        book.db.scan(QStringLiteral("SELECT Missing FROM NoSuchTable WHERE ID = ?"), {1},
                     [](const Database::ScanRow&) {});
    } catch (const DbError& failure) {
        thrown = true;
        QVERIFY(failure.statement().contains(QLatin1String("NoSuchTable")));
        // Case is ignored because PostgreSQL folds an unquoted name to lower case in its message,
        // so the statement's spelling may not survive.
        QVERIFY2(failure.message().contains(QLatin1String("nosuchtable"), Qt::CaseInsensitive),
                 qPrintable(failure.message()));
        // 42P01 is PostgreSQL's SQLSTATE for an undefined table; the code is compared only on the
        // server run.
        if (book.db.isServer())
            QCOMPARE(failure.sqlState(), QStringLiteral("42P01"));
    }
    QVERIFY(thrown);
    // A failure of the server's own during the rows (a division by zero at the third).
    if (book.db.isServer()) {
        int rows = 0;
        // g runs from 1 to 5. At g = 2 the row is 10/1 = 10 and at g = 1 it is 10/2 = 5, so both
        // reach the callback; g = 3 divides by zero and the error arrives after those two rows.
        QVERIFY_THROWS_EXCEPTION(DbError, book.db.scan(QStringLiteral("SELECT 10 / (3 - g) "
                                                                      "FROM generate_series(1, "
                                                                      "5) g"),
                                                       {}, [&](const Database::ScanRow&) {
                                                           ++rows;
                                                       }));
        QCOMPARE(rows, 2); // the rows before the failure, none after it
    }
    // The one row is the book's starting customer. Getting this answer after both failures shows
    // the connection still takes statements.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 1);
}

void tst_row_reading::passGivenUpHalfwayLeavesTheConnectionFree() {
    TestBook book;
    // Three hundred rows mean that giving the pass up at the tenth leaves most of its rows unread.
    for (int i = 0; i < 300; ++i)
        book.addCustomer(QStringLiteral("Guest"), QString::number(i));
    // A type of the test's own, so the catch below takes only the callback's throw and never a
    // DbError.
    struct GivenUp {};
    int seen = 0;
    try {
        book.db.scan(QStringLiteral("SELECT ID FROM Customer ORDER BY ID"), {},
                     [&](const Database::ScanRow&) {
                         if (++seen == 10)
                             throw GivenUp();
                     });
        // Reached only if scan returned normally, which means the throw at the tenth row did not
        // end it.
        QFAIL("the pass went on");
    } catch (const GivenUp&) {
    }
    QCOMPARE(seen, 10);
    // The rest of that pass is gone: the next statements read their own rows.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 301);
    QList<qint64> last;
    book.db.scan(QStringLiteral("SELECT ID FROM Customer ORDER BY ID DESC LIMIT ?"), {2},
                 [&](const Database::ScanRow& row) { last.append(row.integer(0)); });
    QCOMPARE(last.size(), 2);
    // Descending ids prove these are the new statement's rows; leftovers of the abandoned pass
    // would come in rising order.
    QVERIFY(last.at(0) > last.at(1));
}

// Tens of thousands of rows read whole, a pass given up midway, and passes inside a
// transaction that goes on afterwards.
void tst_row_reading::longPassesComeWholeInsideAndOutsideATransaction() {
    TestBook book;
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                                           "i + 1 FROM n WHERE i < ?) SELECT i FROM n ORDER BY i");
    // read scans count numbers and returns how many rows the callback saw, or -1 if any row was
    // not the next number expected. A stopAt of 0 is never met, because seen is at least 1 after
    // its increment, so such a read is whole.
    const auto read = [&](qint64 count, qint64 stopAt) {
        qint64 seen = 0;
        qint64 expected = 1;
        bool inOrder = true;
        try {
            book.db.scan(numbers, {count}, [&](const Database::ScanRow& row) {
                // Once a row is out of order, && skips the comparison and expected stops
                // advancing; the result is -1 either way.
                inOrder = inOrder && row.integer(0) == expected++;
                if (++seen == stopAt)
                    throw std::runtime_error("given up");
            });
        } catch (const std::runtime_error&) {
        }
        // For an abandoned pass, seen holds the rows delivered before the throw: read(30000,
        // 15000) gives 15000.
        return inOrder ? seen : -1;
    };
    QCOMPARE(read(25001, 0), 25001);
    QCOMPARE(read(30000, 15000), 15000);
    QCOMPARE(read(20000, 0), 20000); // exactly whole parts
    {
        // In one transaction, a whole pass, an abandoned pass, an insert and another pass must all
        // succeed before the commit.
        Transaction transaction(book.db);
        QCOMPARE(read(12345, 0), 12345);
        QCOMPARE(read(12345, 11000), 11000);
        // This insert runs straight after the abandoned pass, inside the same transaction.
        book.addCustomer(QStringLiteral("After"), QStringLiteral("Reading"));
        QCOMPARE(read(3, 0), 3);
        transaction.commit();
    }
    // Exactly one row shows that the insert made after the abandoned pass was committed and not
    // lost with the pass.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE LastName = ?"),
                            {QStringLiteral("Reading")})
                 .toInt(),
             1);
}

// A window refreshed while a progress window lets events through asks for a statement in the
// middle of a pass: it runs, and the pass goes on whole.
void tst_row_reading::statementDuringAPassLeavesThePassWhole() {
    TestBook book;
    for (int i = 0; i < 50; ++i)
        book.addCustomer(QStringLiteral("Guest"), QString::number(i));
    QList<qint64> expected;
    {
        // Read with a plain query first, so the pass is compared with the ids as they are stored.
        QSqlQuery all = book.db.exec(QStringLiteral("SELECT ID FROM Customer ORDER BY ID"));
        while (all.next())
            expected.append(all.value(0).toLongLong());
    }
    QList<qint64> passed;
    QList<int> answers;
    book.db.scan(QStringLiteral("SELECT ID FROM Customer ORDER BY ID"), {},
                 [&](const Database::ScanRow& row) {
                     passed.append(row.integer(0));
                     // Every tenth row runs a second statement while the scan is still delivering
                     // rows.
                     if (passed.size() % 10 == 0)
                         answers.append(book.db
                                            .scalar(QStringLiteral("SELECT count(*) FROM Customer "
                                                                   "WHERE ID <= ?"),
                                                    {passed.last()})
                                            .toInt());
                 });
    QCOMPARE(passed, expected);
    // At row k the ids passed so far are the k smallest, so counting ids up to the last one gives
    // k: 10, 20, 30, 40 and 50. The 51st row never triggers a count.
    QCOMPARE(answers, (QList<int>{10, 20, 30, 40, 50}));
    // Afterwards statements run as usual.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt(), 51);
}

void tst_row_reading::copiedRowsKeepEveryCharacter() {
    TestBook book;
    if (!book.db.isServer())
        QSKIP("COPY is the server's");
    // Each added row becomes one COPY line, with its values in the column order given to copyIn
    // below.
    CopyRows rows;
    for (const QString& text : awkward())
        rows.add({text, text, 42, true});
    // A null QString and an empty QVariant make NULL cells; false reads back as 0.
    rows.add({QString(), QVariant(), QVariant(-7), false});
    // Taken before the COPY, so the search-name count below can allow for the rows already
    // present.
    const int before = book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer")).toInt();
    Transaction transaction(book.db);
    book.db.copyIn(QStringLiteral("Customer"),
                   {QStringLiteral("LastName"), QStringLiteral("Preferences"),
                    QStringLiteral("ReferralID"), QStringLiteral("CustomerTypeID")},
                   rows.text());
    transaction.commit();

    QStringList names;
    QList<bool> nullNotes;
    QList<qint64> numbers;
    // ID > 1 leaves out the book's starting customer, so only the copied rows are seen, in the
    // order they were copied.
    book.db.scan(QStringLiteral("SELECT LastName, Preferences, ReferralID, CustomerTypeID FROM "
                                "Customer WHERE ID > 1 ORDER BY ID"),
                 {}, [&](const Database::ScanRow& row) {
                     names << row.text(0);
                     nullNotes << row.isNull(1);
                     numbers << row.integer(2) << row.integer(3);
                     // Preferences was copied with the same text as LastName, so each non-null
                     // value must equal it.
                     if (!row.isNull(1))
                         QCOMPARE(row.text(1), row.text(0));
                 });
    QCOMPARE(names.size(), awkward().size() + 1);
    QCOMPARE(names.mid(0, awkward().size()), awkward());
    QVERIFY(names.last().isNull());
    QVERIFY(nullNotes.last());
    // numbers holds two values per row, ReferralID then CustomerTypeID. The first pair belongs to
    // the first copied row and the last pair to the row of nulls.
    QCOMPARE(numbers.mid(0, 2), (QList<qint64>{42, 1}));
    QCOMPARE(numbers.mid(numbers.size() - 2), (QList<qint64>{-7, 0}));
    // The server's own triggers ran for every copied row: each has its search names.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM CustomerSearchName")).toInt(),
             before + awkward().size() + 1);

    // A row the server refuses fails the whole COPY, and the transaction with it.
    CopyRows bad;
    // This COPY names only two columns, LastName and ReferralID.
    bad.add({QStringLiteral("Fine"), 1});
    // 'many' is no number for ReferralID, so the server refuses this line.
    bad.add({QStringLiteral("Not a number"), QStringLiteral("many")});
    {
        Transaction failing(book.db);
        QVERIFY_THROWS_EXCEPTION(DbError, book.db.copyIn(QStringLiteral("Customer"),
                                                         {QStringLiteral("LastName"),
                                                          QStringLiteral("ReferralID")},
                                                         bad.text()));
    }
    // Zero rows named Fine: the valid first line was not kept either. The statement itself running
    // shows the connection outlived the failed COPY.
    QCOMPARE(book.db.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE LastName = ?"),
                            {QStringLiteral("Fine")})
                 .toInt(),
             0);
}

QTEST_GUILESS_MAIN(tst_row_reading)
#include "tst_row_reading.moc"
