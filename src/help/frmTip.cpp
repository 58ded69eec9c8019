/*
 * Shows one tip at a time in a fixed-size dialog: a white panel with a drawn bulb, a bold heading
 * and a plain-text label above a start-up checkbox and the Next Tip and OK buttons. The
 * constructor builds the widgets, opens the TipOfTheDay store, ticks the box and only then
 * connects its toggle, so only the user's later clicks reach setShowAtStartup. Next Tip advances
 * the store and redraws the label through showTip.
 */
#include "help/frmTip.h"

#include "uikit/ListHelpers.h"
#include "uikit/ScreenPanel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// A small light bulb beside the heading.
QPixmap bulb() {
    // The pixmap is cleared to transparent first, so only the drawn globe and base cover the
    // panel's white background.
    QPixmap picture(40, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 120, 20), 2));
    painter.setBrush(QColor(255, 226, 90));
    painter.drawEllipse(QRectF(5, 2, 30, 30));
    painter.setBrush(QColor(170, 170, 170));
    painter.setPen(QPen(QColor(110, 110, 110), 1.5));
    // The 30-pixel globe ends at y 32, where the 14 by 12 base starts; the two lines at 36 and 40
    // draw ridges across the base.
    painter.drawRect(QRectF(13, 32, 14, 12));
    painter.drawLine(QPointF(13, 36), QPointF(27, 36));
    painter.drawLine(QPointF(13, 40), QPointF(27, 40));
    return picture;
}

} // namespace

frmTip::frmTip(StoredSettings& settings, QWidget* parent, const QString& tipsFile)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_tips(settings, tipsFile)
    , m_text(new QLabel(this))
    , m_showAtStartup(new QCheckBox(QStringLiteral("&Show Tips at Startup"), this)) {
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setFrameShape(QFrame::StyledPanel);
    ScreenPanel::paintBackground(panel, Qt::white);

    auto* picture = new QLabel(panel);
    picture->setPixmap(bulb());
    picture->setAlignment(Qt::AlignTop);
    auto* heading = new QLabel(QStringLiteral("Did you know..."), panel);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);

    m_text->setObjectName(QStringLiteral("lblTipText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so a tip holding markup characters is shown as it is written.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A fixed size keeps the dialog from changing size from one tip to the next; with word wrap, a
    // long tip wraps inside this box.
    m_text->setFixedSize(twipsToPixels(5400), twipsToPixels(1800));

    auto* words = new QVBoxLayout;
    words->addWidget(heading);
    words->addSpacing(6);
    words->addWidget(m_text);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(picture, 0, Qt::AlignTop);
    panelLayout->addLayout(words, 1);

    m_showAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next =
        buttons->addButton(QStringLiteral("&Next Tip"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("cmdNextTip"));
    // Without auto-default, Next Tip does not become the default button when it takes focus, so
    // Enter keeps pressing OK.
    next->setAutoDefault(false);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_showAtStartup);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(bottom);
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK is also the cancel button: Escape and the close box do what OK does.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(next, &QPushButton::clicked, this, [this] {
        m_tips.nextTip();
        showTip();
    });

    m_tips.open();
    // The box is ticked before the toggled connection below, so this setChecked call does not
    // reach setShowAtStartup.
    m_showAtStartup->setChecked(true);
    connect(m_showAtStartup, &QCheckBox::toggled, this,
            [this](bool ticked) { m_tips.setShowAtStartup(ticked); });
    // The first tip is shown only after open(), so the label gets the text the store has read.
    showTip();
    ok->setFocus();
}

// showTip only shows the store's current text; the Next Tip handler calls nextTip first.
void frmTip::showTip() {
    m_text->setText(m_tips.text());
}

} // namespace mesalto
