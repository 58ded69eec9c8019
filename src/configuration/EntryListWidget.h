#pragma once

#include "configuration/ListEntry.h"

#include <QListWidget>

namespace mesalto {

// A list of configuration rows: each entry keeps the id of its row.
class EntryListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit EntryListWidget(const QString& objectName, QWidget* parent = nullptr);

    // Replaces the entries; with checkable set each entry carries a check box.
    void setEntries(const ListEntries& entries, bool checkable = false);
    QListWidgetItem* addEntry(const ListEntry& entry, bool checkable = false);
    // Id of the selected entry, -1 with none selected.
    qint64 selectedId() const;
    // Selects the first entry, if any.
    void selectFirst();
    static qint64 idOf(const QListWidgetItem* item);
};

} // namespace mesalto
