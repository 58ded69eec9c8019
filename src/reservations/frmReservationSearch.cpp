/*
 * Builds and drives the reservation search dialog. The two date edits and Search list the
 * reservations for a date span, and the Guest field with Find Guest lists a guest's reservations
 * of every date. Both paths take rows from ReservationSearch and pass them through fill, which
 * stores each reservation id in every cell. ok copies the id from the current row's first cell
 * into m_result. choose wraps the modal run so that the caller gets that id, or -1 when none was
 * taken.
 */
#include "reservations/frmReservationSearch.h"

#include "help/HelpTopics.h"
#include "timekeeping/Clock.h"
#include "uikit/GridKeys.h"
#include "uikit/HelpDesk.h"
#include "uikit/ListHelpers.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mesalto {

frmReservationSearch::frmReservationSearch(Database& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db) {
    setObjectName(QStringLiteral("frmReservationSearch"));
    setWindowTitle(QStringLiteral("Reservation Search"));
    setSizeGripEnabled(true);

    auto* heading = new QLabel(QStringLiteral("Reservation Search"), this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    auto* instructions = new QLabel(
        QStringLiteral("Instructions - Select the dates to locate the reservation and then click "
                       "search. You can then view the reservation by selecting it and clicking "
                       "OK. To return to the previous screen press Cancel."),
        this);
    instructions->setWordWrap(true);

    // Both date edits use the locale's short date format and start on Clock::today(), so an
    // untouched Search asks for the span from today to today.
    const QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    m_from = new QDateEdit(Clock::today(), this);
    m_from->setObjectName(QStringLiteral("dtStartDate"));
    m_from->setCalendarPopup(true);
    m_from->setDisplayFormat(dateFormat);
    m_to = new QDateEdit(Clock::today(), this);
    m_to->setObjectName(QStringLiteral("dtEndDate"));
    m_to->setCalendarPopup(true);
    m_to->setDisplayFormat(dateFormat);
    auto* searchButton = new QPushButton(QStringLiteral("&Search"), this);
    searchButton->setObjectName(QStringLiteral("cmdSearch"));
    // Search and Find Guest are not auto-default, so Enter falls through to OK, the one default
    // button. In the Guest field, keyPressEvent catches Enter before that happens.
    searchButton->setAutoDefault(false);
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("Reservation S&tart Date:"), m_from);
    dates->addRow(QStringLiteral("Reservation &End Date:"), m_to);
    auto* top = new QHBoxLayout;
    top->addLayout(dates);
    top->addWidget(searchButton, 0, Qt::AlignBottom);
    top->addStretch(1);

    // The guest search, beside the dates: any part of a name, business name, e-mail address or
    // phone number, over every date.
    m_guest = new QLineEdit(this);
    m_guest->setObjectName(QStringLiteral("txtGuest"));
    m_guest->setPlaceholderText(QStringLiteral("name, business, e-mail or phone"));
    m_guest->setClearButtonEnabled(true);
    auto* guestLabel = new QLabel(QStringLiteral("&Guest:"), this);
    guestLabel->setBuddy(m_guest);
    auto* guestButton = new QPushButton(QStringLiteral("&Find Guest"), this);
    guestButton->setObjectName(QStringLiteral("cmdFindGuest"));
    guestButton->setAutoDefault(false);
    auto* guestRow = new QHBoxLayout;
    guestRow->addWidget(guestLabel);
    guestRow->addWidget(m_guest, 1);
    guestRow->addWidget(guestButton);
    m_found = new QLabel(this);
    m_found->setObjectName(QStringLiteral("lblFound"));
    m_found->setWordWrap(true);

    // The grid has four columns, matching the four cells fill writes per row. Each column gets the
    // same twipsToPixels(1600) width, and the dialog's initial width is four of those plus 60
    // pixels.
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("g"));
    m_grid->setAccessibleName(QStringLiteral("Reservations found"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Reservation Date"),
                                       QStringLiteral("Arrival Time"),
                                       QStringLiteral("Est. Departure Time")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidth(c, twipsToPixels(1600));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setStyleSheet(QStringLiteral("QTableWidget { background-color: white; "
                                         "alternate-background-color: rgb(207, 218, 229); }"));
    auto* matches = new QLabel(QStringLiteral("Customer &matches:"), this);
    matches->setBuddy(m_grid);

    auto* buttons = new QDialogButtonBox(this);
    auto* okButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setDefault(true);
    auto* cancelButton =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(instructions);
    layout->addLayout(top);
    layout->addLayout(guestRow);
    layout->addWidget(m_found);
    layout->addWidget(matches);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(twipsToPixels(1600 * 4) + 60, 420);

    connect(searchButton, &QPushButton::clicked, this, &frmReservationSearch::search);
    connect(guestButton, &QPushButton::clicked, this, &frmReservationSearch::searchGuest);
    connect(okButton, &QPushButton::clicked, this, &frmReservationSearch::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    GridKeys::readOnly(m_grid);
    // The lambda given to openOnEnter calls ok, the same path as the OK button, so a highlighted
    // row can be taken from the keyboard.
    GridKeys::openOnEnter(m_grid, [this] { ok(); });
    HelpDesk::setTopic(this, HelpTopics::Confirmations);
}

// Rebuilds the grid from rows. clearContents drops the old items, and setRowCount resizes the grid
// to exactly rows.size(), so an empty list leaves no rows. Each row gets four cells in name, date,
// arrival, departure order. Every cell carries the reservation id under Qt::UserRole, though ok
// reads it only from column 0.
void frmReservationSearch::fill(const QList<ReservationSearch::Row>& rows) {
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ReservationSearch::Row& row = rows[r];
        const QStringList cells{row.name, row.date, row.arrival, row.departure};
        // The tooltip is built only when the row has a status. For status S it reads "S, 1 guest"
        // with covers 1 and "S, 4 guests" with covers 4. An empty status leaves every cell of the
        // row without a tooltip.
        const QString tip =
            row.status.isEmpty()
                ? QString()
                : QStringLiteral("%1, %2 %3")
                      .arg(row.status)
                      .arg(row.covers)
                      .arg(row.covers == 1 ? QStringLiteral("guest") : QStringLiteral("guests"));
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, row.id);
            if (!tip.isEmpty())
                item->setToolTip(tip);
            m_grid->setItem(r, c, item);
        }
    }
}

