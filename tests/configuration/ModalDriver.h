#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <functional>

namespace mesalto::test {

// Answers modal dialogs from a queue of steps: each step waits until a new dialog of its
// type is the active modal window, then acts on it (types, clicks, closes). Steps that never
// found their dialog are counted by pending().
class ModalDriver : public QObject {
public:
    ModalDriver() {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    }
    ~ModalDriver() override { m_timer.stop(); }

    template <class T> ModalDriver& then(std::function<void(T*)> step) {
        m_steps.enqueue([step](QWidget* modal) {
            auto* dialog = qobject_cast<T*>(modal);
            if (!dialog)
                return false;
            step(dialog);
            return true;
        });
        m_timer.start();
        return *this;
    }

    int pending() const { return int(m_steps.size()); }

private:
    void poll() {
        if (m_steps.isEmpty()) {
            m_timer.stop();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_lastHandled)
            return;
        if (m_steps.head()(modal)) {
            m_lastHandled = modal;
            m_steps.dequeue();
        }
    }

    QTimer m_timer;
    QQueue<std::function<bool(QWidget*)>> m_steps;
    QPointer<QWidget> m_lastHandled;
};

} // namespace mesalto::test
