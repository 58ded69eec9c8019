/*
 * Shows the recorded changes of one booking in a read-only grid, with the booking's description as
 * a caption and a Close button. The entries are read once, in the constructor. When that read
 * fails, the error is shown and the dialog still opens, with no rows and the no-changes caption.
 */
#include "reservations/frmBookingChanges.h"

#include "data/DbError.h"
#include "help/HelpTopics.h"
#include "reservations/ChangeLog.h"
#include "timekeeping/DateFormats.h"
#include "uikit/GridKeys.h"
#include "uikit/HelpDesk.h"
#include "uikit/Prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mesalto {

frmBookingChanges::frmBookingChanges(Database& db, qint64 reservationId, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmBookingChanges"));
    setWindowTitle(QStringLiteral("Changes"));
    HelpDesk::setTopic(this, HelpTopics::ChangeLog);

    QList<ChangeEntry> entries;
    try {
        entries = ChangeLog::ofReservation(db, reservationId);
    } catch (const DbError& failure) {
        Prompter::error(parent, QStringLiteral("The changes could not be read: ") +
                                    failure.message());
    }

    // The caption comes from the first entry's booking(), so it is used only when at least one
    // entry was read.
    auto* caption = new QLabel(entries.isEmpty() ? QStringLiteral("No changes are recorded "
                                                                  "for this booking.")
                                                 : entries.first().booking(),
                               this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    caption->setTextFormat(Qt::PlainText);

    m_grid = new QTableWidget(int(entries.size()), 4, this);
    m_grid->setObjectName(QStringLiteral("g"));
    m_grid->setAccessibleName(QStringLiteral("Changes to this booking"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("When"), QStringLiteral("Terminal"),
                                       QStringLiteral("Staff"), QStringLiteral("Change")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    GridKeys::readOnly(m_grid);
    // The same striped shade as the other grids, given to rows 0, 2, 4 and so on.
    const QColor oddRow(207, 218, 229);
    for (int r = 0; r < entries.size(); ++r) {
        const ChangeEntry& e = entries.at(r);
        // The When column is the day, month, year and time format followed by ":" and the seconds,
        // so changes made within the same minute can be told apart.
        const QStringList cells{DateFormats::dayMonthYearTime(e.at) + QStringLiteral(":") +
                                    e.at.toString(QStringLiteral("ss")),
                                e.terminal, e.staff, e.what()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            item->setBackground(r % 2 == 0 ? oddRow : QColor(Qt::white));
            m_grid->setItem(r, c, item);
        }
    }
    // Word wrap is off, so each column is sized to its longest text; the last column still
    // stretches to fill the width.
    m_grid->resizeColumnsToContents();
    m_grid->setMinimumSize(760, 300);
    if (!entries.isEmpty())
        m_grid->setCurrentCell(0, 0);

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // With auto-default off, the button does not become the dialog's default when it takes focus.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    m_grid->setFocus();
}

} // namespace mesalto
