#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace mesalto {

class Database;
struct AppState;

// Reservations, "Email Mailing List Wizard...": a welcome page, a page for the file name and a
// last page with "Finish", each a modal page of its own. Nothing is written before "Finish".
class frmMailListWizard : public QDialog {
    Q_OBJECT
public:
    enum Page { Welcome = 1, FileName = 2, Finished = 3 };
    enum Outcome { Closed, Back, Next, Cancelled };

    // The whole command: the pages in turn, then the file.
    static void run(QWidget* parent, Database& db, AppState& app);

    frmMailListWizard(Page page, AppState& app, QWidget* parent = nullptr);
    Outcome outcome() const { return m_outcome; }

protected:
    // Esc is "Cancel"; closing through the window frame only shows the page again.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void next();
    void browse();
    void finish(Outcome outcome);

    Page m_page;
    AppState& m_app;
    Outcome m_outcome = Closed;
    QCheckBox* m_showWelcome = nullptr;
    QLineEdit* m_fileName = nullptr;
};

} // namespace mesalto
