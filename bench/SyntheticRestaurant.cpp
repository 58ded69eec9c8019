/*
 * Fills an opened book with a seeded, synthetic restaurant for benchmarking, and can later read
 * the same headline figures back from a book already filled. generateRestaurant takes every random
 * choice from one splitmix64 stream seeded by RestaurantSize::seed, inside one transaction:
 * venues, tables and table blocks first, then customers through a prepared insert, then
 * reservations day by day. Reservations are placed with per-table quarter-hour bitsets, so
 * bookings other than status 5 never overlap on a table. The change log is built in bulk from the
 * finished reservations before its schema is put back and the transaction commits.
 * describeRestaurant recomputes the GeneratedRestaurant figures by query, with the same today rule
 * and the same busiest-day tie-breaks as the generator.
 */
#include "SyntheticRestaurant.h"

#include "data/ChangeLogSchema.h"

#include "data/Database.h"
#include "data/ReservationFigures.h"
#include "data/SearchFolding.h"
#include "timekeeping/DateFormats.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <vector>

namespace mesalto::bench {

namespace {

// splitmix64: tiny, fast, and the same sequence on every platform and library, which the
// standard distributions do not promise.
class Random {
public:
    explicit Random(quint64 seed)
        : m_state(seed) {}
    // Each call adds the fixed odd increment to the state and scrambles the sum with two
    // xor-shift-multiply rounds and a final xor-shift; the state alone decides the next value, so
    // one seed always gives one sequence.
    quint64 next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Reduces by modulo, so the result lies in 0..n-1; a zero or negative bound returns 0 without
    // drawing, which leaves the stream unadvanced.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<quint64>(n)); }
    // Keeps the top 53 bits and scales them by 2^-53, giving a double in [0, 1) that never reaches
    // 1.
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // chance(0.2) succeeds when unit() falls below 0.2; a p of 0 never succeeds and a p of 1
    // always does.
    bool chance(double p) { return unit() < p; }
    // An index picked with the given weights.
    template <std::size_t N> int weighted(const std::array<int, N>& weights) {
        // Draws one number below the weight sum and walks the weights, subtracting each. With
        // SalutationWeights (sum 100) a draw of 40 passes 18, leaves 22, and stops at index 1
        // because 22 < 32. A zero weight is never picked.
        int total = 0;
        for (int w : weights)
            total += w;
        int pick = below(total);
        for (std::size_t i = 0; i < N; ++i) {
            if (pick < weights[i])
                return static_cast<int>(i);
            pick -= weights[i];
        }
        // Reached only when every weight is zero, since otherwise the draw is always below the
        // sum.
        return static_cast<int>(N - 1);
    }
    // Uniform pick; the returned reference points into the list, and every list passed here is a
    // namespace constant.
    template <typename T> const T& oneOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

private:
    quint64 m_state;
};

// Records are drawn by position in these lists, so changing a list's length or order changes every
// record generated from a given seed.
const std::vector<QString> FirstNames = {
    "James",     "Mary",     "John",      "Patricia", "Robert",    "Jennifer",  "Michael",
    "Linda",     "William",  "Elizabeth", "David",    "Barbara",   "Richard",   "Susan",
    "Joseph",    "Jessica",  "Thomas",    "Sarah",    "Charles",   "Karen",     "Daniel",
    "Nancy",     "Matthew",  "Lisa",      "Anthony",  "Margaret",  "Mark",      "Betty",
    "Paul",      "Sandra",   "Steven",    "Ashley",   "Andrew",    "Emily",     "Kenneth",
    "Donna",     "Joshua",   "Michelle",  "Kevin",    "Carol",     "Brian",     "Amanda",
    "George",    "Melissa",  "Edward",    "Deborah",  "Ronald",    "Stephanie", "Timothy",
    "Rebecca",   "Jason",    "Laura",     "Jeffrey",  "Helen",     "Ryan",      "Sharon",
    "Jacob",     "Cynthia",  "Gary",      "Kathleen", "Nicholas",  "Amy",       "Eric",
    "Shirley",   "Stephen",  "Angela",    "Jonathan", "Anna",      "Larry",     "Ruth",
    "Justin",    "Brenda",   "Scott",     "Pamela",   "Brandon",   "Nicole",    "Frank",
    "Katherine", "Benjamin", "Samantha",  "Gregory",  "Christine", "Samuel",    "Catherine",
    "Raymond",   "Virginia", "Patrick",   "Debra",    "Alexander", "Rachel",    "Jack",
    "Janet",     "Dennis",   "Emma",      "Jerry",    "Carolyn",   "Siobhán",   "Aoife",
    "Liam",      "Chloe",    "Mei",       "Hiroshi",  "Priya",     "Arjun",     "Sofia",
    "Mateo",     "Lucía",    "Giovanni",  "Ingrid",   "Lars",      "Zoë",       "Noah"};

// Common names first: the search for a common name is one of the timed operations.
const std::vector<QString> LastNames = {
    "Smith",        "Jones",    "Williams",   "Brown",      "Taylor",     "Johnson",   "Wilson",
    "Davies",       "Robinson", "Wright",     "Thompson",   "Evans",      "Walker",    "White",
    "Roberts",      "Green",    "Hall",       "Wood",       "Jackson",    "Clarke",    "Patel",
    "Harris",       "Lewis",    "Martin",     "Cooper",     "King",       "Lee",       "Baker",
    "Hill",         "Turner",   "Moore",      "Clark",      "Edwards",    "Hughes",    "Ward",
    "Morris",       "Scott",    "Young",      "Watson",     "Allen",      "Mitchell",  "Anderson",
    "Campbell",     "Phillips", "Parker",     "Bennett",    "Carter",     "Harrison",  "Cook",
    "O'Brien",      "Murphy",   "Kelly",      "Walsh",      "Byrne",      "Ryan",      "O'Neil",
    "O'Connor",     "Doyle",    "McCarthy",   "Gallagher",  "O'Sullivan", "Kennedy",   "Lynch",
    "Murray",       "Quinn",    "Moore",      "McLaughlin", "Fitzgerald", "D'Souza",   "D'Angelo",
    "Nguyen",       "Tran",     "Chen",       "Wang",       "Li",         "Zhang",     "Liu",
    "Singh",        "Kumar",    "Shah",       "Ali",        "Khan",       "Hussain",   "Ahmed",
    "Garcia",       "Martinez", "Rodriguez",  "Lopez",      "Gonzalez",   "Hernández", "Pérez",
    "Rossi",        "Russo",    "Ferrari",    "Esposito",   "Bianchi",    "Romano",    "Colombo",
    "Müller",       "Schmidt",  "Schneider",  "Fischer",    "Weber",      "Meyer",     "Wagner",
    "Dubois",       "Laurent",  "Bernard",    "Moreau",     "Lefebvre",   "Fontaine",  "Rousseau",
    "Jansen",       "de Vries", "van Dijk",   "Bakker",     "Visser",     "Smit",      "Meijer",
    "Andersen",     "Nielsen",  "Hansen",     "Larsen",     "Johansson",  "Karlsson",  "Eriksson",
    "Tanaka",       "Suzuki",   "Sato",       "Watanabe",   "Yamamoto",   "Nakamura",  "Kobayashi",
    "Kowalski",     "Nowak",    "Wiśniewski", "Novak",      "Horvat",     "Popescu",   "Ivanov",
    "Papadopoulos", "Costa",    "Silva",      "Santos",     "Pereira",    "Ferreira",  "Oliveira",
    "Fraser",       "Stewart",  "Robertson",  "MacDonald",  "Reid",       "Ross",      "Henderson"};

const std::vector<QString> Salutations = {"",   "Mr", "Mrs", "Mr & Mrs", "Miss",
                                          "Mz", "Dr", "Rev", "Col"};
// Weights pair with Salutations by position: the empty salutation gets 18 draws in 100 and the
// last two get 1 each.
const std::array<int, 9> SalutationWeights = {18, 32, 20, 10, 8, 5, 5, 1, 1};

const std::vector<QString> Streets = {
    "High",   "Station",   "Church",   "Park",  "Victoria", "Green",   "Manor",  "Kings",  "Queens",
    "Mill",   "School",    "Grange",   "North", "South",    "West",    "Chapel", "Albert", "New",
    "York",   "Elm",       "Oak",      "Cedar", "Maple",    "Harbour", "Beach",  "George", "Bridge",
    "Market", "St Mary's", "Bishop's", "Lake",  "River",    "Hill",    "Meadow", "Forest"};
const std::vector<QString> StreetKinds = {"St", "Rd", "Ave", "Lane", "Crescent", "Place"};

struct Town {
    const char* city;
    const char* state;
    // Lowest code drawn for the town; the customer loop adds 0..49 and left-pads to four digits,
    // so 800 plus 12 is written as 0812.
    int postcodeBase;
};
const std::vector<Town> Towns = {
    {"Sydney", "NSW", 2000},     {"Parramatta", "NSW", 2150}, {"Newcastle", "NSW", 2300},
    {"Wollongong", "NSW", 2500}, {"Melbourne", "VIC", 3000},  {"Geelong", "VIC", 3220},
    {"Ballarat", "VIC", 3350},   {"Brisbane", "QLD", 4000},   {"Gold Coast", "QLD", 4217},
    {"Cairns", "QLD", 4870},     {"Adelaide", "SA", 5000},    {"Perth", "WA", 6000},
    {"Fremantle", "WA", 6160},   {"Hobart", "TAS", 7000},     {"Launceston", "TAS", 7250},
    {"Canberra", "ACT", 2600},   {"Darwin", "NT", 800},       {"Byron Bay", "NSW", 2481}};

const std::vector<QString> Companies = {
    "Harbour Consulting", "Smith & Sons",   "Bluegum Legal",    "Southern Cross Travel",
    "O'Reilly Partners",  "Acme Logistics", "Northside Dental", "Coastal Realty",
    "Pacific Freight",    "Red Hill Wines"};

const std::vector<QString> Preferences = {
    "Window seat please",      "Vegetarian",
    "Allergic to nuts",        "Quiet table away from the kitchen",
    "Prefers the terrace",     "Gluten free",
    "Likes a booth",           "Wheelchair access",
    "Always orders the fish",  "Dairy free",
    "High chair for the baby", "Regular - offer the wine list"};

const std::vector<QString> ReservationNotes = {"High chair please",
                                               "Birthday cake at 9",
                                               "Quiet table",
                                               "Running late, will call",
                                               "Wheelchair access",
                                               "Bringing a dog for the terrace",
                                               "Pre-ordered the tasting menu",
                                               "Anniversary - flowers on the table",
                                               "Needs to leave by 9",
                                               "Deposit paid"};

const std::vector<QString> Staff = {"Anna", "Ben", "Carla", "Dev", "Elena", "Finn", "Grace"};

const std::vector<QString> VenueNames = {"Terrace", "Garden Room", "Bar", "Private Dining",
                                         "Mezzanine"};

// A generated table as the placement search needs it: database id, seats, and an index into the
// occupied array that stays fixed when venueTables is sorted.
struct TableInfo {
    qint64 id = 0;
    int covers = 0;
    int index = 0; // position in the day's occupancy array
};

constexpr int SlotsPerDay = 96; // quarter hours
using DaySlots = std::bitset<SlotsPerDay>;

// A statement prepared once and run many times with new values.
class Prepared {
public:
    // Prepares at once and throws DbError with the driver text and the SQL on failure, so a bad
    // statement stops generation before any row is written through it.
    Prepared(Database& db, const QString& sql)
        : m_query(db.connection())
        , m_sql(sql) {
        if (!m_query.prepare(sql))
            throw DbError(m_query.lastError().text(), sql);
    }
    void bind(int index, const QVariant& value) { m_query.bindValue(index, value); }
    // Turns a lazy string concatenation into a QString before binding, so expressions such as
    // dayText + u' ' + time can be passed straight to bind.
    template <typename A, typename B> void bind(int index, const QStringBuilder<A, B>& text) {
        m_query.bindValue(index, QString(text));
    }
    // Runs with the values bound so far; the callers here rebind every position before each run.
    void run() {
        if (!m_query.exec())
            throw DbError(m_query.lastError().text(), m_sql);
    }

private:
    QSqlQuery m_query;
    QString m_sql;
};

// Sets the bits for slotCount quarter hours from firstSlot and drops any past the end of the day:
// slotMask(90, 8) sets only 90..95.
DaySlots slotMask(int firstSlot, int slotCount) {
    DaySlots mask;
    for (int s = firstSlot; s < firstSlot + slotCount && s < SlotsPerDay; ++s)
        mask.set(static_cast<std::size_t>(s));
    return mask;
}

} // namespace

// Three changes per reservation on its own day: made, a status change and its tables.
static void writeChangeLog(Database& db) {
    // Shared column list for three INSERT ... SELECT statements, each writing one row per
    // Reservation row in a single statement.
    const QString head = QStringLiteral(
        "INSERT INTO ChangeLog (ChangedAt, Terminal, Staff, Session, Step, ReservationID, "
        "ReservationDate, Guest, Kind, Field, Label, OldValue, NewValue, OldRaw, NewRaw) ");
    // Step is ID * 3, then + 1 and + 2, so each reservation's three rows get distinct steps in
    // made, status, tables order, and steps of different reservations never collide; ChangedAt
    // reuses the reservation's own date.
    db.exec(head + QStringLiteral(
                       "SELECT ReservationDate, 'front-desk', 'Bench', 'bench', ID * 3, ID, "
                       "ReservationDate, '', 'Made', '', 'Made', NULL, 'Confirmed', NULL, '1' "
                       "FROM Reservation"));
    db.exec(head + QStringLiteral(
                       "SELECT ReservationDate, 'front-desk', 'Bench', 'bench', ID * 3 + 1, ID, "
                       "ReservationDate, '', 'Status', 'ReservationStatusID', 'Status', "
                       "'Confirmed', 'Arrived', '1', '3' FROM Reservation"));
    db.exec(head + QStringLiteral(
                       "SELECT ReservationDate, 'front-desk', 'Bench', 'bench', ID * 3 + 2, ID, "
                       "ReservationDate, '', 'Tables', 'Tables', 'Tables', NULL, '1', NULL, "
                       "'1' FROM Reservation"));
}

// Everything runs in one transaction that commits only at the end, so a DbError thrown part way
// leaves the commit unreached. Section order matters: reservations need the table and customer
// ids, and the change log reads the finished Reservation rows.
GeneratedRestaurant generateRestaurant(Database& db, const RestaurantSize& size) {
    GeneratedRestaurant made;
    // Every random choice below comes from this one stream; adding, removing or reordering a draw
    // shifts all later data for the same seed.
    Random rng(size.seed);
    Transaction transaction(db);
    ReservationFigures::BulkWrite figures(db);
    // The change log is written afterwards in bulk, as a book in use would hold it.
    ChangeLogSchema::dropTriggers(db);

    // Venues: the reference rows bring the first one.
    std::vector<qint64> venues;
    // The first venue is whatever the reference rows already hold; it gets the main room's share
    // of tables and is the venue busyEvening is measured in.
    venues.push_back(db.scalar(QStringLiteral("SELECT min(ID) FROM Venue")).toLongLong());
    made.firstVenue = venues.front();
    // size.venues counts that existing venue, so only venues 1..n-1 are inserted, named from
    // VenueNames in turn and wrapping after five.
    for (int v = 1; v < size.venues; ++v)
        venues.push_back(
            db.insert(QStringLiteral("INSERT INTO Venue (Name) VALUES (?)"),
                      {VenueNames[static_cast<std::size_t>(v - 1) % VenueNames.size()]}));

    // Tables: the first venue is the main room, the others share the rest.
    const std::array<int, 10> coverPattern = {2, 2, 4, 2, 4, 6, 4, 2, 8, 4};
    std::vector<std::vector<TableInfo>> venueTables(venues.size());
    std::vector<int> tablesPerVenue(venues.size(), 0);
    {
        // With several venues the first takes 45% of the tables, rounded to nearest, and the rest
        // are split evenly with the remainder going to the earliest venues. For 41 tables and
        // three venues: main = (1845 + 50) / 100 = 18, then 23 left gives 12 and 11.
        const int main = venues.size() == 1 ? size.tables : (size.tables * 45 + 50) / 100;
        tablesPerVenue[0] = main;
        const int rest = size.tables - main;
        // This loop runs only with two or more venues, so the divisor is never zero.
        for (std::size_t v = 1; v < venues.size(); ++v)
            tablesPerVenue[v] =
                rest / static_cast<int>(venues.size() - 1) +
                (static_cast<int>(v - 1) < rest % static_cast<int>(venues.size() - 1) ? 1 : 0);
    }
    int tableIndex = 0;
    std::vector<qint64> allTables;
    for (std::size_t v = 0; v < venues.size(); ++v) {
        // Tables of extra venues are named by the venue's initial and a number (Terrace gives T1,
        // T2, ...); the main room's are plain numbers.
        const QString prefix = v == 0 ? QString() : VenueNames[(v - 1) % VenueNames.size()].left(1);
        for (int t = 0; t < tablesPerVenue[v]; ++t) {
            TableInfo table;
            // Seats repeat the ten-entry pattern by position within the venue: the ninth table
            // seats 8 and the eleventh starts again at 2.
            table.covers = coverPattern[static_cast<std::size_t>(t) % coverPattern.size()];
            // index counts across all venues, giving each table its own bitset in occupied.
            table.index = tableIndex++;
            const QString comment = table.covers >= 6 ? QStringLiteral("Round table")
                                    : t % 7 == 0      ? QStringLiteral("By the window")
                                                      : QString();
            table.id = db.insert(
                QStringLiteral("INSERT INTO \"Table\" (Name, Comments, TotalCovers, VenueID) "
                               "VALUES (?, ?, ?, ?)"),
                {QString(prefix + QString::number(t + 1)), comment, table.covers, venues[v]});
            // Every table also joins table block 1, the default block that size.tableBlocks counts
            // along with the extra ones.
            db.insert(QStringLiteral(
                          "INSERT INTO Table_TableBlock (TableID, TableBlockID) VALUES (?, 1)"),
                      {table.id});
            // chosen later holds pointers into these vectors; nothing is added to them after this
            // loop, so those pointers stay valid.
            venueTables[v].push_back(table);
            allTables.push_back(table.id);
        }
        // Smallest first: a party gets the smallest table that seats it.
        std::stable_sort(
            venueTables[v].begin(), venueTables[v].end(),
            [](const TableInfo& a, const TableInfo& b) { return a.covers < b.covers; });
    }

    // Table blocks beyond the default one: each takes a share of the tables, so some
    // tables are found through two blocks, as in a real book.
    struct BlockPlan {
        const char* name;
        bool enabled;
        bool allDates;
        bool breakfast, lunch, dinner;
        int duration;
    };
    const std::vector<BlockPlan> blockPlans = {
        {"Window Tables", true, true, true, true, true, 0},
        {"Terrace Evenings", true, true, false, false, true, 0},
        {"Festive Season", true, false, false, true, true, 180},
        {"Refurbishment", false, true, true, true, true, 0},
        {"Breakfast Corner", true, true, true, false, false, 90}};
    const QDate lastDay = size.firstDay.addDays(size.days - 1);
    // tableBlocks includes the default block, so a value of 3 adds two blocks; plans cycle after
    // five. Block b takes tables b, b + 3, b + 6, ... of allTables in creation order across
    // venues, so blocks 0 and 3 would take the same tables.
    for (int b = 0; b + 1 < size.tableBlocks; ++b) {
        const BlockPlan& plan = blockPlans[static_cast<std::size_t>(b) % blockPlans.size()];
        QVariant from;
        QVariant to;
        // A dated block covers the last min(45, days / 3) days: with 60 days it starts 20 days
        // before lastDay, with 365 days 45 days before.
        if (!plan.allDates) {
            // The last weeks of the range, so that a small book's future days fall in it
            // too; the to-date is the day after the last, on which the block no longer applies.
            from = DateFormats::MakeIntDate(lastDay.addDays(-std::min(45, size.days / 3)));
            to = DateFormats::MakeIntDate(lastDay.addDays(1));
        }
        // Flags are written as 0 or 1; an all-dates block binds the null from and to variants.
        const qint64 blockId = db.insert(
            QStringLiteral("INSERT INTO TableBlock (Name, Enabled, AllDates, FromDate, ToDate, "
                           "AvailBreak, AvailLunch, AvailDinner, Duration) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(plan.name), plan.enabled ? 1 : 0, plan.allDates ? 1 : 0, from, to,
             plan.breakfast ? 1 : 0, plan.lunch ? 1 : 0, plan.dinner ? 1 : 0, plan.duration});
        // Every third table, shifted per block.
        for (std::size_t t = static_cast<std::size_t>(b); t < allTables.size(); t += 3)
            db.insert(QStringLiteral(
                          "INSERT INTO Table_TableBlock (TableID, TableBlockID) VALUES (?, ?)"),
                      {allTables[t], blockId});
    }

    // Customers.
    std::vector<int> lastNameWeights(LastNames.size());
    // Weight 100000 / (i + 8) falls slowly with rank: the first name gets 12500, the eighth 6250
    // and the last about 650, so early names are far more common but none vanishes.
    for (std::size_t i = 0; i < LastNames.size(); ++i)
        lastNameWeights[i] = static_cast<int>(100000.0 / (static_cast<double>(i) + 8.0));
    int lastNameTotal = 0;
    for (int w : lastNameWeights)
        lastNameTotal += w;
    // Same walk as Random::weighted, over a list sized at run time; the fallback return is
    // unreachable while the total is positive.
    auto pickLastName = [&]() -> const QString& {
        int pick = rng.below(lastNameTotal);
        for (std::size_t i = 0; i < LastNames.size(); ++i) {
            if (pick < lastNameWeights[i])
                return LastNames[i];
            pick -= lastNameWeights[i];
        }
        return LastNames.back();
    };
    // count random decimal digits, one draw each.
    auto digits = [&](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + rng.below(10));
        return text;
    };

