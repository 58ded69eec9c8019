/*
 * An application-wide event filter makes Return or Enter click the push or tool button that has
 * the focus. install creates it once, parented to the application so it lives as long as the
 * application does. A second call, or a call made before a QApplication exists, does nothing.
 */
#include "uikit/ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace mesalto::ButtonKeys {

namespace {

class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier other than the keypad flag lets the key through, so keypad Enter clicks but
        // Ctrl+Return does not. Auto-repeat is ignored, so holding the key gives one click.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != 0 || key->isAutoRepeat())
            return false;
        // Only the button the key was meant for, not a parent it is handed on to.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)))
            return false;
        // Returning true consumes the key, so a dialog's default button does not fire as well as
        // the focused one.
        if (!button->hasFocus() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

} // namespace

void install() {
    static EnterPressesButton* filter = nullptr;
    // The static pointer makes repeat calls do nothing.
    if (filter || !qApp)
        return;
    filter = new EnterPressesButton(qApp);
    qApp->installEventFilter(filter);
}

} // namespace mesalto::ButtonKeys
