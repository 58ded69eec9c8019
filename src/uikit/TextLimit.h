#pragma once

#include <QtGlobal>

class QLineEdit;
class QPlainTextEdit;

namespace mesalto {

// Keeps a text box within a stored column's length, counted in whole characters
// (TextLength): a pasted or typed text is cut at the limit, never inside a character
// or a grapheme.
// Use in place of QLineEdit::setMaxLength, which counts UTF-16 units and splits emoji.
void limitCharacters(QLineEdit* edit, qsizetype limit);
void limitCharacters(QPlainTextEdit* edit, qsizetype limit);

} // namespace mesalto
