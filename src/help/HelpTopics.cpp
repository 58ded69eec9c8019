/*
 * Turns help topic numbers into page names and qthelp addresses under the help namespace, and
 * finds the compiled help collection. The collection comes from an override when one is set, else
 * from beside the program, else from the installed share folder, and otherwise from the folder
 * fixed at build time.
 */
#include "help/HelpTopics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace mesalto::HelpTopics {

namespace {
// Override set by setCollectionFile; when it is empty, collectionFile searches the usual places.
QString g_collection;
} // namespace

QString page(int topic) {
    switch (topic) {
    case GettingStarted:
        return QStringLiteral("getting-started.html");
    case ReservationEntry:
        return QStringLiteral("reservation.html");
    case DaySheet:
        return QStringLiteral("day-sheet.html");
    case Customers:
        return QStringLiteral("customers.html");
    case Reports:
        return QStringLiteral("reports.html");
    case VisualLayout:
        return QStringLiteral("visual-layout.html");
    case Timeline:
        return QStringLiteral("timeline.html");
    case ChangeLog:
        return QStringLiteral("change-log.html");
    case Confirmations:
        return QStringLiteral("confirmations.html");
    case Importing:
        return QStringLiteral("importing.html");
    case Waitlist:
        return QStringLiteral("waitlist.html");
    default:
        // Contents, and any number without a case of its own, such as 2 or 99, come here.
        return QStringLiteral("index.html");
    }
}

QUrl pageUrl(const QString& page) {
    return QUrl(QStringLiteral("qthelp://") + QString::fromLatin1(Namespace) +
                QStringLiteral("/doc/") + page);
}

QUrl url(int topic) {
    return pageUrl(page(topic));
}

QString collectionFile() {
    if (!g_collection.isEmpty())
        return g_collection;
    const QString beside =
        QCoreApplication::applicationDirPath() + QStringLiteral("/help/mesalto.qhc");
    if (QFile::exists(beside))
        return beside;
    // Installed: the program in bin/, its help in share/mesalto/help/.
    const QString installed = QCoreApplication::applicationDirPath() +
                              QStringLiteral("/../share/mesalto/help/mesalto.qhc");
    if (QFile::exists(installed))
        return QDir::cleanPath(installed);
    // Returned without checking that the file exists; frmHelp tells the user when it is missing.
    return QStringLiteral(MESALTO_HELP_DIR "/mesalto.qhc");
}

void setCollectionFile(const QString& path) {
    g_collection = path;
}

} // namespace mesalto::HelpTopics
