#pragma once

#include "availability/TableAssignment.h"
#include "availability/frmAvailableTables.h"
#include "floorplan/PicturePlan.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QLabel;
class QPushButton;
class QScrollArea;

namespace mesalto {

class Database;
class FloorPlanWidget;
class PlanTableWidget;

// "Visual Layout" over the restaurant's picture: each table's rectangle is outlined green when
// free over the normal dining length, red when booked, blue when chosen. A click (or Space)
// on a free table chooses it; OK stores the chosen tables, each tested again. When no picture is set up
// it says so and leaves only Cancel.
//
// Use as frmAvailableTables: exec(), then tablesStored(), storedTables(), showCustomerSearch().
class frmVisualLayout : public QDialog {
    Q_OBJECT
public:
    // bookFolder: the plan picture is looked for beside the book first.
    frmVisualLayout(Database& db, const AvailabilityRequest& request, const QString& bookFolder,
                    QWidget* parent = nullptr);

    bool tablesStored() const { return m_stored; }
    QList<TableAssignment::PickedTable> storedTables() const { return m_storedTables; }
    bool showCustomerSearch() const;
    bool isInstalled() const { return m_installed; }

    FloorPlanWidget* canvas() const { return m_canvas; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool build(const QString& bookFolder);
    void toggle(int entry);
    void paintState(int entry);
    void store();

    Database& m_db;
    AvailabilityRequest m_request;
    QList<PictureTable> m_tables;
    QHash<int, PlanTableWidget*> m_outlines; // by entry; tables without a rectangle have none
    bool m_installed = false;
    bool m_told = false;
    bool m_stored = false;
    QList<TableAssignment::PickedTable> m_storedTables;
    FloorPlanWidget* m_canvas;
    QLabel* m_instructions;
    QScrollArea* m_plan;
    QPushButton* m_ok;
};

} // namespace mesalto
