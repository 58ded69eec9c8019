/*
 * Reads the customers' e-mail addresses, leaving out NULL and empty ones, in sorted order, joins
 * them with ", " and writes that single line to a file through ExportFile, which is opened,
 * written and committed. Any open or commit failure comes back as Failed with the file's error
 * text and number.
 */
#include "output/MailingList.h"

#include "data/Database.h"

#include <QDir>
#include <QSqlQuery>
#include <QStringList>

namespace mesalto::MailingList {

QString text(Database& db) {
    // There is no DISTINCT, so an address held by two customers appears twice.
    QSqlQuery rows = db.exec(QStringLiteral(
        "SELECT Email FROM Customer WHERE Email <> '' AND Email IS NOT NULL ORDER BY Email"));
    QStringList addresses;
    while (rows.next())
        addresses << rows.value(0).toString();
    return addresses.join(QStringLiteral(", "));
}

ExportResult write(Database& db, const QString& fileName) {
    const QString content = text(db);
    ExportFile file(fileName);
    if (!file.open())
        return {ExportResult::Failed, file.errorString(), file.errorNumber()};
    file.write(content);
    if (!file.commit())
        return {ExportResult::Failed, file.errorString(), file.errorNumber()};
    return {};
}

QString resolveFileName(const QString& typed) {
    // An absolute path is kept as it is; a relative one such as "list.txt" becomes "list.txt" in
    // the home folder.
    return QDir::home().absoluteFilePath(typed);
}

QString writeFailureText(const QString& fileName) {
    return QStringLiteral("Unable to write to file ") + fileName + u'.';
}

} // namespace mesalto::MailingList