    std::vector<QString> customerFirstNames;
    customerFirstNames.reserve(static_cast<std::size_t>(size.customers));
    // Customer ids are bound explicitly from 2, so customer c gets id c + 2 and reservations pick
    // customers by arithmetic without reading ids back.
    const qint64 firstCustomer = 2; // after the placeholder
    {
        Prepared insertCustomer(
            db, QStringLiteral(
                    "INSERT INTO Customer (ID, Salutation, FirstName, LastName, BusinessName, "
                    "Address1, Address2, City, State, PostCode, Country, Phone, Mobile, Fax, "
                    "Email, RoomNo, AccountNo, ReferralID, CustomerTypeID, CCName, CCNumber, "
                    "CCExpiry, CCType, Preferences, SubmittedDate) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?)"));
        const QString empty = QStringLiteral("");
        // Join dates spread evenly by id: with 1000 customers over 365 days, customer 500 joins
        // 182 days in; the product is taken in 64 bits.
        for (int c = 0; c < size.customers; ++c) {
            const QString& first = rng.oneOf(FirstNames);
            const QString& last = pickLastName();
            const Town& town =
                Towns[static_cast<std::size_t>(rng.below(static_cast<int>(Towns.size())))];
            const bool business = rng.chance(0.05);
            const bool card = rng.chance(0.2);
            // Addresses are written without accents, as most mail addresses are.
            const QString email = foldedForSearch(first + u'.' + last).remove(u'\'').remove(u' ') +
                                  QString::number(rng.below(100)) + QStringLiteral("@example.com");
            // Joined over the years, in id order.
            const QDate joined = size.firstDay.addDays(static_cast<qint64>(c) * size.days /
                                                       std::max(1, size.customers));
            // v walks the placeholders in column order; binding is by position, so each bind must
            // stay in step with the column list above.
            int v = 0;
            insertCustomer.bind(v++, firstCustomer + c);
            insertCustomer.bind(
                v++, Salutations[static_cast<std::size_t>(rng.weighted(SalutationWeights))]);
            insertCustomer.bind(v++, first);
            insertCustomer.bind(v++, last);
            insertCustomer.bind(v++, business ? rng.oneOf(Companies) : empty);
            insertCustomer.bind(v++, QString::number(1 + rng.below(240)) + u' ' +
                                         rng.oneOf(Streets) + u' ' + rng.oneOf(StreetKinds));
            insertCustomer.bind(v++, rng.chance(0.15) ? QStringLiteral("Unit ") +
                                                            QString::number(1 + rng.below(30))
                                                      : empty);
            insertCustomer.bind(v++, QString::fromLatin1(town.city));
            insertCustomer.bind(v++, QString::fromLatin1(town.state));
            insertCustomer.bind(
                v++, QString::number(town.postcodeBase + rng.below(50)).rightJustified(4, u'0'));
            insertCustomer.bind(v++, QStringLiteral("Australia"));
            insertCustomer.bind(v++, QStringLiteral("(0") + QString::number(2 + rng.below(7)) +
                                         QStringLiteral(") ") + digits(4) + u' ' + digits(4));
            insertCustomer.bind(v++, rng.chance(0.7) ? QStringLiteral("04") + digits(2) + u' ' +
                                                           digits(3) + u' ' + digits(3)
                                                     : empty);
            insertCustomer.bind(
                v++, business ? QStringLiteral("(02) ") + digits(4) + u' ' + digits(4) : empty);
            insertCustomer.bind(v++, rng.chance(0.8) ? email : empty);
            insertCustomer.bind(v++,
                                rng.chance(0.03) ? QString::number(100 + rng.below(400)) : empty);
            insertCustomer.bind(v++, business ? QStringLiteral("AC") + digits(5) : empty);
            insertCustomer.bind(v++, 1 + rng.below(6));
            insertCustomer.bind(v++, business ? 3 : (rng.chance(0.05) ? 2 : 1));
            insertCustomer.bind(v++, card ? first + u' ' + last : empty);
            insertCustomer.bind(v++, card ? QStringLiteral("**** **** **** ") + digits(4) : empty);
            insertCustomer.bind(v++,
                                card ? QString::number(1 + rng.below(12)).rightJustified(2, u'0') +
                                           u'/' + QString::number(20 + rng.below(15))
                                     : empty);
            insertCustomer.bind(v++, card ? (rng.chance(0.6) ? QStringLiteral("Visa")
                                                             : QStringLiteral("Mastercard"))
                                          : empty);
            insertCustomer.bind(v++, rng.chance(0.15) ? rng.oneOf(Preferences) : empty);
            insertCustomer.bind(v++,
                                DateFormats::MakeIntDate(joined) + QStringLiteral(" 10:00:00"));
            insertCustomer.run();
            customerFirstNames.push_back(first);
        }
        made.customers = size.customers;
    }

