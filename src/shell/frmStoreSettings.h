#pragma once

#include "data/StoreLocation.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace mesalto {

// "Book Location": where the reservation book is kept, a file on this computer (its folder)
// or a PostgreSQL server (host, port, database, user). No password is asked for or kept:
// the server's own login (the user's ~/.pgpass, or a login over a local socket) supplies it.
// The dialog only reads its fields; the caller stores or uses location().
class frmStoreSettings : public QDialog {
    Q_OBJECT
public:
    enum class Purpose {
        ChooseStore, // the book in use: file or server
        CopyTarget,  // a server database to copy the book into: server only
    };

    // bookFolder: the folder of the file book (ending with a separator).
    frmStoreSettings(const StoreLocation& current, const QString& bookFolder,
                     Purpose purpose = Purpose::ChooseStore, QWidget* parent = nullptr);

    // What the fields say; a file book's filePath is its folder plus the book's file name
    // (empty for a server).
    StoreLocation location() const;
    // The folder as typed, ending with a separator.
    QString bookFolder() const;

private:
    void showKind();
    bool checkFields();
    void testConnection();

    QRadioButton* m_file;
    QRadioButton* m_server;
    QLineEdit* m_folder;
    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QPushButton* m_test = nullptr;
};

} // namespace mesalto
