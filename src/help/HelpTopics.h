#pragma once

#include <QString>
#include <QUrl>

namespace mesalto::HelpTopics {

// The help topics the program opens by number.
enum Topic : int {
    Contents = 1,
    GettingStarted = 3,
    ReservationEntry = 4,
    DaySheet = 5,
    Customers = 6,
    Reports = 7,
    VisualLayout = 13,
    Timeline = 14,
    ChangeLog = 15,
    Confirmations = 16,
    Importing = 17,
    Waitlist = 18,
};

// The namespace of the compiled help pages.
inline constexpr const char* Namespace = "com.orvane.mesalto";

// The page of a topic ("day-sheet.html"); unknown numbers give the contents page.
QString page(int topic);
QUrl url(int topic);
QUrl pageUrl(const QString& page);

// The compiled help collection: beside the program, or in share/mesalto/help/ of the
// installation the program runs from, otherwise where the build put it. Tests may point it
// elsewhere (empty restores).
QString collectionFile();
void setCollectionFile(const QString& path);

} // namespace mesalto::HelpTopics
