/*
 * Lets the user pick the default time of day from the ServicePeriods choices. OK stores the pick
 * in StoredSettings, and Cancel stores nothing.
 */
#include "configuration/frmDefaultTimeOfDay.h"

#include "data/StoredSettings.h"
#include "timekeeping/ServicePeriods.h"
#include "uikit/DialogButtons.h"
#include "uikit/ListHelpers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mesalto {

frmDefaultTimeOfDay::frmDefaultTimeOfDay(StoredSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_list(new QComboBox(this)) {
    setObjectName(QStringLiteral("frmDefaultTimeOfDay"));
    setWindowTitle(QStringLiteral("Set Default Time Of Day"));

    auto* instruction = new QLabel(
        QStringLiteral(
            "Instructions - choose the Time Of Day to use when creating a new reservation."),
        this);
    instruction->setWordWrap(true);

    m_list->setObjectName(QStringLiteral("cboTimeOfDay"));
    m_list->addItems(ServicePeriods::defaultPeriodChoices());
    // The selection is cleared first, so when the stored value is not among the choices the combo
    // shows nothing rather than the first entry.
    m_list->setCurrentIndex(-1);
    SelectCombo(m_list, m_settings.timeOfDay());

    auto* form = new QFormLayout;
    auto* label = new QLabel(QStringLiteral("Time of Day:"), this);
    label->setBuddy(m_list);
    form->addRow(label, m_list);

    // OK runs store, which calls accept itself once it has stored the choice.
    QDialogButtonBox* buttons = OkCancelButtons(this, [this] { store(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void frmDefaultTimeOfDay::store() {
    // With a stored value outside the four choices nothing is selected; OK then keeps it.
    if (m_list->currentIndex() >= 0)
        m_settings.setTimeOfDay(m_list->currentText());
    accept();
}

} // namespace mesalto
