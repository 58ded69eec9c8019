#include "data/SearchFolding.h"

#include <QList>

namespace mesalto {

namespace {

bool isCombiningMark(QChar::Category category) {
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

bool isApostropheLike(char32_t c) {
    // Right and left single quotation marks and the modifier letter apostrophe, which
    // word processors and phones put in place of "'".
    return c == U'\u2019' || c == U'\u2018' || c == U'\u02BC';
}

} // namespace

QString foldedForSearch(const QString& text) {
    // Decomposing first splits "É" into "E" and a combining acute accent, which is then
    // left out; case folding comes last so that it sees only the base letters.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (const char32_t c : decomposed.toUcs4()) {
        if (isCombiningMark(QChar::category(c)))
            continue;
        if (isApostropheLike(c))
            bare += u'\'';
        else
            bare += QStringView(QChar::fromUcs4(c));
    }
    const QString folded = bare.toCaseFolded();
    // Never a null string: bound as a value, it would read as SQL NULL and match nothing.
    return folded.isNull() ? QStringLiteral("") : folded;
}

} // namespace mesalto
