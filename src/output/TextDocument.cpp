#include "output/TextDocument.h"

#include <QDir>
#include <QFileDevice>
#include <QTemporaryFile>
#include <stdexcept>

namespace mesalto::TextDocument {

namespace {

constexpr QLatin1StringView LineEnd("\r\n");

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw std::runtime_error(
        QStringLiteral("Unable to write the document %1: %2").arg(path, reason).toStdString());
}

} // namespace

void AddLine(QString& o, const QString& sAdd) {
    o += sAdd;
    o += LineEnd;
}

QString writeTemporary(const QString& text, const QString& folder) {
    const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    QTemporaryFile file(QDir(dir).filePath(QStringLiteral("ConXXXXXX.txt")));
    file.setAutoRemove(false);
    // QTemporaryFile creates the file for its owner alone (mode 0600).
    if (!file.open())
        fail(file.fileTemplate(), file.errorString());
    const QString path = file.fileName();
    // Written in the system's own encoding, as a text editor expects it.
    const QByteArray bytes = QString(text + LineEnd).toLocal8Bit();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.remove();
        fail(path, reason);
    }
    file.close();
    return path;
}

} // namespace mesalto::TextDocument
