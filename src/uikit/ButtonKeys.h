#pragma once

namespace mesalto {

// Return and Enter press the focused button, as Space does, in every window of the program.
// Qt leaves them to a dialog's default button, and outside dialogs to nobody, so a keyboard
// user on "Edit" or "Search" would otherwise press nothing, or the dialog's OK.
namespace ButtonKeys {

// Installs the habit on the application; calling it again does nothing.
void install();

} // namespace ButtonKeys
} // namespace mesalto
