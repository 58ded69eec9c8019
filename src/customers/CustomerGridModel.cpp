#include "customers/CustomerGridModel.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace mesalto {

CustomerGridModel::CustomerGridModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent)
    , m_headers(headers) {}

void CustomerGridModel::setIds(std::vector<qint64> ids, Fetch fetch) {
    beginResetModel();
    m_ids = std::move(ids);
    m_fetch = std::move(fetch);
    m_rows.assign(m_ids.size(), CustomerGridRow{});
    m_pageLoaded.assign((m_ids.size() + PageSize - 1) / PageSize, false);
    endResetModel();
}

void CustomerGridModel::clear() {
    setIds({}, {});
}

qint64 CustomerGridModel::idAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_ids.size()))
        return 0;
    return m_ids[static_cast<size_t>(row)];
}

int CustomerGridModel::rowOf(qint64 customerId) const {
    const auto found = std::find(m_ids.begin(), m_ids.end(), customerId);
    return found == m_ids.end() ? -1 : static_cast<int>(found - m_ids.begin());
}

void CustomerGridModel::loadPage(size_t page) const {
    const size_t first = page * PageSize;
    const size_t end = std::min(first + PageSize, m_ids.size());
    const std::vector<qint64> pageIds(m_ids.begin() + static_cast<std::ptrdiff_t>(first),
                                      m_ids.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<CustomerGridRow> rows = m_fetch ? m_fetch(pageIds) : std::vector<CustomerGridRow>{};
    for (size_t i = first; i < end; ++i) {
        CustomerGridRow& row = m_rows[i];
        if (i - first < rows.size())
            row = std::move(rows[i - first]);
        row.id = m_ids[i];
    }
    m_pageLoaded[page] = true;
}

const CustomerGridRow& CustomerGridModel::rowAt(int row) const {
    const auto index = static_cast<size_t>(row);
    const size_t page = index / PageSize;
    if (!m_pageLoaded[page])
        loadPage(page);
    return m_rows[index];
}

int CustomerGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int CustomerGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant CustomerGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_ids.size()) ||
        index.column() >= static_cast<int>(m_headers.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return index.column() < 4 ? rowAt(index.row()).cells[static_cast<size_t>(index.column())]
                                  : QString();
    case IdRole:
        return idAt(index.row());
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

QVariant CustomerGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

} // namespace mesalto
