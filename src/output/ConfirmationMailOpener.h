#pragma once

#include <QDateTime>
#include <QString>

class QWidget;

namespace mesalto {

class Database;
class MainWindowHost;

// Sends a booking's e-mail confirmation through the user's own mail program: the desktop's
// xdg-email with the guest's address, the subject, the text and the calendar file attached.
// Without xdg-email a mailto: address opens the mail program with the text, and the folder
// holding the calendar file is opened so that it can be attached by hand.
namespace ConfirmationMailOpener {

// Prepares, hands over and records the confirmation (or the cancellation) of the booking.
// What stops it (no e-mail address, no restaurant address, no mail program) is said in a
// message. True when the mail program was given the message.
bool send(Database& db, qint64 reservationId, QWidget* parent);

// The calendar files are written to this folder (made private to the user); by default a
// folder of the user's temporary folder. Tests point it elsewhere (empty restores).
void setFolder(const QString& folder);

// Connects the File menu's "E-mail Confirmation..." entry: the booking on the entry screen,
// or the one selected on the day sheet.
void attachTo(MainWindowHost& main);

} // namespace ConfirmationMailOpener
} // namespace mesalto
