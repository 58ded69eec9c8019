/*
 * Names the temporary files written beside a target and finds the ones a killed process left
 * behind. templateFor gives the QTemporaryFile pattern, leftoversOf lists only files matching that
 * pattern exactly, and removeLeftovers deletes them and returns the paths it could not delete. An
 * empty result from removeLeftovers means every leftover went.
 */
#include "data/StagingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace mesalto::StagingFiles {

namespace {
const QString Mark = QStringLiteral(".mesalto-partial-");
} // namespace

QString templateFor(const QString& target) {
    // Example: /data/b.sqlite gives /data/b.sqlite, then the mark, then XXXXXX, and QTemporaryFile
    // replaces the six X.
    return QFileInfo(target).absoluteFilePath() + Mark + QStringLiteral("XXXXXX");
}

QStringList leftoversOf(const QString& target) {
    const QFileInfo info(target);
    // QTemporaryFile fills the six places with letters and digits.
    const QRegularExpression ours(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(info.fileName() + Mark) +
                                            QStringLiteral("[A-Za-z0-9]{6}(-journal)?")));
    QStringList found;
    const QDir folder = info.absoluteDir();
    // The glob only narrows the listing and the anchored expression decides, so a name with five
    // random places or a different tail is left out. Hidden and System are listed so that a
    // leftover is not missed for its attributes.
    const QStringList names = folder.entryList({info.fileName() + Mark + u'*'},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QFileInfo candidate(folder.filePath(name));
        // A link is never ours: the staging files are always plain files.
        if (ours.match(name).hasMatch() && !candidate.isSymLink())
            found << candidate.absoluteFilePath();
    }
    return found;
}

QStringList removeLeftovers(const QString& target) {
    QStringList kept;
    for (const QString& path : leftoversOf(target))
        if (!QFile::remove(path))
            kept << path;
    return kept;
}

} // namespace mesalto::StagingFiles
