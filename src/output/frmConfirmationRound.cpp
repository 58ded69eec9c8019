/*
 * Shows a dialog for telephoning the bookings of one date, tomorrow by default. refresh() loads
 * the ConfirmationRound rows for the chosen date into m_rows and the grid, and keeps the booking
 * the user was on selected. Confirmed, Message Left and Enter set the status through
 * StatusCommands, note that the book changed and reload the list. E-mail is enabled only once
 * setEmailCommand has supplied a command and the row has an address. attachTo connects the main
 * window's menu entry so that it runs the dialog modally and then refreshes the day sheet when
 * statuses were changed.
 */
#include "output/frmConfirmationRound.h"

#include "data/AppState.h"
#include "help/HelpTopics.h"
#include "output/ConfirmationMailOpener.h"
#include "output/TextDocumentOpener.h"
#include "reservations/DaySheetScreen.h"
#include "reservations/StatusCommands.h"
#include "timekeeping/Clock.h"
#include "timekeeping/DateFormats.h"
#include "uikit/GridKeys.h"
#include "uikit/HelpDesk.h"
#include "uikit/ListHelpers.h"
#include "uikit/MainWindowHost.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mesalto {

namespace {

// The order matches the header labels, the widths array and the cells list in refresh; ColumnCount
// sizes all three.
enum Column { Time = 0, Name, Covers, Phone, Mobile, Email, Status, ColumnCount };

} // namespace

frmConfirmationRound::frmConfirmationRound(Database& db, const QString& coverName, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
    , m_coverName(coverName) {
    setObjectName(QStringLiteral("frmConfirmationRound"));
    setWindowTitle(QStringLiteral("Confirmation Round"));
    setSizeGripEnabled(true);

    auto* instructions = new QLabel(
        QStringLiteral("Instructions - call each guest below to confirm the booking, then mark "
                       "it Confirmed (or press Enter), or Message Left when you could only leave "
                       "a message. Confirmed bookings leave the list."),
        this);
    instructions->setWordWrap(true);

    // The date starts at the day after Clock::today().
    m_date = new QDateEdit(Clock::today().addDays(1), this);
    m_date->setObjectName(QStringLiteral("dtRoundDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    auto* dateLabel = new QLabel(QStringLiteral("&Date:"), this);
    dateLabel->setBuddy(m_date);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblRoundCount"));
    auto* top = new QHBoxLayout;
    top->addWidget(dateLabel);
    top->addWidget(m_date);
    top->addSpacing(16);
    top->addWidget(m_count, 1);

    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("gRound"));
    m_grid->setAccessibleName(QStringLiteral("Bookings to confirm"));
    // The covers header is the cover name plus "s", so "Cover" becomes "Covers".
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Time"), QStringLiteral("Name"), coverName + u's', QStringLiteral("Phone"),
         QStringLiteral("Mobile"), QStringLiteral("E-mail"), QStringLiteral("Status")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: white; "
                                         "alternate-background-color: rgb(207, 218, 229); }"));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The widths are in twips and are converted to pixels; they add up to 12300, the width given
    // to resize below plus 40 pixels.
    const int widths[ColumnCount] = {1100, 2600, 900, 1700, 1700, 2800, 1500};
    for (int c = 0; c < ColumnCount; ++c)
        m_grid->setColumnWidth(c, twipsToPixels(widths[c]));
    auto* gridLabel = new QLabel(QStringLiteral("&Bookings to confirm:"), this);
    gridLabel->setBuddy(m_grid);

    m_confirmed = new QPushButton(QStringLiteral("C&onfirmed"), this);
    m_confirmed->setObjectName(QStringLiteral("cmdConfirmed"));
    m_messageLeft = new QPushButton(QStringLiteral("&Message Left"), this);
    m_messageLeft->setObjectName(QStringLiteral("cmdMessageLeft"));
    m_email = new QPushButton(QStringLiteral("&E-mail Confirmation..."), this);
    m_email->setObjectName(QStringLiteral("cmdEmailConfirmation"));
    m_print = new QPushButton(QStringLiteral("&Print List..."), this);
    m_print->setObjectName(QStringLiteral("cmdPrintList"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // With autoDefault off, no push button becomes the dialog's default and takes Enter from the
    // grid.
    for (QPushButton* button : {m_confirmed, m_messageLeft, m_email, m_print, close})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_confirmed);
    buttons->addWidget(m_messageLeft);
    buttons->addWidget(m_email);
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(top);
    layout->addWidget(gridLabel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(twipsToPixels(12300) + 40, 460);

    GridKeys::readOnly(m_grid);
    // Enter on a grid row confirms that booking, the same as the Confirmed button.
    GridKeys::openOnEnter(m_grid, [this] { setStatus(StatusCommands::Confirmed); });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { refresh(); });
    connect(m_confirmed, &QPushButton::clicked, this,
            [this] { setStatus(StatusCommands::Confirmed); });
    connect(m_messageLeft, &QPushButton::clicked, this,
            [this] { setStatus(StatusCommands::LeftMessage); });
    connect(m_email, &QPushButton::clicked, this, &frmConfirmationRound::emailConfirmation);
    connect(m_print, &QPushButton::clicked, this, &frmConfirmationRound::printList);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The buttons follow the current row, so moving in the grid enables or disables them.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });

    // The first load runs in the constructor, so the grid and count are filled before the dialog
    // is shown.
    refresh();
    m_date->setFocus();
    HelpDesk::setTopic(this, HelpTopics::Confirmations);
}

