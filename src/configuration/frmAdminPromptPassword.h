#pragma once

#include <QDialog>

class QLineEdit;

namespace mesalto {

class StoredSettings;

// "Password Access": asks for the configuration password.
class frmAdminPromptPassword : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Wrong, Correct, Cancelled };

    explicit frmAdminPromptPassword(StoredSettings& settings, QWidget* parent = nullptr);
    // Closing the window by its frame leaves it Wrong.
    Outcome outcome() const { return m_outcome; }

    // The step before each protected configuration command. True lets the command go on:
    // no password is set, or it was typed correctly. A wrong password is reported and asked
    // again; only Cancel ends the command.
    static bool passGate(StoredSettings& settings, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void checkPassword();
    void cancel();

    StoredSettings& m_settings;
    QLineEdit* m_password;
    Outcome m_outcome = Outcome::Wrong;
};

} // namespace mesalto
