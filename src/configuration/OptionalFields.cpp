/*
 * Holds the one table that ties each hideable group of reservation-screen fields to its stored
 * setting key, its configuration check box and the controls it hides. A lookup by group scans that
 * table. isShown and setShown pass the group's key to StoredSettings, so the dialog and the
 * reservation screen read and write the same key. A Group value with no row here resolves to the
 * first row.
 */
#include "configuration/OptionalFields.h"

#include "data/StoredSettings.h"

namespace mesalto::OptionalFields {

const QList<Field>& fields() {
    // The rows follow the enum order. The list is built once on the first call and then shared. A
    // group may hide several controls: Confirmed hides two and Adults three.
    static const QList<Field> list = {
        {SpecialOccassions,
         QStringLiteral("ShowSpecialOccassions"),
         QStringLiteral("chkSpecOcc"),
         QStringLiteral("Show Special Occassions"),
         {QStringLiteral("cboResSpecialOccasion")}},
        {MealPlan,
         QStringLiteral("ShowMealPlan"),
         QStringLiteral("chkMealPlan"),
         QStringLiteral("Show Meal Plan"),
         {QStringLiteral("cboResMealPlan")}},
        {TakenBy,
         QStringLiteral("ShowTakenBy"),
         QStringLiteral("chkTakenBy"),
         QStringLiteral("Show Taken By"),
         {QStringLiteral("txtResTakenBy")}},
        {Price,
         QStringLiteral("ShowPrice"),
         QStringLiteral("chkPrice"),
         QStringLiteral("Show Price"),
         {QStringLiteral("txtResPrice")}},
        {RoomNo,
         QStringLiteral("ShowRoomNo"),
         QStringLiteral("chkRoomNo"),
         QStringLiteral("Show Customer Room Number"),
         {QStringLiteral("txtResRoomNo")}},
        {AccountNo,
         QStringLiteral("ShowAccountNo"),
         QStringLiteral("chkAccountNo"),
         QStringLiteral("Show Customer Account Number"),
         {QStringLiteral("txtResAccountNo")}},
        {CustomerType,
         QStringLiteral("ShowCustomerType"),
         QStringLiteral("chkCustomerType"),
         QStringLiteral("Show Customer Type"),
         {QStringLiteral("cboResCustomerType")}},
        {Confirmed,
         QStringLiteral("ShowConfirmed"),
         QStringLiteral("chkConfirmed"),
         QStringLiteral("Show Confirmed Name/Date"),
         {QStringLiteral("dtResConfirmedDate"), QStringLiteral("txtResConfirmedName")}},
        {Adults,
         QStringLiteral("ShowAdults"),
         QStringLiteral("chkNoAdults"),
         QStringLiteral("Show No Adults/Child/Infants"),
         {QStringLiteral("txtResNoAdults"), QStringLiteral("txtResNoChildren"),
          QStringLiteral("txtResNoInfants")}},
        {ResNotes,
         QStringLiteral("ShowResNotes"),
         QStringLiteral("chkResNotes"),
         QStringLiteral("Show Reservation Notes"),
         {QStringLiteral("txtResNotes")}},
        {CreditCard,
         QStringLiteral("ShowCreditCard"),
         QStringLiteral("chkCreditCard"),
         QStringLiteral("Show Customer Credit Card"),
         {QStringLiteral("picResCreditCard")}},
    };
    return list;
}

// Linear search over the eleven rows. A value with no row gets the first row, so the lookup always
// returns a Field.
const Field& field(Group group) {
    for (const Field& f : fields()) {
        if (f.group == group)
            return f;
    }
    return fields().front();
}

bool isShown(const StoredSettings& settings, Group group) {
    return settings.showOptionalField(field(group).key);
}

// Writes under the same key that isShown reads, so a choice saved from the dialog is what the
// reservation screen finds the next time it reads.
void setShown(StoredSettings& settings, Group group, bool shown) {
    settings.setShowOptionalField(field(group).key, shown);
}

} // namespace mesalto::OptionalFields
