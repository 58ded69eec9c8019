#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mesalto::ShellPictures {

// Pictures of the shell, drawn in code so they scale and need no files.
// Toolbar keys: "ViewReservations", "MakeReservation", "ViewCustomers", "ViewReports", "Find",
// "Timeline", "Waitlist".
QIcon toolbarIcon(const QString& key);
// The program's icon (the one installed for the menu entry).
QIcon windowIcon();
// The splash picture: a laid table under a reservation book.
QPixmap splashPicture(const QSize& size);

} // namespace mesalto::ShellPictures
