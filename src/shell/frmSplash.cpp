/*
 * Shows a borderless, modal, fixed-size splash dialog with a logo beside stacked text labels, and
 * ties a one-off loader callback to a minimum time on screen. On the first show, two single-shot
 * timers start: one runs the loader and the other asks for the dialog to close. runLoad and
 * requestClose share flags, so the dialog ends only once both the load has finished and a close
 * has been asked for. A failing loader ends it at once with Rejected. Clicks, keys and the window
 * manager's close all go through requestClose, so none of them can end the dialog before the load
 * is done.
 */
#include "shell/frmSplash.h"

#include "uikit/ScreenPanel.h"
#include "uikit/ShellPictures.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace mesalto {

// The loader may be empty; runLoad then counts the load as successful.
frmSplash::frmSplash(std::function<bool()> loader, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_loader(std::move(loader)) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Orvane Mesalto"));
    setModal(true);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::Window, ScreenPanel::frameColour());
    framePalette.setColor(QPalette::WindowText, QColor(38, 61, 97));
    frame->setPalette(framePalette);
    // Without auto-fill the frame would not paint the Window colour set above.
    frame->setAutoFillBackground(true);

    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("imgLogo"));
    picture->setPixmap(ShellPictures::splashPicture(QSize(220, 220)));

    auto* maker = new QLabel(QStringLiteral("Orvane"), frame);
    maker->setObjectName(QStringLiteral("lblCompanyProduct"));
    QFont makerFont = maker->font();
    // The font is scaled from the label's default size; a 10 pt default gives 16 pt here and 32 pt
    // for the product label below.
    makerFont.setPointSizeF(makerFont.pointSizeF() * 1.6);
    maker->setFont(makerFont);

    auto* product = new QLabel(QStringLiteral("Mesalto"), frame);
    product->setObjectName(QStringLiteral("lblProductName"));
    QFont productFont = product->font();
    productFont.setBold(true);
    productFont.setPointSizeF(productFont.pointSizeF() * 3.2);
    product->setFont(productFont);

    auto* version = new QLabel(QStringLiteral("v2.7"), frame);
    version->setObjectName(QStringLiteral("lblVersion"));
    QFont versionFont = version->font();
    versionFont.setPointSizeF(versionFont.pointSizeF() * 1.3);
    version->setFont(versionFont);
    version->setAlignment(Qt::AlignRight);

    auto* words = new QVBoxLayout;
    // The stretches at both ends centre the text block vertically beside the picture.
    words->addStretch(1);
    words->addWidget(maker);
    words->addWidget(product);
    words->addSpacing(12);
    words->addWidget(version);
    words->addStretch(1);

    auto* inner = new QHBoxLayout(frame);
    inner->setContentsMargins(24, 24, 32, 24);
    inner->setSpacing(24);
    inner->addWidget(picture);
    inner->addLayout(words);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // The size hint is only complete once every widget is in the layout, so this call has to stay
    // last; the splash cannot be resized afterwards.
    setFixedSize(sizeHint());
}

void frmSplash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A second show (after a hide) must not start a second pair of timers.
    if (m_timersStarted)
        return;
    m_timersStarted = true;
    // Both delays count from the first show, so the loader runs while the splash is already on
    // screen.
    QTimer::singleShot(LoadDelayMs, this, [this] { runLoad(); });
    QTimer::singleShot(ShowForMs, this, [this] { requestClose(); });
}

void frmSplash::runLoad() {
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // The loader runs synchronously, and m_loadDone stays false until it returns, so a close
    // request arriving meanwhile only sets m_closeRequested.
    m_loadOk = m_loader ? m_loader() : true;
    m_loadDone = true;
    // On success with no close request yet, the dialog stays open until the 1500 ms timer, a click
    // or a key.
    if (!m_loadOk)
        done(Rejected);
    else if (m_closeRequested)
        done(Accepted);
}

// A click at 100 ms only sets the flag, and the load at 200 ms then accepts; a click at 600 ms,
// after the load, accepts at once.
void frmSplash::requestClose() {
    m_closeRequested = true;
    if (m_loadDone)
        done(m_loadOk ? Accepted : Rejected);
}

void frmSplash::mousePressEvent(QMouseEvent* event) {
    event->accept();
    requestClose();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    event->accept();
    requestClose();
}

void frmSplash::closeEvent(QCloseEvent* event) {
    // Closing by the window manager is one more way of closing the splash early: it waits
    // for the load and then lets the main window appear.
    event->ignore();
    // The close event is ignored, so the window stays until requestClose, or the load, ends the
    // dialog.
    requestClose();
}

} // namespace mesalto
