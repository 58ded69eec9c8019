/*
 * Tests CustomExport from its field catalogue through to the written CSV. Each case builds a
 * Choices value and lets tickRequiredFields add the columns that value depends on. exportLines
 * then writes with the "Cover" unit and compares the lines read back. ExportBook supplies the
 * database and a folder, and lines() changes its rows first so that lookups, a deleted venue,
 * quoting and totals all show in the output. init() fixes an English US default locale so
 * separators and short dates can be compared, and cleanupTestCase() restores the C locale.
 */
#include "ExportBook.h"

#include "output/CustomExport.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::ExportBook;
using mesalto::test::readWritten;

namespace {

using Fields = QList<int>;

// Only the listed indices are set and every other member keeps its default;
// nothingTickedWritesNothing shows that the default has nothing ticked.
CustomExport::Choices only(const Fields& fields) {
    CustomExport::Choices choices;
    for (int f : fields)
        choices.fields[size_t(f)] = true;
    return choices;
}

// tickRequiredFields runs first, as the dialog would, so a case listing only Table Names still
// gets the Customer Number and Reservation Number columns its expected header shows; "Cover" is
// the unit word that turns the second extra into "Total Covers".
QStringList exportLines(ExportBook& book, CustomExport::Choices choices) {
    CustomExport::tickRequiredFields(choices);
    const QString file = book.path(QStringLiteral("custom.csv"));
    const ExportResult result = CustomExport::write(book.db, choices, QStringLiteral("Cover"), file);
    // A failed write becomes a one-line result holding the error text, so QCOMPARE prints the
    // reason instead of a bare mismatch.
    if (!result.ok())
        return {QStringLiteral("export failed: ") + result.errorText};
    // The file ends with a line break, so splitting on CRLF leaves an empty last piece, and every
    // expected list in lines_data ends with "" for it.
    return readWritten(file).text.split(QStringLiteral("\r\n"));
}

} // namespace

class tst_custom_export : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanupTestCase();
    void catalogue();
    void lines_data();
    void lines();
    void everyFieldInSemicolonLocale();
    void nothingTickedWritesNothing();
    void storedChoicesRoundTrip();
};

void tst_custom_export::init() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_custom_export::cleanupTestCase() {
    QLocale::setDefault(QLocale::c());
}

void tst_custom_export::catalogue() {
    const auto& fields = CustomExport::catalogue();
    // Entries are read by position, so inserting or moving a catalogue entry breaks these checks;
    // the catalogue reaches index 43, while orderByNames has 43 names.
    QCOMPARE(QString::fromLatin1(fields[0].friendlyName), QStringLiteral("Customer Number"));
    QCOMPARE(fields[26].alias(), QStringLiteral("ReservationReservationDate"));
    QCOMPARE(fields[35].fieldName(), QStringLiteral("Reservation.VenueID"));
    QCOMPARE(QString::fromLatin1(fields[43].friendlyName), QStringLiteral("Table Names"));
    QCOMPARE(CustomExport::orderByNames().size(), 43);
    // extraNames puts the unit word into the second extra, so "Seat" gives "Total Seats".
    QCOMPARE(CustomExport::extraNames(QStringLiteral("Seat")).at(1), QStringLiteral("Total Seats"));
}

