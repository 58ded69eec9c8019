#include "data/TextLength.h"

namespace mesalto::TextLength {

namespace {
// Whether a character starts at position i (it is not the second half of a surrogate pair).
bool startsCharacter(const QString& text, qsizetype i) {
    return !(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate());
}
} // namespace

qsizetype count(const QString& text) {
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (startsCharacter(text, i))
            ++characters;
    }
    return characters;
}

QString cut(const QString& text, qsizetype limit) {
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!startsCharacter(text, i))
            continue;
        if (characters == limit)
            return text.left(i);
        ++characters;
    }
    return text;
}

} // namespace mesalto::TextLength
