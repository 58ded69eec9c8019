#pragma once

#include <QUrl>

namespace mesalto {

// Hands a text document, web page or mail address to the desktop's default handler.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    static bool open(const QUrl& url);
    static DocumentOpener& current();
    static void install(DocumentOpener* opener); // nullptr restores the desktop handler
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace mesalto
