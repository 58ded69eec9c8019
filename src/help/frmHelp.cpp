/*
 * Runs the help window. A QHelpEngine over the compiled collection feeds the contents, index and
 * search tabs on the left, and the browser on the right loads pages out of the same engine. All
 * navigation goes through showPage, which does nothing while m_ready is false. showTopic,
 * showIndex and showSearch choose a tab and call present, which shows, raises and activates the
 * window, making it modal when an application-modal dialog is active. The full-text index is built
 * in the background once the engine is ready, and the destructor cancels that work.
 */
#include "help/frmHelp.h"

#include "help/HelpTopics.h"
#include "uikit/ShellPictures.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// Pages, pictures and style sheets come out of the compiled help.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent)
        : QTextBrowser(parent)
        , m_engine(engine) {}

    // qthelp addresses are read from the engine's compiled files; any other scheme falls back to
    // QTextBrowser's own loading.
    QVariant loadResource(int type, const QUrl& name) override {
        if (name.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine* m_engine;
};

// The search index is written beside the collection. Where the program's folder cannot be
// written, a collection of the user's own refers to the same compiled pages.
QString writableCollection(const QString& shipped) {
    const QFileInfo info(shipped);
    // The shipped collection is kept when its folder is writable, and also when it does not exist,
    // so the missing path is what gets reported.
    if (QFileInfo(info.absolutePath()).isWritable() || !info.exists())
        return shipped;
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/help");
    QDir().mkpath(folder);
    const QString own = folder + u'/' + info.fileName();
    // The compiled pages are expected beside the shipped collection under this fixed name.
    const QString pages = info.absolutePath() + QStringLiteral("/mesalto.qch");
    QHelpEngineCore core(own);
    // Qt opens a collection read-only by default, which would leave the user's own empty.
    core.setReadOnly(false);
    // The user's copy is re-registered only when it points somewhere other than the shipped pages,
    // so later openings reuse it as it is.
    if (core.setupData() &&
        core.documentationFileName(QString::fromLatin1(HelpTopics::Namespace)) != pages) {
        core.unregisterDocumentation(QString::fromLatin1(HelpTopics::Namespace));
        core.registerDocumentation(pages);
    }
    return own;
}

} // namespace

