#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace mesalto {

// One row of a customer grid: the customer's id and the four cell texts.
struct CustomerGridRow {
    qint64 id = 0;
    std::array<QString, 4> cells;
};

// The rows of a customer grid. A large customer file is listed by its ids alone; the
// texts of a row are read, a page of rows at a time, when the row is first shown, so
// the list appears at once however many customers there are. Rows alternate between
// the house blue-grey (first, third, ...) and white; each row's id is under IdRole.
class CustomerGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int PageSize = 200;
    // Gives the rows of the ids asked for, in the same order.
    using Fetch = std::function<std::vector<CustomerGridRow>(const std::vector<qint64>& ids)>;

    explicit CustomerGridModel(const QStringList& headers, QObject* parent = nullptr);

    // Lists the ids in this order; their texts come from fetch when needed.
    void setIds(std::vector<qint64> ids, Fetch fetch);
    // Lists more ids before the first (a list filled in behind the rows already shown).
    void prependIds(const std::vector<qint64>& ids);
    // Lists more ids after the last (a list filled in behind the rows already shown).
    void appendIds(const std::vector<qint64>& ids);
    void clear();

    // The id of a row, or 0 outside the rows.
    qint64 idAt(int row) const;
    // The first row holding the customer, or -1.
    int rowOf(qint64 customerId) const;
    // The texts of a row (read when not read yet); valid until the next row is read.
    const CustomerGridRow& rowAt(int row) const;
    const std::vector<qint64>& ids() const { return m_ids; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // Reads the texts of the page of rows holding row.
    void loadAround(size_t row) const;

    QStringList m_headers;
    std::vector<qint64> m_ids;
    Fetch m_fetch;
    // The texts read, by customer: only the rows shown, so that a list of hundreds of
    // thousands holds little more than its ids. Dropped whole when it grows past
    // KeptRows (a long scroll), and read again as needed.
    static constexpr size_t KeptRows = 20000;
    mutable std::unordered_map<qint64, CustomerGridRow> m_rows;
};

} // namespace mesalto
