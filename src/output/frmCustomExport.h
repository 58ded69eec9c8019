#pragma once

#include "output/CustomExport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QListWidgetItem;

namespace mesalto {

class Database;
class StoredSettings;

// File, "Custom Export...": tick the fields, extras, sort field, dates and the cancelled
// filter, then OK writes the file and offers to keep the choices for next time.
class frmCustomExport : public QDialog {
    Q_OBJECT
public:
    frmCustomExport(Database& db, StoredSettings& settings, const QString& coverName,
                    QWidget* parent = nullptr);

    CustomExport::Choices choices() const;

private:
    void showChoices(const CustomExport::Choices& choices);
    void fieldTicked(QListWidgetItem* item);
    void extraTicked(QListWidgetItem* item);
    void allDatesTicked(bool ticked);
    void exportNow();

    Database& m_db;
    StoredSettings& m_settings;
    QString m_coverName;
    QListWidget* m_fields;
    QListWidget* m_extras;
    QComboBox* m_orderBy;
    QCheckBox* m_allDates;
    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QCheckBox* m_skipCancelled;
};

} // namespace mesalto
