#pragma once

#include <QString>

namespace mesalto {

// Lengths of stored texts counted as the book's column checks count them: whole characters,
// so an emoji (two UTF-16 units) counts once.
namespace TextLength {

// The longest text a limited field keeps (notes, preferences, the customer's fields).
inline constexpr qsizetype FieldLimit = 255;

qsizetype count(const QString& text);
// The text cut to at most limit characters, never inside a character nor inside a grapheme
// (an accented letter, a joined emoji): the whole grapheme goes.
QString cut(const QString& text, qsizetype limit);

} // namespace TextLength
} // namespace mesalto
