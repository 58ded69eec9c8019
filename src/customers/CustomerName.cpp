/*
 * Builds display names for guests. personName trims salutation, first and last name and joins the
 * non-blank ones with single spaces, so " Dr ", "" and " X " give "Dr X". guestName falls back to
 * the trimmed business name only when first and last name are both blank.
 */
#include "customers/CustomerName.h"

#include <QStringList>

namespace mesalto::CustomerName {

QString personName(const QString& salutation, const QString& firstName, const QString& lastName) {
    QStringList parts;
    for (const QString& part : {salutation, firstName, lastName}) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    return parts.join(u' ');
}

QString guestName(const QString& salutation, const QString& firstName, const QString& lastName,
                  const QString& businessName) {
    if (firstName.trimmed().isEmpty() && lastName.trimmed().isEmpty())
        return businessName.trimmed();
    return personName(salutation, firstName, lastName);
}

} // namespace mesalto::CustomerName