// Lists the rows for the two dates and clears any message left by an earlier Find Guest. Focus
// stays where it was; only the selection moves.
void frmReservationSearch::search() {
    const QList<ReservationSearch::Row> rows =
        ReservationSearch::search(m_db, m_from->date(), m_to->date());
    fill(rows);
    m_found->clear();
    // The last row listed is the current one, so OK without a click opens it.
    if (!rows.isEmpty())
        m_grid->selectRow(int(rows.size()) - 1);
}

// A blank Guest field (after trimming) empties the grid and shows a hint instead of querying,
// leaving the focus in the field. Otherwise the query is capped at
// ReservationSearch::GuestRowLimit rows, and more reports whether rows were left out.
void frmReservationSearch::searchGuest() {
    const QString text = m_guest->text().trimmed();
    if (text.isEmpty()) {
        fill({});
        m_found->setText(QStringLiteral("Type part of the guest's name, business name, e-mail "
                                        "address or phone number to find their reservations."));
        m_guest->setFocus();
        return;
    }
    bool more = false;
    const QList<ReservationSearch::Row> rows =
        ReservationSearch::searchGuest(m_db, text, ReservationSearch::GuestRowLimit, &more);
    fill(rows);
    // There are three messages. With no rows it says nothing was found. When more is set it
    // describes a capped list, e.g. with N rows "The latest N reservations for …". Otherwise it
    // gives the count, singular only for exactly one, e.g. "1 reservation for …, the latest
    // first."
    if (rows.isEmpty())
        m_found->setText(QStringLiteral("No reservation was found for \u201C%1\u201D.").arg(text));
    else if (more)
        m_found->setText(QStringLiteral("The latest %1 reservations for \u201C%2\u201D are "
                                        "listed; type more of the name to find the others.")
                             .arg(rows.size())
                             .arg(text));
    else
        m_found->setText(QStringLiteral("%1 %2 for \u201C%3\u201D, the latest first.")
                             .arg(rows.size())
                             .arg(rows.size() == 1 ? QStringLiteral("reservation")
                                                   : QStringLiteral("reservations"))
                             .arg(text));
    // The latest reservation is the current one; the grid takes the focus so that the arrows
    // move through the list and Enter opens a reservation.
    if (!rows.isEmpty()) {
        m_grid->selectRow(0);
        m_grid->setFocus();
    }
}

// Only Return or Enter while m_guest has focus is taken over. The early return keeps the base
// handler from also pressing OK. Every other key, and Enter elsewhere, goes to QDialog, where
// Enter presses the default OK button.
void frmReservationSearch::keyPressEvent(QKeyEvent* event) {
    // Enter in the guest field finds the guest rather than closing the dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        focusWidget() == m_guest) {
        searchGuest();
        return;
    }
    QDialog::keyPressEvent(event);
}

// With no current row, or no item in column 0, m_result keeps its current value (-1 on a fresh
// dialog), and the dialog still accepts.
void frmReservationSearch::ok() {
    const int row = m_grid->currentRow();
    if (row >= 0 && row < m_grid->rowCount() && m_grid->item(row, 0))
        m_result = m_grid->item(row, 0)->data(Qt::UserRole).toLongLong();
    accept();
}

// Runs the dialog on the stack and ignores the exec result. Cancel never touches m_result, so the
// caller reads -1 then; OK gives the current row's id, or -1.
qint64 frmReservationSearch::choose(Database& db, QWidget* parent) {
    frmReservationSearch dialog(db, parent);
    dialog.exec();
    return dialog.chosenId();
}

} // namespace mesalto
