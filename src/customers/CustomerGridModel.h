#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <vector>

namespace mesalto {

// One row of a customer grid: the customer's id and the four cell texts.
struct CustomerGridRow {
    qint64 id = 0;
    std::array<QString, 4> cells;
};

// The rows of a customer grid, read once into memory so that large customer files
// scroll and repaint without going back to the database. Rows alternate between the
// house blue-grey (first, third, ...) and white; each row's id is under Qt::UserRole.
class CustomerGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int IdRole = Qt::UserRole;

    explicit CustomerGridModel(const QStringList& headers, QObject* parent = nullptr);

    void setRows(std::vector<CustomerGridRow> rows);
    const std::vector<CustomerGridRow>& rows() const { return m_rows; }
    // The id of a row, or 0 outside the rows.
    qint64 idAt(int row) const;
    // The first row holding the customer, or -1.
    int rowOf(qint64 customerId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    std::vector<CustomerGridRow> m_rows;
};

} // namespace mesalto
