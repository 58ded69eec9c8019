/*
 * Keeps one QPrinter for the program's life, so settings chosen in either dialog carry into later
 * prints. print runs the print dialog, then printPicture grabs the window and draws it at the
 * page's top left, scaled down only when it does not fit. When drawing fails, print reports the
 * failure through Prompter.
 */
#include "uikit/WindowPrinter.h"

#include "uikit/Prompter.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QWidget>

namespace mesalto {

WindowPrinter::WindowPrinter(QObject* parent)
    : QObject(parent)
    , m_printer(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("printer"));
}

bool WindowPrinter::pageSetup(QWidget* owner) {
    QPageSetupDialog dialog(&m_printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

bool WindowPrinter::print(QWidget* window) {
    {
        QPrintDialog dialog(&m_printer, window);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    if (printPicture(m_printer, window))
        return true;
    const QString where =
        m_printer.outputFileName().isEmpty() ? m_printer.printerName() : m_printer.outputFileName();
    Prompter::error(window, QStringLiteral("The window could not be printed on %1.").arg(where));
    return false;
}

bool WindowPrinter::printPicture(QPrinter& printer, QWidget* window) {
    // The picture is taken once the dialog has gone, so it shows the window alone.
    const QPixmap picture = window->grab();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Its size on screen, in the printer's dots.
    const qreal dotsPerScreenPixel = qreal(printer.resolution()) / window->logicalDpiX();
    QSizeF size = QSizeF(picture.deviceIndependentSize()) * dotsPerScreenPixel;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Only a picture too large in either direction is shrunk, keeping its aspect ratio to fit the
    // printable area. A smaller one keeps its screen size.
    if (size.width() > page.width() || size.height() > page.height())
        size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(QPointF(0, 0), size), picture, QRectF(picture.rect()));
    // The result of end is returned, so a failure while finishing the page makes print report an
    // error.
    return painter.end();
}

} // namespace mesalto
