#pragma once

#include "floorplan/FloorPlan.h"
#include "floorplan/TableShapes.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPixmap>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace mesalto {

class Database;
class FloorPlanWidget;
class MainWindowHost;

// "Visual Layout Designer": staff drag each table to its place on the plan, give it a shape
// and choose which tables show. Opening gives new tables a place and forgets removed ones at
// once; OK writes every table's shape, place and visibility, Cancel nothing more.
class frmVLDesigner : public QDialog {
    Q_OBJECT
public:
    explicit frmVLDesigner(Database& db, QWidget* parent = nullptr);

    // Enables and connects Configure, "Visual Layout", "Visual Layout Designer...".
    static void attachTo(MainWindowHost& main);

    // The selected table picture, -1 when none.
    int selectedIndex() const { return m_selected; }
    void SelectTable(int index);
    FloorPlanWidget* canvas() const { return m_canvas; }

private:
    void shapeChosen(int entry);
    void centreSelected();
    // Makes the canvas large enough for every table (the plan scrolls over it).
    void holdEveryTable();
    void visibilityChanged(QListWidgetItem* item);
    void describe(int index);
    void store();

    Database& m_db;
    QList<TablePosition> m_positions; // gVLTablePos
    QHash<qint64, TableShape> m_shapes;
    QHash<qint64, QPixmap> m_pictures;
    int m_selected = -1;
    FloorPlanWidget* m_canvas;
    QComboBox* m_tableType;
    QListWidget* m_visible;
};

} // namespace mesalto