// Each row lists ticked field and extra indices by catalogue position; besides {id} and {ann},
// lines() also replaces {eve}, {lunch}, {dinner} and {none} with row ids.
void tst_custom_export::lines_data() {
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<Fields>("extras");
    QTest::addColumn<bool>("skipCancelled");
    QTest::addColumn<bool>("oneDay"); // only 7 March 2024
    // A catalogue index to sort by; -1 asks for no order.
    QTest::addColumn<int>("orderBy");
    QTest::addColumn<QStringList>("lines"); // {id} stands for Zoë's id, {ann} for Ann's

    // Ann has three reservations, one cancelled; Zoë one; the placeholder none.
    QTest::newRow("only e-mail, one line per pair")
        << Fields{13} << Fields{} << true << false << 13
        << QStringList{"Customer's Email", "ann@example.org", "ann@example.org",
                       "zoe@example.org", ""};
    // With cancelled reservations kept, the customer who has none also appears, as the empty last
    // name sorted first shows; the row above skips cancelled ones and that customer is absent.
    QTest::newRow("cancelled included: customers without reservations too")
        << Fields{3} << Fields{} << false << false << 3
        << QStringList{"Customer's Lastname", "", "Lee", "Lee", "Lee", "O'Brien", ""};
    // skipCancelled is false, so all three reservations of the one day appear, sorted by catalogue
    // index 26, the reservation date.
    QTest::newRow("date range")
        << Fields{3, 29} << Fields{} << false << true << 26
        << QStringList{"Customer's Lastname, Reservation Total Guests", "Lee, 2", "O'Brien, 4",
                       "Lee, 3", ""};
    // Only index 43 is ticked, and tickRequiredFields adds 0 and 25; reservations without tables
    // get an empty cell after the last separator.
    QTest::newRow("table names alone bring both numbers")
        << Fields{43} << Fields{} << true << false << 26
        << QStringList{"Customer Number, Reservation Number, Tables", "{ann}, {eve}, ",
                       "{ann}, {lunch}, ", "{id}, {dinner}, 4 5", ""};
    // The preference keeps its line break inside one quoted cell, while the note's line break
    // becomes a blank; a quoted cell follows its separator with no blank, and the first data line
    // is book.ann's reservation with neither value.
    QTest::newRow("two-line note on one line, two-line preference stays one cell")
        << Fields{15, 28} << Fields{} << true << true << 28
        << QStringList{"Customer's Preferences, Reservation Notes", ", ",
                       "\"Likes \"\"quiet\"\"\ntables\",\"Window seat birthday \"\"surprise\"\"\"", ""};
    // lines() set the lookup ids and TakenBy; the deleted terrace venue leaves the eve
    // reservation's venue cell empty, while Taken By still lands in its own column.
    QTest::newRow("lookups, deleted venue empty and later columns in place")
        << Fields{25, 31, 32, 33, 35, 36} << Fields{} << true << false << 26
        << QStringList{"Reservation Number, Reservation Status (confirmed etc), "
                       "Reservation Special Occasion, Reservation Meal Plan, Reservation Venue, "
                       "Reservation Taken By",
                       "{eve}, Not Yet Arrived, None, A la Carte, , Max",
                       "{lunch}, Confirmed, Birthday, Set Menu, Restaurant, Max",
                       "{dinner}, Not Yet Arrived, None, A la Carte, Restaurant, Max", ""};
    // The en_US short form gives month/day/two-digit year with 12-hour time; the second Customer
    // Type comes from the CustomerTypeID lines() set for book.zoe.
    QTest::newRow("dates in the locale's short form, customer lookups")
        << Fields{16, 17, 20, 26} << Fields{} << true << true << 26
        << QStringList{"Who Referred Customer, Date Customer Information Created, Customer Type, "
                       "Reservation Start Time and Date",
                       "None, 1/2/24 9:05 AM, Regular, 3/7/24 12:15 PM",
                       "None, 1/2/24 9:05 AM, VIP, 3/7/24 7:30 PM", ""};
    // With cancelled ones skipped, three reservations remain, of 2, 6 and 4 guests, so Total
    // Covers is 12; lines() gave every reservation 3 adults and 1 child, hence 9 adults and 3
    // children.
    QTest::newRow("visits and totals")
        << Fields{3} << Fields{0, 1, 2} << true << false << 3
        << QStringList{"Customer Number, Customer's Lastname, Customer Visits", "{ann}, Lee, 2",
                       "{ann}, Lee, 2", "{id}, O'Brien, 1", "Total Covers: 12",
                       "Total Adults: 9 Total Children: 3 Total Infants: 0", ""};
    // "Don't Care": each customer by number with its reservations by number.
    QTest::newRow("no order asked: customers and reservations by number, totals")
        << Fields{3, 29} << Fields{0, 1, 2} << false << false << -1
        << QStringList{"Customer Number, Customer's Lastname, Reservation Total Guests, "
                       "Customer Visits",
                       "{none}, , , 0", "{id}, O'Brien, 4, 1", "{ann}, Lee, 2, 2",
                       "{ann}, Lee, 3, 2", "{ann}, Lee, 6, 2", "Total Covers: 15",
                       "Total Adults: 12 Total Children: 4 Total Infants: 0", ""};
    // Only extra 1 is ticked, so a single totals line follows; the one day and skipCancelled leave
    // the 4- and 2-guest reservations, 6 covers, and the extra makes tickRequiredFields add
    // Customer Number.
    QTest::newRow("no order asked, cancelled and other days left out")
        << Fields{2, 25, 28} << Fields{1} << true << true << -1
        << QStringList{"Customer Number, Customer's Firstname, Reservation Number, "
                       "Reservation Notes",
                       "{id}, Zo\u00eb, {dinner},\"Window seat birthday \"\"surprise\"\"\"",
                       "{ann}, Ann, {lunch}, ", "Total Covers: 6", ""};
}

