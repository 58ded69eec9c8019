#pragma once

#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QTextBrowser;

namespace mesalto {

// The help window: the pages on the right, their contents, index and full-text search on
// the left. Opened over a modal dialog it is modal itself, so it can still be read there.
class frmHelp : public QWidget {
    Q_OBJECT
public:
    enum Tab { ContentsTab = 0, IndexTab = 1, SearchTab = 2 };

    explicit frmHelp(const QString& collectionFile, QWidget* parent = nullptr);
    ~frmHelp() override;

    void showTopic(int topic);
    void showIndex();
    void showSearch();

    // The page shown and its title.
    QUrl currentPage() const;
    QString pageTitle() const;
    QHelpEngine* engine() const { return m_engine; }
    // False when the compiled help could not be read; the window says so on its page.
    bool isReady() const { return m_ready; }

private:
    void present(Tab tab);
    void showPage(const QUrl& url);

    QHelpEngine* m_engine;
    QTabWidget* m_tabs;
    QLineEdit* m_indexFilter;
    QTextBrowser* m_page;
    bool m_ready = false;
};

} // namespace mesalto
