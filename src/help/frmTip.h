#pragma once

#include "help/TipOfTheDay.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace mesalto {

class StoredSettings;

// "Tip of the Day": one tip at a time, the next on request; opening it switches the tips
// at start-up back on until the box is unticked again.
class frmTip : public QDialog {
    Q_OBJECT
public:
    frmTip(StoredSettings& settings, QWidget* parent = nullptr,
           const QString& tipsFile = TipOfTheDay::defaultFile());

private:
    void showTip();

    TipOfTheDay m_tips;
    QLabel* m_text;
    QCheckBox* m_showAtStartup;
};

} // namespace mesalto
