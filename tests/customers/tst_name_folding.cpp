#include "customers/CustomerSearch.h"
#include "data/SearchFolding.h"
#include "data/ServerSearchFolding.h"
#include "support/TestBook.h"

#include <QtTest>

using namespace mesalto;
using mesalto::test::TestBook;

namespace {

// Names of many scripts as staff type them, each with what is typed to find it.
struct Name {
    const char* first;
    const char* last;
    QStringList typed; // each finds this customer (and no other of the table)
};

const QList<Name>& names() {
    static const QList<Name> table{
        {"Νίκος", "Παπαδόπουλος", {"Παπαδόπουλος", "ΠΑΠΑΔΟΠΟΥΛΟΣ", "παπαδοπουλος", "δόπουλ"}},
        {"Οδυσσέας", "Ελύτης", {"Οδυσσεας", "ΟΔΥΣΣΈΑΣ Ελύτης", "δυσσ"}},
        {"مُحَمَّد", "عَبْدُالله", {"مُحَمَّد", "محمد", "حَمَّ", "عبدالله"}},
        {"राजेश", "सिंह", {"सिंह", "सिह", "राजेश सिंह"}},
        {"Émile", "Ångström", {"Ångström", "ANGSTROM", "ngstr", "émile"}},
        {"Jürgen", "Straße", {"Straße", "STRAẞE", "traß"}},
        {"İpek", "Yıldız", {"İpek", "İPEK", "ipek", "Yıldız", "ıldı"}},
        {"Пётр", "Чайковский", {"Чайковский", "ЧАЙКОВСКИЙ", "чаиковскии", "ковск", "Петр"}},
        {"毛", "泽东", {"泽东", "毛 泽东"}},
        {"ﬁona", "Ǆurić", {"Fiona", "FIONA", "ﬁona", "džurić", "DŽURIĆ"}},
        {"Nguyễn", "Thị Minh", {"Nguyễn", "NGUYEN", "guyễ"}},
        {"שָׁלוֹם", "כֹּהֵן", {"שָׁלוֹם", "שלום", "כהן"}},
        {"สมชาย", "ใจดี", {"สมชาย", "ใจดี"}},
        {"민준", "김", {"민준", "민"}},
        {"ＳＡＴＯ", "ｶﾀｶﾅ", {"sato", "ＳＡＴＯ", "カタカナ"}},
        {"ᏣᎳᎩ", "ꭰꮿ", {"ᏣᎳᎩ", "ꮳꮃꭹ", "ᎠᏯ"}},
        {"Zoë", "O’Neill", {"zoe", "o'neill", "O’NEILL"}},
        {"Łukasz", "Żółć", {"Żółć", "zołc", "ŻÓŁĆ", "ŁUKASZ"}},
    };
    return table;
}

QList<qint64> ids(const std::vector<qint64>& found) {
    return QList<qint64>(found.begin(), found.end());
}

} // namespace

class tst_name_folding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The book (a file, or the server in the _server run) folds each name exactly as the
    // program folds the text typed, so the name typed in full or in part finds the customer.
    void everyScriptIsFoundAsTyped() {
        TestBook book;
        QList<qint64> added;
        for (const Name& name : names())
            added << book.addCustomer(QString::fromUtf8(name.first), QString::fromUtf8(name.last));
        CustomerSearch search(book.db);
        for (int i = 0; i < names().size(); ++i) {
            const Name& name = names().at(i);
            QSqlQuery stored = book.db.exec(
                QStringLiteral("SELECT FirstName, LastName FROM CustomerSearchName WHERE ID = ?"),
                {added.at(i)});
            QVERIFY(stored.next());
            QCOMPARE(stored.value(0).toString(), foldedForSearch(QString::fromUtf8(name.first)));
            QCOMPARE(stored.value(1).toString(), foldedForSearch(QString::fromUtf8(name.last)));
            for (const QString& typed : name.typed)
                QVERIFY2(ids(search.DoSearch(typed)) == QList<qint64>{added.at(i)},
                         qPrintable(QStringLiteral("\"%1\" does not find %2 %3 alone")
                                        .arg(typed, QString::fromUtf8(name.first),
                                             QString::fromUtf8(name.last))));
        }
    }

    // Folding a name is folding each of its characters: the server folds that way.
    void foldingGoesCharacterByCharacter() {
        QHash<char32_t, QString> changed;
        for (const auto& [c, folded] : ServerSearchFolding::changedCharacters())
            changed.insert(c, folded);
        QVERIFY(changed.size() > 1000);
        QCOMPARE(changed.value(U'ς'), QStringLiteral("σ"));
        QCOMPARE(changed.value(U'\u064F'), QString()); // an Arabic vowel mark is left out
        QStringList samples;
        for (const Name& name : names())
            samples << QString::fromUtf8(name.first) << QString::fromUtf8(name.last);
        // Marks out of their canonical order, and marks on a letter that composes.
        samples << QStringLiteral("e\u0327\u0301x") << QStringLiteral("A\u030A\u0323")
                << QStringLiteral("\u1E0B\u0323") << QStringLiteral("한국어");
        for (const QString& sample : samples) {
            QString oneByOne;
            for (const char32_t c : sample.toUcs4())
                oneByOne += changed.value(c, QString::fromUcs4(&c, 1));
            QCOMPARE(oneByOne, foldedForSearch(sample));
        }
    }

    // Every name written is folded on the server by the same rules, whatever writes it.
    void storedFormsMatchTheProgramForEveryWrite() {
        TestBook book;
        const qint64 id = book.addCustomer(QStringLiteral("a"), QStringLiteral("b"));
        const QStringList samples{QStringLiteral("e\u0327\u0301x Σίσυφος"),
                                  QStringLiteral("ﬀ ǅ ß ẞ ſ µ K Å"), QStringLiteral("ㄱ ｶﾞ ⑴ ¼"),
                                  QString()};
        QString ascii; // every character of plain ASCII, taken by the server's short way
        for (char16_t c = 1; c < 0x80; ++c)
            ascii += QChar(c);
        for (const QString& sample : samples + QStringList{ascii}) {
            book.db.change(QStringLiteral("UPDATE Customer SET FirstName = ?, LastName = ? "
                                          "WHERE ID = ?"),
                           {sample, QString(sample + u'x'), id});
            QSqlQuery stored = book.db.exec(
                QStringLiteral("SELECT FirstName, LastName FROM CustomerSearchName WHERE ID = ?"),
                {id});
            QVERIFY(stored.next());
            QCOMPARE(stored.value(0).toString(), foldedForSearch(sample));
            QCOMPARE(stored.value(1).toString(), foldedForSearch(sample + u'x'));
        }
    }
};

QTEST_GUILESS_MAIN(tst_name_folding)
#include "tst_name_folding.moc"