// The engine opens the possibly redirected collection, while m_ready below checks the path that
// was passed in.
frmHelp::frmHelp(const QString& collectionFile, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_engine(new QHelpEngine(writableCollection(collectionFile), this))
    , m_tabs(new QTabWidget(this))
    , m_indexFilter(new QLineEdit(this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Mesalto Help"));
    setWindowIcon(ShellPictures::windowIcon());
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(960, 680);

    // Ready requires that the passed file exists, that the engine sets up, and that at least one
    // documentation set is registered.
    m_ready = QFileInfo::exists(collectionFile) && m_engine->setupData() &&
              !m_engine->registeredDocumentations().isEmpty();
    m_page = new HelpBrowser(m_engine, this);
    m_page->setObjectName(QStringLiteral("txtHelpPage"));
    m_page->setAccessibleName(QStringLiteral("Help page"));
    // Links outside the help open in the system's browser, while qthelp links stay in this window.
    m_page->setOpenExternalLinks(true);

    // Contents
    QHelpContentWidget* contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    contents->setHeaderHidden(true);
    m_tabs->addTab(contents, QStringLiteral("C&ontents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &frmHelp::showPage);

    // Index, narrowed as a keyword is typed
    auto* indexPage = new QWidget(m_tabs);
    auto* filterLabel = new QLabel(QStringLiteral("&Look for:"), indexPage);
    filterLabel->setBuddy(m_indexFilter);
    m_indexFilter->setObjectName(QStringLiteral("txtIndexFilter"));
    QHelpIndexWidget* index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));
    index->setAccessibleName(QStringLiteral("Index"));
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(filterLabel);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index, 1);
    m_tabs->addTab(indexPage, QStringLiteral("&Index"));
    // The index narrows with every keystroke, and Enter opens the highlighted keyword.
    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index,
            &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { showPage(link.url); });
    // When a keyword leads to several documents, the first one is shown.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                if (!links.isEmpty())
                    showPage(links.first().url);
            });

    // Full-text search
    QHelpSearchEngine* search = m_engine->searchEngine();
    auto* searchPage = new QWidget(m_tabs);
    QHelpSearchQueryWidget* query = search->queryWidget();
    query->setObjectName(QStringLiteral("helpSearchQuery"));
    QHelpSearchResultWidget* results = search->resultWidget();
    results->setObjectName(QStringLiteral("helpSearchResults"));
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(query);
    searchLayout->addWidget(results, 1);
    m_tabs->addTab(searchPage, QStringLiteral("&Search"));
    connect(query, &QHelpSearchQueryWidget::search, search,
            [search, query] { search->search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &frmHelp::showPage);
    // Indexing is scheduled only when the collection was set up.
    if (m_ready)
        search->scheduleIndexDocumentation();

    // Back, forward and the contents page above the page
    auto* backButton = new QToolButton(this);
    backButton->setObjectName(QStringLiteral("cmdHelpBack"));
    backButton->setText(QStringLiteral("&Back"));
    backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    backButton->setArrowType(Qt::LeftArrow);
    // Back and Forward start disabled; the backwardAvailable and forwardAvailable signals below
    // switch them on.
    backButton->setEnabled(false);
    auto* forwardButton = new QToolButton(this);
    forwardButton->setObjectName(QStringLiteral("cmdHelpForward"));
    forwardButton->setText(QStringLiteral("&Forward"));
    forwardButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    forwardButton->setArrowType(Qt::RightArrow);
    forwardButton->setEnabled(false);
    auto* homeButton = new QToolButton(this);
    homeButton->setObjectName(QStringLiteral("cmdHelpHome"));
    homeButton->setText(QStringLiteral("&Home"));
    connect(backButton, &QToolButton::clicked, m_page, &QTextBrowser::backward);
    connect(forwardButton, &QToolButton::clicked, m_page, &QTextBrowser::forward);
    connect(homeButton, &QToolButton::clicked, this,
            [this] { showPage(HelpTopics::url(HelpTopics::Contents)); });
    connect(m_page, &QTextBrowser::backwardAvailable, backButton, &QToolButton::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, forwardButton, &QToolButton::setEnabled);
    // The contents follow the page shown, also once they have been read in.
    auto followPage = [this, contents] {
        const QModelIndex at = contents->indexOf(m_page->source());
        if (at.isValid())
            contents->setCurrentIndex(at);
    };
    // The contents may be read in after the first page is shown, so they are expanded and the
    // selection is applied again once they exist.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this,
            [contents, followPage] {
                contents->expandAll();
                followPage();
            });
    connect(m_page, &QTextBrowser::sourceChanged, this, [this, followPage] {
        followPage();
        setWindowTitle(QStringLiteral("Mesalto Help - ") + pageTitle());
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backButton);
    buttons->addWidget(forwardButton);
    buttons->addWidget(homeButton);
    buttons->addStretch();
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(m_page, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 700});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    if (!m_ready)
        m_page->setPlainText(QStringLiteral("The help pages could not be found (") +
                             QDir::toNativeSeparators(collectionFile) +
                             QStringLiteral("). Please reinstall the program."));
}

frmHelp::~frmHelp() {
    // The index is built on a thread of its own: stop it before the engine goes.
    m_engine->searchEngine()->cancelIndexing();
    // Any search still running is stopped as well.
    m_engine->searchEngine()->cancelSearching();
}

void frmHelp::showPage(const QUrl& url) {
    // While not ready, the browser keeps the explanation of the missing pages.
    if (m_ready)
        m_page->setSource(url);
}

QUrl frmHelp::currentPage() const {
    return m_page->source();
}

QString frmHelp::pageTitle() const {
    return m_page->documentTitle();
}

void frmHelp::showTopic(int topic) {
    showPage(HelpTopics::url(topic));
    present(ContentsTab);
}

void frmHelp::showIndex() {
    // With no page shown yet, the contents page is opened first so the page pane is not empty.
    if (m_page->source().isEmpty())
        showPage(HelpTopics::url(HelpTopics::Contents));
    present(IndexTab);
    m_indexFilter->setFocus();
}

void frmHelp::showSearch() {
    if (m_page->source().isEmpty())
        showPage(HelpTopics::url(HelpTopics::Contents));
    present(SearchTab);
    m_engine->searchEngine()->queryWidget()->setFocus();
}

void frmHelp::present(Tab tab) {
    // The Tab values are used directly as tab indexes, so they must follow the addTab order:
    // contents, index, search.
    m_tabs->setCurrentIndex(tab);
    // Over a dialog that holds the whole program the window must be modal too, or it could
    // not be used at all.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted =
        modal && modal != this && modal->windowModality() == Qt::ApplicationModal
            ? Qt::ApplicationModal
            : Qt::NonModal;
    if (windowModality() != wanted) {
        // Qt applies a new modality only when the window is shown again, so the window is hidden
        // first; show() below then brings it back.
        hide();
        setWindowModality(wanted);
    }
    // The window may already be open behind others, so it is raised and activated each time.
    show();
    raise();
    activateWindow();
}

} // namespace mesalto
