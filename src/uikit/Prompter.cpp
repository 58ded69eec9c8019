/*
 * Implements Prompter's static calls by forwarding each one to the installed prompter or, when
 * none is installed, to a file-local one that shows QMessageBoxes. show picks the box by Kind, ask
 * builds a Yes/No or Yes/No/Cancel question with a chosen default button, and pick builds a box of
 * custom buttons. The destructive questions go through ask with No as the default; the other calls
 * go through show.
 */
#include "uikit/Prompter.h"

#include <QMessageBox>
#include <QPushButton>

namespace mesalto {

namespace {

class MessageBoxPrompter final : public Prompter {
public:
    Answer show(QWidget* parent, Kind kind, const QString& title, const QString& text) override {
        switch (kind) {
        case Kind::Plain: {
            // The plain box is built directly so that it can carry NoIcon.
            QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
            box.exec();
            return Ok;
        }
        case Kind::Error:
            QMessageBox::critical(parent, title, text);
            return Ok;
        case Kind::Information:
            QMessageBox::information(parent, title, text);
            return Ok;
        case Kind::Warning:
            QMessageBox::warning(parent, title, text);
            return Ok;
        case Kind::Question:
            // Enter must not do what the question asks about: No is the default.
            return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes
                       ? Yes
                       : No;
        case Kind::QuestionWithCancel: {
            const auto button = QMessageBox::question(
                parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Any result other than Yes or No, including closing the box, counts as Cancel.
            return button == QMessageBox::Yes ? Yes : button == QMessageBox::No ? No : Cancel;
        }
        }
        // Reached only for a Kind value outside the enumeration.
        return Cancel;
    }

    Answer ask(QWidget* parent, Kind kind, const QString& title, const QString& text,
               Answer defaultAnswer) override {
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
        if (kind == Kind::QuestionWithCancel)
            buttons |= QMessageBox::Cancel;
        QMessageBox box(QMessageBox::Question, title, text, buttons, parent);
        // Any default other than No puts the default on Yes.
        box.setDefaultButton(defaultAnswer == No ? QMessageBox::No : QMessageBox::Yes);
        const int button = box.exec();
        // Any result other than Yes or No counts as Cancel.
        return button == QMessageBox::Yes ? Yes : button == QMessageBox::No ? No : Cancel;
    }

    int pick(QWidget* parent, const QString& title, const QString& text,
             const QStringList& choices) override {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
        QList<QAbstractButton*> buttons;
        for (int i = 0; i < choices.size(); ++i)
            buttons << box.addButton(choices.at(i), i + 1 == choices.size()
                                                         ? QMessageBox::RejectRole
                                                         : QMessageBox::AcceptRole);
        if (!buttons.isEmpty()) {
            // The first choice is the default button, so Enter picks index 0.
            box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
            box.setEscapeButton(buttons.last());
        }
        box.exec();
        // clickedButton is looked up in the list. With three choices, a click on the second gives
        // 1, and no match falls back to the last index, 2.
        const int chosen = int(buttons.indexOf(box.clickedButton()));
        // With an empty choice list the result is -1.
        return chosen >= 0 ? chosen : int(choices.size()) - 1;
    }
};

MessageBoxPrompter g_messageBoxes;
Prompter* g_current = nullptr;

} // namespace

Prompter& Prompter::current() {
    return g_current ? *g_current : g_messageBoxes;
}

void Prompter::install(Prompter* prompter) {
    g_current = prompter;
}

void Prompter::error(QWidget* parent, const QString& text, const QString& title) {
    current().show(parent, Kind::Error, title, text);
}

int Prompter::choose(QWidget* parent, const QString& text, const QStringList& choices,
                     const QString& title) {
    return current().pick(parent, title, text, choices);
}

void Prompter::plain(QWidget* parent, const QString& text, const QString& title) {
    current().show(parent, Kind::Plain, title, text);
}

void Prompter::information(QWidget* parent, const QString& text, const QString& title) {
    current().show(parent, Kind::Information, title, text);
}

void Prompter::warning(QWidget* parent, const QString& text, const QString& title) {
    current().show(parent, Kind::Warning, title, text);
}

Prompter::Answer Prompter::question(QWidget* parent, const QString& text, const QString& title) {
    return current().show(parent, Kind::Question, title, text);
}

Prompter::Answer Prompter::questionWithCancel(QWidget* parent, const QString& text,
                                              const QString& title) {
    return current().show(parent, Kind::QuestionWithCancel, title, text);
}

Prompter::Answer Prompter::destructiveQuestion(QWidget* parent, const QString& text,
                                               const QString& title) {
    // Goes through ask so that a scripted prompter can see the No default; one that does not
    // override ask answers through show.
    return current().ask(parent, Kind::Question, title, text, No);
}

Prompter::Answer Prompter::destructiveQuestionWithCancel(QWidget* parent, const QString& text,
                                                         const QString& title) {
    return current().ask(parent, Kind::QuestionWithCancel, title, text, No);
}

} // namespace mesalto
