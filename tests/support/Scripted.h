#pragma once

#include "uikit/DocumentOpener.h"
#include "uikit/FileDialogs.h"
#include "uikit/Prompter.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QUrl>

namespace mesalto::test {

// Message boxes answered from a queue; every box shown is recorded. Installed for the
// lifetime of the object. With an empty queue a question is answered No.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        Answer defaultAnswer = Yes; // the button Enter would press
        QStringList choices;        // the buttons of a choice (Prompter::choose)
    };
    ScriptedPrompter() { Prompter::install(this); }
    ~ScriptedPrompter() override { Prompter::install(nullptr); }

    void answer(Answer next) { m_answers.enqueue(next); }
    // The button a choice box is answered with; unscripted, the last (Escape).
    void choose(int next) { m_choices.enqueue(next); }
    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

    Answer show(QWidget* parent, Kind kind, const QString& title, const QString& text) override;
    Answer ask(QWidget* parent, Kind kind, const QString& title, const QString& text,
               Answer defaultAnswer) override;
    int pick(QWidget* parent, const QString& title, const QString& text,
             const QStringList& choices) override;

private:
    QQueue<Answer> m_answers;
    QQueue<int> m_choices;
    QList<Shown> m_shown;
};

// File dialogs answered from a queue of names; an empty queue (or an empty name) cancels.
class ScriptedFileDialogs : public FileDialogs {
public:
    ScriptedFileDialogs() { FileDialogs::install(this); }
    ~ScriptedFileDialogs() override { FileDialogs::install(nullptr); }
    void answer(const QString& name) { m_names.enqueue(name); }
    int asked() const { return m_asked; }
    QString lastFilter() const { return m_lastFilter; }

    std::optional<QString> askSave(QWidget*, const QString&, const QString& filter,
                                   const QString&) override;
    std::optional<QString> askOpen(QWidget*, const QString&, const QString& filter) override;

private:
    std::optional<QString> next(const QString& filter);
    QQueue<QString> m_names;
    int m_asked = 0;
    QString m_lastFilter;
};

// Records what would have been opened by the desktop.
class RecordingOpener : public DocumentOpener {
public:
    RecordingOpener() { DocumentOpener::install(this); }
    ~RecordingOpener() override { DocumentOpener::install(nullptr); }
    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

} // namespace mesalto::test
