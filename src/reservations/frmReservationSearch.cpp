#include "reservations/frmReservationSearch.h"

#include "reservations/ReservationSearch.h"
#include "timekeeping/Clock.h"
#include "uikit/ListHelpers.h"
#include "uikit/GridKeys.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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
    searchButton->setAutoDefault(false);
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("Reservation S&tart Date:"), m_from);
    dates->addRow(QStringLiteral("Reservation &End Date:"), m_to);
    auto* top = new QHBoxLayout;
    top->addLayout(dates);
    top->addWidget(searchButton, 0, Qt::AlignBottom);
    top->addStretch(1);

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
    layout->addWidget(matches);
    layout->addWidget(m_grid, 1);
    layout->addWidget(buttons);
    resize(twipsToPixels(1600 * 4) + 60, 420);

    connect(searchButton, &QPushButton::clicked, this, &frmReservationSearch::search);
    connect(okButton, &QPushButton::clicked, this, &frmReservationSearch::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    GridKeys::readOnly(m_grid);
    GridKeys::openOnEnter(m_grid, [this] { ok(); });
}

void frmReservationSearch::search() {
    const QList<ReservationSearch::Row> rows =
        ReservationSearch::search(m_db, m_from->date(), m_to->date());
    m_grid->clearContents();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ReservationSearch::Row& row = rows[r];
        const QStringList cells{row.name, row.date, row.arrival, row.departure};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, row.id);
            m_grid->setItem(r, c, item);
        }
    }
    // The last row listed is the current one, so OK without a click opens it.
    if (!rows.isEmpty())
        m_grid->selectRow(int(rows.size()) - 1);
}

void frmReservationSearch::ok() {
    const int row = m_grid->currentRow();
    if (row >= 0 && row < m_grid->rowCount() && m_grid->item(row, 0))
        m_result = m_grid->item(row, 0)->data(Qt::UserRole).toLongLong();
    accept();
}

qint64 frmReservationSearch::choose(Database& db, QWidget* parent) {
    frmReservationSearch dialog(db, parent);
    dialog.exec();
    return dialog.chosenId();
}

} // namespace mesalto
