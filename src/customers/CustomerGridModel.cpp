#include "customers/CustomerGridModel.h"

#include <QBrush>
#include <QColor>

namespace mesalto {

CustomerGridModel::CustomerGridModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent)
    , m_headers(headers)
{
}

void CustomerGridModel::setRows(std::vector<CustomerGridRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

qint64 CustomerGridModel::idAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return 0;
    return m_rows[static_cast<size_t>(row)].id;
}

int CustomerGridModel::rowOf(qint64 customerId) const
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id == customerId)
            return static_cast<int>(row);
    }
    return -1;
}

int CustomerGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CustomerGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant CustomerGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())
        || index.column() >= static_cast<int>(m_headers.size()))
        return {};
    const CustomerGridRow& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return index.column() < 4 ? row.cells[static_cast<size_t>(index.column())] : QString();
    case IdRole:
        return row.id;
    case Qt::BackgroundRole:
        return index.row() % 2 == 0 ? QBrush(QColor(207, 218, 229)) : QBrush(Qt::white);
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant CustomerGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

} // namespace mesalto
