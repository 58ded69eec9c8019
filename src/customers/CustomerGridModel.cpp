/*
 * Holds the customer ids a table view shows and reads their four cell texts lazily through the
 * Fetch callback, a page of PageSize rows at a time, caching them by id in m_rows. setIds replaces
 * the ids, the callback and the cache together, while prependIds and appendIds only grow the id
 * list, so cached texts stay usable. data reaches the texts through rowAt, which calls loadAround
 * when a row's id is not cached yet.
 */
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
    // Dropped because the new fetch may give other texts for ids already cached.
    m_rows.clear();
    endResetModel();
}

void CustomerGridModel::prependIds(const std::vector<qint64>& ids) {
    if (ids.empty())
        return;
    // The range is inclusive: prepending 3 ids announces rows 0 to 2 and moves every existing row
    // down by 3. The cache is keyed by id, so the moved rows keep their texts.
    beginInsertRows({}, 0, static_cast<int>(ids.size()) - 1);
    m_ids.insert(m_ids.begin(), ids.begin(), ids.end());
    endInsertRows();
}

void CustomerGridModel::appendIds(const std::vector<qint64>& ids) {
    if (ids.empty())
        return;
    const auto first = static_cast<int>(m_ids.size());
    beginInsertRows({}, first, first + static_cast<int>(ids.size()) - 1);
    m_ids.insert(m_ids.end(), ids.begin(), ids.end());
    endInsertRows();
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

void CustomerGridModel::loadAround(size_t row) const {
    // The rows not read yet of the page around row (pages counted from the first row, which
    // may move when rows are listed before it).
    const size_t first = row - row % PageSize;
    // With PageSize 200, row 450 gives first 400 and end 600, or the id count when that is
    // smaller: 520 ids give end 520.
    const size_t end = std::min(first + PageSize, m_ids.size());
    // Emptied whole when one more page could pass KeptRows, for example at 19,900 cached rows.
    // References that rowAt returned earlier stop being valid at that point.
    if (m_rows.size() + PageSize > KeptRows)
        m_rows.clear();
    std::vector<qint64> pageIds;
    for (size_t i = first; i < end; ++i)
        if (!m_rows.contains(m_ids[i]))
            pageIds.push_back(m_ids[i]);
    // With no fetch, as after clear, every id in the page gets empty cells.
    std::vector<CustomerGridRow> rows = m_fetch ? m_fetch(pageIds) : std::vector<CustomerGridRow>{};
    for (size_t k = 0; k < pageIds.size(); ++k) {
        // A row the fetch did not return becomes empty cells. Each asked id is still inserted, so
        // the second lookup in rowAt finds it.
        CustomerGridRow cell = k < rows.size() ? std::move(rows[k]) : CustomerGridRow{};
        cell.id = pageIds[k];
        m_rows.insert_or_assign(pageIds[k], std::move(cell));
    }
}

const CustomerGridRow& CustomerGridModel::rowAt(int row) const {
    // There is no range check here: data checks the row against m_ids before calling.
    const qint64 id = m_ids[static_cast<size_t>(row)];
    auto found = m_rows.find(id);
    if (found == m_rows.end()) {
        loadAround(static_cast<size_t>(row));
        found = m_rows.find(id);
    }
    return found->second;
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
        // Only the first four columns have text; any further header gives an empty cell.
        return index.column() < 4 ? rowAt(index.row()).cells[static_cast<size_t>(index.column())]
                                  : QString();
    case IdRole:
        return idAt(index.row());
    case Qt::BackgroundRole:
        // Even rows, which are the first, third and so on as shown, are blue-grey and odd rows
        // white.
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
