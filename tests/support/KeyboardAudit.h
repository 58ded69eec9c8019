#pragma once

#include <QStringList>

class QMenu;
class QMenuBar;
class QWidget;

// What a keyboard user and a screen reader meet in a window, checked the same way for every
// window: each focusable control has a name, and no mnemonic letter is used twice.
namespace mesalto::test {

// The name a screen reader announces: the accessible name, else the buddy label's text
// (or a button's own caption).
QString readerName(QWidget* control);

// The visible controls under root that take the focus but have no name, as "class objectName".
QStringList unnamedControls(QWidget* root);

// The letters used by more than one visible label (with a buddy), button, group box or tab
// under root, together with the menu bar's titles when root is a main window. Each entry
// reads "Alt+X: caption, caption".
QStringList repeatedMnemonics(QWidget* root);

// The visible push buttons under root whose caption is one word ("Edit", "Seated", "OK")
// and which carry no accessible description saying what the word does on this screen.
QStringList undescribedButtons(QWidget* root);

// The same within one menu and, one level down, within each of its submenus.
QStringList repeatedMnemonics(const QMenu* menu);

} // namespace mesalto::test