    // Reservations, day by day, each given free tables of its venue.
    const int futureDays = std::min(size.futureDays, size.days / 4);
    // today falls futureDays before the last day, with futureDays capped at a quarter of the
    // range: for 365 days and 60 future days, today is firstDay + 304.
    made.today = size.firstDay.addDays(size.days - 1 - futureDays);
    // One entry per table holding its venue index, so a uniform pick chooses venues in proportion
    // to their table counts.
    std::vector<int> venueWeightTable;
    for (std::size_t v = 0; v < venues.size(); ++v)
        for (int t = 0; t < tablesPerVenue[v]; ++t)
            venueWeightTable.push_back(static_cast<int>(v));

    // Time text for every minute of the day, built once instead of per reservation.
    std::vector<QString> times(24 * 60);
    for (int minute = 0; minute < 24 * 60; ++minute)
        times[static_cast<std::size_t>(minute)] =
            DateFormats::MakeIntTime(QTime(minute / 60, minute % 60));

    // Demand per day multiplies the weekday factor, indexed from dayOfWeek 1..7 starting Monday,
    // the month factor and a random 0.9..1.1.
    const std::array<double, 7> weekdayFactor = {0.72, 0.76, 0.86, 1.0,
                                                 1.28, 1.45, 0.93}; // Mon..Sun
    const std::array<double, 12> monthFactor = {0.9,  0.92, 0.98, 1.0,  1.0,  0.95,
                                                0.93, 0.97, 1.0,  1.03, 1.08, 1.2};
    // Party sizes pair with these weights by position; a party of 2 is drawn 42 times in 100.
    const std::array<int, 10> partyWeights = {4, 42, 10, 24, 6, 7, 2, 3, 1, 1};
    const std::array<int, 10> partySizes = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12};
    // Status ids pair with their weights by position in each of the three tables; the table used
    // depends on whether the day is before, on or after today.
    const std::array<int, 6> pastStatus = {6, 5, 10, 11, 3, 1};
    const std::array<int, 6> pastStatusWeights = {86, 7, 4, 1, 1, 1};
    const std::array<int, 5> futureStatus = {1, 2, 9, 5, 11};
    const std::array<int, 5> futureStatusWeights = {35, 46, 8, 7, 4};
    const std::array<int, 6> todayStatus = {3, 7, 8, 2, 1, 6};
    const std::array<int, 6> todayStatusWeights = {15, 25, 5, 25, 15, 15};
    // The first customers / 25 customers, at least one, are regulars who take 35% of bookings, so
    // a few customers carry long histories.
    const int regulars = std::max(1, size.customers / 25);

    Prepared insertReservation(
        db, QStringLiteral(
                "INSERT INTO Reservation (ID, ReservationDate, ReservationToDate, BookedUserID, "
                "CustomerID, Notes, NoGuests, PaymentMethod, CreditCardNo, CreditCardExpiry, "
                "CreditCardType, ReservationStatusID, SpecialOccassionID, MealPlanID, Price, "
                "TakenBy, VenueID, ConfirmedName, ConfirmedDate, NoAdults, NoChildren, NoInfants, "
                "SubmittedDate) VALUES (?, ?, ?, 1, ?, ?, ?, '', '', '', '', ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?)"));
    Prepared insertLink(
        db, QStringLiteral("INSERT INTO ReservationTable (ReservationID, TableID) VALUES (?, ?)"));

    // Reservation ids continue after any existing row and are bound explicitly, so the link rows
    // can use the id without reading it back.
    qint64 nextReservation =
        db.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) + 1 FROM Reservation")).toLongLong();
    // Starts below zero so that the first future day is taken even when it has no evening
    // bookings.
    int busiestEveningCount = -1;
    // One quarter-hour bitset per table for the day being filled, indexed by TableInfo::index.
    std::vector<DaySlots> occupied(static_cast<std::size_t>(tableIndex));
    // Result of the last findTables call, read right after a successful search to occupy and link
    // the tables.
    std::vector<const TableInfo*> chosen;

    // The smallest free table that seats the party, or two free tables together.
    auto findTables = [&](std::size_t venue, const DaySlots& mask, int party, bool join) {
        // Cleared first, so after a failed call chosen is empty and after a success it holds only
        // that call's tables.
        chosen.clear();
        const std::vector<TableInfo>& tables = venueTables[venue];
        auto isFree = [&](const TableInfo& t) {
            return (occupied[static_cast<std::size_t>(t.index)] & mask).none();
        };
        // Tables are sorted by seats, so the first free one that fits is the smallest; among equal
        // sizes the earlier-created table wins.
        auto single = [&]() {
            for (const TableInfo& t : tables)
                if (t.covers >= party && isFree(t)) {
                    chosen.push_back(&t);
                    return true;
                }
            return false;
        };
        // Checks every pair with both tables free and keeps the least total that still seats the
        // party, ties keeping the first pair found. A party of 5 against free tables of 2, 4 and 6
        // takes 2 + 4 = 6 rather than 2 + 6.
        auto pair = [&]() {
            const TableInfo* bestA = nullptr;
            const TableInfo* bestB = nullptr;
            int bestSum = 1 << 30;
            for (std::size_t a = 0; a < tables.size(); ++a) {
                if (!isFree(tables[a]))
                    continue;
                for (std::size_t b = a + 1; b < tables.size(); ++b) {
                    const int sum = tables[a].covers + tables[b].covers;
                    if (sum >= party && sum < bestSum && isFree(tables[b])) {
                        bestSum = sum;
                        bestA = &tables[a];
                        bestB = &tables[b];
                    }
                }
            }
            if (!bestA)
                return false;
            chosen.push_back(bestA);
            chosen.push_back(bestB);
            return true;
        };
        // join only decides which search goes first: a joining party still gets one table when no
        // pair fits, and any other party gets a pair when no single table seats it.
        return join ? (pair() || single()) : (single() || pair());
    };

    for (int dayIndex = 0; dayIndex < size.days; ++dayIndex) {
        const QDate day = size.firstDay.addDays(dayIndex);
        const QString dayText = DateFormats::MakeIntDate(day);
        const bool past = day < made.today;
        const bool isToday = day == made.today;
        // For 100 reservations per day on a December Saturday with the random part at 1.0, factor
        // is 1.45 * 1.2 = 1.74 and target is 174.
        const double factor = weekdayFactor[static_cast<std::size_t>(day.dayOfWeek() - 1)] *
                              monthFactor[static_cast<std::size_t>(day.month() - 1)] *
                              (0.9 + 0.2 * rng.unit());
        // Bookings the day ends up with; some requests find no table and are turned away.
        const int target = static_cast<int>(std::lround(size.reservationsPerDay * factor));
        // At most a third more requests than the target are tried, so a full day stops instead of
        // retrying forever: a target of 174 allows 232 requests.
        const int maxRequests = target + target / 3;
        // The bitsets describe one day only; no booking crosses midnight, because masks and end
        // times are clipped to the day.
        for (DaySlots& slots : occupied)
            slots.reset();
        int dayCount = 0;
        int eveningCount = 0;

        for (int r = 0; r < maxRequests && dayCount < target; ++r) {
            // Service period and a quarter-hour start within it.
            const double period = rng.unit();
            int slot = 0;
            int minutes = 120;
            // Breakfast takes 15% of requests and lasts 90 minutes, lunch 35%, dinner the rest,
            // both of those 120 minutes; dinner halves the sum of four 0..10 draws, giving slots
            // 68..88 clustered in the middle.
            if (period < 0.15) {
                slot = 28 + rng.below(15); // 07:00 .. 10:30
                minutes = 90;
            } else if (period < 0.50) {
                slot = 46 + rng.below(13); // 11:30 .. 14:30
            } else {
                // 17:00 .. 22:00, most around half past seven
                slot = 68 + (rng.below(11) + rng.below(11) + rng.below(11) + rng.below(11)) / 2;
            }
            const int party = partySizes[static_cast<std::size_t>(rng.weighted(partyWeights))];
            // Only parties of three or more may ask for joined tables, half of them.
            const bool join = party >= 3 && rng.chance(0.5);
            int status =
                past ? pastStatus[static_cast<std::size_t>(rng.weighted(pastStatusWeights))]
                : isToday
                    ? todayStatus[static_cast<std::size_t>(rng.weighted(todayStatusWeights))]
                    : futureStatus[static_cast<std::size_t>(rng.weighted(futureStatusWeights))];
            std::size_t venue = static_cast<std::size_t>(venueWeightTable[static_cast<std::size_t>(
                rng.below(static_cast<int>(venueWeightTable.size())))]);

            // The requested time, else up to an hour either side, else another room.
            bool found = false;
            // Shifts alternate later and earlier by one quarter hour up to four, so the requested
            // start is tried first and the nearest times next.
            const std::array<int, 9> shifts = {0, 1, -1, 2, -2, 3, -3, 4, -4};
            // Venues are tried in turn from the drawn one, each with all nine shifts before moving
            // to the next.
            for (std::size_t attempt = 0; attempt < venues.size() && !found; ++attempt) {
                const std::size_t tryVenue = (venue + attempt) % venues.size();
                for (int shift : shifts) {
                    const int start = slot + shift;
                    // A hit records the shifted start and the venue, so the stored time and venue
                    // are where the tables were actually found.
                    if (findTables(tryVenue, slotMask(start, minutes / 15), party, join)) {
                        slot = start;
                        venue = tryVenue;
                        found = true;
                        break;
                    }
                }
            }
            // A turned-away request has used up one of maxRequests but does not count toward
            // target.
            if (!found) {
                ++made.turnedAway;
                continue;
            }
            // A cancelled booking keeps its tables on record but frees them.
            if (status != 5)
                for (const TableInfo* t : chosen)
                    occupied[static_cast<std::size_t>(t->index)] |= slotMask(slot, minutes / 15);

            // A two-hour booking moved to slot 92 (23:00) would end at minute 1499 and is clipped
            // to 1439, 23:59, the last entry of times.
            const int startMinute = slot * 15;
            const int endMinute = std::min(startMinute + minutes - 1, 24 * 60 - 1);
            // With no customers every booking goes to the placeholder id 1; otherwise 35% go to
            // the regulars, the rest to any customer.
            const qint64 customer =
                size.customers == 0
                    ? 1
                    : firstCustomer +
                          (rng.chance(0.35) ? rng.below(regulars) : rng.below(size.customers));
            int children = 0;
            int infants = 0;
            // Children number 1..min(3, party - 2), so a party of 3 has at most one child and
            // there is always at least one adult.
            if (party >= 3 && rng.chance(0.2))
                children = 1 + rng.below(std::min(3, party - 2));
            if (party >= 2 && rng.chance(0.03))
                infants = 1;
            const int occasion = rng.chance(0.1) ? 2 + rng.below(5) : 1;
            const int mealPlan = rng.chance(0.15) ? 2 + rng.below(3) : 1;
            // Only paid meal plans 2..4 carry a price, per head 450000 + 50000 * plan: plan 3 for
            // a party of 4 gives 4 * 600000 = 2400000.
            const qint64 price =
                mealPlan == 1 ? 0 : static_cast<qint64>(party) * (450000 + 50000 * mealPlan);
            // Status 1 is always confirmed; past bookings of other statuses are confirmed half the
            // time.
            const bool confirmed = status == 1 || (past && rng.chance(0.5));
            const int lead = rng.below(30);
            // Submitted 0..29 days before the booked day.
            const QDate submitted = day.addDays(-lead);

            int v = 0;
            insertReservation.bind(v++, nextReservation);
            insertReservation.bind(v++,
                                   dayText + u' ' + times[static_cast<std::size_t>(startMinute)]);
            insertReservation.bind(v++,
                                   dayText + u' ' + times[static_cast<std::size_t>(endMinute)]);
            insertReservation.bind(v++, customer);
            insertReservation.bind(v++, rng.chance(0.1) ? rng.oneOf(ReservationNotes)
                                                        : QStringLiteral(""));
            insertReservation.bind(v++, party);
            insertReservation.bind(v++, status);
            insertReservation.bind(v++, occasion);
            insertReservation.bind(v++, mealPlan);
            insertReservation.bind(v++, price);
            insertReservation.bind(v++, rng.oneOf(Staff));
            insertReservation.bind(v++, venues[venue]);
            insertReservation.bind(v++, confirmed ? rng.oneOf(Staff) : QStringLiteral(""));
            // An unconfirmed booking binds a null QString variant, so ConfirmedDate is stored as
            // null rather than empty text.
            insertReservation.bind(v++, confirmed
                                            ? QVariant(DateFormats::MakeIntDate(day.addDays(-1)))
                                            : QVariant(QMetaType::fromType<QString>()));
            insertReservation.bind(v++, party - children - infants > 0 ? party - children - infants
                                                                       : party);
            insertReservation.bind(v++, children);
            insertReservation.bind(v++, infants);
            // Submission time falls between 09:00 and 19:59: 540 plus 0..659 minutes.
            insertReservation.bind(
                v++, DateFormats::MakeIntDate(submitted) + u' ' +
                         times[static_cast<std::size_t>(9 * 60 + rng.below(11 * 60))]);
            insertReservation.run();
            // Every chosen table is linked, including those of status 5 bookings that left the
            // bitsets untouched.
            for (const TableInfo* t : chosen) {
                insertLink.bind(0, nextReservation);
                insertLink.bind(1, t->id);
                insertLink.run();
                ++made.tableLinks;
            }
            ++nextReservation;
            ++made.reservations;
            ++dayCount;
            // Counts only live first-venue bookings from slot 64 (16:00), the same rule
            // describeRestaurant applies by query.
            if (venue == 0 && slot >= 64 && status != 5)
                ++eveningCount;
        }
        // Strictly greater keeps the earliest day on ties, matching describeRestaurant's ORDER BY
        // N DESC, Day.
        if (dayCount > made.busiestDayCount) {
            made.busiestDayCount = dayCount;
            made.busiestDay = day;
        }
        // Only days after today compete for busyEvening.
        if (day > made.today && eveningCount > busiestEveningCount) {
            busiestEveningCount = eveningCount;
            made.busyEvening = day;
        }
    }
    // With no future days at all, busyEvening falls back to today.
    if (!made.busyEvening.isValid())
        made.busyEvening = made.today;

    // Runs after every reservation exists, since each log row is selected from the Reservation
    // table.
    writeChangeLog(db);
    // Reinstalled only after the bulk log rows are in, mirroring the dropTriggers call at the
    // start.
    ChangeLogSchema::install(db);
    // Finished inside the transaction, before the commit.
    figures.finish();
    transaction.commit();
    return made;
}

