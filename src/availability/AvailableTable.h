#pragma once

#include <QList>
#include <QString>

namespace mesalto {

// One table the candidate search offers, found through one table block. A table in two
// qualifying blocks gives two records with the same id.
struct AvailableTable {
    qint64 ID = 0;
    QString Name;
    int TotalCovers = 0;
    QString Comments;
    QString TableBlockName; // "None" (the default block) reads "Default"
    bool Reserved = false;  // already assigned to the reservation searched for
};

using TableList = QList<AvailableTable>;

} // namespace mesalto
