#include "output/frmPrintMenu.h"

#include "output/PrintedDocuments.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/TimelineWidget.h"
#include "shell/frmMain.h"
#include "uikit/Prompter.h"
#include "uikit/TextDocumentOpener.h"
#include "uikit/WindowPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QPrintDialog>
#include <functional>

namespace mesalto {

namespace {

void wire(frmMain& main, const char* name, std::function<void()> command) {
    QAction* entry = main.action(QString::fromLatin1(name));
    if (!entry)
        return;
    entry->setEnabled(true);
    QObject::connect(entry, &QAction::triggered, &main, std::move(command));
}

} // namespace

void frmPrintMenu::attachTo(frmMain& main) {
    auto* printer = new WindowPrinter(&main);
    wire(main, "mnuFilePageSetup", [&main, printer] { printer->pageSetup(&main); });
    wire(main, "mnuFilePrint", [&main, printer] { printer->print(&main); });

    wire(main, "mnuFilePrintReservation", [&main] {
        const qint64 id = main.daySheet()->selectedReservationId();
        if (id <= 0) {
            Prompter::error(&main, QString::fromLatin1(PrintedDocuments::NothingSelectedText));
            return;
        }
        openTextDocument(&main, PrintedDocuments::bookingConfirmation(main.database(), id));
    });
    wire(main, "mnuFilePrintDisplayed", [&main] {
        DaySheetScreen* sheet = main.daySheet();
        const auto* venues = sheet->findChild<QComboBox*>(QStringLiteral("cboVenue"));
        const std::optional<QString> text = PrintedDocuments::displayedReservations(
            main.database(), sheet->filter(), venues ? venues->currentText() : QString());
        if (text)
            openTextDocument(&main, *text);
    });

    // The timeline of the day shown, a landscape page per venue.
    wire(main, "mnuFilePrintTimeline", [&main, printer] {
        DaySheetScreen* sheet = main.daySheet();
        const auto* venues = sheet->findChild<QComboBox*>(QStringLiteral("cboVenue"));
        const DayTimeline timeline = DayTimeline::load(main.database(), sheet->filter(),
                                                       venues ? venues->currentText() : QString());
        {
            QPrintDialog dialog(&printer->printer(), &main);
            if (dialog.exec() != QDialog::Accepted)
                return;
        }
        if (!TimelineWidget::print(printer->printer(), timeline, sheet->timeline()->coverName())) {
            const QString where = printer->printer().outputFileName().isEmpty()
                                      ? printer->printer().printerName()
                                      : printer->printer().outputFileName();
            Prompter::error(&main,
                            QStringLiteral("The timeline could not be printed on %1.").arg(where));
        }
    });
}

} // namespace mesalto
