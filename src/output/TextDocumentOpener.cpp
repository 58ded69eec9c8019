/*
 * Writes the text to a new temporary file with TextDocument::writeTemporary, which throws before
 * any opening is tried when it cannot write, and then asks DocumentOpener to open that file.
 */
#include "output/TextDocumentOpener.h"

#include "output/TextDocument.h"
#include "uikit/DocumentOpener.h"
#include "uikit/Prompter.h"

#include <QDir>
#include <QUrl>

namespace mesalto {

QString openTextDocument(QWidget* parent, const QString& text) {
    const QString path = TextDocument::writeTemporary(text);
    // The path is returned whether or not an editor opened, and the message shows it with the
    // platform's separators.
    if (!DocumentOpener::open(QUrl::fromLocalFile(path)))
        Prompter::error(parent,
                        QStringLiteral("No text editor could be started to show the document. "
                                       "It has been saved as %1; open it in a text editor to "
                                       "print it.")
                            .arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace mesalto
