/*
 * Presents the rows of a loaded day sheet to a QTableView. setRows replaces the whole list through
 * a model reset. data maps each Column to a DaySheetRow field and adds centring, banded
 * backgrounds, black text and the reservation id. headerData titles the columns, taking the covers
 * title from setCoverName, and flags let only rows holding a real reservation be selected.
 */
#include "reservations/DaySheetModel.h"

#include "timekeeping/DateFormats.h"

#include <QColor>

namespace mesalto {

DaySheetModel::DaySheetModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void DaySheetModel::setRows(const QList<DaySheetRow>& rows) {
    // The reset invalidates every index, so views lose their current row. Callers re-select a row
    // after calling setRows.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void DaySheetModel::setCoverName(const QString& coverName) {
    m_coverName = coverName;
    // Only the Covers header text depends on the cover name, so only that section is announced as
    // changed.
    Q_EMIT headerDataChanged(Qt::Horizontal, Covers, Covers);
}

qint64 DaySheetModel::reservationId(int row) const {
    // An out-of-range row gives 0, the same as an unlisted row, so callers treat any id of 0 or
    // less as no reservation.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).reservationId : 0;
}

int DaySheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DaySheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DaySheetModel::data(const QModelIndex& index, int role) const {
    // This check guards against an index kept from before a reset.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const DaySheetRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A guest who did not come to a booking in the past year is marked by a sign before
        // the name, told in words by the tooltip.
        if (index.column() == Name && row.recentNoShow.isValid()) {
            if (role == Qt::DisplayRole)
                return QString(QStringLiteral("\u26A0 ") + row.name);
            return QString(row.name + QStringLiteral("\nNo-show on ") +
                           DateFormats::dayMonthYear(row.recentNoShow));
        }
        switch (index.column()) {
        case Time:
            return row.time;
        case Name:
            return row.name;
        case Covers:
            return row.covers;
        case Tables:
            return row.tables;
        case Status:
            return row.status;
        case Preferences:
            return row.preferences;
        default:
            return {};
        }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
        // The first data row is row 1 on screen, an odd row.
        return index.row() % 2 == 0 ? QColor(207, 218, 229) : QColor(Qt::white);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    // The id is -1 for the empty-day row and 0 for an unlisted reservation.
    case ReservationIdRole:
        return row.reservationId;
    default:
        return {};
    }
}

QVariant DaySheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop));
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Time:
        return QStringLiteral("Time");
    case Name:
        return QStringLiteral("Name");
    case Covers:
        // The header is the plural of the cover name: the default "Cover" gives "Covers".
        return QString(m_coverName + u's');
    case Tables:
        return QStringLiteral("Table(s)");
    case Status:
        return QStringLiteral("Status");
    case Preferences:
        return QStringLiteral("Preferences");
    default:
        return {};
    }
}

// Rows with an id of 0 or less stay enabled, so they still display, but cannot be selected.
Qt::ItemFlags DaySheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The empty-day row and unlisted rows hold no reservation to act on.
    if (m_rows.at(index.row()).reservationId <= 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace mesalto