void frmConfirmationRound::setEmailCommand(std::function<void(qint64)> command) {
    m_emailCommand = std::move(command);
    // The E-mail button depends on the command, so its state is updated as soon as the command
    // arrives.
    updateButtons();
}

qint64 frmConfirmationRound::currentId() const {
    const int row = m_grid->currentRow();
    // Returns 0 when no row is current or the row lies outside m_rows; callers treat an id of 0 or
    // less as nothing selected.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).reservationId : 0;
}

void frmConfirmationRound::refresh() {
    // Both the id and the row index are taken before the reload, because the reload replaces
    // m_rows and the grid contents.
    const qint64 keep = currentId();
    const int keepRow = m_grid->currentRow();
    m_rows = ConfirmationRound::load(m_db, m_date->date());
    m_grid->clearContents();
    m_grid->setRowCount(int(m_rows.size()));
    int select = -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        const ConfirmationRound::Row& row = m_rows.at(r);
        const QStringList cells{row.time,  row.name,   QString::number(row.covers),
                                row.phone, row.mobile, row.email,
                                row.status};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            // Every cell of the row carries the reservation ID under Qt::UserRole.
            item->setData(Qt::UserRole, row.reservationId);
            if (c == Time || c == Covers)
                item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
        if (row.reservationId == keep)
            select = r;
    }
    // The booking staff were on stays current; one that left the list gives way to the next.
    if (select < 0 && !m_rows.isEmpty())
        select = qBound(0, keepRow, int(m_rows.size()) - 1);
    if (select >= 0)
        m_grid->selectRow(select);
    // For example, a single booking reads "1 booking to confirm on", followed by the weekday and
    // the date.
    m_count->setText(m_rows.isEmpty() ? QStringLiteral("Every booking of %1 is confirmed.")
                                            .arg(DateFormats::dayMonthYear(m_date->date()))
                                      : QStringLiteral("%1 %2 to confirm on %3 %4.")
                                            .arg(m_rows.size())
                                            .arg(m_rows.size() == 1 ? QStringLiteral("booking")
                                                                    : QStringLiteral("bookings"))
                                            .arg(DateFormats::GetDayOfWeek(m_date->date()),
                                                 DateFormats::dayMonthYear(m_date->date())));
    updateButtons();
}

void frmConfirmationRound::updateButtons() {
    const int row = m_grid->currentRow();
    const bool has = row >= 0 && row < m_rows.size();
    m_confirmed->setEnabled(has);
    m_messageLeft->setEnabled(has);
    // Because && stops early, m_rows.at(row) is read only when the row index is valid.
    m_email->setEnabled(has && m_emailCommand && !m_rows.at(row).email.isEmpty());
    // Printing stays enabled even for an empty list.
    m_print->setEnabled(true);
}

void frmConfirmationRound::setStatus(int statusId) {
    const qint64 id = currentId();
    // With no booking current, nothing changes and m_changed stays as it was.
    if (id <= 0)
        return;
    StatusCommands::setStatus(m_db, id, statusId);
    // The flag is what attachTo checks through changedBook() to decide whether to refresh the day
    // sheet.
    m_changed = true;
    refresh();
    // Focus goes back to the grid, so the next Enter confirms the booking now selected.
    m_grid->setFocus();
}

void frmConfirmationRound::emailConfirmation() {
    const qint64 id = currentId();
    if (id <= 0 || !m_emailCommand)
        return;
    m_emailCommand(id);
    // The list is reloaded after the command returns, and selection is kept by reservation ID as
    // in any refresh.
    refresh();
}

void frmConfirmationRound::printList() {
    // The printout uses the rows already loaded, so it matches the grid without asking the
    // database again.
    openTextDocument(this, ConfirmationRound::printout(m_date->date(), m_rows, m_coverName));
}

void frmConfirmationRound::attachTo(MainWindowHost& main) {
    QAction* entry = main.action(QStringLiteral("mnuReservationConfirmationRound"));
    // Without the menu entry nothing is connected, and the entry stays as it was.
    if (!entry)
        return;
    entry->setEnabled(true);
    // The lambda uses main by reference every time it runs; it is connected with the host widget
    // as its context, so it is disconnected when that widget is destroyed.
    QObject::connect(entry, &QAction::triggered, main.hostWidget(), [&main] {
        frmConfirmationRound dialog(main.database(), main.appState().gsCoverName,
                                    main.hostWidget());
        // The command refers to the local dialog, which lives until exec() returns and this lambda
        // ends.
        dialog.setEmailCommand([&main, &dialog](qint64 id) {
            ConfirmationMailOpener::send(main.database(), id, &dialog);
        });
        dialog.exec();
        // The day sheet shows the statuses set meanwhile.
        if (dialog.changedBook()) {
            const auto* sheet =
                qobject_cast<DaySheetScreen*>(main.screenPanel(MainWindowHost::ViewReservations));
            // The selected reservation ID comes from the day sheet, or is 0 when that panel is not
            // a DaySheetScreen.
            main.RefreshReservationScreen(1, sheet ? sheet->selectedReservationId() : 0);
        }
    });
}

} // namespace mesalto
