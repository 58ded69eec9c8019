/*
 * A single-selection list whose items keep their row id under Qt::UserRole; selectedId and idOf
 * read it back, giving -1 when there is no item.
 */
#include "configuration/EntryListWidget.h"

namespace mesalto {

EntryListWidget::EntryListWidget(const QString& objectName, QWidget* parent)
    : QListWidget(parent) {
    setObjectName(objectName);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

// clear() first drops entries from any earlier call, which also deletes the items earlier addEntry
// calls returned.
void EntryListWidget::setEntries(const ListEntries& entries, bool checkable) {
    clear();
    for (const ListEntry& entry : entries)
        addEntry(entry, checkable);
}

// The item is parented to this list, which owns it; checkable items start unchecked.
QListWidgetItem* EntryListWidget::addEntry(const ListEntry& entry, bool checkable) {
    auto* item = new QListWidgetItem(entry.text, this);
    item->setData(Qt::UserRole, entry.id);
    if (checkable) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return item;
}

qint64 EntryListWidget::selectedId() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : idOf(selected.first());
}

void EntryListWidget::selectFirst() {
    if (count() > 0)
        setCurrentRow(0);
}

// Static, so it also serves items handed out by signals; a null item gives -1, the same as no
// selection.
qint64 EntryListWidget::idOf(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toLongLong() : -1;
}

} // namespace mesalto
