#pragma once

#include <functional>

class QDialog;
class QDialogButtonBox;

namespace mesalto {

// The usual button bar of a details dialog: "OK" (cmdOK, the default button) runs onOk, which
// closes the dialog itself once its input is good; "&Cancel" (cmdCancel) rejects the dialog.
QDialogButtonBox* OkCancelButtons(QDialog* dialog, std::function<void()> onOk);

} // namespace mesalto
