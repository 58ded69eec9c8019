#pragma once

#include <QString>

namespace mesalto {

// Application-wide values shared by the main window and the windows it opens.
// Owned by the main window; a value that only carries a dialog's answer back to its
// caller is that dialog's return value instead.
struct AppState {
    QString gsCoverName = QStringLiteral("Cover");
    qint64 giUserID = 1;
    bool gbSettingUp = false;
    bool gbPhoneMandatory = false;
    bool gbTakenByMandatory = false;
    bool gbHideBreakfastOnNew = false;
    bool WizConfig_ShowWelcome = true;
    int gsCurrentScreen = 0;
    qint64 giReservationID = 0;    // reservation on the entry screen
    bool gbAddReservation = false; // the entry screen holds a reservation being made
    qint64 giEditCustomerID = -1;  // customer on the profile screen, -1 = new
    bool WizMailList_ShowWelcome = true; // the mailing list wizard opens on its welcome page
    QString WizMailList_Filename;        // the last mailing list file named in this run
};

} // namespace mesalto
