#pragma once

#include "configuration/TableCombinations.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace mesalto {

class Database;
class EntryListWidget;

// "Table Combinations": the tables of a venue that are pushed together for large parties,
// saved with the seats they give and the party sizes they are offered for.
class frmConfigTableCombinations : public QDialog {
    Q_OBJECT
public:
    explicit frmConfigTableCombinations(Database& db, QWidget* parent = nullptr);

private:
    void venueChosen();
    void combinationChosen();
    void clearForm();
    void save();
    void removeCombination();
    TableCombination fromForm() const;

    Database& m_db;
    QList<TableCombination> m_combinations; // of the chosen venue, as listed
    qint64 m_editing = 0;                   // the combination in the form, 0 for a new one
    QComboBox* m_venue;
    EntryListWidget* m_list;
    QLineEdit* m_name;
    EntryListWidget* m_tables;
    QSpinBox* m_seats;
    QSpinBox* m_minParty;
    QSpinBox* m_maxParty;
};

} // namespace mesalto
