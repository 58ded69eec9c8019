#include "data/Database.h"
#include "data/ReservationBook.h"
#include "data/StoredSettings.h"
#include "shell/FailureReporter.h"
#include "uikit/Prompter.h"

#include <QStandardPaths>

int main(int argc, char** argv)
{
    mesalto::MesaltoApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setApplicationName(QStringLiteral("Mesalto"));
    mesalto::FailureReporter::install(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    mesalto::StoredSettings settings;
    mesalto::Database db;
    QString failure;
    if (!mesalto::ReservationBook::open(db, settings, &failure)) {
        mesalto::Prompter::error(nullptr, failure);
        return 1;
    }
    db.compactAndClose();
    return 0;
}
