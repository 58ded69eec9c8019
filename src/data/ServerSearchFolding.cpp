#include "data/ServerSearchFolding.h"

#include "data/Database.h"
#include "data/SearchFolding.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace mesalto::ServerSearchFolding {

QList<std::pair<char32_t, QString>> changedCharacters() {
    QList<std::pair<char32_t, QString>> changed;
    for (char32_t c = 1; c <= QChar::LastValidCodePoint; ++c) {
        switch (QChar::category(c)) {
        case QChar::Other_NotAssigned:
        case QChar::Other_Surrogate: // not a character of a text on the server
        case QChar::Other_PrivateUse:
            continue;
        default:
            break;
        }
        const QString original = QString::fromUcs4(&c, 1);
        const QString folded = foldedForSearch(original);
        if (folded != original)
            changed.append({c, folded});
    }
    return changed;
}

void install(Database& db) {
    // The same for every book this program lays out: worked out once.
    static const QByteArray tableText = [] {
        QJsonObject table;
        for (const auto& [c, folded] : changedCharacters())
            table.insert(QString::number(c), folded);
        return QJsonDocument(table).toJson(QJsonDocument::Compact);
    }();
    // One value holds the whole table; the server takes it apart.
    db.exec(QStringLiteral("DELETE FROM SearchFold"));
    db.exec(QStringLiteral("INSERT INTO SearchFold (CodePoint, Folded) "
                           "SELECT key::integer, value FROM json_each_text(CAST(? AS json))"),
            {QString::fromUtf8(tableText)});
    db.exec(QStringLiteral("UPDATE CustomerSearchName s "
                           "SET FirstName = search_fold(c.FirstName), "
                           "LastName = search_fold(c.LastName) "
                           "FROM Customer c WHERE c.ID = s.ID"));
}

} // namespace mesalto::ServerSearchFolding
