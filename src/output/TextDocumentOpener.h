#pragma once

#include <QString>

class QWidget;

namespace mesalto {

// Writes a plain-text document to a new temporary file and opens it in the desktop's text
// editor, from which staff print it. When no editor takes it, says where the file is.
// Gives the file's path.
QString openTextDocument(QWidget* parent, const QString& text);

} // namespace mesalto
