#pragma once

#include <QString>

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

    // The prompter in use; the real one shows QMessageBoxes.
    static Prompter& current();
    // Replaces the prompter (tests); nullptr restores the real one.
    static void install(Prompter* prompter);

    enum class Kind { Plain, Error, Information, Warning, Question, QuestionWithCancel };
    virtual Answer show(QWidget* parent, Kind kind, const QString& title, const QString& text) = 0;
};

} // namespace mesalto
