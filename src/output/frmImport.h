#pragma once

#include "output/BookImport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace mesalto {

class Database;
class MainWindowHost;
class StoredSettings;

// "&Import Customers..." and "Import &Reservations...": the file's first rows, the column
// that feeds each of our fields, a trial run listing the rows that would be refused, then the
// import with its progress and a summary; the refused rows can be saved to fix and import
// again.
class frmImport : public QDialog {
    Q_OBJECT
public:
    frmImport(Database& db, StoredSettings& settings, BookImport::Kind kind, QWidget* parent);

    // Reads the file into the preview; false (with a message shown) when it cannot be read.
    bool load(const QString& fileName);

    // The File menu's entries: each asks for the configuration password, then a file.
    static void attachTo(MainWindowHost& main);
    // Runs the whole command; true when something was imported.
    static bool run(QWidget* parent, Database& db, StoredSettings& settings,
                    BookImport::Kind kind);

    static const char* const Filter;
    static constexpr int PreviewRows = 20;

    bool imported() const { return m_imported; }

private:
    void browse();
    void fillMapping();
    void showMappingRow(int field);
    void columnChosen(int comboIndex);
    void trialRun();
    void import();
    void saveRefused();
    void showOutcome(const BookImport::Outcome& outcome);
    BookImport::Options options() const;

    Database& m_db;
    StoredSettings& m_settings;
    BookImport::Kind m_kind;
    DelimitedReader::Sheet m_sheet;
    BookImport::Mapping m_mapping;
    BookImport::Outcome m_outcome;
    bool m_hasOutcome = false;
    bool m_imported = false;

    QLineEdit* m_file;
    QLabel* m_fileInfo;
    QTableWidget* m_preview;
    QTableWidget* m_fields;
    QComboBox* m_column;
    QRadioButton* m_cut;
    QRadioButton* m_refuse;
    QTableWidget* m_remarks;
    QLabel* m_summary;
    QPushButton* m_trial;
    QPushButton* m_import;
    QPushButton* m_saveRefused;
};

} // namespace mesalto
