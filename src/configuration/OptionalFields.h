#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mesalto {

class StoredSettings;

// The groups of reservation-screen fields a restaurant may hide. The configuration dialog
// stores the choices and the reservation screen reads them; both use this one list.
namespace OptionalFields {

enum Group {
    SpecialOccassions,
    MealPlan,
    TakenBy,
    Price,
    RoomNo,
    AccountNo,
    CustomerType,
    Confirmed,
    Adults,
    ResNotes,
    CreditCard,
};

struct Field {
    Group group;
    QString key;          // stored setting in section Config, "True"/"False", missing = hidden
    QString checkBox;     // objectName of the dialog's check box
    QString caption;      // caption of that check box
    QStringList controls; // objectNames of the reservation-screen controls of the group
};

// All groups, in the order their settings are stored.
const QList<Field>& fields();
const Field& field(Group group);

// Whether a group is shown, as stored (a missing choice hides it).
bool isShown(const StoredSettings& settings, Group group);
void setShown(StoredSettings& settings, Group group, bool shown);

} // namespace OptionalFields
} // namespace mesalto
