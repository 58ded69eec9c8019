/*
 * Supplies the dialogs behind FileDialogs' static calls: saveFileName and openFileName go to the
 * installed implementation or, with none installed, to one built on QFileDialog. Its save dialog
 * checks the chosen name with saveRefusal before accepting; a refusal is shown through Prompter
 * and the dialog stays open. A cancelled dialog or an empty selection comes back as nullopt.
 */
#include "uikit/FileDialogs.h"

#include "uikit/Prompter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace mesalto {

namespace {

// Qt's own save dialog takes a name in a folder that does not exist and leaves the failure
// to whoever writes the file; this one refuses it at once, as the desktop's dialogs do.
class SaveDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Only the first selected name is checked; on a refusal accept returns early, so the user can
    // pick another name.
    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QString refusal = FileDialogs::saveRefusal(files.first());
            if (!refusal.isEmpty()) {
                Prompter::error(this, refusal, windowTitle());
                return;
            }
        }
        QFileDialog::accept();
    }
};

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> askSave(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& suggestedName) override {
        SaveDialog dialog(parent, caption, suggestedName, filter);
        dialog.setObjectName(QStringLiteral("dlgSaveFile"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Cancelling, having no selection and having an empty first name all count as cancelled.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() ||
            dialog.selectedFiles().first().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }
    std::optional<QString> askOpen(QWidget* parent, const QString& caption,
                                   const QString& filter) override {
        // getOpenFileName returns an empty string when cancelled, and that becomes nullopt.
        const QString name = QFileDialog::getOpenFileName(parent, caption, QString(), filter);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
};

QtFileDialogs g_qtDialogs;
FileDialogs* g_current = nullptr;

} // namespace

FileDialogs& FileDialogs::current() {
    return g_current ? *g_current : g_qtDialogs;
}

void FileDialogs::install(FileDialogs* dialogs) {
    g_current = dialogs;
}

std::optional<QString> FileDialogs::saveFileName(QWidget* parent, const QString& caption,
                                                 const QString& filter,
                                                 const QString& suggestedName) {
    return current().askSave(parent, caption, filter, suggestedName);
}

QString FileDialogs::saveRefusal(const QString& path) {
    const QFileInfo file(path);
    if (file.isDir())
        return {}; // the dialog opens the folder
    // absolutePath is the folder part, so for /data/missing/backup.sqlite the folder checked and
    // named in the message is /data/missing.
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const QFileInfo parent(file.absolutePath());
    if (!parent.exists())
        return QStringLiteral("The folder %1 does not exist. Please choose a folder that exists, "
                              "or make it first with the dialog's New Folder button.")
            .arg(folder);
    // A path whose folder part is an existing file, such as notes.txt/backup.sqlite, is refused as
    // well.
    if (!parent.isDir())
        return QStringLiteral("%1 is a file, not a folder. Please choose a folder to save in.")
            .arg(folder);
    return {};
}

std::optional<QString> FileDialogs::openFileName(QWidget* parent, const QString& caption,
                                                 const QString& filter) {
    return current().askOpen(parent, caption, filter);
}

} // namespace mesalto