// Rebuilds the GeneratedRestaurant figures from a book already filled, given the same size
// settings; turnedAway is not set here, as no query can recover it.
GeneratedRestaurant describeRestaurant(Database& db, const RestaurantSize& size) {
    GeneratedRestaurant made;
    made.reservations = db.scalar(QStringLiteral("SELECT count(*) FROM Reservation")).toLongLong();
    made.tableLinks =
        db.scalar(QStringLiteral("SELECT count(*) FROM ReservationTable")).toLongLong();
    // ID > 1 leaves out the placeholder customer, as the generator's count does.
    made.customers =
        db.scalar(QStringLiteral("SELECT count(*) FROM Customer WHERE ID > 1")).toLongLong();
    made.firstVenue = db.scalar(QStringLiteral("SELECT min(ID) FROM Venue")).toLongLong();
    // Same today rule as generateRestaurant, so both agree on which days are future.
    const int futureDays = std::min(size.futureDays, size.days / 4);
    made.today = size.firstDay.addDays(size.days - 1 - futureDays);
    // The first day with the most reservations, and the first future day with the most
    // evening bookings in the first venue, as the generator picked them.
    QSqlQuery busiest = db.exec(QStringLiteral(
        "SELECT substr(ReservationDate, 1, 10) AS Day, count(*) AS N FROM Reservation "
        "GROUP BY Day ORDER BY N DESC, Day LIMIT 1"));
    // The first 10 characters of ReservationDate are the ISO date written by the generator.
    if (busiest.next()) {
        made.busiestDay = QDate::fromString(busiest.value(0).toString(), Qt::ISODate);
        made.busiestDayCount = busiest.value(1).toInt();
    }
    // Releases the first result set before the next statement runs.
    busiest.finish();
    // Characters 12..16 are the HH:MM start, so '16:00' and later matches the generator's slot 64
    // rule; the date bound is compared as text.
    QSqlQuery evening = db.exec(
        QStringLiteral("SELECT substr(ReservationDate, 1, 10) AS Day, count(*) AS N "
                       "FROM Reservation WHERE ReservationDate >= ? AND VenueID = ? AND "
                       "ReservationStatusID <> 5 AND substr(ReservationDate, 12, 5) >= '16:00' "
                       "GROUP BY Day ORDER BY N DESC, Day LIMIT 1"),
        {DateFormats::MakeIntDate(made.today.addDays(1)), made.firstVenue});
    // With no future live evening bookings the fallback is today, as in the generator.
    made.busyEvening = evening.next()
                           ? QDate::fromString(evening.value(0).toString(), Qt::ISODate)
                           : made.today;
    return made;
}

} // namespace mesalto::bench
