#include "uikit/FileDialogs.h"

#include <QFileDialog>

namespace mesalto {

namespace {

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> askSave(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& suggestedName) override {
        const QString name = QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
    std::optional<QString> askOpen(QWidget* parent, const QString& caption,
                                   const QString& filter) override {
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

std::optional<QString> FileDialogs::openFileName(QWidget* parent, const QString& caption,
                                                 const QString& filter) {
    return current().askOpen(parent, caption, filter);
}

} // namespace mesalto
