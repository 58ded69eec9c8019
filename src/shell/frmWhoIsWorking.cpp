/*
 * Asks who is working at this terminal. The field starts with the current name, all selected so
 * that typing replaces it, and is limited to TextLength::FieldLimit characters. OK refuses an
 * empty name, shows EmptyMessage and puts the focus back on the field. Otherwise it accepts, and
 * the caller reads name().
 */
#include "shell/frmWhoIsWorking.h"

#include "data/TextLength.h"
#include "help/HelpTopics.h"
#include "uikit/DialogButtons.h"
#include "uikit/HelpDesk.h"
#include "uikit/Prompter.h"
#include "uikit/TextLimit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mesalto {

frmWhoIsWorking::frmWhoIsWorking(const QString& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmWhoIsWorking"));
    setWindowTitle(QStringLiteral("Who Is Working"));
    HelpDesk::setTopic(this, HelpTopics::ChangeLog);

    auto* intro = new QLabel(QStringLiteral("The person working at this terminal. The name is "
                                            "written with every change made to a booking here."),
                             this);
    intro->setObjectName(QStringLiteral("lblIntro"));
    intro->setWordWrap(true);
    m_name = new QLineEdit(current, this);
    m_name->setObjectName(QStringLiteral("txtStaffName"));
    limitCharacters(m_name, TextLength::FieldLimit);
    m_name->selectAll();
    auto* label = new QLabel(QStringLiteral("&Name:"), this);
    label->setObjectName(QStringLiteral("lblStaffName"));
    label->setBuddy(m_name);
    auto* form = new QFormLayout;
    form->addRow(label, m_name);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this, [this] {
        // name() trims the text, so a name of only spaces counts as empty.
        if (name().isEmpty()) {
            Prompter::error(this, QString::fromLatin1(EmptyMessage));
            m_name->setFocus();
            return;
        }
        accept();
    }));
    setMinimumWidth(360);
    m_name->setFocus();
}

QString frmWhoIsWorking::name() const {
    return m_name->text().trimmed();
}

} // namespace mesalto
