#pragma once

#include "output/DelimitedText.h"

#include <QPointer>
#include <QProgressDialog>

namespace mesalto {

// The progress of a long export: a window-modal progress dialog that appears only when the
// export runs over about a second, and whose "&Cancel" stops it (the export then leaves no
// new file and any older one as it was).
class frmExportProgress {
public:
    static constexpr int ShowAfterMs = 1000;

    frmExportProgress(QWidget* parent, const QString& label,
                      const QString& title = QStringLiteral("Export"));
    ~frmExportProgress();
    frmExportProgress(const frmExportProgress&) = delete;
    frmExportProgress& operator=(const frmExportProgress&) = delete;

    // Hand this to the core export; it moves the bar and says whether to go on.
    DelimitedText::Progress callback();
    QProgressDialog* dialog() const { return m_dialog; }

private:
    bool report(qint64 done, qint64 total);
    QPointer<QProgressDialog> m_dialog;
};

} // namespace mesalto
