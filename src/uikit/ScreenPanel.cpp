/*
 * Builds the common frame of a screen: a bold title, a word-wrapped instruction label, a "?" help
 * label and a framed area that holds a body and a button bar under a separator. Colours come from
 * two static accessors, and paintBackground applies them. The "?" label has no click signal of its
 * own, so the panel filters its events and turns a left-button release into helpRequested.
 * setHelpTopic records the topic with HelpDesk, connects helpRequested to HelpDesk::showTopic the
 * first time, and enables the label, which stays disabled until then.
 */
#include "uikit/ScreenPanel.h"

#include "uikit/HelpDesk.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace mesalto {

// Changing the palette alone does not paint anything. setAutoFillBackground makes Qt fill the
// widget with the palette's Window colour, so child widgets such as the frame show their own
// colour instead of the parent's.
void ScreenPanel::paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A function-local static is built on first use and lives until exit, so callers may keep the
// returned reference.
const QColor& ScreenPanel::backgroundColour() {
    static const QColor colour(82, 143, 204);
    return colour;
}

const QColor& ScreenPanel::frameColour() {
    static const QColor colour(207, 218, 229);
    return colour;
}

ScreenPanel::ScreenPanel(const QString& objectName, const QString& title,
                         const QString& instructionName, const QString& helpName, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_instructions(new QLabel(this))
    , m_help(new QLabel(QStringLiteral("?"), this))
    , m_frame(new QFrame(this))
    , m_body(new QWidget(m_frame))
    , m_buttonBar(new QWidget(m_frame)) {
    setObjectName(objectName);
    paintBackground(this, backgroundColour());

    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    // The title is bold and 1.5 times the inherited size; for example, a 10 pt default becomes 15
    // pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setObjectName(objectName + QStringLiteral("Title"));

    m_instructions->setObjectName(instructionName);
    m_instructions->setWordWrap(true);

    QFont helpFont = m_help->font();
    helpFont.setBold(true);
    helpFont.setPointSizeF(helpFont.pointSizeF() * 1.5);
    m_help->setFont(helpFont);
    m_help->setObjectName(helpName);
    m_help->setToolTip(QStringLiteral("Help"));
    m_help->setAccessibleName(QStringLiteral("Help"));
    m_help->setCursor(Qt::PointingHandCursor);
    // The label's mouse events reach eventFilter, which is the only path from a click to
    // helpRequested.
    m_help->installEventFilter(this);
    // Greyed until the screen's help topic is wired (enable it and connect helpRequested).
    m_help->setEnabled(false);

    m_frame->setObjectName(objectName + QStringLiteral("Frame"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    paintBackground(m_frame, frameColour());

    m_buttonBar->setObjectName(objectName + QStringLiteral("ButtonBar"));

    auto* separator = new QFrame(m_frame);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(6, 6, 6, 6);
    // A stretch of 1 gives the body all spare height, while the separator and button bar keep
    // their natural height.
    frameLayout->addWidget(m_body, 1);
    frameLayout->addWidget(separator);
    frameLayout->addWidget(m_buttonBar);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    layout->addWidget(m_title, 0, 0, 1, 3);
    // The help label shares row 0 with the title, which spans all three columns. Placing it in
    // column 2 with right and top alignment draws it over the title's right end without moving the
    // centred title.
    layout->addWidget(m_help, 0, 2, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(m_instructions, 1, 0, 1, 3);
    layout->addWidget(m_frame, 2, 0, 1, 3);
    // Row 2, the frame, takes all extra height, and column 1 takes all extra width.
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);
}

void ScreenPanel::setHelpTopic(int topic) {
    // A topic of 0 marks a panel that has not been connected yet, so repeated calls do not stack
    // lambdas. The lambda reads the topic at click time, so a later setHelpTopic changes what
    // opens without reconnecting.
    if (HelpDesk::topicOf(this) == 0)
        connect(this, &ScreenPanel::helpRequested, this,
                [this] { HelpDesk::showTopic(HelpDesk::topicOf(this)); });
    HelpDesk::setTopic(this, topic);
    m_help->setEnabled(true);
}

bool ScreenPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on an enabled "?" counts. Returning true consumes it; every other
    // event goes to the base filter.
    if (watched == m_help && event->type() == QEvent::MouseButtonRelease && m_help->isEnabled() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Q_EMIT helpRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace mesalto
