/*
 * Connects File-menu actions of the main window to printing commands, each looked up by object
 * name and enabled only when found. Page setup, print and the timeline share one WindowPrinter
 * owned by the host widget, so a printer chosen once carries over. The reservation commands read
 * the Reservations screen's day sheet for the selected reservation, filter and venue, and hand the
 * text PrintedDocuments builds to openTextDocument.
 */
#include "output/frmPrintMenu.h"

#include "output/PrintedDocuments.h"
#include "output/TextDocumentOpener.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/TimelineWidget.h"
#include "uikit/MainWindowHost.h"
#include "uikit/Prompter.h"
#include "uikit/WindowPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QPrintDialog>
#include <functional>

namespace mesalto {

namespace {

// A missing entry is skipped silently; the host widget is the connection's context, so the command
// goes with that widget.
void wire(MainWindowHost& main, const char* name, std::function<void()> command) {
    QAction* entry = main.action(QString::fromLatin1(name));
    if (!entry)
        return;
    entry->setEnabled(true);
    QObject::connect(entry, &QAction::triggered, main.hostWidget(), std::move(command));
}

DaySheetScreen* daySheet(MainWindowHost& main) {
    return qobject_cast<DaySheetScreen*>(main.screenPanel(MainWindowHost::ViewReservations));
}

} // namespace

void frmPrintMenu::attachTo(MainWindowHost& main) {
    QWidget* window = main.hostWidget();
    auto* printer = new WindowPrinter(window);
    wire(main, "mnuFilePageSetup", [window, printer] { printer->pageSetup(window); });
    wire(main, "mnuFilePrint", [window, printer] { printer->print(window); });

    // main is captured by reference, so the MainWindowHost must outlive these actions.
    wire(main, "mnuFilePrintReservation", [&main, window] {
        const qint64 id = daySheet(main)->selectedReservationId();
        // Zero or a negative id means nothing is selected; an error message replaces the document.
        if (id <= 0) {
            Prompter::error(window, QString::fromLatin1(PrintedDocuments::NothingSelectedText));
            return;
        }
        openTextDocument(window, PrintedDocuments::bookingConfirmation(main.database(), id));
    });
    wire(main, "mnuFilePrintDisplayed", [&main, window] {
        DaySheetScreen* sheet = daySheet(main);
        // Without a cboVenue combo box the venue passed is an empty string.
        const auto* venues = sheet->findChild<QComboBox*>(QStringLiteral("cboVenue"));
        const std::optional<QString> text = PrintedDocuments::displayedReservations(
            main.database(), sheet->filter(), venues ? venues->currentText() : QString());
        // No text means nothing to show, so no document is opened.
        if (text)
            openTextDocument(window, *text);
    });

    // The timeline of the day shown, a landscape page per venue.
    wire(main, "mnuFilePrintTimeline", [&main, window, printer] {
        DaySheetScreen* sheet = daySheet(main);
        const auto* venues = sheet->findChild<QComboBox*>(QStringLiteral("cboVenue"));
        const DayTimeline timeline = DayTimeline::load(main.database(), sheet->filter(),
                                                       venues ? venues->currentText() : QString());
        {
            // Scoped so the dialog is gone before printing starts; cancelling it ends the command
            // without printing.
            QPrintDialog dialog(&printer->printer(), window);
            if (dialog.exec() != QDialog::Accepted)
                return;
        }
        if (!TimelineWidget::print(printer->printer(), timeline, sheet->timeline()->coverName())) {
            // A failure names the output file when printing to a file, otherwise the printer.
            const QString where = printer->printer().outputFileName().isEmpty()
                                      ? printer->printer().printerName()
                                      : printer->printer().outputFileName();
            Prompter::error(window,
                            QStringLiteral("The timeline could not be printed on %1.").arg(where));
        }
    });
}

} // namespace mesalto
