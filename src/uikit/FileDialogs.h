#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace mesalto {

// File-name dialogs. nullopt (or an empty name) means the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // A save dialog that asks before overwriting and needs an existing folder.
    // filter in Qt form, e.g. "Database backup (*.sqlite)".
    static std::optional<QString> saveFileName(QWidget* parent, const QString& caption,
                                               const QString& filter,
                                               const QString& suggestedName = {});
    static std::optional<QString> openFileName(QWidget* parent, const QString& caption,
                                               const QString& filter);

    // Why a save dialog refuses a name ("The folder ... does not exist. ..."); empty when the
    // name can be taken.
    static QString saveRefusal(const QString& path);

    static FileDialogs& current();
    static void install(FileDialogs* dialogs); // nullptr restores the real dialogs

    virtual std::optional<QString> askSave(QWidget* parent, const QString& caption,
                                           const QString& filter, const QString& suggestedName) = 0;
    virtual std::optional<QString> askOpen(QWidget* parent, const QString& caption,
                                           const QString& filter) = 0;
};

} // namespace mesalto
