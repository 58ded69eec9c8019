#pragma once

#include "uikit/ScreenPanel.h"

#include <QHash>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace mesalto {

class Database;
class GraphWidget;
class MainWindowHost;
struct ReportStatistics;

// "View Reports": the statistics frame on the left and the chart on the right, with the
// graph and style lists, "Refresh" and the button that widens the chart over the
// statistics.
class ReportsScreen : public ScreenPanel {
    Q_OBJECT
public:
    explicit ReportsScreen(Database& db, QWidget* parent = nullptr);

    // Adds the screen to the main window (screen 5) and wires "View Reports" and the
    // Reports menu.
    static ReportsScreen* attachTo(MainWindowHost& main);

    // Works out every statistic again.
    void RefreshReportScreen();
    // Draws graph `graph` (the "View Graph:" index) in the selected style; any other number
    // leaves the chart as it is.
    void RefreshGraph(int graph);
    // Statistics, then `graph` selected in "View Graph:" and drawn (the Reports menu).
    void showGraph(int graph);
    // Statistics, then the selected graph (the toolbar's "View Reports").
    void refreshAll();

    // "<< Expand" / "Shrink >>".
    void toggleExpanded();
    bool isExpanded() const;
    // "Save &As..." on the graph menu: the chart as a bitmap file, and on the clipboard.
    void saveGraphAs();
    // The day-of-week panel is left out on small screens.
    void setWeekShown(bool shown);

    // Focus starts on the "View Graph:" list.
    void focusFirstField();

    GraphWidget* graph() const { return m_graph; }
    QLabel* figure(const QString& objectName) const;

private:
    void buildStatistics();
    void showStatistics(const ReportStatistics& statistics);

    Database& m_db;
    QGroupBox* m_statistics;
    QWidget* m_week;
    GraphWidget* m_graph;
    QPushButton* m_expand;
    QComboBox* m_graphType;
    QComboBox* m_graphStyle;
    QHash<QString, QLabel*> m_figures;
};

} // namespace mesalto
