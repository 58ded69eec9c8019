#pragma once

#include <QList>
#include <QString>

namespace mesalto {

// One entry of a configuration list: the text shown and the id of its row.
struct ListEntry {
    qint64 id = -1;
    QString text;
    bool operator==(const ListEntry&) const = default;
};

using ListEntries = QList<ListEntry>;

} // namespace mesalto
