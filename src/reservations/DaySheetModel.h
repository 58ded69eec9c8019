#pragma once

#include "reservations/DaySheet.h"

#include <QAbstractTableModel>

namespace mesalto {

// The rows of the day sheet for its grid: six centred columns, alternating row colours,
// and the reservation id of each row under ReservationIdRole.
class DaySheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ReservationIdRole = Qt::UserRole + 1;
    enum Column { Time = 0, Name, Covers, Tables, Status, Preferences, ColumnCount };

    explicit DaySheetModel(QObject* parent = nullptr);

    void setRows(const QList<DaySheetRow>& rows);
    const QList<DaySheetRow>& rows() const { return m_rows; }
    void setCoverName(const QString& coverName);
    qint64 reservationId(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<DaySheetRow> m_rows;
    QString m_coverName = QStringLiteral("Cover");
};

} // namespace mesalto
