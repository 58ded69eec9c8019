#include "output/frmExportProgress.h"

#include <QPushButton>

namespace mesalto {

frmExportProgress::frmExportProgress(QWidget* parent, const QString& label,
                                     const QString& title)
    : m_dialog(new QProgressDialog(parent)) {
    m_dialog->setObjectName(QStringLiteral("frmExportProgress"));
    m_dialog->setWindowTitle(title);
    m_dialog->setLabelText(label);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), m_dialog);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_dialog->setCancelButton(cancel);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(ShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setRange(0, 0);
    m_dialog->setValue(0);
}

frmExportProgress::~frmExportProgress() {
    delete m_dialog;
}

DelimitedText::Progress frmExportProgress::callback() {
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

bool frmExportProgress::report(qint64 done, qint64 total) {
    if (!m_dialog)
        return true;
    // The bar counts in thousands so that large books stay within an int.
    const int scale = 1000;
    if (total > 0 && m_dialog->maximum() != int(total / scale) + 1)
        m_dialog->setMaximum(int(total / scale) + 1);
    // Modal: setValue also lets the window repaint and the cancel button be pressed.
    m_dialog->setValue(int(std::min(done, total > 0 ? total : done) / scale));
    return !m_dialog->wasCanceled();
}

} // namespace mesalto
