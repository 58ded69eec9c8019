/*
 * Builds one check box per optional field group, ticked from the stored settings, and on OK writes
 * each box back by position. m_boxes is filled in the order OptionalFields::fields() returns, and
 * store walks that list again by index, so both passes must see the fields in the same order.
 */
#include "configuration/frmConfigOptionalFields.h"

#include "configuration/OptionalFields.h"
#include "uikit/DialogButtons.h"
#include "uikit/ListHelpers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mesalto {

namespace {
// The first groups fill the left column, the rest the right one.
constexpr int LeftColumnCount = 7;
} // namespace

frmConfigOptionalFields::frmConfigOptionalFields(StoredSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings) {
    setObjectName(QStringLiteral("frmConfigOptionalFields"));
    setWindowTitle(QStringLiteral("Configure Optional Fields"));

    auto* instruction = new QLabel(
        QStringLiteral("Instructions - when an optional field is selected below it will be shown "
                       "when making reservations. Press OK to finish."),
        this);
    instruction->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(twipsToPixels(600));
    int index = 0;
    for (const OptionalFields::Field& field : OptionalFields::fields()) {
        auto* box = new QCheckBox(field.caption, this);
        box->setObjectName(field.checkBox);
        box->setChecked(OptionalFields::isShown(m_settings, field.group));
        m_boxes.append(box);
        // With 7 left slots, field index 3 goes to row 3, column 0, and index 9 to row 9 - 7 = 2,
        // column 1.
        const bool left = index < LeftColumnCount;
        grid->addWidget(box, left ? index : index - LeftColumnCount, left ? 0 : 1);
        ++index;
    }

    // store is handed to OkCancelButtons; it saves every box and then closes the dialog with
    // accept itself.
    QDialogButtonBox* buttons = OkCancelButtons(this, [this] { store(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    instruction->setFixedWidth(twipsToPixels(6600));
}

void frmConfigOptionalFields::store() {
    const QList<OptionalFields::Field>& fields = OptionalFields::fields();
    for (int i = 0; i < fields.size(); ++i)
        OptionalFields::setShown(m_settings, fields[i].group, m_boxes[i]->isChecked());
    accept();
}

} // namespace mesalto
