/*
 * Dialog for the general settings: cover name, meal end times, dining length, mandatory fields,
 * the share of tables shown, the visual layout, list columns and how long the booking change log
 * is kept. The constructor builds the widgets, fills the combos from GeneralSettings, loads stored
 * values through GeneralSettings::load and only then connects the visual-layout check box. If the
 * load returns nothing, exec refuses to show the dialog. On OK, store gathers every widget into a
 * Values, lets GeneralSettings::store accept or refuse it, and then saves the change-log length.
 */
#include "configuration/frmSettings.h"

#include "configuration/GeneralSettings.h"
#include "data/AppState.h"
#include "data/ChangeLogSchema.h"
#include "data/DbError.h"
#include "help/HelpTopics.h"
#include "uikit/DialogButtons.h"
#include "uikit/HelpDesk.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// Small factories so each widget in the initialiser list gets its object name at creation.
QCheckBox* checkBox(const QString& caption, const QString& name, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QComboBox* comboBox(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

} // namespace

// Every option widget is created here with its caption and object name; the constructor body only
// fills, sizes and lays them out.
frmSettings::frmSettings(Database& db, StoredSettings& settings, AppState& state, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_settings(settings)
    , m_state(state)
    , m_coverName(comboBox(QStringLiteral("cboCoverName"), this))
    , m_endBreakfast(new QTimeEdit(this))
    , m_endLunch(new QTimeEdit(this))
    , m_dineLength(comboBox(QStringLiteral("cboDineLength"), this))
    , m_phoneMandatory(checkBox(QStringLiteral("Make &Phone Number mandatory on new reservations."),
                                QStringLiteral("chkPhoneMandatory"), this))
    , m_takenByMandatory(checkBox(QStringLiteral("Make &Taken By  mandatory on new reservations."),
                                  QStringLiteral("chkTakenByMandatory"), this))
    , m_hideBreakfastOnNew(checkBox(QStringLiteral("&Hide Breakfast/Brunch on new reservations."),
                                    QStringLiteral("chkHideBreakfastOnNew"), this))
    , m_percentage(comboBox(QStringLiteral("cboPercentage"), this))
    , m_hidePercentage(checkBox(QStringLiteral("H&ide Percentage of tables from users."),
                                QStringLiteral("chkHidePercentageTables"), this))
    , m_useVisualLayout(checkBox(QStringLiteral("Use &Visual Layout when selecting tables."),
                                 QStringLiteral("chkUseVisualLayout"), this))
    , m_version(comboBox(QStringLiteral("cboVisualLayoutVersion"), this))
    , m_showSpecialOccassion(
          checkBox(QStringLiteral("Show Special &Occassion on Reservation List."),
                   QStringLiteral("chkShowSpecialOccassion"), this))
    , m_showToTime(checkBox(QStringLiteral("Show 'To Ti&me' on Reservation List."),
                            QStringLiteral("chkShowToTime"), this))
    , m_seatMatch(checkBox(QStringLiteral("Only show tables that have an e&xact seat count to "
                                          "reservation."),
                           QStringLiteral("chkSeatMatch"), this)) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));

    m_endBreakfast->setObjectName(QStringLiteral("dtEndBreakfast"));
    m_endLunch->setObjectName(QStringLiteral("dtEndLunch"));
    m_coverName->addItems(GeneralSettings::coverNames());
    // No cover name is selected until the stored one is picked; store turns a missing selection
    // into an empty string.
    m_coverName->setCurrentIndex(-1);
    // Each entry shows its text and keeps its minutes as item data, which is what loading matches
    // and store reads back.
    for (const auto& [text, minutes] : GeneralSettings::dineLengths())
        m_dineLength->addItem(text, minutes);
    for (int percent : GeneralSettings::percentages())
        m_percentage->addItem(QString::number(percent) + u'%', percent);
    // Starts unselected; store saves -1 when no percentage is chosen.
    m_percentage->setCurrentIndex(-1);
    // Order matters: index 0 holds version 2 and index 1 version 1, which the loading code relies
    // on when it picks an index.
    m_version->addItem(QString::fromLatin1(GeneralSettings::VersionTwo), 2);
    m_version->addItem(QString::fromLatin1(GeneralSettings::VersionOne), 1);

    auto* coverLabel = new QLabel(QStringLiteral("Guest 'unit', that is the name you would like "
                                                 "to use to identify a single customer:"),
                                  this);
    coverLabel->setWordWrap(true);
    coverLabel->setBuddy(m_coverName);

    for (QWidget* field : std::initializer_list<QWidget*>{m_endBreakfast, m_endLunch, m_dineLength})
        field->setFixedWidth(twipsToPixels(2100));
    auto* times = new QFormLayout;
    // Each label's buddy is its field, so the label's &-letter moves focus to that field.
    auto addRow = [&](QFormLayout* form, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(times, QStringLiteral("End &breakfast at:"), m_endBreakfast);
    addRow(times, QStringLiteral("End &lunch at:"), m_endLunch);
    addRow(times, QStringLiteral("Average &dining length:"), m_dineLength);

    auto* percentageLabel =
        new QLabel(QStringLiteral("Percentage of t&ables to show on new reservations."), this);
    percentageLabel->setBuddy(m_percentage);
    auto* warning = new QLabel(
        QStringLiteral("Warning - changing this value from 100% will hide some tables."), this);
    warning->setWordWrap(true);
    auto* percentageRow = new QHBoxLayout;
    percentageRow->addWidget(percentageLabel);
    percentageRow->addWidget(m_percentage);
    percentageRow->addStretch();

    auto* versionForm = new QFormLayout;
    m_version->setFixedWidth(twipsToPixels(2700));
    addRow(versionForm, QStringLiteral("Visual Layout V&ersion:"), m_version);
    // How long the change log of the bookings is kept (dropped at closing).
    m_changeLogDays = new QSpinBox(this);
    m_changeLogDays->setObjectName(QStringLiteral("spnChangeLogDays"));
    // 0 shows as "Always" through the special value text; the upper end is 36500 days.
    m_changeLogDays->setRange(0, 36500);
    m_changeLogDays->setSuffix(QStringLiteral(" days"));
    m_changeLogDays->setSpecialValueText(QStringLiteral("Always"));
    m_changeLogDays->setFixedWidth(twipsToPixels(2100));
    // If the stored length cannot be read, the field offers 400 days instead of failing the
    // dialog.
    try {
        m_changeLogDays->setValue(ChangeLogSchema::keepDays(m_db));
    } catch (const DbError&) {
        m_changeLogDays->setValue(400);
    }
    addRow(versionForm, QStringLiteral("&Keep the change log for:"), m_changeLogDays);

    QDialogButtonBox* buttons = OkCancelButtons(this, [this] { store(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(coverLabel);
    layout->addWidget(m_coverName, 0, Qt::AlignLeft);
    layout->addLayout(times);
    layout->addWidget(m_phoneMandatory);
    layout->addWidget(m_takenByMandatory);
    layout->addWidget(m_hideBreakfastOnNew);
    layout->addLayout(percentageRow);
    layout->addWidget(warning);
    layout->addWidget(m_hidePercentage);
    auto* moreInfo =
        new QLabel(QStringLiteral("<a href=\"#\" style=\"color: blue\">More info...</a>"), this);
    moreInfo->setObjectName(QStringLiteral("Label6"));
    moreInfo->setTextFormat(Qt::RichText);
    moreInfo->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    moreInfo->setCursor(Qt::PointingHandCursor);
    moreInfo->setAccessibleName(QStringLiteral("More info about the visual layout"));
    // The link's target is not used: any activation opens the visual-layout help topic.
    connect(moreInfo, &QLabel::linkActivated, this,
            [] { HelpDesk::showTopic(HelpTopics::VisualLayout); });
    auto* visualRow = new QHBoxLayout;
    visualRow->addWidget(m_useVisualLayout);
    visualRow->addWidget(moreInfo);
    visualRow->addStretch();
    layout->addLayout(visualRow);
    layout->addLayout(versionForm);
    layout->addWidget(m_showSpecialOccassion);
    layout->addWidget(m_showToTime);
    layout->addWidget(m_seatMatch);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    coverLabel->setFixedWidth(twipsToPixels(6600));

    const std::optional<GeneralSettings::Values> values =
        GeneralSettings::load(m_db, m_settings, m_state);
    // With no values m_loaded stays false, so exec returns Rejected without showing the dialog.
    if (values) {
        m_loaded = true;
        SelectCombo(m_coverName, values->coverName);
        m_phoneMandatory->setChecked(values->phoneMandatory);
        m_takenByMandatory->setChecked(values->takenByMandatory);
        m_hideBreakfastOnNew->setChecked(values->hideBreakfastOnNew);
        // Starts on the first length; SelectCombo_ItemData then looks for the entry whose item
        // data equals the stored minutes.
        m_dineLength->setCurrentIndex(0);
        SelectCombo_ItemData(m_dineLength, values->dineLength);
        // Both pickers get their display format before the stored times are set.
        for (QTimeEdit* picker : {m_endBreakfast, m_endLunch})
            SetupTimeFormat(picker);
        m_endBreakfast->setTime(values->endBreakfast);
        m_endLunch->setTime(values->endLunch);
        SelectCombo_ItemData(m_percentage, values->percentageTablesToShow);
        m_useVisualLayout->setChecked(values->useVisualLayout);
        m_showSpecialOccassion->setChecked(values->showSpecialOccassionOnResList);
        m_showToTime->setChecked(values->showToTimeOnResList);
        m_seatMatch->setChecked(values->seatMatch);
        m_hidePercentage->setChecked(values->hidePercentageTables);
        // Stored version 2 selects index 0; any other number, 1 or otherwise, selects index 1,
        // version one.
        m_version->setCurrentIndex(values->visualLayoutVersion == 2 ? 0 : 1);
    }
    // Connected after loading: only the user's tick checks the floor-plan picture.
    connect(m_useVisualLayout, &QCheckBox::toggled, this, &frmSettings::visualLayoutTicked);
}

int frmSettings::exec() {
    // Without loaded values the dialog is never shown and the caller sees a rejection.
    if (!m_loaded)
        return QDialog::Rejected;
    return QDialog::exec();
}

void frmSettings::visualLayoutTicked(bool ticked) {
    // Only a tick made while version one is selected is checked; unticking, or ticking under
    // version two, returns at once.
    if (!ticked || m_version->currentData().toInt() != 1)
        return;
    if (GeneralSettings::visualLayoutPictureMissing(m_db)) {
        Prompter::error(this, GeneralSettings::visualLayoutMissingMessage());
        // Unticking emits toggled(false), which returns at the first test, so this does not
        // recurse.
        m_useVisualLayout->setChecked(false);
    }
}

void frmSettings::store() {
    GeneralSettings::Values values;
    // Index -1 means nothing chosen, stored as an empty name.
    values.coverName = m_coverName->currentIndex() >= 0 ? m_coverName->currentText() : QString();
    values.dineLength = m_dineLength->currentData().toInt();
    values.endBreakfast = m_endBreakfast->time();
    values.endLunch = m_endLunch->time();
    values.phoneMandatory = m_phoneMandatory->isChecked();
    values.takenByMandatory = m_takenByMandatory->isChecked();
    values.hideBreakfastOnNew = m_hideBreakfastOnNew->isChecked();
    values.percentageTablesToShow =
        m_percentage->currentIndex() >= 0 ? m_percentage->currentData().toInt() : -1;
    values.hidePercentageTables = m_hidePercentage->isChecked();
    values.useVisualLayout = m_useVisualLayout->isChecked();
    values.visualLayoutVersion = m_version->currentData().toInt();
    values.showSpecialOccassionOnResList = m_showSpecialOccassion->isChecked();
    values.showToTimeOnResList = m_showToTime->isChecked();
    values.seatMatch = m_seatMatch->isChecked();

    // A returned string is a refusal: it is shown, focus goes to the breakfast time, the dialog
    // stays open and the change-log length is not stored.
    if (const std::optional<QString> refusal =
            GeneralSettings::store(m_db, m_settings, m_state, values)) {
        Prompter::error(this, *refusal);
        m_endBreakfast->setFocus();
        return;
    }
    // Stored only after the other settings were accepted; 0 is the value the spin box shows as
    // "Always".
    ChangeLogSchema::setKeepDays(m_db, m_changeLogDays->value());
    accept();
}

} // namespace mesalto
