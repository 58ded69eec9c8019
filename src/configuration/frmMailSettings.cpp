/*
 * Dialog that edits the restaurant's contact details and the confirmation e-mail sent to guests.
 * The constructor builds two group boxes of fields, lists the placeholder fields that
 * MailSettings::fields offers, loads the stored values through MailSettings::restaurant and
 * MailSettings::texts, and wires OK to save. save checks the e-mail address, then writes the
 * restaurant details and the texts in turn before accepting; Cancel rejects without writing
 * anything.
 */
#include "configuration/frmMailSettings.h"

#include "configuration/MailSettings.h"
#include "help/HelpTopics.h"
#include "uikit/HelpDesk.h"
#include "uikit/Prompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// The label is parented to the field's parent, the group box, so it lives and is laid out with it;
// the buddy makes the label's &-letter move focus to the field.
QLabel* caption(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

} // namespace

frmMailSettings::frmMailSettings(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db) {
    setObjectName(QStringLiteral("frmMailSettings"));
    setWindowTitle(QStringLiteral("E-mail Confirmation"));
    setSizeGripEnabled(true);

    auto* place = new QGroupBox(QStringLiteral("Restaurant"), this);
    m_name = new QLineEdit(place);
    m_name->setObjectName(QStringLiteral("txtRestaurantName"));
    m_address = new QPlainTextEdit(place);
    m_address->setObjectName(QStringLiteral("txtRestaurantAddress"));
    // Tab moves on to the next field instead of inserting a tab character into the address.
    m_address->setTabChangesFocus(true);
    // Tall enough for three lines of the widget's font plus 12 pixels.
    m_address->setFixedHeight(m_address->fontMetrics().lineSpacing() * 3 + 12);
    m_phone = new QLineEdit(place);
    m_phone->setObjectName(QStringLiteral("txtRestaurantPhone"));
    m_email = new QLineEdit(place);
    m_email->setObjectName(QStringLiteral("txtRestaurantEmail"));
    auto* placeForm = new QFormLayout(place);
    placeForm->addRow(caption(QStringLiteral("&Name:"), m_name), m_name);
    placeForm->addRow(caption(QStringLiteral("&Address:"), m_address), m_address);
    placeForm->addRow(caption(QStringLiteral("&Phone:"), m_phone), m_phone);
    placeForm->addRow(caption(QStringLiteral("&E-mail:"), m_email), m_email);

    auto* message = new QGroupBox(QStringLiteral("Confirmation"), this);
    m_subject = new QLineEdit(message);
    m_subject->setObjectName(QStringLiteral("txtConfirmationSubject"));
    m_body = new QPlainTextEdit(message);
    m_body->setObjectName(QStringLiteral("txtConfirmationBody"));
    m_body->setTabChangesFocus(true);
    m_showTables =
        new QCheckBox(QStringLiteral("Show the booking's &tables to the guest"), message);
    m_showTables->setObjectName(QStringLiteral("chkShowTables"));
    QStringList fieldLines;
    // One entry per field, written as "{name} meaning"; the entries are joined with "; " and the
    // label ends with a full stop.
    for (const MailSettings::Field& field : MailSettings::fields())
        fieldLines << QStringLiteral("{%1} %2").arg(QLatin1String(field.name),
                                                    QLatin1String(field.meaning));
    auto* fields = new QLabel(
        QStringLiteral("Fields: ") + fieldLines.join(QStringLiteral("; ")) + u'.', message);
    fields->setObjectName(QStringLiteral("lblFields"));
    fields->setWordWrap(true);
    auto* messageForm = new QFormLayout(message);
    messageForm->addRow(caption(QStringLiteral("&Subject:"), m_subject), m_subject);
    messageForm->addRow(caption(QStringLiteral("&Text:"), m_body), m_body);
    messageForm->addRow(QString(), m_showTables);
    messageForm->addRow(QString(), fields);
    // "&Text:" and the check box would share a letter: the box takes another.
    m_showTables->setText(QStringLiteral("Show the booking's ta&bles to the guest"));

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(place);
    // Stretch factor 1: when the dialog is resized the confirmation box takes the extra height, so
    // the body text grows with it.
    layout->addWidget(message, 1);
    layout->addWidget(buttons);
    resize(620, 640);

    // Loaded after all widgets exist, so each stored value goes straight into its field.
    const MailSettings::Restaurant details = MailSettings::restaurant(db);
    m_name->setText(details.name);
    m_address->setPlainText(details.address);
    m_phone->setText(details.phone);
    m_email->setText(details.email);
    const MailSettings::Texts texts = MailSettings::texts(db);
    m_subject->setText(texts.subject);
    m_body->setPlainText(texts.body);
    m_showTables->setChecked(texts.showTables);

    connect(ok, &QPushButton::clicked, this, &frmMailSettings::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_name->setFocus();
    HelpDesk::setTopic(this, HelpTopics::Confirmations);
}

void frmMailSettings::save() {
    // Only the e-mail address is trimmed; the other fields are stored exactly as typed.
    const QString email = m_email->text().trimmed();
    // An empty address passes; anything else must satisfy MailSettings::isPlainAddress, or the
    // message quotes it, the field is selected for retyping and nothing is stored.
    if (!email.isEmpty() && !MailSettings::isPlainAddress(email)) {
        Prompter::error(this, QStringLiteral("\u201C%1\u201D is not an e-mail address. Enter the "
                                             "restaurant's address as name@example.com.")
                                  .arg(email));
        m_email->setFocus();
        m_email->selectAll();
        return;
    }
    // Restaurant details are stored before the texts, and the dialog closes only after both calls
    // return.
    MailSettings::storeRestaurant(
        m_db, {m_name->text(), m_address->toPlainText(), m_phone->text(), email});
    MailSettings::storeTexts(m_db,
                             {m_subject->text(), m_body->toPlainText(), m_showTables->isChecked()});
    accept();
}

} // namespace mesalto
