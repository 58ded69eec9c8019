/*
 * Routes DocumentOpener::open to the installed opener or, when none is installed, to a file-local
 * one that hands the URL to QDesktopServices.
 */
#include "uikit/DocumentOpener.h"

#include <QDesktopServices>

namespace mesalto {

namespace {

class DesktopOpener final : public DocumentOpener {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

DesktopOpener g_desktop;
DocumentOpener* g_current = nullptr;

} // namespace

DocumentOpener& DocumentOpener::current() {
    return g_current ? *g_current : g_desktop;
}

void DocumentOpener::install(DocumentOpener* opener) {
    g_current = opener;
}

bool DocumentOpener::open(const QUrl& url) {
    return current().openUrl(url);
}

} // namespace mesalto
