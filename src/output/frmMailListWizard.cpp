/*
 * Runs the mailing-list command as a chain of separate modal pages, each a fresh frmMailListWizard
 * built for one Page value, with run() stepping a page number up or down by the Outcome each page
 * leaves behind. The pages share nothing but AppState: the welcome page may clear
 * WizMailList_ShowWelcome, and the file-name page stores WizMailList_Filename when Next is
 * accepted, so a later page rebuilds its fields from there. Only after Next on the Finished page
 * does run() resolve the stored name and have MailingList write the file, showing an error when
 * the write fails.
 */
#include "output/frmMailListWizard.h"

#include "data/AppState.h"
#include "output/MailingList.h"
#include "uikit/BusyCursor.h"
#include "uikit/FileDialogs.h"
#include "uikit/ListHelpers.h"
#include "uikit/Prompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// The picture down the left of every page: a letter on its way, on the window blue.
QPixmap wizardPicture(const QSize& size) {
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(82, 143, 204));
    sky.setColorAt(1, QColor(36, 84, 140));
    p.fillRect(picture.rect(), sky);

    // The envelope spans 70% of the width from 15% in and starts 32% down; its height is 0.46 of
    // the width, not of the height, so it keeps its shape whatever the picture's proportions. At a
    // width of 160 pixels it is 112 by about 74.
    const QRectF envelope(size.width() * 0.15, size.height() * 0.32, size.width() * 0.7,
                          size.width() * 0.46);
    p.setPen(QPen(QColor(36, 60, 96), 2));
    p.setBrush(QColor(250, 248, 240));
    p.drawRect(envelope);
    QPainterPath flap;
    flap.moveTo(envelope.topLeft());
    // The flap's point sits on the envelope's centre line, 58% of the way down.
    flap.lineTo(envelope.center().x(), envelope.top() + envelope.height() * 0.58);
    flap.lineTo(envelope.topRight());
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    // The two lower folds run from the bottom corners up to the vertical middle, ending 40% of the
    // width in from each side.
    p.drawLine(envelope.bottomLeft(),
               QPointF(envelope.left() + envelope.width() * 0.4, envelope.center().y()));
    p.drawLine(envelope.bottomRight(),
               QPointF(envelope.right() - envelope.width() * 0.4, envelope.center().y()));
    // The "@" of an address on the stamp.
    const QRectF stamp(envelope.right() - 26, envelope.top() + 6, 20, 22);
    p.setBrush(QColor(207, 218, 229));
    p.drawRect(stamp);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.drawText(stamp, Qt::AlignCenter, QStringLiteral("@"));
    return picture;
}

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

frmMailListWizard::frmMailListWizard(Page page, AppState& app, QWidget* parent)
    : QDialog(parent)
    , m_page(page)
    , m_app(app) {
    // Each page gets a name of its own, such as frmMailListWizard2 for the file-name page.
    setObjectName(QStringLiteral("frmMailListWizard%1").arg(int(page)));
    // Only the title bar and close button hints are set, so the frame offers no minimise or
    // maximise; closing through it leaves the outcome at Closed.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picWizard"));
    picture->setPixmap(wizardPicture(QSize(twipsToPixels(2400), twipsToPixels(4200))));
    picture->setAccessibleName(QStringLiteral("Mailing list"));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(16, 18, 16, 12);
    // The widget that takes focus once the page is built; it stays null on the Finished page,
    // which then focuses the default button.
    QWidget* first = nullptr;
    switch (page) {
    case Welcome: {
        setWindowTitle(QStringLiteral("Email Mailing List Wizard"));
        auto* title = wrapped(QStringLiteral("Welcome to the Email Mailing List Wizard"), this);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.3);
        title->setFont(bold);
        content->addWidget(title);
        content->addSpacing(12);
        content->addWidget(wrapped(
            QStringLiteral("Using this wizard you can create a mailing list of your customers."),
            this));
        content->addSpacing(8);
        content->addWidget(wrapped(QStringLiteral("To continue, click Next."), this));
        content->addStretch();
        // Starts checked every time the page is built; next() only reads it to clear the setting,
        // never to set it.
        m_showWelcome =
            new QCheckBox(QStringLiteral("&Display this welcome screen at startup."), this);
        m_showWelcome->setObjectName(QStringLiteral("chkShowWelcome"));
        m_showWelcome->setChecked(true);
        content->addWidget(m_showWelcome);
        first = m_showWelcome;
        break;
    }
    case FileName: {
        setWindowTitle(QStringLiteral("Enter the Mailing List filename"));
        content->addWidget(wrapped(
            QStringLiteral("Enter the filename you would like to populate with your email list."),
            this));
        content->addSpacing(12);
        // Prefilled from AppState, so a name accepted earlier with Next comes back on a later
        // visit; text typed and then left with Back is not kept, since each visit builds a new
        // page.
        m_fileName = new QLineEdit(m_app.WizMailList_Filename, this);
        m_fileName->setObjectName(QStringLiteral("txtFilename"));
        auto* label = new QLabel(QStringLiteral("Mailing List &Filename:"), this);
        label->setBuddy(m_fileName);
        auto* browse = new QPushButton(QStringLiteral("B&rowse..."), this);
        browse->setObjectName(QStringLiteral("cmdBrowse"));
        // Kept from becoming the default button when it has focus, so Enter keeps going to Next.
        browse->setAutoDefault(false);
        connect(browse, &QPushButton::clicked, this, &frmMailListWizard::browse);
        auto* row = new QHBoxLayout;
        row->addWidget(m_fileName, 1);
        row->addWidget(browse);
        content->addWidget(label);
        content->addLayout(row);
        content->addStretch();
        first = m_fileName;
        break;
    }
    case Finished:
        setWindowTitle(QStringLiteral("Finished"));
        content->addWidget(wrapped(QStringLiteral("Click Finish to complete your configuration."),
                                   this));
        content->addStretch();
        break;
    }

    auto* back = new QPushButton(QStringLiteral("< &Back"), this);
    back->setObjectName(QStringLiteral("cmdBack"));
    auto* nextButton = new QPushButton(
        page == Finished ? QStringLiteral("&Finish") : QStringLiteral("&Next >"), this);
    nextButton->setObjectName(QStringLiteral("cmdNext"));
    nextButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Welcome is the lowest page, so Back is hidden there; run() would otherwise step below the
    // first page.
    if (page == Welcome) {
        back->setEnabled(false);
        back->setVisible(false);
    }
    // Each button records its Outcome and closes the page; run() reads outcome(), not exec()'s
    // result, to pick the next page.
    connect(back, &QPushButton::clicked, this, [this] { finish(Back); });
    connect(nextButton, &QPushButton::clicked, this, &frmMailListWizard::next);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(Cancelled); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(nextButton);
    buttons->addSpacing(8);
    buttons->addWidget(cancel);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(picture, 0, Qt::AlignTop);
    auto* text = new QWidget(this);
    text->setLayout(content);
    text->setFixedWidth(twipsToPixels(5400));
    body->addWidget(text);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addLayout(body);
    layout->addWidget(line);
    auto* buttonRow = new QWidget(this);
    buttons->setContentsMargins(10, 0, 10, 0);
    buttonRow->setLayout(buttons);
    layout->addWidget(buttonRow);
    // The dialog takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    (first ? first : nextButton)->setFocus();
}

