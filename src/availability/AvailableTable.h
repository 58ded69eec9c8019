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
    // A saved combination offered as one choice: ID is 0, Name the member tables ("4 + 5"),
    // TotalCovers the seats they give together and Comments the combination's name.
    qint64 CombinationID = 0;
    QList<qint64> MemberIDs;
    QList<QString> MemberNames;
    bool isCombination() const { return CombinationID != 0; }
};

using TableList = QList<AvailableTable>;

} // namespace mesalto
