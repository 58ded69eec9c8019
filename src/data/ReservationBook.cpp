#include "data/ReservationBook.h"

#include "data/Database.h"
#include "data/StoredSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace mesalto::ReservationBook {

QString defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/';
}

QString resolveFolder(StoredSettings& settings, const QString& fallbackFolder) {
    const std::optional<QString> stored = settings.dbPath();
    if (!stored)
        return fallbackFolder;
    QString folder = *stored;
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) {
        folder += u'/';
        settings.setDbPath(folder);
    }
    return folder;
}

bool open(Database& db, StoredSettings& settings, QString* failureMessage,
          const QString& fallbackFolder) {
    const bool stored = settings.dbPath().has_value();
    const QString folder = resolveFolder(settings, fallbackFolder);
    const QString path = folder + QString::fromLatin1(Database::FileName);
    QString reason;
    bool ok = false;
    if (!stored && !QFileInfo::exists(path))
        ok = db.create(path, &reason);
    else
        ok = db.open(path, &reason);
    if (!ok && failureMessage) {
        *failureMessage = QStringLiteral("Unable to open database ") + path;
        // A book from a newer release is refused untouched; say why.
        if (reason.contains(QLatin1String("newer version")))
            *failureMessage += QStringLiteral("\n\n") + reason + u'.';
    }
    return ok;
}

BackupResult backup(Database& db, const QString& target) {
    const QString source = db.filePath();
    const QString failure = QStringLiteral("Unable to write to file ") + target;
    db.close();
    bool copied = false;
    {
        QFile in(source);
        QSaveFile out(target);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
            copied = true;
            while (copied && !in.atEnd()) {
                const QByteArray chunk = in.read(1 << 20);
                copied = !chunk.isEmpty() && out.write(chunk) == chunk.size();
            }
            // On Qt 6.4 a disk that fills during the last flush would otherwise let
            // commit() report success over a truncated file.
            copied = copied && out.flush() && out.commit();
            if (!copied)
                out.cancelWriting();
        }
        if (copied)
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    db.open(source); // a failure to reopen shows up on the next statement
    if (!copied)
        return {false, failure};
    return {true, QStringLiteral("Successfully backed up database file.")};
}

} // namespace mesalto::ReservationBook
