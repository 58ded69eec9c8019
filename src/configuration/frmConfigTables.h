#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace mesalto {

class Database;
class EntryListWidget;

// "Configure Restaurant Tables": add tables to a venue, remove tables.
class frmConfigTables : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigTables(Database& db, QWidget* parent = nullptr);

private:
    void Setup();
    void addTable();
    void removeTable();

    Database& m_db;
    QComboBox* m_venue;
    QLineEdit* m_name;
    QPlainTextEdit* m_comments;
    QLineEdit* m_covers;
    EntryListWidget* m_tables;
};

} // namespace mesalto
