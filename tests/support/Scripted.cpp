#include "support/Scripted.h"

namespace mesalto::test {

QStringList ScriptedPrompter::texts() const {
    QStringList result;
    for (const Shown& box : m_shown)
        result << box.text;
    return result;
}

Prompter::Answer ScriptedPrompter::show(QWidget*, Kind kind, const QString& title,
                                        const QString& text) {
    // Recorded with Enter's button as Yes and no choices; ask corrects the default afterwards.
    m_shown.append({kind, title, text, Yes, {}});
    if (kind == Kind::Question || kind == Kind::QuestionWithCancel)
        return m_answers.isEmpty() ? No : m_answers.dequeue();
    return Ok;
}

Prompter::Answer ScriptedPrompter::ask(QWidget* parent, Kind kind, const QString& title,
                                       const QString& text, Answer defaultAnswer) {
    const Answer answer = show(parent, kind, title, text);
    // Relies on show having just appended exactly one record, the last one.
    m_shown.last().defaultAnswer = defaultAnswer;
    return answer;
}

int ScriptedPrompter::pick(QWidget*, const QString& title, const QString& text,
                          const QStringList& choices) {
    m_shown.append({Kind::Warning, title, text, Yes, choices});
    // Unscripted, the last button is picked, e.g. index 2 of three choices; with no choices this
    // gives -1.
    return m_choices.isEmpty() ? int(choices.size()) - 1 : m_choices.dequeue();
}

std::optional<QString> ScriptedFileDialogs::next(const QString& filter) {
    // Counted and the filter kept before any answer, so cancelled dialogs are seen too.
    ++m_asked;
    m_lastFilter = filter;
    if (m_names.isEmpty())
        return std::nullopt;
    const QString name = m_names.dequeue();
    // An empty name in the queue cancels just that one dialog.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> ScriptedFileDialogs::askSave(QWidget*, const QString&, const QString& filter,
                                                    const QString&) {
    return next(filter);
}

std::optional<QString> ScriptedFileDialogs::askOpen(QWidget*, const QString&,
                                                    const QString& filter) {
    return next(filter);
}

} // namespace mesalto::test
