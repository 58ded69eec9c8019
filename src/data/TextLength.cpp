#include "data/TextLength.h"

#include <QTextBoundaryFinder>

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
    if (count(text) <= limit)
        return text;
    // The longest run of whole graphemes (what a reader sees as one sign: a letter with its
    // accents, a family emoji joined from several people) that keeps within the limit.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype characters = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        characters += count(text.mid(kept, end - kept));
        if (characters > limit)
            break;
        kept = end;
    }
    return text.left(kept);
}

} // namespace mesalto::TextLength
