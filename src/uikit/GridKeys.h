#pragma once

#include <functional>

class QAbstractItemView;

namespace mesalto {

// Keyboard habits shared by the read-only grids: Tab leaves the grid for the next control
// (the arrow keys move between rows), and Enter on a row does what a double-click does.
namespace GridKeys {

// Gives up Tab to the window's tab order.
void readOnly(QAbstractItemView* grid);

// Runs open on Enter or Return over a row and on a double-click of a row. The key is taken
// by the grid, so a dialog's default button does not fire as well.
void openOnEnter(QAbstractItemView* grid, std::function<void()> open);

} // namespace GridKeys
} // namespace mesalto
