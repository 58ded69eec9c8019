/*
 * Dialog that edits one entry's name, with its texts and database calls supplied by the Config.
 * For an existing id the constructor fills the field through Config::load; OK runs store, which
 * calls add for id -1 and rename for any other id.
 */
#include "configuration/frmNameDetails.h"

#include "uikit/DialogButtons.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mesalto {

frmNameDetails::frmNameDetails(Database& db, qint64 id, Config config, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_id(id)
    , m_config(std::move(config))
    , m_name(new QLineEdit(this)) {
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.title);

    auto* instruction = new QLabel(m_config.instructions, this);
    instruction->setWordWrap(true);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->setMinimumWidth(twipsToPixels(3600));
    auto* form = new QFormLayout;
    auto* label = new QLabel(m_config.nameLabel, this);
    label->setBuddy(m_name);
    form->addRow(label, m_name);

    // OK runs store, which calls accept itself, so a refused name keeps the dialog open.
    QDialogButtonBox* buttons = OkCancelButtons(this, [this] { store(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (m_id != -1) {
        if (const std::optional<QString> name = m_config.load(m_db, m_id)) {
            m_name->setText(*name);
            m_name->selectAll();
        } else {
            // The field stays empty and the dialog still opens; OK would then rename this id with
            // whatever is typed.
            Prompter::plain(this, QString::fromLatin1(m_config.notFound));
        }
    }
    m_name->setFocus();
}

void frmNameDetails::store() {
    const QString name = m_name->text();
    // The text is not trimmed, so only a field with no characters at all is refused.
    if (name.isEmpty()) {
        Prompter::error(this, QString::fromLatin1(m_config.noName));
        m_name->setFocus();
        return;
    }
    if (m_id == -1)
        m_config.add(m_db, name);
    else
        m_config.rename(m_db, m_id, name);
    accept();
}

} // namespace mesalto
