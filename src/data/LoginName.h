#pragma once

#include <QString>

namespace mesalto {

// The computer login name of whoever runs the program: the staff name of a terminal until
// another is given.
QString loginName();

} // namespace mesalto