void tst_custom_export::lines() {
    QFETCH(Fields, fields);
    QFETCH(Fields, extras);
    QFETCH(bool, skipCancelled);
    QFETCH(bool, oneDay);
    QFETCH(int, orderBy);
    QFETCH(QStringList, lines);

    ExportBook book;
    // The fixture is changed before the export: an e-mail for book.ann, a two-line quoted
    // preference and a customer type for book.zoe, the same TakenBy and guest split on every
    // reservation, and lookup ids on the lunch reservation.
    book.db.change(QStringLiteral("UPDATE Customer SET Email = 'ann@example.org' WHERE ID = ?"),
                   {book.ann});
    book.db.change(QStringLiteral("UPDATE Customer SET Preferences = ?, CustomerTypeID = 2 "
                                  "WHERE ID = ?"),
                   {QStringLiteral("Likes \"quiet\"\ntables"), book.zoe});
    book.db.change(QStringLiteral("UPDATE Reservation SET TakenBy = 'Max', NoAdults = 3, "
                                  "NoChildren = 1"));
    book.db.change(QStringLiteral("UPDATE Reservation SET SpecialOccassionID = 2, MealPlanID = 2 "
                                  "WHERE ID = ?"),
                   {book.lunch});
    // The venue row goes while reservations still point at it, and the export then writes that
    // venue cell empty.
    book.db.change(QStringLiteral("DELETE FROM Venue WHERE ID = ?"), {book.terrace});

    CustomExport::Choices choices = only(fields);
    for (int e : extras)
        choices.extras[size_t(e)] = true;
    choices.skipCancelled = skipCancelled;
    choices.allDates = !oneDay;
    // Both ends are the same day, so with allDates false only that day's reservations are
    // exported.
    choices.fromDate = choices.toDate = QDate(2024, 3, 7);
    choices.orderBy = orderBy;
    // The placeholders are replaced in place through the reference; {none} becomes the customer id
    // that is neither book.zoe nor book.ann, read by query.
    for (QString& line : lines) {
        line.replace(QStringLiteral("{id}"), QString::number(book.zoe))
            .replace(QStringLiteral("{ann}"), QString::number(book.ann))
            .replace(QStringLiteral("{eve}"), QString::number(book.terraceEve))
            .replace(QStringLiteral("{lunch}"), QString::number(book.lunch))
            .replace(QStringLiteral("{dinner}"), QString::number(book.dinner))
            .replace(QStringLiteral("{none}"),
                     book.db
                         .scalar(QStringLiteral("SELECT ID FROM Customer WHERE ID <> ? AND ID <> ?"),
                                 {book.zoe, book.ann})
                         .toString());
    }
    QCOMPARE(exportLines(book, choices), lines);
}

