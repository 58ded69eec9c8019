/*
 * Adds a textChanged handler that trims a line edit or plain text edit to limit, measured by
 * TextLength::count and cut by TextLength::cut. Setting the trimmed text raises textChanged again,
 * and that second pass returns at once because the text now fits.
 */
#include "uikit/TextLimit.h"

#include "data/TextLength.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace mesalto {

void limitCharacters(QLineEdit* edit, qsizetype limit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, limit](const QString& text) {
        if (TextLength::count(text) <= limit)
            return;
        // The cursor is read before setText, which moves it to the end.
        const int cursor = edit->cursorPosition();
        const QString kept = TextLength::cut(text, limit);
        edit->setText(kept);
        // The old position is kept when it still lies inside the kept text. For example, typing at
        // position 3 of an over-long text leaves the cursor at 3, while a cursor at 12 over a kept
        // length of 10 moves to 10.
        edit->setCursorPosition(qMin(cursor, int(kept.size())));
    });
}

void limitCharacters(QPlainTextEdit* edit, qsizetype limit) {
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        const QString text = edit->toPlainText();
        if (TextLength::count(text) <= limit)
            return;
        edit->setPlainText(TextLength::cut(text, limit));
        // setPlainText resets the cursor, so it is placed after the last kept character.
        edit->moveCursor(QTextCursor::End);
    });
}

} // namespace mesalto
