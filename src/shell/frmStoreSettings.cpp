/*
 * Builds the dialog that says where the book is kept: a file book given by its folder, or a server
 * given by host, port, database and user. The constructor lays out both forms. For the CopyTarget
 * purpose it hides the file choice and adds no Test button, so only the server fields show.
 * showKind enables the fields of whichever kind is checked. OK and Test both pass checkFields
 * first. location() turns the fields into a StoreLocation, and testConnection opens a separate
 * Database on it to report whether the book opens.
 */
#include "shell/frmStoreSettings.h"

#include "data/Database.h"
#include "data/ReservationBook.h"
#include "uikit/BusyCursor.h"
#include "uikit/DialogButtons.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// Each text field gets an object name and a minimum width of 4000 twips, converted to pixels.
QLineEdit* textBox(const QString& name, const QString& text, QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setMinimumWidth(twipsToPixels(4000));
    return box;
}

// Trims the folder and adds a '/' unless it is empty or already ends in either slash: "C:/Books"
// becomes "C:/Books/". An empty folder stays empty, so checkFields can still name it.
QString withSeparator(QString folder) {
    folder = folder.trimmed();
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder;
}

} // namespace

frmStoreSettings::frmStoreSettings(const StoreLocation& current, const QString& bookFolder,
                                   Purpose purpose, QWidget* parent)
    : QDialog(parent)
    , m_file(new QRadioButton(QStringLiteral("&File on this computer"), this))
    , m_server(new QRadioButton(QStringLiteral("PostgreSQL &server"), this))
    , m_folder(textBox(QStringLiteral("txtFolder"), QDir::toNativeSeparators(bookFolder), this))
    , m_host(textBox(QStringLiteral("txtHost"), current.host, this))
    , m_port(new QSpinBox(this))
    , m_database(textBox(QStringLiteral("txtDatabase"), current.database, this))
    , m_user(textBox(QStringLiteral("txtUser"), current.user, this)) {
    // This one flag decides the title, the instruction, which widgets are shown and where the
    // focus starts.
    const bool copying = purpose == Purpose::CopyTarget;
    setObjectName(QStringLiteral("frmStoreSettings"));
    setWindowTitle(copying ? QStringLiteral("Copy Book to Server")
                           : QStringLiteral("Book Location"));

    auto* instruction = new QLabel(
        copying ? QStringLiteral("Instructions - enter the server database to copy the book "
                                 "into. The database must be empty: a copy never goes over a "
                                 "book that is already there.")
                : QStringLiteral("Instructions - choose where the reservation book is kept. "
                                 "Every computer that should share one book uses the same "
                                 "server. The book chosen is opened at once."),
        this);
    instruction->setWordWrap(true);

    m_file->setObjectName(QStringLiteral("optFile"));
    m_server->setObjectName(QStringLiteral("optServer"));
    m_port->setObjectName(QStringLiteral("txtPort"));
    m_port->setRange(1, 65535);
    // A stored port of zero or less shows 5432, PostgreSQL's usual port. The group separator is
    // turned off so the port never reads as "5,432".
    m_port->setValue(current.port > 0 ? current.port : 5432);
    m_port->setGroupSeparatorShown(false);

    auto* fileForm = new QFormLayout;
    // The label becomes the field's buddy, so its '&' key moves the focus to the field.
    auto addRow = [this](QFormLayout* form, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(fileForm, QStringLiteral("Book f&older:"), m_folder);

    auto* serverForm = new QFormLayout;
    addRow(serverForm, QStringLiteral("&Host:"), m_host);
    addRow(serverForm, QStringLiteral("Po&rt:"), m_port);
    addRow(serverForm, QStringLiteral("&Database:"), m_database);
    addRow(serverForm, QStringLiteral("&User:"), m_user);
    auto* password = new QLabel(
        QStringLiteral("The password is never asked for or kept here: the server takes it from "
                       "your ~/.pgpass file, or logs you in over a local socket (a host "
                       "starting with \"/\")."),
        this);
    password->setObjectName(QStringLiteral("lblPassword"));
    password->setWordWrap(true);
    serverForm->addRow(password);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    if (!copying) {
        layout->addWidget(m_file);
        auto* indentFile = new QHBoxLayout;
        indentFile->addSpacing(twipsToPixels(300));
        indentFile->addLayout(fileForm);
        layout->addLayout(indentFile);
    } else {
        // The file widgets are children of the dialog even though their form is never laid out.
        // They are hidden so they do not show as loose widgets, while showKind, location and
        // checkFields can still read them.
        m_file->hide();
        m_folder->hide();
        fileForm->labelForField(m_folder)->hide();
    }
    if (!copying) {
        layout->addWidget(m_server);
        auto* indentServer = new QHBoxLayout;
        indentServer->addSpacing(twipsToPixels(300));
        indentServer->addLayout(serverForm);
        layout->addLayout(indentServer);
    } else {
        m_server->hide(); // the one choice there is
        layout->addLayout(serverForm);
    }

    // OK closes the dialog only when checkFields passes; otherwise the dialog stays open with the
    // focus on the field it named.
    QDialogButtonBox* buttons = OkCancelButtons(this, [this] {
        if (checkFields())
            accept();
    });
    if (!copying) {
        m_test = buttons->addButton(QStringLiteral("&Test Connection"),
                                    QDialogButtonBox::ActionRole);
        m_test->setObjectName(QStringLiteral("cmdTest"));
        connect(m_test, &QPushButton::clicked, this, &frmStoreSettings::testConnection);
    }
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    (copying || current.isServer() ? m_server : m_file)->setChecked(true);
    // The two radio buttons share a parent, so they exclude each other and one toggled signal
    // covers both. showKind is called once here because the button was checked before this
    // connection existed.
    connect(m_file, &QRadioButton::toggled, this, &frmStoreSettings::showKind);
    showKind();
    if (copying)
        m_host->setFocus();
    else
        (m_file->isChecked() ? m_file : m_server)->setFocus();
}

void frmStoreSettings::showKind() {
    const bool server = m_server->isChecked();
    m_folder->setEnabled(!server);
    for (QWidget* field : {static_cast<QWidget*>(m_host), static_cast<QWidget*>(m_port),
                           static_cast<QWidget*>(m_database), static_cast<QWidget*>(m_user)})
        field->setEnabled(server);
}

StoreLocation frmStoreSettings::location() const {
    StoreLocation location;
    // Only a file book gets a filePath. The server fields are read whatever the kind, so a file
    // location still carries the typed host, port, database and user.
    location.kind = m_server->isChecked() ? StoreLocation::Kind::Server : StoreLocation::Kind::File;
    if (!location.isServer())
        location.filePath = bookFolder() + QString::fromLatin1(Database::FileName);
    location.host = m_host->text().trimmed();
    location.port = m_port->value();
    location.database = m_database->text().trimmed();
    location.user = m_user->text().trimmed();
    return location;
}

// The folder is turned to '/' separators before the trailing one is added: "D:\Books" becomes
// "D:/Books/".
QString frmStoreSettings::bookFolder() const {
    return withSeparator(QDir::fromNativeSeparators(m_folder->text()));
}

// A field left empty is named, and the focus put on it; the input stays as typed.
bool frmStoreSettings::checkFields() {
    auto missing = [this](QLineEdit* field, const QString& text) {
        Prompter::error(this, text);
        field->setFocus();
        return false;
    };
    // A file book needs a folder that already holds the book's file. For "D:\Books", it checks
    // that "D:/Books/" plus Database::FileName is a file.
    if (!m_server->isChecked()) {
        if (bookFolder().isEmpty())
            return missing(m_folder, QStringLiteral("Please enter the folder of the book."));
        if (!QFileInfo(bookFolder() + QString::fromLatin1(Database::FileName)).isFile())
            return missing(m_folder, QStringLiteral("There is no reservation book in ") +
                                         QDir::toNativeSeparators(bookFolder()) + u'.');
        return true;
    }
    // An empty host is the server on this computer, through libpq's own socket folder.
    if (m_database->text().trimmed().isEmpty())
        return missing(m_database, QStringLiteral("Please enter the name of the database."));
    return true;
}

// The fields are checked before anything is opened. The probe is a Database of its own, so the
// book in use is not touched.
void frmStoreSettings::testConnection() {
    if (!checkFields())
        return;
    const StoreLocation chosen = location();
    QString error;
    Database probe;
    const bool opened = [&] {
        // The wait pointer lasts only for the open and close, and goes before any message box
        // appears.
        const BusyCursor busy;
        // The probe is closed right after the attempt, whether or not it opened.
        const bool ok = probe.open(chosen, &error);
        probe.close();
        return ok;
    }();
    // A failed server open gets its text from ReservationBook::serverRefusalText; a file failure
    // shows the open's own error.
    if (opened)
        Prompter::information(this, QStringLiteral("The reservation book in %1 opens.")
                                        .arg(chosen.describe()));
    else
        Prompter::error(this, chosen.isServer()
                                  ? ReservationBook::serverRefusalText(probe, chosen, error)
                                  : error);
}

} // namespace mesalto
