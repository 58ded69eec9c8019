#pragma once

#include <QString>

namespace mesalto {

// How a guest is named in lists.
namespace CustomerName {

// Salutation, first and last name joined by single blanks; empty parts are left out.
QString personName(const QString& salutation, const QString& firstName, const QString& lastName);
// A reservation's guest: the person's name, or the business name when the guest has neither
// a first nor a last name.
QString guestName(const QString& salutation, const QString& firstName, const QString& lastName,
                  const QString& businessName);

} // namespace CustomerName
} // namespace mesalto