void frmMailListWizard::keyPressEvent(QKeyEvent* event) {
    // Esc alone counts as Cancel and ends the whole command; left to QDialog it would reject the
    // page, leaving the outcome at Closed, and run() would show the same page again.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        finish(Cancelled);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmMailListWizard::finish(Outcome outcome) {
    // accept() only ends exec(); the outcome set first is what run() acts on.
    m_outcome = outcome;
    accept();
}

void frmMailListWizard::next() {
    // Unticking the box clears the setting so later runs start at the file-name page; leaving it
    // ticked changes nothing.
    if (m_page == Welcome && !m_showWelcome->isChecked())
        m_app.WizMailList_ShowWelcome = false;
    if (m_page == FileName) {
        // An empty name keeps the page open with focus back in the field; nothing is stored and
        // finish() is not called.
        if (m_fileName->text().isEmpty()) {
            Prompter::error(this, QString::fromLatin1(MailingList::NoFileNameText));
            m_fileName->setFocus();
            return;
        }
        m_app.WizMailList_Filename = m_fileName->text();
    }
    finish(Next);
}

void frmMailListWizard::browse() {
    const std::optional<QString> name = FileDialogs::saveFileName(
        this, QStringLiteral("Mailing List Filename"), QStringLiteral("Text documents (*.txt)"));
    // A cancelled dialog (no value) or an empty name leaves the field as it was.
    if (name && !name->isEmpty())
        m_fileName->setText(*name);
}

void frmMailListWizard::run(QWidget* parent, Database& db, AppState& app) {
    bool cancelled = false;
    // Pages are numbered 1 to 3, so the int can step past Finished: starting at FileName, Next and
    // Next give 2, 3, then 4, which ends the loop.
    int screen = app.WizMailList_ShowWelcome ? Welcome : FileName;
    while (!cancelled && screen <= Finished) {
        frmMailListWizard page(static_cast<Page>(screen), app, parent);
        page.exec();
        switch (page.outcome()) {
        case Next:
            ++screen;
            break;
        case Back:
            --screen;
            break;
        case Cancelled:
            cancelled = true;
            break;
        case Closed: // through the window frame: the same page again
            break;
        }
    }
    // Cancel on any page leaves without writing; whatever was already stored in AppState stays.
    if (cancelled)
        return;
    // The name is resolved only here, at write time, from what the file-name page stored.
    const QString fileName = MailingList::resolveFileName(app.WizMailList_Filename);
    ExportResult result;
    {
        // The busy cursor lives only around the write, so it is restored before any error message
        // appears.
        const BusyCursor busy;
        result = MailingList::write(db, fileName);
    }
    if (!result.ok())
        Prompter::error(parent, MailingList::writeFailureText(app.WizMailList_Filename));
}

} // namespace mesalto
