#pragma once

#include "availability/TableAssignment.h"
#include "availability/frmAvailableTables.h"
#include "floorplan/FloorPlan.h"

#include <QDialog>
#include <QList>

class QLabel;
class QScrollArea;

namespace mesalto {

class Database;
class FloorPlanWidget;

// "Visual Layout": the drawn floor plan for picking a reservation's tables. Each table is
// framed green when free over the reservation's interval, red when booked, blue when chosen;
// free tables are chosen with a click or Space. OK replaces the reservation's tables with the
// chosen ones, each tested again.
//
// Use as frmAvailableTables: exec(), then tablesStored(), storedTables(), showCustomerSearch().
class frmVisualLayout2 : public QDialog {
    Q_OBJECT
public:
    frmVisualLayout2(Database& db, const AvailabilityRequest& request, QWidget* parent = nullptr);

    bool tablesStored() const { return m_stored; }
    QList<TableAssignment::PickedTable> storedTables() const { return m_storedTables; }
    bool showCustomerSearch() const;

    FloorPlanWidget* canvas() const { return m_canvas; }

private:
    void toggle(int index);
    void outlineCombinations(Database& db, qint64 venueId);
    void paintState(int index);
    void store();

    Database& m_db;
    AvailabilityRequest m_request;
    QList<PlanChoice> m_tables;
    bool m_stored = false;
    QList<TableAssignment::PickedTable> m_storedTables;
    FloorPlanWidget* m_canvas;
};

// The instruction line both choosers of the plan show.
QString planChooserInstructions();

} // namespace mesalto
