#pragma once

#include <QDialog>
#include <functional>

namespace mesalto {

// The start-up window: borderless, centred, out of the task bar. 200 ms after it shows it
// runs the loader (the main window's load steps); it closes 1500 ms after it shows, or at a
// click or key, but never before the loader has finished. exec() gives Accepted when the
// loader succeeded and Rejected when it failed (the splash then closes at once).
class frmSplash : public QDialog {
    Q_OBJECT
public:
    static constexpr int LoadDelayMs = 200;
    static constexpr int ShowForMs = 1500;

    explicit frmSplash(std::function<bool()> loader, QWidget* parent = nullptr);

    bool loadFinished() const { return m_loadDone; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runLoad();
    void requestClose();

    std::function<bool()> m_loader;
    bool m_timersStarted = false;
    bool m_loadStarted = false;
    bool m_loadDone = false;
    bool m_loadOk = false;
    bool m_closeRequested = false;
};

} // namespace mesalto
