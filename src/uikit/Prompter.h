#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace mesalto {

// Message boxes. Windows ask through here so that tests can script the answers.
// An error box has the stop icon and OK; a question box the question icon and Yes/No
// (or Yes/No/Cancel).
class Prompter {
public:
    enum Answer { Ok, Yes, No, Cancel };
    static constexpr const char* DefaultTitle = "Mesalto";

    virtual ~Prompter() = default;

    static void error(QWidget* parent, const QString& text,
                      const QString& title = QString::fromLatin1(DefaultTitle));
    // A box with OK and no icon.
    static void plain(QWidget* parent, const QString& text,
                      const QString& title = QString::fromLatin1(DefaultTitle));
    static void information(QWidget* parent, const QString& text,
                            const QString& title = QString::fromLatin1(DefaultTitle));
    static void warning(QWidget* parent, const QString& text,
                        const QString& title = QString::fromLatin1(DefaultTitle));
    // Yes or No.
    static Answer question(QWidget* parent, const QString& text,
                           const QString& title = QString::fromLatin1(DefaultTitle));
    // Yes, No or Cancel.
    static Answer questionWithCancel(QWidget* parent, const QString& text,
                                     const QString& title = QString::fromLatin1(DefaultTitle));
    // The same for a question whose Yes deletes or cancels something: No is the default
    // button, so Enter (or Escape then Enter) keeps what is there.
    static Answer destructiveQuestion(QWidget* parent, const QString& text,
                                      const QString& title = QString::fromLatin1(DefaultTitle));
    static Answer destructiveQuestionWithCancel(
        QWidget* parent, const QString& text,
        const QString& title = QString::fromLatin1(DefaultTitle));

    // A box that offers the ways on as buttons with their own captions; the index of the one
    // chosen. Escape (and closing the box) chooses the last.
    static int choose(QWidget* parent, const QString& text, const QStringList& choices,
                      const QString& title = QString::fromLatin1(DefaultTitle));

    // The prompter in use; the real one shows QMessageBoxes.
    static Prompter& current();
    // Replaces the prompter (tests); nullptr restores the real one.
    static void install(Prompter* prompter);

    enum class Kind { Plain, Error, Information, Warning, Question, QuestionWithCancel };
    virtual Answer show(QWidget* parent, Kind kind, const QString& title, const QString& text) = 0;
    // A question with the answer its default button gives; by default the same as show().
    virtual Answer ask(QWidget* parent, Kind kind, const QString& title, const QString& text,
                       Answer defaultAnswer) {
        Q_UNUSED(defaultAnswer)
        return show(parent, kind, title, text);
    }
    // The box of choose(); by default the last choice.
    virtual int pick(QWidget* parent, const QString& title, const QString& text,
                     const QStringList& choices) {
        Q_UNUSED(parent)
        Q_UNUSED(title)
        Q_UNUSED(text)
        return int(choices.size()) - 1;
    }
};

} // namespace mesalto
