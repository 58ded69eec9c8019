#pragma once

#include <QString>

namespace mesalto {

// Plain-text documents (confirmations, lists) built line by line and handed to the
// desktop's text editor, from which staff print them.
namespace TextDocument {

// Appends a line and its line end (CR LF) to the text o.
void AddLine(QString& o, const QString& sAdd);

// Writes text, followed by one more line end, to a new file "Con<unique>.txt" in folder (the
// user's temporary folder when empty) and gives its path. The file is readable by its owner
// only (it holds guests' names and phone numbers) and is kept after the program ends, so it
// can still be printed from the editor. Throws std::runtime_error when it cannot be written.
QString writeTemporary(const QString& text, const QString& folder = {});

} // namespace TextDocument
} // namespace mesalto
