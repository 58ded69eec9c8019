#pragma once

#include <QObject>
#include <QPrinter>

class QWidget;

namespace mesalto {

// Prints a picture of a window. Holds the application's printer: the printer, orientation,
// paper size and source chosen in Page Setup stay in force until the program ends.
class WindowPrinter : public QObject {
    Q_OBJECT
public:
    explicit WindowPrinter(QObject* parent = nullptr);

    QPrinter& printer() { return m_printer; }

    // "Page Setup...": false when the dialog was cancelled.
    bool pageSetup(QWidget* owner);
    // "Print...": the print dialog, then the window's picture on one page. False when the
    // dialog was cancelled or the printer could not start (which has been said).
    bool print(QWidget* window);

    // Draws the window's picture at the top left of one page, at its size on screen, or
    // smaller when the page cannot hold it. False when the printer could not start.
    static bool printPicture(QPrinter& printer, QWidget* window);

private:
    QPrinter m_printer;
};

} // namespace mesalto
