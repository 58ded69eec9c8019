/*
 * Supplies the choice lists of the general settings dialog and moves its values between the dialog
 * and three stores: the Settings row, StoredSettings and AppState. load reads the Settings row and
 * the options into Values. store first checks the period ends, then writes the Settings columns in
 * one transaction, and after that updates AppState and the stored options.
 */
#include "configuration/GeneralSettings.h"

#include "data/AppState.h"
#include "data/Database.h"
#include "data/StoredSettings.h"
#include "timekeeping/DateFormats.h"

namespace mesalto::GeneralSettings {

QStringList coverNames() {
    return {QStringLiteral("Cover"),   QStringLiteral("Setting"), QStringLiteral("Place"),
            QStringLiteral("Chair"),   QStringLiteral("Seat"),    QStringLiteral("Client"),
            QStringLiteral("Customer")};
}

// Example: entry 0 is ("30 minutes", 30) and entry 8 is ("300 minutes", 300).
QList<QPair<QString, int>> dineLengths() {
    QList<QPair<QString, int>> list;
    for (int minutes : {30, 60, 75, 90, 120, 150, 180, 240, 300})
        list.append({QString::number(minutes) + QStringLiteral(" minutes"), minutes});
    return list;
}

// Twenty values: 100, 95, … 10, 5.
QList<int> percentages() {
    QList<int> list;
    for (int percent = 100; percent >= 5; percent -= 5)
        list.append(percent);
    return list;
}

std::optional<Values> load(Database& db, const StoredSettings& settings, const AppState& state) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT CoverName, DineLength, EndBreakfastAt, EndLunchAt FROM Settings"));
    // Only the first Settings row is read.
    if (!q.next())
        return std::nullopt;
    Values v;
    v.coverName = q.value(0).toString();
    v.dineLength = q.value(1).toInt();
    v.endBreakfast = DateFormats::ParseTime(q.value(2));
    v.endLunch = DateFormats::ParseTime(q.value(3));
    v.phoneMandatory = state.gbPhoneMandatory;
    v.takenByMandatory = state.gbTakenByMandatory;
    v.hideBreakfastOnNew = state.gbHideBreakfastOnNew;
    v.percentageTablesToShow = settings.percentageTablesToShow();
    v.hidePercentageTables = settings.hidePercentageTables();
    v.useVisualLayout = settings.useVisualLayout();
    // Any stored version other than 2 is shown as 1.
    v.visualLayoutVersion = settings.visualLayoutVersion() == 2 ? 2 : 1;
    v.showSpecialOccassionOnResList = settings.showSpecialOccassionOnResList();
    v.showToTimeOnResList = settings.showToTimeOnResList();
    v.seatMatch = settings.seatMatch();
    return v;
}

// Seconds are ignored, so 11:30:45 and 11:30:00 count as equal and are in order.
bool timesInOrder(const QTime& endBreakfast, const QTime& endLunch) {
    const int breakfast = endBreakfast.hour() * 60 + endBreakfast.minute();
    const int lunch = endLunch.hour() * 60 + endLunch.minute();
    return breakfast <= lunch;
}

std::optional<QString> store(Database& db, StoredSettings& settings, AppState& state,
                             const Values& values) {
    // The check comes before any write, so nothing changes when the order is wrong.
    if (!timesInOrder(values.endBreakfast, values.endLunch))
        return QString::fromLatin1(TimesOutOfOrder);

    {
        Transaction transaction(db);
        // The UPDATE has no WHERE, so every Settings row takes the value.
        if (!values.coverName.isEmpty())
            db.change(QStringLiteral("UPDATE Settings SET CoverName = ?"), {values.coverName});
        db.change(QStringLiteral("UPDATE Settings SET DineLength = ?"), {values.dineLength});
        // Each time is rebuilt from its hour and minute, so seconds are dropped before it is
        // converted for storage.
        db.change(
            QStringLiteral("UPDATE Settings SET EndBreakfastAt = ?, EndLunchAt = ?"),
            {DateFormats::MakeIntTime(
                 QTime(values.endBreakfast.hour(), values.endBreakfast.minute())),
             DateFormats::MakeIntTime(QTime(values.endLunch.hour(), values.endLunch.minute()))});
        transaction.commit();
    }
    // AppState takes the cover name only when one was given, so the empty "keep" value never
    // replaces it.
    if (!values.coverName.isEmpty())
        state.gsCoverName = values.coverName;

    // The three options held in AppState are written both to StoredSettings and to AppState, so
    // the running program sees them without reloading.
    settings.setHidePercentageTables(values.hidePercentageTables);
    settings.setMandatoryPhone(values.phoneMandatory);
    state.gbPhoneMandatory = values.phoneMandatory;
    settings.setMandatoryTakenBy(values.takenByMandatory);
    state.gbTakenByMandatory = values.takenByMandatory;
    settings.setHideBreakfastOnNew(values.hideBreakfastOnNew);
    state.gbHideBreakfastOnNew = values.hideBreakfastOnNew;
    // -1, or any value below 1, keeps the stored percentage.
    if (values.percentageTablesToShow > 0)
        settings.setPercentageTablesToShow(values.percentageTablesToShow);
    settings.setUseVisualLayout(values.useVisualLayout);
    settings.setShowSpecialOccassionOnResList(values.showSpecialOccassionOnResList);
    settings.setShowToTimeOnResList(values.showToTimeOnResList);
    settings.setSeatMatch(values.seatMatch);
    settings.setVisualLayoutVersion(values.visualLayoutVersion == 2 ? 2 : 1);
    return std::nullopt;
}

bool visualLayoutPictureMissing(Database& db) {
    const QVariant name = db.scalar(QStringLiteral("SELECT FileName FROM VisualLayoutSettings"));
    // A NULL or empty FileName counts as missing.
    return name.isNull() || name.toString().isEmpty();
}

QString visualLayoutMissingMessage() {
    return QStringLiteral("The Visual Layout component has not been installed. Please contact "
                          "your Mesalto supplier for more information.");
}

} // namespace mesalto::GeneralSettings
