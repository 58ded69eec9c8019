/*
 * Holds the first-run configuration in memory: the cover name, dining length, end of breakfast and
 * lunch, the table list and the restaurant details. load reads them all from the database.
 * addTable and removeTable change only the in-memory list: a new table gets id -1, and a removed
 * one stays in the list with removed set. write then applies the settings, the deletions and the
 * inserts inside one transaction, so a wizard must be loaded before it can be written.
 */
#include "configuration/ConfigWizard.h"

#include "configuration/GeneralSettings.h"
#include "configuration/TableRemoval.h"
#include "data/Database.h"
#include "timekeeping/DateFormats.h"

#include <QLocale>
#include <cmath>

namespace mesalto {

namespace {

// Seats as typed: any number in the user's or the plain form, rounded to whole seats; a
// table holds 0 to 32767 of them.
std::optional<int> parseSeats(const QString& text) {
    // Locale form first, then the plain C form. In a locale with a decimal comma, "12,6" gives
    // 12.6 and rounds to 13.
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = trimmed.toDouble(&ok);
    // Text that parses as infinity or NaN is rejected along with text that does not parse.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Halves round away from zero: 2.5 gives 3. -0.4 rounds to -0.0, which passes the check below
    // and gives 0.
    const double seats = std::round(value);
    if (seats < 0 || seats > 32767)
        return std::nullopt;
    return int(seats);
}

} // namespace

std::optional<ConfigWizard> ConfigWizard::load(Database& db) {
    QSqlQuery settings = db.exec(
        QStringLiteral("SELECT CoverName, DineLength, EndBreakfastAt, EndLunchAt FROM Settings"));
    // With no Settings row there is nothing to edit, and no wizard is returned.
    if (!settings.next())
        return std::nullopt;
    ConfigWizard wizard;
    wizard.coverName = DateFormats::Nz(settings.value(0));
    wizard.dineLength = settings.value(1).toInt();
    wizard.endBreakfast = DateFormats::ParseTime(settings.value(2));
    wizard.endLunch = DateFormats::ParseTime(settings.value(3));

    QSqlQuery tables =
        db.exec(QStringLiteral("SELECT ID, Name, TotalCovers FROM \"Table\" ORDER BY Name"));
    while (tables.next())
        wizard.tables.append({tables.value(0).toLongLong(), false, tables.value(1).toString(),
                              tables.value(2).toInt()});
    wizard.restaurant = MailSettings::restaurant(db);
    return wizard;
}

QString ConfigWizard::coverNameToSelect() const {
    if (GeneralSettings::coverNames().contains(coverName))
        return coverName;
    // An unlisted cover name falls back to the first listed one.
    return GeneralSettings::coverNames().constFirst();
}

QString ConfigWizard::seatsCaption() const {
    return QStringLiteral("Maximum ") + coverName + u's';
}

QList<int> ConfigWizard::listedTables() const {
    // The positions index tables. Once any table is removed, a list index and a tables index
    // differ.
    QList<int> positions;
    for (int i = 0; i < tables.size(); ++i) {
        if (!tables.at(i).removed)
            positions << i;
    }
    return positions;
}

QString ConfigWizard::listText(int position) const {
    const Table& table = tables.at(position);
    return table.name + QStringLiteral(" (") + QString::number(table.seats) +
           QStringLiteral(" covers)");
}

ConfigWizard::AddResult ConfigWizard::addTable(const QString& name, const QString& seatsText) {
    if (name.isEmpty())
        return {AddResult::Name, QString::fromLatin1(NoTableName)};
    const std::optional<int> seats = parseSeats(seatsText);
    if (!seats)
        return {AddResult::Seats, QString::fromLatin1(BadSeats)};
    // The id -1 marks a table not yet in the database, and the position returned is its index in
    // tables.
    tables.append({-1, false, name, *seats});
    return {AddResult::None, QString(), int(tables.size()) - 1};
}

bool ConfigWizard::removalNeedsQuestion(int position) const {
    // Only a stored table (id above 0) prompts a question; an unsaved one just drops out.
    return tables.at(position).id > 0;
}

void ConfigWizard::removeTable(int position) {
    // Flagged rather than erased, so the positions of later tables stay valid.
    tables[position].removed = true;
}

int ConfigWizard::dineLengthIndex() const {
    const QList<QPair<QString, int>> lengths = GeneralSettings::dineLengths();
    for (int i = 0; i < lengths.size(); ++i) {
        if (lengths.at(i).second == dineLength)
            return i;
    }
    // A dining length missing from the list selects the first entry.
    return 0;
}

bool ConfigWizard::timesInOrder(const QTime& endBreakfast, const QTime& endLunch) {
    return GeneralSettings::timesInOrder(endBreakfast, endLunch);
}

void ConfigWizard::write(Database& db) const {
    // Every change below is made inside this transaction, which is committed only after the last
    // write.
    Transaction transaction(db);
    db.change(QStringLiteral("UPDATE Settings SET CoverName = ?"), {coverName});
    for (const Table& table : tables) {
        // A table added and then removed (id below 0) is neither inserted nor deleted.
        if (table.removed && table.id > 0) {
            // Its reservations go with every one of their table links.
            TableRemoval::deleteTableRows(db, table.id);
        } else if (!table.removed && table.id < 0) {
            // Into the default venue and table block, so it can be booked at once.
            const qint64 id = db.insert(
                QStringLiteral("INSERT INTO \"Table\" (Name, Comments, TotalCovers, VenueID) "
                               "VALUES (?, '', ?, (SELECT MIN(ID) FROM Venue))"),
                {table.name, table.seats});
            db.insert(QStringLiteral(
                          "INSERT INTO Table_TableBlock (TableID, TableBlockID) VALUES (?, 1)"),
                      {id});
        }
    }
    db.change(QStringLiteral("UPDATE Settings SET DineLength = ?"), {dineLength});
    // Seconds are dropped by rebuilding each time from its hour and minute.
    db.change(QStringLiteral("UPDATE Settings SET EndBreakfastAt = ?, EndLunchAt = ?"),
              {DateFormats::MakeIntTime(QTime(endBreakfast.hour(), endBreakfast.minute())),
               DateFormats::MakeIntTime(QTime(endLunch.hour(), endLunch.minute()))});
    MailSettings::writeRestaurant(db, restaurant);
    transaction.commit();
}

} // namespace mesalto
