#pragma once

#include "uikit/Prompter.h"

namespace mesalto {

// Message boxes for a start that nobody watches (--quit-after-start): each message is
// written as one line on standard error instead of waiting for a click, and every question
// gets the answer that changes nothing (No, or Cancel where it is offered).
class UnattendedPrompter final : public Prompter {
public:
    UnattendedPrompter() { Prompter::install(this); }
    ~UnattendedPrompter() override { Prompter::install(nullptr); }
    UnattendedPrompter(const UnattendedPrompter&) = delete;
    UnattendedPrompter& operator=(const UnattendedPrompter&) = delete;

    Answer show(QWidget* parent, Kind kind, const QString& title, const QString& text) override;
    Answer ask(QWidget* parent, Kind kind, const QString& title, const QString& text,
               Answer defaultAnswer) override;
    // The text as one line; the last choice (the one that changes nothing, as Escape).
    int pick(QWidget* parent, const QString& title, const QString& text,
             const QStringList& choices) override;

    int shown() const { return m_shown; }

private:
    int m_shown = 0;
};

} // namespace mesalto