void tst_custom_export::everyFieldInSemicolonLocale() {
    // This default stays until the next init() resets it; German gives "; " between fields and the
    // dd.MM.yy dates checked below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ExportBook book;
    CustomExport::Choices all;
    all.fields.fill(true);
    all.extras.fill(true);
    all.orderBy = 42;
    const QStringList lines = exportLines(book, all);
    QVERIFY2(lines.first().startsWith(QStringLiteral("Customer Number; Customer's Salutation; ")),
             qPrintable(lines.first()));
    QVERIFY(lines.first().endsWith(QStringLiteral("; Tables; Customer Visits")));
    // The header, three data lines, the two totals lines from extras 1 and 2, and the empty piece
    // after the last line end.
    QCOMPARE(lines.size(), 1 + 3 + 2 + 1);
    // Every line holds 44 fields and the visit count.
    const QString dinnerLine = lines.filter(QStringLiteral("O'Brien")).value(0);
    // The start and end times sit side by side, then the note, flattened to one line and quoted,
    // then the guest count.
    QVERIFY2(dinnerLine.contains(QStringLiteral("; 07.03.24 19:30; 07.03.24 21:29;\"Window seat "
                                                "birthday \"\"surprise\"\"\"; 4; ")),
             qPrintable(dinnerLine));
    // Tables are the next-to-last column, and the visit count from extra 0 is last.
    QVERIFY(dinnerLine.endsWith(QStringLiteral("; 4 5; 1")));
}

void tst_custom_export::nothingTickedWritesNothing() {
    ExportBook book;
    const QString file = book.path(QStringLiteral("custom.csv"));
    CustomExport::Choices none;
    // A default Choices ticks nothing, and write reports NothingToWrite without creating the file.
    QVERIFY(CustomExport::nothingSelected(none));
    QCOMPARE(CustomExport::write(book.db, none, QStringLiteral("Cover"), file).status,
             ExportResult::NothingToWrite);
    QVERIFY(!QFile::exists(file));
}

void tst_custom_export::storedChoicesRoundTrip() {
    ExportBook book;
    // A fixed today keeps the defaults independent of the clock; with nothing stored, loadChoices
    // ticks every field, no extra and no order, allows all dates and starts the range at today.
    const QDate today(2026, 12, 13);
    const CustomExport::Choices first = CustomExport::loadChoices(book.settings, today);
    QVERIFY(std::all_of(first.fields.begin(), first.fields.end(), [](bool f) { return f; }));
    QVERIFY(std::none_of(first.extras.begin(), first.extras.end(), [](bool e) { return e; }));
    QCOMPARE(first.orderBy, -1);
    QVERIFY(first.allDates);
    QCOMPARE(first.fromDate, today);

    CustomExport::Choices chosen = only({2, 3, 43});
    chosen.extras[1] = true;
    chosen.orderBy = 3;
    chosen.allDates = false;
    chosen.fromDate = QDate(2024, 3, 1);
    chosen.toDate = QDate(2031, 1, 31);
    CustomExport::storeChoices(book.settings, chosen);
    // orderBy is stored as its catalogue name rather than its index, allDates as 0 and the from
    // date as month/day/year text.
    QCOMPARE(book.settings.exportOrderBy(), QStringLiteral("Customer's Lastname"));
    QCOMPARE(book.settings.exportAllDates(), 0);
    QCOMPARE(book.settings.exportFromDate(), QStringLiteral("3/1/2024"));

    // The stored end date lies after today and is still read back unchanged.
    const CustomExport::Choices back = CustomExport::loadChoices(book.settings, today);
    QCOMPARE(back.fields, chosen.fields);
    QCOMPARE(back.extras, chosen.extras);
    QCOMPARE(back.orderBy, 3);
    QVERIFY(!back.allDates);
    QCOMPARE(back.fromDate, QDate(2024, 3, 1));
    QCOMPARE(back.toDate, QDate(2031, 1, 31));
}

QTEST_GUILESS_MAIN(tst_custom_export)
#include "tst_custom_export.moc"
