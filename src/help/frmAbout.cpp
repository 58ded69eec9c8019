/*
 * Builds the fixed-size About dialog. The picture and the maker, product, version and description
 * text sit in the top row, the web address and logo sit below a rule, and OK and System Info are
 * stacked down the right. The address link and the logo both open the maker's site through
 * openWebSite. System Info starts the first system information program found, or shows a message
 * when none can be started.
 */
#include "help/frmAbout.h"

#include "data/MakerInfo.h"
#include "help/SystemInfo.h"
#include "uikit/DocumentOpener.h"
#include "uikit/Prompter.h"
#include "uikit/ShellPictures.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// Scales the label's current point size, so a 9 pt default font with scale 2.2 gives 19.8 pt. The
// given name becomes the object name.
QLabel* textLabel(const QString& text, const char* name, qreal scale, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

void openWebSite() {
    DocumentOpener::open(QUrl(QString::fromLatin1(MakerInfo::WebSite)));
}

} // namespace

QString frmAbout::versionText() {
    // MESALTO_VERSION must be a string literal macro supplied by the build, as QStringLiteral
    // requires.
    return QStringLiteral("Version ") + QStringLiteral(MESALTO_VERSION);
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    picture->setPixmap(ShellPictures::splashPicture(QSize(128, 128)));
    picture->setAlignment(Qt::AlignTop);

    QLabel* maker =
        textLabel(QString::fromLatin1(MakerInfo::Maker), "lblCompany", 1.2, false, this);
    QLabel* product =
        textLabel(QString::fromLatin1(MakerInfo::Product), "lblTitle", 2.2, true, this);
    QLabel* version = textLabel(versionText(), "lblVersion", 1.0, false, this);
    QLabel* description =
        textLabel(QString::fromLatin1(MakerInfo::Description), "lblDescription", 1.0, false, this);
    description->setWordWrap(true);
    description->setFixedWidth(300);

    const QString site = QString::fromLatin1(MakerInfo::WebSite);
    QString shown = site;
    shown.remove(QStringLiteral("https://")).remove(u'/');
    auto* address = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(site, shown), this);
    address->setObjectName(QStringLiteral("lblWebAddress"));
    address->setTextFormat(Qt::RichText);
    address->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Link clicks go to openWebSite instead of QLabel's own handling, so the address and the logo
    // open the site the same way.
    address->setOpenExternalLinks(false);
    address->setAccessibleName(QStringLiteral("Web site ") + shown);
    connect(address, &QLabel::linkActivated, this, [] { openWebSite(); });

    auto* logo = new QPushButton(this);
    logo->setObjectName(QStringLiteral("picLogo"));
    logo->setFlat(true);
    logo->setIcon(ShellPictures::windowIcon());
    logo->setIconSize(QSize(40, 40));
    logo->setCursor(Qt::PointingHandCursor);
    logo->setToolTip(shown);
    logo->setAccessibleName(QString::fromLatin1(MakerInfo::Maker) + QStringLiteral(" web site"));
    // With auto-default off on the logo and the System Info button, Enter presses OK.
    logo->setAutoDefault(false);
    connect(logo, &QPushButton::clicked, this, [] { openWebSite(); });

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* info = new QPushButton(QStringLiteral("&System Info..."), this);
    info->setObjectName(QStringLiteral("cmdSysInfo"));
    info->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(info);
    buttons->addStretch();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(info, &QPushButton::clicked, this, &frmAbout::startSystemInfo);

    auto* words = new QVBoxLayout;
    words->addWidget(maker);
    words->addWidget(product);
    words->addWidget(version);
    words->addSpacing(8);
    words->addWidget(description);
    words->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(picture, 0, 0);
    layout->addLayout(words, 0, 1);
    layout->addWidget(rule, 1, 0, 1, 3);
    layout->addWidget(logo, 2, 0, Qt::AlignLeft);
    layout->addWidget(address, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // The button column spans all three rows on the right.
    layout->addLayout(buttons, 0, 2, 3, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

void frmAbout::startSystemInfo() {
    // When no known program is found, the path is empty and start returns false, so the same
    // message covers "none installed" and "could not start".
    if (!SystemInfo::start(SystemInfo::findProgram()))
        Prompter::plain(this, QString::fromLatin1(SystemInfo::Unavailable));
}

} // namespace mesalto
