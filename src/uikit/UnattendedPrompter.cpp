/*
 * Answers message boxes without a user. show counts the call, prints the title and flattened text
 * to standard error and returns a fixed answer per kind; ask and pick reuse show and ignore any
 * default.
 */
#include "uikit/UnattendedPrompter.h"

#include <cstdio>

namespace mesalto {

Prompter::Answer UnattendedPrompter::show(QWidget* parent, Kind kind, const QString& title,
                                          const QString& text) {
    Q_UNUSED(parent)
    ++m_shown;
    // QString::simplified turns newlines and runs of spaces into single spaces, so each message
    // takes one line.
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                 text.simplified().toLocal8Bit().constData());
    // Question answers No, QuestionWithCancel answers Cancel, and every other kind answers Ok.
    switch (kind) {
    case Kind::Question:
        return No;
    case Kind::QuestionWithCancel:
        return Cancel;
    default:
        return Ok;
    }
}

Prompter::Answer UnattendedPrompter::ask(QWidget* parent, Kind kind, const QString& title,
                                         const QString& text, Answer defaultAnswer) {
    Q_UNUSED(defaultAnswer)
    return show(parent, kind, title, text);
}

int UnattendedPrompter::pick(QWidget* parent, const QString& title, const QString& text,
                             const QStringList& choices) {
    show(parent, Kind::Plain, title, text);
    // This returns the index of the last choice, so an empty list gives -1.
    return int(choices.size()) - 1;
}

} // namespace mesalto
