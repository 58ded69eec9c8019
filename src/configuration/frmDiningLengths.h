#pragma once

#include "configuration/DiningLengths.h"
#include "configuration/KitchenPace.h"

#include <QDialog>

class QTableWidget;

namespace mesalto {

class Database;

// "Dining Lengths and Pacing": the party-size bands with their dining lengths, and the
// pace limits of the kitchen, per venue and service period. Stored on OK, all at once.
class frmDiningLengths : public QDialog {
    Q_OBJECT
public:
    frmDiningLengths(Database& db, QWidget* parent = nullptr);

    // Adds a row to each grid (the tests and the buttons).
    void addBand(const DiningLengths::Band& band);
    void addLimit(const KitchenPace::Limit& limit);
    QList<DiningLengths::Band> bands() const;
    QList<KitchenPace::Limit> limits() const;

private:
    void save();
    void removeRow(QTableWidget* grid);
    QWidget* venueCombo(std::optional<qint64> venueId, const QString& name);
    QWidget* periodCombo(std::optional<ServicePeriods::Period> period, const QString& name);

    Database& m_db;
    QList<QPair<qint64, QString>> m_venues;
    QTableWidget* m_bands;
    QTableWidget* m_limits;
};

} // namespace mesalto
