#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace mesalto {

// One screen of the main window: a centred bold title, an instruction line under it, a "?"
// help label at the top right, and an inner frame holding the screen's controls (body) with
// a button bar at its bottom. Put a layout on body() and on buttonBar(). The "?" label
// starts disabled; setHelpTopic enables it, and the "?" and F1 then open that topic.
class ScreenPanel : public QWidget {
    Q_OBJECT
public:
    static const QColor& backgroundColour(); // RGB(82,143,204)
    static const QColor& frameColour();      // RGB(207,218,229)
    // Fills a widget's background with a colour (windows, frames, button bars).
    static void paintBackground(QWidget* widget, const QColor& colour);

    // titleName / instructionName / helpName are the objectNames of the three labels.
    ScreenPanel(const QString& objectName, const QString& title, const QString& instructionName,
                const QString& helpName, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* instructionLabel() const { return m_instructions; }
    QLabel* helpLabel() const { return m_help; }
    QFrame* frame() const { return m_frame; }
    QWidget* body() const { return m_body; }
    QWidget* buttonBar() const { return m_buttonBar; }

    // Stores what staff are typing into the focused field, through the store the screen
    // uses when the field is left. The main window calls it before any command leaves or
    // resets the screen (menus, toolbar, shortcuts, closing), since toolbar buttons and
    // shortcuts take no focus. A screen without pending edits keeps this default.
    virtual void commitPendingEdit() {}

    // The screen's help topic (see HelpTopics): its "?" and F1 open it.
    void setHelpTopic(int topic);

Q_SIGNALS:
    // The "?" label was clicked while enabled.
    void helpRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_instructions;
    QLabel* m_help;
    QFrame* m_frame;
    QWidget* m_body;
    QWidget* m_buttonBar;
};

} // namespace mesalto
